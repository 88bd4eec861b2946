// kivoCommandLine: the settings of one kivo2vrml run and the scan of the
// argument vector that fills them. A command line it cannot accept ends the
// scan with a message saying why and the usage message; an accepted one is
// handed to kivoRun.
#ifndef KIVO_COMMAND_LINE_H
#define KIVO_COMMAND_LINE_H

#include <vector>

struct kivoCommandLine {
    // What the scene is written as.
    enum Format {
        VRML, // VRML 1.0 or 2.0, as vrml1 says
        X3D,  // X3D, XML encoding
        GLTF, // glTF 2.0 JSON with its buffer embedded
        GLB   // glTF 2.0 binary
    };

    // The initial settings: standard input to standard output, VRML 1.0.
    kivoCommandLine();

    // Scans argv[1] to argv[argc - 1] from left to right into the settings.
    // Returns false after writing the usage message (with argv[0]) to
    // standard error, with exitStatus -1: for "-h" and a second "-o" alone;
    // after "Unknown option: %s\n" for any other option character or "--"
    // spelling; after "Option -%c needs a value\n" for an -e, -o, -s or -m
    // that ends the command line (and -t, -j); after "Invalid value for -%c:
    // %s\n" for a value that is not a number (or not finite, or beyond the
    // int range), an -s below 0, an -m or -j below 1, an empty -o or a -t
    // that names no format; with several inputs,
    // after "Standard input cannot be one of several drawings\n" for a "-"
    // among them and "Several drawings cannot be written to standard
    // output\n" for "-o -". Also false, with exitStatus 0, after answering
    // "--help" (the usage message on standard output) or "--version"
    // ("kivo2vrml <version>\n" on standard output).
    bool scan(int argc, char** argv);

    // The usage message with commandName in place of the program name, on
    // standard error.
    static void printUsage(const char* commandName);

    const char* commandName; // argv[0], for the usage message; "kivo2vrml"
    int exitStatus;          // what the process returns when scan is false
    std::vector<const char*> inputPaths; // every argument not starting with '-', and each lone "-", in order
    const char* inputPath;  // the one input path; null: standard input ("-", none, or several inputs)
    const char* outputPath; // -o <path>; null: standard output ("-" or no -o); the folder of several inputs
    float maxError;         // -e <maxerr>, a finite float; 0.1
    bool maxErrorGiven;     // -e was given; false
    int numSubdivisions;    // -s <numsub>, 0 or more (0: -e decides); -1
    int memoryLimit;        // -m <mbytes>: megabytes the geometry may take, 1 or more; 0: the budget's rule
    int threads;            // -j <threads>, 1 or more; 0: not given (threadsOf)
    bool respectFillMode;   // -f: the drawing's $FILLMODE decides what is filled; false
    bool useLayerColor;     // -l: colour from the layer only; false
    bool vrml1;             // cleared by any -v... and -t vrml2: VRML 2.0; set by -t vrml1; true
    Format format;          // -t <format>; else the extension of the one output file (.x3d, .gltf,
                            // .glb, any case); VRML
    bool flatten2d;         // any -2...: every z written as 0; false
    bool drawShown;         // -a: the drawing as CAD programs show it; false
};

#endif
