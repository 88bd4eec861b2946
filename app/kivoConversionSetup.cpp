// kivoConversionSetup: the settings applied in the order the classic run has
// always applied them; the converter keeps its own value wherever an option
// was not given.
#include "app/kivoConversionSetup.h"

#include <sched.h>

#include <thread>

#include "app/kivoCommandLine.h"
#include "convert/walk/kivoVrmlConverter.h"
#include "model/kivoDrawing.h"

void setUpDrawing(const kivoCommandLine& settings, kivoDrawing& drawing)
{
    drawing.skipsStrayGroups = settings.drawShown;
    drawing.acceptsMissingEof = settings.drawShown;
}

void setUpConverter(const kivoCommandLine& settings, const kivoDrawing& drawing, long long inputSize,
                    kivoVrmlConverter& converter)
{
    converter.readHeaderSettings(drawing);
    converter.maxError = settings.maxError;
    converter.maxErrorGiven = settings.maxErrorGiven;
    if (settings.numSubdivisions > 0)
        converter.numSubdivisions = settings.numSubdivisions;
    // without -f solids and wide polylines are always filled
    if (!settings.respectFillMode)
        converter.fillMode = true;
    if (settings.useLayerColor)
        converter.useLayerColor = true;
    converter.setInputSize(inputSize);
    if (settings.memoryLimit > 0)
        converter.setGeometryLimit(static_cast<long long>(settings.memoryLimit) << 20);
    converter.drawShown = settings.drawShown;
    converter.threads = threadsOf(settings);
}

int usableCores()
{
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
    unsigned known = std::thread::hardware_concurrency();
    return known > 0 ? static_cast<int>(known) : 1;
}

int threadsOf(const kivoCommandLine& settings)
{
    if (settings.threads > 0)
        return settings.threads;
    int cores = usableCores();
    return cores < DEFAULT_THREADS ? cores : DEFAULT_THREADS;
}
