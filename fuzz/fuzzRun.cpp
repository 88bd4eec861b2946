// Fuzz target: the whole conversion, classic and with -a. The first input
// byte chooses the options (tessellation, fill mode, layer colours, VRML
// version, flattening); the rest is the drawing.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "convert/walk/kivoVrmlConverter.h"
#include "fuzz/fuzzInput.h"
#include "io/kivoReader.h"
#include "model/kivoDrawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* sink = std::fopen("/dev/null", "wb");
    if (size < 2)
        return 0;
    uint8_t options = data[0];
    FILE* stream = openFuzzInput(data + 1, size - 1);
    if (!stream)
        return 0;
    static const float errors[4] = {0.1f, 0.0f, 0.001f, 5.0f};
    static const int subdivisions[4] = {-1, 1, 12, 1000};
    kivoReader reader;
    kivoDrawing drawing(false);
    if (reader.openStream(stream) && drawing.read(reader)) {
        kivoVrmlConverter converter;
        // the default budget takes seconds to reach; fan-out is stopped sooner
        converter.setExpansionLimit(1 << 16);
        converter.setGeometryLimit(kivoWorkBudget::GEOMETRY_ITEM_BYTES << 16);
        converter.readHeaderSettings(drawing);
        converter.maxError = errors[options & 3];
        int s = subdivisions[(options >> 2) & 3];
        if (s > 0)
            converter.numSubdivisions = s;
        if (options & 0x10)
            converter.fillMode = !converter.fillMode;
        converter.useLayerColor = (options & 0x20) != 0;
        if (converter.convert(drawing))
            converter.writeVrml(sink, (options & 0x40) == 0, (options & 0x80) != 0);
        // and the same drawing as CAD programs show it (-a)
        converter.drawAll = true;
        if (converter.convert(drawing))
            converter.writeVrml(sink, (options & 0x40) == 0, (options & 0x80) != 0);
    }
    std::fclose(stream);
    return 0;
}
