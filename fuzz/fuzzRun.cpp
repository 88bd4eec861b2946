// Fuzz target: the whole conversion, classic and with -a, each set up as
// kivo2vrml sets itself up (so the -a pass reads the drawing with the
// tolerant read). The first input byte chooses the options (tessellation,
// fill mode, layer colours, VRML version, flattening); the rest is the
// drawing.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "app/kivoCommandLine.h"
#include "app/kivoConversionSetup.h"
#include "convert/walk/kivoVrmlConverter.h"
#include "convert/walk/kivoWorkBudget.h"
#include "convert/walk/kivoWorkBudget.h"
#include "fuzz/fuzzInput.h"
#include "io/kivoReader.h"
#include "model/kivoDrawing.h"

namespace {

// One run of kivo2vrml with settings on the drawing's bytes, the scene
// written to sink.
void convertAs(const kivoCommandLine& settings, const uint8_t* data, size_t size, FILE* sink)
{
    FILE* stream = openFuzzInput(data, size);
    if (!stream)
        return;
    kivoReader reader;
    kivoDrawing drawing(false);
    setUpDrawing(settings, drawing);
    if (reader.openStream(stream) && drawing.read(reader)) {
        kivoVrmlConverter converter;
        setUpConverter(settings, drawing, reader.bytesTaken(), converter);
        // the default budget takes seconds to reach; fan-out is stopped sooner
        converter.setExpansionLimit(1 << 16);
        converter.setGeometryLimit(kivoWorkBudget::GEOMETRY_ITEM_BYTES << 16);
        if (converter.convert(drawing))
            converter.writeVrml(sink, settings.vrml1, settings.flatten2d);
    }
    std::fclose(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* sink = std::fopen("/dev/null", "wb");
    if (size < 2)
        return 0;
    uint8_t options = data[0];
    static const float errors[4] = {0.1f, 0.0f, 0.001f, 5.0f};
    static const int subdivisions[4] = {-1, 1, 12, 1000};
    kivoCommandLine settings;
    settings.maxError = errors[options & 3];
    settings.numSubdivisions = subdivisions[(options >> 2) & 3];
    settings.respectFillMode = (options & 0x10) != 0;
    settings.useLayerColor = (options & 0x20) != 0;
    settings.vrml1 = (options & 0x40) == 0;
    settings.flatten2d = (options & 0x80) != 0;
    // one thread: the threaded writing gives the same bytes (its tests run
    // under ThreadSanitizer), and a thread pool started for every input
    // would slow the fuzzer down
    settings.threads = 1;
    convertAs(settings, data + 1, size - 1, sink);
    // and the same drawing as CAD programs show it
    settings.drawShown = true;
    convertAs(settings, data + 1, size - 1, sink);
    return 0;
}
