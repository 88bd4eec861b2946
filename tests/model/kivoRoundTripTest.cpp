// Every fixture that reads as a drawing is written back as DXF text and read
// again: write, read, write is stable, the rewritten file converts to the
// same VRML, and a copy of the drawing (with and without an arena) writes
// the same text as the original.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <cstdio>
#include <string>
#include <vector>

#include "convert/kivoVrmlConverter.h"
#include "io/kivoValue.h"
#include "kivoTestSupport.h"
#include "model/kivoDrawing.h"
#include "model/kivoDrawingReading.h"
#include "model/kivoDrawingWriter.h"
#include "model/kivoSection.h"

namespace {

// Every .dxf file directly in folder, sorted.
std::vector<std::string> dxfFiles(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dxf") == 0)
                names.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> allFixtures()
{
    std::vector<std::string> files = dxfFiles(KIVO_TEST_DATA);
    std::vector<std::string> examples = dxfFiles(std::string(KIVO_TEST_DATA) + "/../../examples");
    files.insert(files.end(), examples.begin(), examples.end());
    return files;
}

// Fixtures whose written text cannot read back the same, and why.
const char* const unstableFixtures[][2] = {
    {"entities_polyline_no66.dxf",
     "a POLYLINE without 66 writes its own SEQEND, which the next read keeps as one more entity"},
    {"curves_nonfinite_binary.dxf",
     "NaN values of binary input are written as nan, which ASCII DXF has no way to carry"},
};

bool textCannotBeStable(const std::string& path)
{
    for (const auto& fixture : unstableFixtures) {
        std::string file = fixture[0];
        if (path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0)
            return true;
    }
    return false;
}

// The writer keeps six significant digits ("%g"). A drawing with a real value
// that needs more (2 pi as an ELLIPSE end parameter, say) reads back a little
// different, and its curves may tessellate differently. Binary files hold
// doubles, which always need more than six digits.
bool hasValuesTheWriterRounds(const std::string& bytes)
{
    if (bytes.compare(0, 18, "AutoCAD Binary DXF") == 0)
        return true;
    std::istringstream lines(bytes);
    std::string codeLine, valueLine;
    while (std::getline(lines, codeLine) && std::getline(lines, valueLine)) {
        int code = std::atoi(codeLine.c_str());
        kivoValueType kind = groupCodeType(code);
        if (kind != KIVO_DOUBLE && kind != KIVO_FLOAT)
            continue;
        float value = static_cast<float>(std::strtod(valueLine.c_str(), nullptr));
        char text[64];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        if (static_cast<float>(std::strtod(text, nullptr)) != value && value == value)
            return true;
    }
    return false;
}

// The VRML text of a converted drawing, with the converter's defaults.
std::string vrmlOf(kivoDrawing& drawing)
{
    kivoVrmlConverter converter;
    converter.readHeaderSettings(drawing);
    testing::internal::CaptureStderr();
    bool converted = converter.convert(drawing);
    FILE* stream = std::tmpfile();
    if (converted)
        converter.writeVrml(stream, true, false);
    std::string text = kivotest::streamText(stream);
    std::fclose(stream);
    testing::internal::GetCapturedStderr();
    return converted ? text : "conversion failed";
}

// A copy of every section of source, in order, into target.
bool cloneDrawing(const kivoDrawing& source, kivoDrawing& target)
{
    for (int i = 0; i < source.sectionCount(); ++i) {
        kivoSection* copy = source.sectionAt(i)->clone(&target);
        if (!copy)
            return false;
        target.addSection(copy);
    }
    return true;
}

} // namespace

TEST(kivoRoundTrip, EveryFixtureWritesReadsAndWritesTheSameText)
{
    int roundTrips = 0, conversions = 0;
    for (const std::string& path : allFixtures()) {
        SCOPED_TRACE(path);
        kivoDrawing original(false);
        if (!kivotest::readDrawingText(original, kivotest::readFile(path)).ok)
            continue; // a fixture of a read failure
        std::string first = writeDrawing(original);

        if (textCannotBeStable(path))
            continue;
        kivoDrawing reread(false);
        ASSERT_TRUE(kivotest::readDrawingText(reread, first).ok);
        EXPECT_TRUE(writeDrawing(reread) == first) << "the rewritten text changed";
        ++roundTrips;
        if (hasValuesTheWriterRounds(kivotest::readFile(path)))
            continue;
        EXPECT_TRUE(vrmlOf(reread) == vrmlOf(original)) << "the rewritten drawing converts differently";
        ++conversions;
    }
    EXPECT_GT(roundTrips, 10);
    EXPECT_GT(conversions, 10);
}

TEST(kivoRoundTrip, ACopyOfEveryFixtureWritesTheSameText)
{
    for (bool useArena : {false, true}) {
        for (const std::string& path : allFixtures()) {
            SCOPED_TRACE(path + (useArena ? " into an arena" : " onto the heap"));
            kivoDrawing original(useArena);
            if (!kivotest::readDrawingText(original, kivotest::readFile(path)).ok)
                continue;
            kivoDrawing copy(!useArena);
            ASSERT_TRUE(cloneDrawing(original, copy));
            EXPECT_TRUE(writeDrawing(copy) == writeDrawing(original)) << "the copy writes other text";
        }
    }
}
