// kivoOutputFile: the temporary file is made with mkstemp beside the file it
// replaces (a rename within one file system is atomic), named after it with
// a leading dot. While one exists, an interrupting signal removes it before
// the process ends.
#include "app/kivoOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// The temporary file an interrupting signal removes; empty when none.
char pendingPath[PATH_MAX + 16];
const int interruptions[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
struct sigaction previousActions[sizeof interruptions / sizeof interruptions[0]];

extern "C" void removePendingAndDie(int signalNumber)
{
    if (pendingPath[0])
        unlink(pendingPath);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

void guardPending(const std::string& path)
{
    if (path.size() >= sizeof pendingPath)
        return;
    std::memcpy(pendingPath, path.c_str(), path.size() + 1);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = removePendingAndDie;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < sizeof interruptions / sizeof interruptions[0]; ++i)
        sigaction(interruptions[i], &action, &previousActions[i]);
}

void releasePending()
{
    if (!pendingPath[0])
        return;
    for (size_t i = 0; i < sizeof interruptions / sizeof interruptions[0]; ++i)
        sigaction(interruptions[i], &previousActions[i], nullptr);
    pendingPath[0] = '\0';
}

// The mode fopen gives a new file: 0666 less the umask.
mode_t newFileMode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Gives the replacement the replaced file's owner and group where the user
// may: root may; an ordinary user keeps the group when a member of it, and
// otherwise the file becomes the user's own.
void keepOwner(int descriptor, const struct stat& replaced)
{
    if (replaced.st_uid == geteuid() && replaced.st_gid == getegid())
        return;
    if (fchown(descriptor, replaced.st_uid, replaced.st_gid) == 0)
        return;
    int groupKept = fchown(descriptor, static_cast<uid_t>(-1), replaced.st_gid);
    (void)groupKept;
}

bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// True when path leads, through its links, to a stream the process already
// has open (/dev/stdout, /dev/fd/1, /proc/self/fd/1), which is written
// directly whatever file stands behind it: replacing that file would cut
// off whoever holds it open, or an appending shell redirection.
bool namesAnOpenStream(const char* path)
{
    std::string step = path;
    for (int links = 0; links < 40; ++links) {
        if (startsWith(step.c_str(), "/proc/") || startsWith(step.c_str(), "/dev/fd/") || step == "/dev/stdout" ||
            step == "/dev/stderr")
            return true;
        char target[PATH_MAX];
        ssize_t length = readlink(step.c_str(), target, sizeof target - 1);
        if (length <= 0)
            return false;
        target[length] = '\0';
        if (target[0] == '/') {
            step = target;
        } else {
            size_t slash = step.rfind('/');
            step = (slash == std::string::npos ? std::string() : step.substr(0, slash + 1)) + target;
        }
    }
    return false;
}

} // namespace

kivoOutputFile::kivoOutputFile()
    : file(nullptr)
{
}

kivoOutputFile::~kivoOutputFile()
{
    discard();
}

bool kivoOutputFile::open(const char* path)
{
    assert(!file);
    // what the path names: a regular file (through links), nothing, or else
    struct stat info;
    bool exists = stat(path, &info) == 0;
    if ((exists && !S_ISREG(info.st_mode)) || namesAnOpenStream(path)) {
        file = std::fopen(path, "wb");
        return file != nullptr;
    }
    struct stat linkInfo;
    if (!exists && lstat(path, &linkInfo) == 0) {
        // a link to nothing: fopen creates its target, as it always did
        file = std::fopen(path, "wb");
        return file != nullptr;
    }
    targetPath = path;
    if (exists) {
        // a file the user may not write stays refused, although its folder
        // would let a rename replace it
        int probe = ::open(path, O_WRONLY);
        if (probe < 0)
            return false;
        close(probe);
        char* resolved = realpath(path, nullptr);
        if (resolved) {
            targetPath = resolved;
            std::free(resolved);
        }
    }

    // the temporary file beside the target
    size_t slash = targetPath.rfind('/');
    std::string folder = slash == std::string::npos ? "" : targetPath.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? targetPath : targetPath.substr(slash + 1);
    std::string temporary = folder + "." + name + ".XXXXXX";
    int descriptor = mkstemp(&temporary[0]);
    if (descriptor < 0) {
        targetPath.clear();
        file = std::fopen(path, "wb");
        return file != nullptr;
    }
    if (exists) {
        // the replacement keeps the owner where it may and the mode
        keepOwner(descriptor, info);
        fchmod(descriptor, info.st_mode & 07777);
    } else {
        fchmod(descriptor, newFileMode());
    }
    file = fdopen(descriptor, "wb");
    if (!file) {
        close(descriptor);
        unlink(temporary.c_str());
        targetPath.clear();
        return false;
    }
    temporaryPath = temporary;
    guardPending(temporaryPath);
    return true;
}

bool kivoOutputFile::commit()
{
    assert(file);
    bool closed = std::fclose(file) == 0;
    file = nullptr;
    if (temporaryPath.empty())
        return closed;
    bool renamed = closed && std::rename(temporaryPath.c_str(), targetPath.c_str()) == 0;
    if (!renamed)
        unlink(temporaryPath.c_str());
    releasePending();
    temporaryPath.clear();
    return renamed;
}

void kivoOutputFile::discard()
{
    if (file)
        std::fclose(file);
    file = nullptr;
    if (!temporaryPath.empty()) {
        unlink(temporaryPath.c_str());
        releasePending();
        temporaryPath.clear();
    }
}
