// kivoOutputFile: the temporary file is made with mkstemp beside the file it
// replaces (a rename within one file system is atomic), under a short fixed
// name, so that it can be made wherever the target's own name fits. While
// one exists, every terminating signal a handler can catch removes it before
// the process ends.
#include "app/kivoOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// The temporary file's name in the target's folder: the random part
// replaces the Xs.
const char TEMPORARY_NAME[] = ".kivo2vrml-XXXXXX";

// The temporary files a terminating signal removes, one per output being
// written (a batch writes several at once); an empty slot is free. Slots are
// taken and given back under pendingLock; the handler only reads them.
const int MAX_PENDING = 64;
char pendingPaths[MAX_PENDING][PATH_MAX + sizeof TEMPORARY_NAME];
int pendingCount = 0;
std::mutex pendingLock;

// The signals whose default action ends the process and which a handler may
// catch. The faults come last: one the processor raised is not raised again
// by the handler but left to happen once more under the action of before
// (the sanitizers' reports among them). SIGXFSZ is ignored instead, so that
// a file-size limit ends the run as a failed write.
const int terminating[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM,  SIGUSR1, SIGUSR2, SIGPIPE,
                           SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF,  SIGIO,   SIGPWR,  SIGSTKFLT,
                           SIGABRT, SIGSEGV, SIGBUS,    SIGFPE,   SIGILL};
const int TERMINATING_COUNT = sizeof terminating / sizeof terminating[0];
// and the real-time signals, SIGRTMIN to SIGRTMAX, whose bounds are known at run time only
const int MAX_REALTIME = 64;
struct sigaction previousActions[TERMINATING_COUNT + MAX_REALTIME];
bool guarded[TERMINATING_COUNT + MAX_REALTIME];

int realtimeCount()
{
    int count = SIGRTMAX - SIGRTMIN + 1;
    return count < MAX_REALTIME ? count : MAX_REALTIME;
}

int signalAt(int slot)
{
    return slot < TERMINATING_COUNT ? terminating[slot] : SIGRTMIN + slot - TERMINATING_COUNT;
}

int slotCount()
{
    return TERMINATING_COUNT + realtimeCount();
}

extern "C" void removePendingAndDie(int signalNumber, siginfo_t* info, void*)
{
    for (int pending = 0; pending < MAX_PENDING; ++pending) {
        if (pendingPaths[pending][0])
            unlink(pendingPaths[pending]);
        pendingPaths[pending][0] = '\0';
    }
    for (int slot = 0; slot < slotCount(); ++slot)
        if (guarded[slot] && signalAt(slot) == signalNumber)
            sigaction(signalNumber, &previousActions[slot], nullptr);
    // a fault of the processor happens again as the handler returns
    bool fault = signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGFPE || signalNumber == SIGILL;
    if (fault && info && info->si_code > 0)
        return;
    raise(signalNumber);
}

// Takes a slot for path and, for the first one, makes the terminating
// signals remove the pending files; -1 when the path or no slot is free.
int guardPending(const std::string& path)
{
    if (path.size() >= sizeof pendingPaths[0] || path.empty())
        return -1;
    std::lock_guard<std::mutex> hold(pendingLock);
    int pending = 0;
    while (pending < MAX_PENDING && pendingPaths[pending][0])
        ++pending;
    if (pending == MAX_PENDING)
        return -1;
    // the first byte last: the handler sees a whole name or none
    std::memcpy(pendingPaths[pending] + 1, path.c_str() + 1, path.size());
    std::atomic_signal_fence(std::memory_order_release);
    pendingPaths[pending][0] = path[0];
    if (pendingCount++ > 0)
        return pending;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = removePendingAndDie;
    action.sa_flags = SA_SIGINFO;
    sigfillset(&action.sa_mask);
    for (int slot = 0; slot < slotCount(); ++slot) {
        // a signal the caller ignores (nohup's SIGHUP) stays ignored
        struct sigaction current;
        guarded[slot] = sigaction(signalAt(slot), nullptr, &current) == 0 && current.sa_handler != SIG_IGN &&
                        sigaction(signalAt(slot), &action, &previousActions[slot]) == 0;
    }
    return pending;
}

// Gives the slot back and, with the last one, the signals their actions of
// before.
void releasePending(int pending)
{
    if (pending < 0)
        return;
    std::lock_guard<std::mutex> hold(pendingLock);
    pendingPaths[pending][0] = '\0';
    if (--pendingCount > 0)
        return;
    for (int slot = 0; slot < slotCount(); ++slot)
        if (guarded[slot])
            sigaction(signalAt(slot), &previousActions[slot], nullptr);
}

// The mode fopen gives a new file: 0666 less the umask.
// umask can only be read by setting it: it is read once, before threads
// that open outputs could see it changed for that moment.
mode_t newFileMode()
{
    static const mode_t mask = []() {
        mode_t current = umask(0);
        umask(current);
        return current;
    }();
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
    : file(nullptr), pendingSlot(-1)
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
    std::string temporary = folder + TEMPORARY_NAME;
    int descriptor = mkstemp(&temporary[0]);
    if (descriptor < 0) {
        targetPath.clear();
        // an existing file is never written in place, where a failed run
        // would leave part of a scene; a new one may be, as fopen does
        if (exists)
            return false;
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
    pendingSlot = guardPending(temporaryPath);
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
    releasePending(pendingSlot);
    pendingSlot = -1;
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
        releasePending(pendingSlot);
        pendingSlot = -1;
        temporaryPath.clear();
    }
}
