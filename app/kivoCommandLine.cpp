// kivoCommandLine: the argument scan of kivo2vrml. An option is known by its
// second character alone, so "-vrml2", "-v" and "-vrml1" all ask for VRML 2.0.
#include "app/kivoCommandLine.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "base/kivoDiagnostics.h"
#include "kivo/kivoVersion.h"

namespace {

// The value of an option as a whole number within the int range, as strtol
// reads it (leading blanks and a sign allowed); false for any other text:
// trailing characters, no digits, a number beyond the range.
bool toInt(const char* text, int& value)
{
    char* end = nullptr;
    errno = 0;
    long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || number > INT_MAX || number < INT_MIN)
        return false;
    value = static_cast<int>(number);
    return true;
}

// The value of an option as a finite 32-bit float, as strtod reads it;
// false for any other text, also one whose value a float cannot hold.
bool toFloat(const char* text, float& value)
{
    char* end = nullptr;
    double number = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(static_cast<float>(number)))
        return false;
    value = static_cast<float>(number);
    return true;
}

// The format -t names (glb, gltf, x3d, vrml1, vrml2), with the VRML
// version it asks for; false for any other name.
bool toFormat(const char* text, kivoCommandLine::Format& format, bool& vrml1)
{
    static const struct {
        const char* name;
        kivoCommandLine::Format format;
        bool vrml1;
    } formats[] = {{"glb", kivoCommandLine::GLB, true},   {"gltf", kivoCommandLine::GLTF, true},
                   {"x3d", kivoCommandLine::X3D, true},   {"vrml1", kivoCommandLine::VRML, true},
                   {"vrml2", kivoCommandLine::VRML, false}};
    for (const auto& f : formats) {
        if (std::strcmp(text, f.name) == 0) {
            format = f.format;
            if (f.format == kivoCommandLine::VRML)
                vrml1 = f.vrml1;
            return true;
        }
    }
    return false;
}

// The format an output file's name asks for by its extension, in any case:
// .x3d, .gltf, .glb; VRML for every other name.
kivoCommandLine::Format formatOfPath(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* dot = std::strrchr(slash ? slash + 1 : path, '.');
    if (!dot)
        return kivoCommandLine::VRML;
    if (strcasecmp(dot, ".x3d") == 0)
        return kivoCommandLine::X3D;
    if (strcasecmp(dot, ".gltf") == 0)
        return kivoCommandLine::GLTF;
    if (strcasecmp(dot, ".glb") == 0)
        return kivoCommandLine::GLB;
    return kivoCommandLine::VRML;
}

const char* const usageFormat =
    "Usage: %s [infile] [-o outfile] [-e maxerr] [-f] [-l]\n"
    "(default infile is stdin, default outfile is stdout)\n\n"
    "Options:\n"
    "-e <maxerr>  Maximum error when tessellating curves\n"
    "-s <numsub>  Number of subdivisions for a curve (full circle)\n"
    "-f           Respect the $FILLMODE header variable\n"
    "-vrml2       Write as vrml2. Default is vrml1\n"
    "-t <format>  Format: glb, gltf, x3d, vrml1, vrml2. Default from -o's extension\n"
    "-2d          Set z-coordinate to 0 for all vertices\n"
    "-l           Use layer color, ignore the color index\n"
    "-m <mbytes>  Most memory the geometry may take, in megabytes\n"
    "-j <threads> Threads to use. Default: the cores, at most 8\n"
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
      maxErrorGiven(false), numSubdivisions(-1), memoryLimit(0), threads(0), respectFillMode(false), useLayerColor(false),
      vrml1(true), format(VRML),
      flatten2d(false), drawShown(false)
{
}

bool kivoCommandLine::scan(int argc, char** argv)
{
    if (argc > 0 && argv[0])
        commandName = argv[0];
    exitStatus = -1;
    bool outputGiven = false;
    bool formatGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-' && answerInformationRequest(arg, commandName)) {
            exitStatus = 0;
            return false;
        }
        // a lone "-" is standard input, like a path
        if (arg[0] != '-' || arg[1] == '\0') {
            inputPaths.push_back(arg);
            continue;
        }
        char option = arg[1];
        // the options that take the next argument
        if (option == 'e' || option == 'o' || option == 's' || option == 'm' || option == 't' || option == 'j') {
            if (option == 'o' && outputGiven) {
                printUsage(commandName);
                return false;
            }
            if (i + 1 >= argc) {
                kivoDiagnostics::print("Option -%c needs a value\n", option);
                printUsage(commandName);
                return false;
            }
            const char* value = argv[++i];
            bool valid = true;
            if (option == 'e') {
                valid = toFloat(value, maxError);
                maxErrorGiven = true;
            } else if (option == 'o') {
                // "-" is standard output, as it is when -o is not given
                valid = value[0] != '\0';
                outputGiven = true;
                outputPath = std::strcmp(value, "-") == 0 ? nullptr : value;
            } else if (option == 't') {
                valid = toFormat(value, format, vrml1);
                formatGiven = true;
            } else if (option == 'm') {
                valid = toInt(value, memoryLimit) && memoryLimit > 0;
            } else if (option == 'j') {
                valid = toInt(value, threads) && threads > 0;
            } else {
                valid = toInt(value, numSubdivisions) && numSubdivisions >= 0;
            }
            if (!valid) {
                kivoDiagnostics::print("Invalid value for -%c: %s\n", option, value);
                printUsage(commandName);
                return false;
            }
            continue;
        }
        switch (option) {
        case '2': flatten2d = true; break;
        case 'a': drawShown = true; break;
        case 'f': respectFillMode = true; break;
        case 'l': useLayerColor = true; break;
        case 'v': vrml1 = false; break;
        case 'h': printUsage(commandName); return false;
        default:
            kivoDiagnostics::print("Unknown option: %s\n", arg);
            printUsage(commandName);
            return false;
        }
    }

    // several drawings each go to a file of their own
    if (inputPaths.size() > 1) {
        for (const char* path : inputPaths) {
            if (std::strcmp(path, "-") == 0) {
                kivoDiagnostics::print("Standard input cannot be one of several drawings\n");
                printUsage(commandName);
                return false;
            }
        }
        if (outputGiven && !outputPath) {
            kivoDiagnostics::print("Several drawings cannot be written to standard output\n");
            printUsage(commandName);
            return false;
        }
    }
    if (inputPaths.size() == 1 && std::strcmp(inputPaths[0], "-") != 0)
        inputPath = inputPaths[0];
    // one output file: its extension names the format unless -t did
    if (!formatGiven && outputPath && inputPaths.size() <= 1)
        format = formatOfPath(outputPath);
    return true;
}

void kivoCommandLine::printUsage(const char* commandName)
{
    kivoDiagnostics::print(usageFormat, commandName);
}
