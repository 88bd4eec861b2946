// Helpers shared by the test suites: fixture paths, whole-file reads, and
// running the real kivo2vrml binary with arguments and standard input,
// capturing its standard output, standard error and exit status.
#ifndef KIVO_TEST_SUPPORT_H
#define KIVO_TEST_SUPPORT_H

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kivotest {

// Path of a file under tests/data/.
inline std::string dataPath(const std::string& name)
{
    return std::string(KIVO_TEST_DATA) + "/" + name;
}

// The whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A fresh scratch path in the test's working directory.
inline std::string scratchPath(const std::string& name)
{
    return std::string("./scratch_") + std::to_string(getpid()) + "_" + name;
}

// The runners of the binary, for the suites built with its path.
#ifdef KIVO2VRML_PATH

struct RunResult {
    int status = -1;     // exit status as the shell sees it (0..255), or -1 when killed
    std::string out;     // standard output
    std::string err;     // standard error
};

// In a forked child whose standard streams are set up: replaces the child
// with kivo2vrml and args (argv[0] "kivo2vrml"); never returns.
[[noreturn]] inline void execKivo2vrml(const std::vector<std::string>& args)
{
    std::vector<std::string> copies(args);
    std::vector<char*> argv;
    static std::string name = "kivo2vrml";
    argv.push_back(&name[0]);
    for (std::string& a : copies)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execv(KIVO2VRML_PATH, argv.data());
    _exit(127);
}

// Runs kivo2vrml with args (argv[0] is "kivo2vrml") and standard input read
// from the file inPath.
inline RunResult runKivo2vrmlOnInputFile(const std::vector<std::string>& args, const std::string& inPath)
{
    RunResult result;
    std::string base = scratchPath("run");
    std::string outPath = base + ".out", errPath = base + ".err";
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(inPath.c_str(), "rb", stdin) || !freopen(outPath.c_str(), "wb", stdout) ||
            !freopen(errPath.c_str(), "wb", stderr))
            _exit(127);
        execKivo2vrml(args);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return result;
}

// Runs kivo2vrml with args (argv[0] is "kivo2vrml"), feeding input on
// standard input (or /dev/null-like empty input).
inline RunResult runKivo2vrml(const std::vector<std::string>& args, const std::string& input = "")
{
    std::string inPath = scratchPath("run.in");
    writeFile(inPath, input);
    RunResult result = runKivo2vrmlOnInputFile(args, inPath);
    std::remove(inPath.c_str());
    return result;
}

#endif // KIVO2VRML_PATH

// What a terminal shows while command runs on it (a pseudo-terminal made by
// script(1), with nothing typed); status gets the command's exit status.
inline std::string onTerminal(const std::string& command, int* status = nullptr)
{
    std::string shell = "script -qec '" + command + "' /dev/null </dev/null";
    FILE* pipe = popen(shell.c_str(), "r");
    std::string shown;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        shown.append(chunk, got);
    int wstatus = pclose(pipe);
    if (status)
        *status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return shown;
}

// True where script(1) can make the pseudo-terminals of onTerminal.
inline bool haveTerminals()
{
    return std::system("command -v script >/dev/null 2>&1") == 0;
}

} // namespace kivotest

#endif
