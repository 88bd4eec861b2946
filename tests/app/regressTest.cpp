// Replays every drawing of tests/data/regress/ (inputs that once crashed,
// hung or leaked, and the hazard drawings) through the real kivo2vrml and
// through the library in this process, so that the sanitizer build sees
// every read, conversion and write. Each must end with success or failure,
// never with a crash, a sanitizer report or a hang past the test timeout;
// and a drawing written back as DXF must read and write the same again.
// A drawing NAME.dxf that needs options to show its fault has them in
// NAME.args, separated by blanks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/kivoCommandLine.h"
#include "app/kivoConversionSetup.h"
#include "convert/walk/kivoVrmlConverter.h"
#include "io/kivoReader.h"
#include "io/kivoWriter.h"
#include "kivoTestSupport.h"
#include "model/kivoDrawing.h"
#include "kivoDrawingReading.h"
#include "model/kivoDrawingWriter.h"
#include "model/kivoSection.h"

namespace {

std::vector<std::string> regressionDrawings()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kivotest::dataPath("regress"))) {
        std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dxf") == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RegressionDrawing : public testing::TestWithParam<std::string> {
protected:
    std::string path() const { return kivotest::dataPath("regress/" + GetParam()); }

    // The options of NAME.args followed by the drawing's path.
    std::vector<std::string> arguments() const
    {
        std::string name = path();
        std::istringstream words(kivotest::readFile(name.substr(0, name.size() - 4) + ".args"));
        std::vector<std::string> args;
        for (std::string word; words >> word;)
            args.push_back(word);
        args.push_back(name);
        return args;
    }
};

TEST_P(RegressionDrawing, BinaryEndsWithSuccessOrFailure)
{
    kivotest::RunResult run = kivotest::runKivo2vrml(arguments());
    EXPECT_TRUE(run.status == 0 || run.status == 255) << "exit status " << run.status << "\n" << run.err;
    if (run.status == 255) {
        EXPECT_EQ(run.out, "");
    }
}

// What the binary does, in this process, set up as the binary sets itself
// up: read without an arena, convert and write the VRML with the drawing's
// options; then read into an arena and write every section back; all to a
// null stream.
TEST_P(RegressionDrawing, LibraryReadsConvertsAndWritesWithoutFault)
{
    std::vector<std::string> args = arguments();
    std::vector<char*> argv;
    std::string command = "kivo2vrml";
    argv.push_back(&command[0]);
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    kivoCommandLine settings;
    ASSERT_TRUE(settings.scan(static_cast<int>(argv.size()), argv.data()));

    FILE* sink = std::fopen("/dev/null", "wb");
    ASSERT_NE(sink, nullptr);
    for (bool useArena : {false, true}) {
        kivoReader reader;
        ASSERT_TRUE(reader.openFile(path().c_str()));
        kivoDrawing drawing(useArena);
        setUpDrawing(settings, drawing);
        testing::internal::CaptureStderr();
        if (drawing.read(reader)) {
            if (!useArena) {
                kivoVrmlConverter converter;
                setUpConverter(settings, drawing, reader.bytesTaken(), converter);
                if (converter.convert(drawing)) {
                    EXPECT_TRUE(converter.writeVrml(sink, settings.vrml1, settings.flatten2d));
                }
            }
            kivoWriter writer(sink);
            for (int i = 0; i < drawing.sectionCount(); ++i)
                drawing.sectionAt(i)->write(writer);
        }
        testing::internal::GetCapturedStderr();
    }
    std::fclose(sink);
}

// A drawing cut short anywhere, as -a reads it (up to where it ends) and
// converts it: the parts a cut read leaves must hold together.
TEST_P(RegressionDrawing, CutShortItReadsAndConvertsUnderDrawAllWithoutFault)
{
    std::string bytes = kivotest::readFile(path());
    kivoCommandLine settings;
    settings.drawShown = true;
    FILE* sink = std::fopen("/dev/null", "wb");
    ASSERT_NE(sink, nullptr);
    const int cuts = 8;
    for (int k = 1; k < cuts; ++k) {
        std::string cut = bytes.substr(0, bytes.size() * k / cuts + k);
        for (bool useArena : {false, true}) {
            kivoDrawing drawing(useArena);
            setUpDrawing(settings, drawing);
            // converted once, from the heap, as the binary does
            if (kivotest::readDrawingText(drawing, cut).ok && !useArena) {
                kivoVrmlConverter converter;
                setUpConverter(settings, drawing, static_cast<long long>(cut.size()), converter);
                testing::internal::CaptureStderr();
                if (converter.convert(drawing))
                    converter.writeVrml(sink, true, false);
                testing::internal::GetCapturedStderr();
            }
        }
    }
    std::fclose(sink);
}

// The drawing that text reads as, written again; ok receives whether it read
// and was written.
std::string rewritten(const std::string& text, bool useArena, bool& ok)
{
    kivoDrawing drawing(useArena);
    ok = kivotest::readDrawingText(drawing, text).ok;
    if (!ok)
        return "";
    testing::internal::CaptureStderr();
    std::string again = kivotest::writeText(drawing, &ok);
    testing::internal::GetCapturedStderr();
    return again;
}

// A drawing reported as written reads back and writes the same text; a
// binary drawing from its second write on, since its strings may keep
// leading blanks that ASCII DXF drops.
TEST_P(RegressionDrawing, WrittenDrawingReadsBackAndWritesTheSameText)
{
    std::string bytes = kivotest::readFile(path());
    bool binary = bytes.compare(0, 18, "AutoCAD Binary DXF") == 0;
    for (bool useArena : {false, true}) {
        bool ok = false;
        std::string first = rewritten(bytes, useArena, ok);
        if (!ok)
            continue; // a drawing that does not read, or holds what cannot be written
        if (binary) {
            first = rewritten(first, useArena, ok);
            EXPECT_TRUE(ok) << "the written drawing does not read back";
        }
        std::string second = rewritten(first, useArena, ok);
        EXPECT_TRUE(ok) << "the written drawing does not read back";
        EXPECT_TRUE(second == first) << "the drawing read back writes a different text";
    }
}

std::string nameOf(const testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Regress, RegressionDrawing, testing::ValuesIn(regressionDrawings()), nameOf);

} // namespace
