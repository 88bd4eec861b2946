// End to end: a named drawing file is converted while it is read. Whatever
// the order of the drawing's sections and entities, the scene, the messages
// (in the order of reading the whole drawing first) and the exit status are
// those of the same drawing given on standard input, which is read whole
// before it is converted, and those the fixtures hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "kivoTestSupport.h"

using kivotest::dataPath;
using kivotest::readFile;
using kivotest::RunResult;
using kivotest::runKivo2vrml;

namespace {

// Every drawing of tests/data and tests/data/regress, by path.
std::vector<std::string> everyFixture()
{
    std::vector<std::string> paths;
    for (const char* folder : {"", "regress"})
        for (const auto& entry : std::filesystem::directory_iterator(dataPath(folder))) {
            std::string path = entry.path().string();
            if (entry.is_regular_file() && path.size() > 4 && path.compare(path.size() - 4, 4, ".dxf") == 0)
                paths.push_back(path);
        }
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

TEST(E2eReadingConversion, EveryOrderOfADrawingGivesTheSceneOfReadingItFirst)
{
    const struct {
        const char* drawing;
        const char* scene; // expected standard output; null: none
        const char* messages;
        int status;
    } cases[] = {
        // read again: what ENTITIES draws depends on a section after it
        {"reading_tables_after_entities.dxf", "reading_tables_after_entities.wrl", "", 0},
        {"reading_blocks_after_entities.dxf", "reading_blocks_after_entities.wrl", "", 0},
        {"reading_header_after_entities.dxf", "reading_header_after_entities.wrl", "", 0},
        {"reading_two_entities_sections.dxf", "reading_two_entities_sections.wrl", "", 0},
        // read again: a BLOCK among ENTITIES replaces a block already drawn
        {"reading_block_in_entities.dxf", "reading_block_in_entities.wrl", "", 0},
        // a VERTEX on its own takes the colour of the POLYLINE before it
        {"reading_lone_vertex.dxf", "reading_lone_vertex.wrl", "", 0},
        // an INSERT of a missing block: it and what follows converted after the read
        {"reading_message_order.dxf", "reading_message_order.wrl", nullptr, 0},
        // converted entities with messages, then a read error: the read's messages only
        {"reading_read_error_late.dxf", nullptr,
         "Unable to read record data for groupcode: 10\nError reading entity: LINE.\nDXF read error in line: 1153\n",
         255},
    };
    for (const auto& c : cases) {
        const std::string messages = c.messages ? c.messages : readFile(dataPath("reading_message_order.err"));
        for (const char* threads : {"1", "2"}) {
            RunResult named = runKivo2vrml({dataPath(c.drawing), "-j", threads});
            EXPECT_EQ(named.status, c.status) << c.drawing;
            EXPECT_EQ(named.out, c.scene ? readFile(dataPath(c.scene)) : "") << c.drawing;
            EXPECT_EQ(named.err, messages) << c.drawing;
            RunResult piped = runKivo2vrml({"-j", threads}, readFile(dataPath(c.drawing)));
            EXPECT_EQ(piped.status, named.status) << c.drawing;
            EXPECT_EQ(piped.out, named.out) << c.drawing;
            EXPECT_EQ(piped.err, named.err) << c.drawing;
        }
    }
}

TEST(E2eReadingConversion, AnOutputThatCannotBeOpenedHidesWhatTheConversionSaid)
{
    // the conversion had begun while reading; its messages never come
    RunResult run = runKivo2vrml({dataPath("reading_message_order.dxf"), "-o", "/nonexistent-folder/scene.wrl"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "BLOCK MISSING_IN_BLOCK not found!\nBLOCK NOSUCH not found!\n"
                       "Error opening file for writing: /nonexistent-folder/scene.wrl\n");
}

class FixtureReadAtOnce : public testing::TestWithParam<std::string> {};

TEST_P(FixtureReadAtOnce, WholeAndCutConvertsNamedAsItDoesPiped)
{
    // cut drawings stop the read at every kind of place: inside an entity
    // converted while reading, between sections, inside BLOCKS
    const std::string path = GetParam();
    const std::string drawing = readFile(path);
    std::string cutPath = kivotest::scratchPath("cut.dxf");
    for (size_t share : {0, 3, 5, 8, 9}) {
        std::string input = share == 0 ? drawing : drawing.substr(0, drawing.size() * share / 10);
        kivotest::writeFile(cutPath, input);
        RunResult named = runKivo2vrml({cutPath, "-vrml2"});
        RunResult piped = runKivo2vrml({"-vrml2"}, input);
        EXPECT_EQ(named.status, piped.status) << path << " cut at " << share << "/10";
        EXPECT_EQ(named.out, piped.out) << path << " cut at " << share << "/10";
        // the messages name the input alike: the drawing's own lines, no path
        EXPECT_EQ(named.err, piped.err) << path << " cut at " << share << "/10";
    }
    std::remove(cutPath.c_str());
}

INSTANTIATE_TEST_SUITE_P(EveryFixture, FixtureReadAtOnce, testing::ValuesIn(everyFixture()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // the file's name, without folder and extension, as a test name
                             std::string name = std::filesystem::path(info.param).stem().string();
                             if (info.param.find("/regress/") != std::string::npos)
                                 name = "regress_" + name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
