// Test support: the one way the suites read a drawing from DXF text or a
// fixture, capturing what the read prints on standard error, so tests can
// check results and messages.
#ifndef KIVO_DRAWING_READING_H
#define KIVO_DRAWING_READING_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "io/kivoReader.h"
#include "kivoTestSupport.h"
#include "model/kivoDrawing.h"

namespace kivotest {

struct DrawingRead {
    bool ok = false;  // the result of kivoDrawing::read
    std::string err;  // standard error during the read
    int line = 0;     // the reader's lineNumber() afterwards
};

// Reads bytes (ASCII or binary DXF) into drawing through a temporary stream.
inline DrawingRead readDrawingText(kivoDrawing& drawing, const std::string& bytes)
{
    DrawingRead result;
    FILE* stream = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::rewind(stream);
    kivoReader reader;
    testing::internal::CaptureStderr();
    if (reader.openStream(stream))
        result.ok = drawing.read(reader);
    result.err = testing::internal::GetCapturedStderr();
    result.line = reader.lineNumber();
    std::fclose(stream);
    return result;
}

// Names the two instances of a test run with and without an arena.
inline std::string arenaName(const testing::TestParamInfo<bool>& info)
{
    return info.param ? "WithArena" : "WithoutArena";
}

// Reads the fixture tests/data/name into drawing.
inline DrawingRead readDrawingFixture(kivoDrawing& drawing, const std::string& name)
{
    std::string bytes = readFile(dataPath(name));
    EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
    return readDrawingText(drawing, bytes);
}

} // namespace kivotest

#endif
