// Fuzz target: a whole drawing read with and without an arena, walked with
// every option, and every section written back to a null stream.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/fuzzInput.h"
#include "io/kivoReader.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"
#include "model/kivoSection.h"

namespace {

// Block fan-out expands a few kilobytes to 2^40 visits; the walk is stopped
// after 65536, as the converter's budget stops it. Once refused, every
// later entity is refused too (a refused BLOCK still hands over its ENDBLK).
const long long MAX_VISITS = 1 << 16;

bool countEntity(const kivoTraversalState&, kivoEntity*, void* userData)
{
    long long& visited = *static_cast<long long*>(userData);
    return ++visited <= MAX_VISITS;
}

void exercise(const uint8_t* data, size_t size, bool useArena, FILE* sink)
{
    FILE* stream = openFuzzInput(data, size);
    if (!stream)
        return;
    kivoReader reader;
    kivoDrawing drawing(useArena);
    if (reader.openStream(stream) && drawing.read(reader)) {
        long long visited = 0;
        drawing.traverseEntities(countEntity, &visited, true, true, true);
        visited = 0;
        drawing.traverseEntities(countEntity, &visited, false, false, false);
        kivoWriter writer(sink);
        for (int i = 0; i < drawing.sectionCount(); ++i)
            drawing.sectionAt(i)->write(writer);
    }
    std::fclose(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* sink = std::fopen("/dev/null", "wb");
    exercise(data, size, false, sink);
    exercise(data, size, true, sink);
    return 0;
}
