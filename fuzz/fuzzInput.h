// Shared by the fuzz targets: the fuzzer's bytes as a C stream, the way
// standard input reaches the reader.
#ifndef KIVO_FUZZ_INPUT_H
#define KIVO_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// A read-only stream over data; null for empty input.
inline FILE* openFuzzInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return nullptr;
    return fmemopen(const_cast<uint8_t*>(data), size, "rb");
}

#endif
