// Test helper of the conversion tests: everything written to a stream
// (a tmpfile()) read back from its start.
#ifndef KIVO_STREAM_TEXT_H
#define KIVO_STREAM_TEXT_H

#include <cstdio>
#include <string>

inline std::string streamText(FILE* stream)
{
    std::rewind(stream);
    std::string text;
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, stream)) > 0)
        text.append(block, n);
    return text;
}

#endif
