// kivo2vrml: converts a DXF drawing (ASCII or binary) to VRML 1.0 or 2.0.
// The entry point scans the command line and hands its settings to the run.
#include "app/kivoCommandLine.h"
#include "app/kivoRun.h"

int main(int argc, char** argv)
{
    kivoCommandLine settings;
    if (!settings.scan(argc, argv))
        return settings.exitStatus;
    return kivoRun(settings);
}
