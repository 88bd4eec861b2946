// kivoCommandLine: the settings of one kivo2vrml run and the scan of the
// argument vector that fills them. A command line it cannot accept ends the
// scan with the usage message; an accepted one is handed to kivoRun.
#ifndef KIVO_COMMAND_LINE_H
#define KIVO_COMMAND_LINE_H

struct kivoCommandLine {
    // The initial settings: standard input to standard output, VRML 1.0.
    kivoCommandLine();

    // Scans argv[1] to argv[argc - 1] from left to right into the settings.
    // Returns false after writing the usage message (with argv[0]) to
    // standard error: an unknown option, "-h", a lone "-", an option whose
    // argument is missing, a second "-o" or a second input path; exitStatus
    // is then -1. Also false, with exitStatus 0, after answering "--help"
    // (the usage message on standard output) or "--version"
    // ("kivo2vrml <version>\n" on standard output).
    bool scan(int argc, char** argv);

    // The usage message with commandName in place of the program name, on
    // standard error.
    static void printUsage(const char* commandName);

    const char* commandName; // argv[0], for the usage message; "kivo2vrml"
    int exitStatus;          // what the process returns when scan is false
    const char* inputPath;  // first argument not starting with '-'; null: standard input
    const char* outputPath; // -o <path>; null: standard output
    float maxError;         // -e <maxerr>, strtod narrowed to float; 0.1
    int numSubdivisions;    // -s <numsub>, strtol clamped to the int range; -1
    int memoryLimit;        // -m <mbytes>: megabytes the geometry may take, clamped as -s; 0: the budget's rule
    bool respectFillMode;   // -f: the drawing's $FILLMODE decides what is filled; false
    bool useLayerColor;     // -l: colour from the layer only; false
    bool vrml1;             // cleared by any -v...: VRML 2.0; true
    bool flatten2d;         // any -2...: every z written as 0; false
    bool drawAll;           // -a: the drawing as CAD programs show it; false
};

#endif
