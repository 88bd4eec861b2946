// kivoCommandLine: the argument scan of kivo2vrml. An option is known by its
// second character alone, so "-vrml2", "-v" and "-vrml1" all ask for VRML 2.0.
#include "app/kivoCommandLine.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/kivoDiagnostics.h"
#include "kivo/kivoVersion.h"

namespace {

// Text to int as strtol reads it, clamped to the int range: values in range
// convert as atoi would, and hostile ones such as "99999999999" stay defined.
int toClampedInt(const char* text)
{
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

const char* const usageFormat =
    "Usage: %s [infile] [-o outfile] [-e maxerr] [-f] [-l]\n"
    "(default infile is stdin, default outfile is stdout)\n\n"
    "Options:\n"
    "-e <maxerr>  Maximum error when tessellating curves\n"
    "-s <numsub>  Number of subdivisions for a curve (full circle)\n"
    "-f           Respect the $FILLMODE header variable\n"
    "-vrml2       Write as vrml2. Default is vrml1\n"
    "-2d          Set z-coordinate to 0 for all vertices\n"
    "-l           Use layer color, ignore the color index\n"
    "-m <mbytes>  Most memory the geometry may take, in megabytes\n"
    "-a           Draw everything CAD programs show (see the manual)\n\n";

// "--help" and "--version", spelled out whole, are requests for information
// that the program answers on standard output; true when arg was one.
bool answerInformationRequest(const char* arg, const char* commandName)
{
    if (std::strcmp(arg, "--help") == 0) {
        std::printf(usageFormat, commandName);
        return true;
    }
    if (std::strcmp(arg, "--version") == 0) {
        std::fputs("kivo2vrml " KIVO_VERSION_STRING "\n", stdout);
        return true;
    }
    return false;
}

} // namespace

kivoCommandLine::kivoCommandLine()
    : commandName("kivo2vrml"), exitStatus(-1), inputPath(nullptr), outputPath(nullptr), maxError(0.1f),
      numSubdivisions(-1), memoryLimit(0), respectFillMode(false), useLayerColor(false), vrml1(true), flatten2d(false),
      drawAll(false)
{
}

bool kivoCommandLine::scan(int argc, char** argv)
{
    if (argc > 0 && argv[0])
        commandName = argv[0];
    exitStatus = -1;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-' && answerInformationRequest(arg, commandName)) {
            exitStatus = 0;
            return false;
        }
        if (arg[0] != '-') {
            if (inputPath) {
                printUsage(commandName);
                return false;
            }
            inputPath = arg;
            continue;
        }
        char option = arg[1];
        // the options that take the next argument
        if (option == 'e' || option == 'o' || option == 's' || option == 'm') {
            if (i + 1 >= argc || (option == 'o' && outputPath)) {
                printUsage(commandName);
                return false;
            }
            const char* value = argv[++i];
            if (option == 'e')
                maxError = static_cast<float>(std::strtod(value, nullptr));
            else if (option == 'o')
                outputPath = value;
            else if (option == 'm')
                memoryLimit = toClampedInt(value);
            else
                numSubdivisions = toClampedInt(value);
            continue;
        }
        switch (option) {
        case '2': flatten2d = true; break;
        case 'a': drawAll = true; break;
        case 'f': respectFillMode = true; break;
        case 'l': useLayerColor = true; break;
        case 'v': vrml1 = false; break;
        default: // "-h", a lone "-" and every unknown option
            printUsage(commandName);
            return false;
        }
    }
    return true;
}

void kivoCommandLine::printUsage(const char* commandName)
{
    kivoDiagnostics::print(usageFormat, commandName);
}
