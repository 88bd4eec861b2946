// kivoCommandLine: the argument scan of kivo2vrml.
#include "app/kivoCommandLine.h"

#include <cstdio>

kivoCommandLine::kivoCommandLine()
    : inputPath(nullptr), outputPath(nullptr), maxError(0.1f), numSubdivisions(-1),
      fillMode(false), useLayerColor(false), vrml1(true), flatten2d(false)
{
}

bool kivoCommandLine::scan(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return false;
}

void kivoCommandLine::printUsage(const char* commandName)
{
    (void)commandName;
}
