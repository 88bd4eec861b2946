// Test support: what a section, table, entry, entity or whole drawing writes
// as ASCII DXF text, and the number of pairs in such text.
#ifndef KIVO_DRAWING_WRITER_H
#define KIVO_DRAWING_WRITER_H

#include <cstdio>
#include <string>

#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"
#include "model/kivoSection.h"

namespace kivotest {

// Everything written to a temporary stream, as text.
inline std::string streamText(FILE* stream)
{
    std::string text;
    std::fflush(stream);
    std::rewind(stream);
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        text.append(chunk, got);
    return text;
}

// The output of the write of a section, table, entry or entity (a section's
// starts with its group 2); ok, when given, receives the write's result.
template <class T>
std::string writeText(const T& object, bool* ok = nullptr)
{
    FILE* stream = std::tmpfile();
    kivoWriter writer(stream);
    bool written = object.write(writer);
    if (ok)
        *ok = written;
    std::string text = streamText(stream);
    std::fclose(stream);
    return text;
}

// The number of group/value pairs in DXF text (two lines each).
inline int pairCount(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines / 2;
}

} // namespace kivotest

// The whole drawing as kivoDrawing::write gives it (its result not checked).
inline std::string writeDrawing(const kivoDrawing& drawing)
{
    FILE* stream = std::tmpfile();
    kivoWriter writer(stream);
    drawing.write(writer);
    std::string text = kivotest::streamText(stream);
    std::fclose(stream);
    return text;
}

#endif
