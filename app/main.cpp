// kivo2vrml: converts a DXF drawing (ASCII or binary) to VRML 1.0 or 2.0.
// The entry point scans the command line and hands its settings to the run,
// or to the batch when it names several drawings.
#include "app/kivoBatch.h"
#include "app/kivoCommandLine.h"
#include "app/kivoRun.h"

int main(int argc, char** argv)
{
    kivoCommandLine settings;
    if (!settings.scan(argc, argv))
        return settings.exitStatus;
    if (settings.inputPaths.size() > 1)
        return kivoRunBatch(settings);
    return kivoRun(settings, true, true);
}
