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

TEST(E2eReadingConversion, WaitsForWhatComesLater)
{
    // drawings whose order makes the conversion wait for what comes later
    // (its entities kept until the read ends) or read them again, -a and
    // classic, against the scenes of reading them first
    // (make_reading_fixtures.py)
    const struct {
        const char* input;
        bool drawShown;
        const char* expected;
        const char* err;
        int status;
    } cases[] = {
        // the MLINE waits for its style WALL3 in OBJECTS: its elements in
        // the style's red and green, between the LINEs in yellow and cyan
        {"reading_mline_kept.dxf", true, "reading_mline_kept_a.wrl", "", 0},
        // the MLINE of the block the INSERT places looked its style up
        // before OBJECTS was read: the drawing is read again, the elements
        // in red and green
        {"reading_mline_in_block.dxf", true, "reading_mline_in_block_a.wrl", "", 0},
        // the HATCH converted first gives no point to the local origin; the
        // MLINE and LINE kept after it place the scene around
        // (512346, 5612348): read again, drawn around that origin
        {"reading_survey_kept.dxf", true, "reading_survey_kept_a.wrl", "", 0},
        // the DIMENSION's block *D1 and the INSERT's MARK come in BLOCKS
        // after ENTITIES: both drawn (-a), the INSERT's block alone in the
        // classic output
        {"reading_dimension_block_later.dxf", true, "reading_dimension_block_later_a.wrl", "", 0},
        {"reading_dimension_block_later.dxf", false, "reading_dimension_block_later.wrl", "", 0},
        // LINEs on layers without a LAYER entry drawn white and solid, as
        // the INSERT's layer NEW2 for its block's members on layer 0; those
        // on the layer switched off and the frozen one left out, the one
        // on DASHES dashed in magenta
        {"reading_layer_without_entry.dxf", true, "reading_layer_without_entry_a.wrl", "", 0},
        // block C, defined among ENTITIES after INSERT B (whose block is
        // not read yet) was waited for, is inserted by A's block, whose
        // INSERT came first: C's line at (5, 0) is drawn
        {"reading_block_after_kept.dxf", false, "reading_block_after_kept.wrl", "", 0},
        {"reading_block_after_kept.dxf", true, "reading_block_after_kept_a.wrl", "", 0},
        // a section cut in a LINE without EOF: -a draws the two LINEs read
        // (the cut one from (0, 2) to 0) with the read's messages before
        // the conversion's; the classic run refuses it
        {"reading_cut_entities.dxf", true, "reading_cut_entities_a.wrl",
         "Error reading entity: LINE.\n"
         "Input ends without EOF in line 48; the drawing read so far is kept\n"
         "Illegal color number 300. Changed to 7 (white)\n",
         0},
        {"reading_cut_entities.dxf", false, nullptr, "Error reading entity: LINE.\nDXF read error in line: 48\n", 255},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {dataPath(c.input)};
        if (c.drawShown)
            args.push_back("-a");
        RunResult run = runKivo2vrml(args);
        std::string name = std::string(c.input) + (c.drawShown ? " -a" : "");
        EXPECT_EQ(run.status, c.status) << name;
        EXPECT_EQ(run.err, c.err) << name;
        EXPECT_EQ(run.out, c.expected ? readFile(dataPath(c.expected)) : "") << name;
    }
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
        // -a reads a drawing that ends without EOF as far as it goes
        for (bool drawShown : {false, true}) {
            std::vector<std::string> options = {"-vrml2"};
            if (drawShown)
                options.push_back("-a");
            std::vector<std::string> args = options;
            args.insert(args.begin(), cutPath);
            RunResult named = runKivo2vrml(args);
            RunResult piped = runKivo2vrml(options, input);
            std::string what = path + " cut at " + std::to_string(share) + "/10" + (drawShown ? " -a" : "");
            EXPECT_EQ(named.status, piped.status) << what;
            EXPECT_EQ(named.out, piped.out) << what;
            // the messages name the input alike: the drawing's own lines, no path
            EXPECT_EQ(named.err, piped.err) << what;
        }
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
