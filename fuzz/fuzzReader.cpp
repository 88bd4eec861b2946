// Fuzz target: the reader alone, group codes and values until the first
// failure, ASCII or binary as the input's first bytes decide.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/fuzzInput.h"
#include "io/kivoReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* stream = openFuzzInput(data, size);
    if (!stream)
        return 0;
    kivoReader reader;
    if (reader.openStream(stream)) {
        int code = 0;
        kivoValue value;
        while (reader.readGroupCode(code) && reader.readValue(code, value)) {
        }
    }
    std::fclose(stream);
    return 0;
}
