// What a run does to the files around it: the input is never the output,
// a named regular file is replaced only by a complete scene (with the mode
// it had, or the one fopen would give a new file), streams and devices are
// written directly, and a failed run leaves no file and no temporary behind.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "app/kivoOutputFile.h"
#include "kivoTestSupport.h"

using kivotest::dataPath;
using kivotest::readFile;
using kivotest::RunResult;
using kivotest::runKivo2vrml;
using kivotest::scratchPath;
using kivotest::writeFile;

namespace {

// A fresh, empty folder for one test, so that leftovers can be counted.
class OutputFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = scratchPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    }
    void TearDown() override
    {
        for (const std::string& name : entries())
            std::remove((folder + "/" + name).c_str());
        rmdir(folder.c_str());
    }
    std::string path(const std::string& name) const { return folder + "/" + name; }
    // The names in the folder, temporaries included.
    std::vector<std::string> entries() const { return namesIn(folder); }
    static std::vector<std::string> namesIn(const std::string& folder)
    {
        std::vector<std::string> names;
        DIR* dir = opendir(folder.c_str());
        while (dirent* entry = dir ? readdir(dir) : nullptr) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        if (dir)
            closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string folder;
};

mode_t modeOf(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

namespace {

const uid_t NOBODY = 65534;

// Copies the file at from to to with mode.
bool copyFile(const std::string& from, const std::string& to, mode_t mode)
{
    writeFile(to, readFile(from));
    return readFile(to) == readFile(from) && chmod(to.c_str(), mode) == 0;
}

// A run of kivo2vrml that root makes as user nobody, whom file modes hold.
// The checkout may lie where nobody cannot go (under a folder of mode
// 0700), so as root the binary, the drawing and the scenes' folder are
// copies in a folder of /tmp; otherwise the build's own and the test's.
class NobodyRun {
public:
    explicit NobodyRun(const std::string& testFolder)
        : asNobody(geteuid() == 0), program(KIVO2VRML_PATH), drawing(dataPath("e2e_road.dxf")),
          sceneFolder(testFolder)
    {
    }
    ~NobodyRun()
    {
        if (!stage.empty()) {
            chmod(sceneFolder.c_str(), 0755);
            EXPECT_EQ(std::system(("rm -rf '" + stage + "'").c_str()), 0);
        }
    }

    // Makes the copies; false, with the reason, when nobody cannot run them.
    bool prepare(std::string& whyNot)
    {
        if (!asNobody)
            return true;
        char name[] = "/tmp/kivo-nobody-XXXXXX";
        if (!mkdtemp(name)) {
            whyNot = "no folder can be made in /tmp";
            return false;
        }
        stage = name;
        program = stage + "/kivo2vrml";
        drawing = stage + "/road.dxf";
        sceneFolder = stage + "/scenes";
        if (chmod(stage.c_str(), 0755) != 0 || !copyFile(KIVO2VRML_PATH, program, 0755) ||
            !copyFile(dataPath("e2e_road.dxf"), drawing, 0644) || mkdir(sceneFolder.c_str(), 0777) != 0) {
            whyNot = "the binary cannot be copied to " + stage;
            return false;
        }
        pid_t pid = fork();
        if (pid == 0)
            _exit(setuid(NOBODY) == 0 && access(program.c_str(), X_OK) == 0 ? 0 : 1);
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) {
            whyNot = "user nobody cannot reach a copy of kivo2vrml in /tmp";
            return false;
        }
        return true;
    }

    // Runs the binary on the drawing with -o scene, standard error to
    // errPath and standard output to outPath; the exit status, -1 when it
    // did not exit.
    int run(const std::string& scene, const std::string& errPath, const std::string& outPath)
    {
        pid_t pid = fork();
        if (pid == 0) {
            if (!freopen("/dev/null", "rb", stdin) || !freopen(errPath.c_str(), "wb", stderr) ||
                !freopen(outPath.c_str(), "wb", stdout) || (asNobody && setuid(NOBODY) != 0))
                _exit(127);
            std::string command = "kivo2vrml", output = "-o", target = scene;
            char* argv[] = {&command[0], &drawing[0], &output[0], &target[0], nullptr};
            execv(program.c_str(), argv);
            _exit(127);
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    }

    bool asNobody;
    std::string stage; // the copies' folder; empty when there are none
    std::string program, drawing, sceneFolder;
};

} // namespace

TEST_F(OutputFolder, TheInputIsNeverTheOutput)
{
    std::string drawing = path("plan.dxf");
    std::string bytes = readFile(dataPath("e2e_road.dxf"));
    writeFile(drawing, bytes);
    ASSERT_EQ(symlink("plan.dxf", path("link.dxf").c_str()), 0);
    ASSERT_EQ(link(drawing.c_str(), path("hard.dxf").c_str()), 0);
    const struct {
        std::string input, output;
    } cases[] = {
        {drawing, drawing},
        {drawing, folder + "/./plan.dxf"},
        {drawing, path("link.dxf")},
        {path("link.dxf"), drawing},
        {drawing, path("hard.dxf")},
    };
    for (const auto& c : cases) {
        RunResult r = runKivo2vrml({c.input, "-o", c.output});
        EXPECT_EQ(r.status, 255) << c.output;
        EXPECT_EQ(r.err, "Output file is the input file: " + c.output + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFile(drawing), bytes);
    }
    // a drawing given on standard input counts too
    RunResult r = kivotest::runKivo2vrmlOnInputFile({"-o", path("link.dxf")}, drawing);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "Output file is the input file: " + path("link.dxf") + "\n");
    EXPECT_EQ(readFile(drawing), bytes);
    EXPECT_EQ(entries(), (std::vector<std::string>{"hard.dxf", "link.dxf", "plan.dxf"}));
}

TEST_F(OutputFolder, FailedConversionKeepsTheSceneThatWasThere)
{
    std::string scene = path("scene.wrl");
    writeFile(scene, "#VRML V1.0 ascii\n\nthe old scene\n");
    ASSERT_EQ(chmod(scene.c_str(), 0640), 0);
    // a circle of 100000 segments passes a geometry limit of 1 MB
    const std::vector<std::string> failing = {dataPath("e2e_fill_and_circle.dxf"), "-s", "100000", "-m", "1", "-o"};
    std::vector<std::string> args = failing;
    args.push_back(scene);
    RunResult r = runKivo2vrml(args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "Conversion stopped: the geometry needs more than 1 MB of memory\nError during conversion\n");
    EXPECT_EQ(readFile(scene), "#VRML V1.0 ascii\n\nthe old scene\n");
    EXPECT_EQ(modeOf(scene), 0640u);
    // and one that did not exist is not created
    args = failing;
    args.push_back(path("new.wrl"));
    r = runKivo2vrml(args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(entries(), std::vector<std::string>{"scene.wrl"});
}

TEST_F(OutputFolder, FailedWriteKeepsTheSceneThatWasThere)
{
    // files may grow to 160 bytes only: the 264 bytes of the scene fail part
    // way, also where the caller leaves SIGXFSZ to end the process
    std::string scene = path("scene.wrl");
    writeFile(scene, "old scene\n");
    std::string errPath = path("err.txt");
    for (bool callerIgnores : {true, false}) {
        pid_t pid = fork();
        if (pid == 0) {
            struct rlimit limit = {160, 160};
            signal(SIGXFSZ, callerIgnores ? SIG_IGN : SIG_DFL);
            if (!freopen("/dev/null", "rb", stdin) || !freopen(errPath.c_str(), "wb", stderr) ||
                setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(127);
            kivotest::execKivo2vrml({dataPath("e2e_road.dxf"), "-o", scene});
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 255) << callerIgnores;
        EXPECT_EQ(readFile(errPath), "Error writing file: " + scene + "\n");
        EXPECT_EQ(readFile(scene), "old scene\n");
        EXPECT_EQ(entries(), (std::vector<std::string>{"err.txt", "scene.wrl"}));
    }
}

TEST_F(OutputFolder, AFileSizeLimitOnStandardOutputIsAFailedWrite)
{
    std::string outPath = path("out.wrl"), errPath = path("err.txt");
    pid_t pid = fork();
    if (pid == 0) {
        struct rlimit limit = {160, 160};
        signal(SIGXFSZ, SIG_DFL);
        if (!freopen("/dev/null", "rb", stdin) || !freopen(outPath.c_str(), "wb", stdout) ||
            !freopen(errPath.c_str(), "wb", stderr) || setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(127);
        kivotest::execKivo2vrml({dataPath("e2e_road.dxf")});
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 255);
    EXPECT_EQ(readFile(errPath), "Error writing file: stdout\n");
}

TEST_F(OutputFolder, ATargetNameOfAnyLengthIsReplacedThroughATemporaryFile)
{
    // names up to the file system's limit of 255 bytes
    for (size_t length : {200u, 247u, 248u, 251u, 255u}) {
        std::string name = std::string(length - 4, 'n') + ".wrl";
        std::string scene = path(name);
        writeFile(scene, "old");
        RunResult r = runKivo2vrml({dataPath("e2e_road.dxf"), "-o", scene});
        EXPECT_EQ(r.status, 0) << length;
        EXPECT_EQ(r.err, "") << length;
        EXPECT_EQ(readFile(scene), readFile(dataPath("e2e_road.wrl"))) << length;
        // a failed run leaves it as it was
        r = runKivo2vrml({dataPath("e2e_fill_and_circle.dxf"), "-s", "100000", "-m", "1", "-o", scene});
        EXPECT_EQ(r.status, 255) << length;
        EXPECT_EQ(readFile(scene), readFile(dataPath("e2e_road.wrl"))) << length;
        EXPECT_EQ(entries(), std::vector<std::string>{name}) << length;
        std::remove(scene.c_str());
    }
}

TEST_F(OutputFolder, AnExistingFileIsNotWrittenInPlaceWhereNoTemporaryFileCanBeMade)
{
    // a file anyone may write in a folder where an ordinary user can make
    // nothing: the run fails before it converts, and the file keeps its scene
    NobodyRun runner(folder);
    std::string whyNot;
    if (!runner.prepare(whyNot))
        GTEST_SKIP() << whyNot;
    std::string scene = runner.sceneFolder + "/scene.wrl";
    writeFile(scene, "old");
    ASSERT_EQ(chmod(scene.c_str(), 0666), 0);
    ASSERT_EQ(chmod(runner.sceneFolder.c_str(), 0555), 0);
    if (!runner.asNobody && access(runner.sceneFolder.c_str(), W_OK) == 0)
        GTEST_SKIP() << "the folder stays writable";
    std::string errPath = scratchPath("inplace.err"), outPath = scratchPath("inplace.out");
    int status = runner.run(scene, errPath, outPath);
    ASSERT_EQ(chmod(runner.sceneFolder.c_str(), 0755), 0);
    EXPECT_EQ(status, 255);
    EXPECT_EQ(readFile(errPath), "Error opening file for writing: " + scene + "\n");
    EXPECT_EQ(readFile(outPath), "");
    EXPECT_EQ(readFile(scene), "old");
    EXPECT_EQ(namesIn(runner.sceneFolder), std::vector<std::string>{"scene.wrl"});
    std::remove(errPath.c_str());
    std::remove(outPath.c_str());
}

TEST_F(OutputFolder, EveryTerminatingSignalRemovesTheTemporaryFile)
{
    // in a child: the output opened and part written, then the signal;
    // the child must end by that signal with the folder as it was
    std::string scene = path("scene.wrl");
    writeFile(scene, "old");
    std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,  SIGUSR1,   SIGUSR2,  SIGPIPE,
                                SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGABRT, SIGSEGV, SIGRTMIN, SIGRTMAX};
    for (int signalNumber : signals) {
        pid_t pid = fork();
        if (pid == 0) {
            // no core files from the child
            struct rlimit none = {0, 0};
            setrlimit(RLIMIT_CORE, &none);
            signal(signalNumber, SIG_DFL);
            kivoOutputFile output;
            if (!output.open(scene.c_str()) || std::fputs("part of a scene", output.stream()) < 0 ||
                std::fflush(output.stream()) != 0)
                _exit(127);
            raise(signalNumber);
            _exit(126);
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == signalNumber) << signalNumber;
        EXPECT_EQ(readFile(scene), "old") << signalNumber;
        EXPECT_EQ(entries(), std::vector<std::string>{"scene.wrl"}) << signalNumber;
    }

    // a signal the caller ignores stays ignored, and the run goes on
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGHUP, SIG_IGN);
        kivoOutputFile output;
        if (!output.open(scene.c_str()) || std::fputs("new", output.stream()) < 0)
            _exit(127);
        raise(SIGHUP);
        _exit(output.commit() ? 0 : 1);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
    EXPECT_EQ(readFile(scene), "new");
    EXPECT_EQ(entries(), std::vector<std::string>{"scene.wrl"});
}

TEST_F(OutputFolder, ReplacedFileKeepsItsModeAndNewFilesFollowTheUmask)
{
    std::string scene = path("scene.wrl");
    writeFile(scene, "old");
    ASSERT_EQ(chmod(scene.c_str(), 0604), 0);
    RunResult r = runKivo2vrml({dataPath("e2e_road.dxf"), "-o", scene});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(scene), readFile(dataPath("e2e_road.wrl")));
    EXPECT_EQ(modeOf(scene), 0604u);

    for (mode_t mask : {022, 027, 077}) {
        mode_t previous = umask(mask);
        std::string created = path("new" + std::to_string(mask) + ".wrl");
        r = runKivo2vrml({dataPath("e2e_road.dxf"), "-o", created});
        umask(previous);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(modeOf(created), 0666u & ~mask) << mask;
        std::remove(created.c_str());
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"scene.wrl"});
}

TEST_F(OutputFolder, WritingThroughALinkReplacesItsTargetAndKeepsTheLink)
{
    std::string scene = path("scene.wrl");
    writeFile(scene, "old");
    ASSERT_EQ(symlink("scene.wrl", path("current.wrl").c_str()), 0);
    RunResult r = runKivo2vrml({dataPath("e2e_road.dxf"), "-o", path("current.wrl")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile(scene), readFile(dataPath("e2e_road.wrl")));
    struct stat info;
    ASSERT_EQ(lstat(path("current.wrl").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(entries(), (std::vector<std::string>{"current.wrl", "scene.wrl"}));
}

TEST_F(OutputFolder, AFileThatMayNotBeWrittenIsNotReplaced)
{
    // a read-only file in a folder that anyone may write to
    NobodyRun runner(folder);
    std::string whyNot;
    if (!runner.prepare(whyNot))
        GTEST_SKIP() << whyNot;
    std::string scene = runner.sceneFolder + "/locked.wrl";
    writeFile(scene, "old");
    ASSERT_EQ(chmod(scene.c_str(), 0444), 0);
    ASSERT_EQ(chmod(runner.sceneFolder.c_str(), 0777), 0);
    std::string errPath = scratchPath("locked.err"), outPath = scratchPath("locked.out");
    EXPECT_EQ(runner.run(scene, errPath, outPath), 255);
    EXPECT_EQ(readFile(errPath), "Error opening file for writing: " + scene + "\n");
    EXPECT_EQ(readFile(outPath), "");
    EXPECT_EQ(readFile(scene), "old");
    EXPECT_EQ(namesIn(runner.sceneFolder), std::vector<std::string>{"locked.wrl"});
    std::remove(errPath.c_str());
    std::remove(outPath.c_str());
}

TEST_F(OutputFolder, StreamsAndDevicesAreWrittenDirectly)
{
    // /dev/null takes the scene and stays a device
    RunResult r = runKivo2vrml({dataPath("e2e_road.dxf"), "-o", "/dev/null"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    struct stat info;
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    // /dev/stdout writes into the file the caller redirected it to, which
    // stays the file the caller holds open
    std::string log = path("log.txt");
    writeFile(log, "before\n");
    ASSERT_EQ(stat(log.c_str(), &info), 0);
    ino_t inode = info.st_ino;
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(log.c_str(), O_WRONLY);
        if (out < 0 || dup2(out, 1) < 0 || !freopen("/dev/null", "rb", stdin))
            _exit(127);
        kivotest::execKivo2vrml({dataPath("e2e_road.dxf"), "-o", "/dev/stdout"});
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
    EXPECT_EQ(readFile(log), readFile(dataPath("e2e_road.wrl")));
    ASSERT_EQ(stat(log.c_str(), &info), 0);
    EXPECT_EQ(info.st_ino, inode);

    // a FIFO is written as it is, with its reader on the other end
    std::string fifo = path("scene.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "rb", stdin) || !freopen("/dev/null", "wb", stderr))
            _exit(127);
        kivotest::execKivo2vrml({dataPath("e2e_road.dxf"), "-o", fifo});
    }
    EXPECT_EQ(readFile(fifo), readFile(dataPath("e2e_road.wrl")));
    waitpid(pid, &wstatus, 0);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
    EXPECT_EQ(entries(), (std::vector<std::string>{"log.txt", "scene.fifo"}));
}

TEST_F(OutputFolder, AnInterruptedRunRemovesItsTemporaryFile)
{
    // blocks of two INSERTs of the block below, thirty deep: a conversion
    // of seconds that draws nothing, stopped by a signal while it runs
    std::string text = "0\nSECTION\n2\nBLOCKS\n";
    for (int i = 0; i < 30; ++i)
        text += "0\nBLOCK\n2\nB" + std::to_string(i) + "\n0\nINSERT\n2\nB" + std::to_string(i + 1) +
                "\n0\nINSERT\n2\nB" + std::to_string(i + 1) + "\n0\nENDBLK\n";
    text += "0\nBLOCK\n2\nB30\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB0\n"
            "0\nENDSEC\n0\nEOF\n";
    std::string drawing = scratchPath("deep.dxf");
    writeFile(drawing, text);
    std::string scene = path("scene.wrl");
    writeFile(scene, "old");
    for (int signalNumber : {SIGINT, SIGTERM}) {
        pid_t pid = fork();
        if (pid == 0) {
            if (!freopen("/dev/null", "rb", stdin) || !freopen("/dev/null", "wb", stderr))
                _exit(127);
            kivotest::execKivo2vrml({drawing, "-o", scene});
        }
        usleep(300 * 1000);
        kill(pid, signalNumber);
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == signalNumber) << signalNumber;
        EXPECT_EQ(readFile(scene), "old");
        EXPECT_EQ(entries(), std::vector<std::string>{"scene.wrl"});
    }
    std::remove(drawing.c_str());
}
