// End to end: kivo2vrml on several drawings in one run. Each scene is the
// one a run of its own gives; the messages of each drawing begin with its
// path and come in command-line order; failures are named, counted at the
// end and leave the others converted; and the README's find/xargs recipe.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kivoTestSupport.h"

using kivotest::dataPath;
using kivotest::readFile;
using kivotest::RunResult;
using kivotest::runKivo2vrml;
using kivotest::writeFile;

namespace {

// True for a folder as well as a file, since stat only has to succeed; any stat failure counts as
// absent. The tests use it mainly to show that no scene was written.
bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// A fresh folder for one test, removed with everything in it.
class BatchFolder : public ::testing::Test {
protected:
    // The folder is named after the running test. mkdir fails on a folder that already exists, so
    // a test cannot start among leftover files; the failed assertion then keeps the test body from
    // running.
    void SetUp() override
    {
        folder = kivotest::scratchPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    }
    // Runs after a failed test too. The single quotes let the path hold spaces, but it must hold
    // no single quote itself.
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0); }
    // name may lead through subfolders, as in "in.v2/plain"; the test has to make those first.
    std::string path(const std::string& name) const { return folder + "/" + name; }
    // A copy of the fixture name at the path of copy, returned.
    std::string copyOf(const std::string& name, const std::string& copy) const
    {
        writeFile(path(copy), readFile(dataPath(name)));
        return path(copy);
    }
    std::string folder;
};

// What a LINE whose group 10 holds no number puts on stderr, without the path that a batch run
// sets before each line.
const char* const unreadable =
    "Unable to read record data for groupcode: 10\n"
    "Error reading entity: LINE.\n"
    "DXF read error in line: 7\n";

// text with every line behind prefix
std::string behind(const std::string& prefix, const std::string& text)
{
    // Each line of text must end in a newline, because start moves on from the newline found. With
    // prefix "p: ", "a\nb\n" becomes "p: a\np: b\n".
    std::string lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        lines += prefix + text.substr(start, end + 1 - start);
        start = end + 1;
    }
    return lines;
}

} // namespace

TEST_F(BatchFolder, TwentyDrawingsWithTwoBrokenOnesConvertTheOtherEighteen)
{
    std::vector<std::string> args{"-vrml2"};
    std::string expectedErr;
    for (int i = 0; i < 20; ++i) {
        std::string name = "d" + std::to_string(i);
        if (i == 4) {
            args.push_back(copyOf("e2e_bad_value.dxf", name + ".dxf"));
            expectedErr += behind(args.back() + ": ", unreadable);
        } else if (i == 13) {
            // The path is only named, never created. It appears twice in the expected line: as the
            // batch prefix and inside the message itself.
            args.push_back(path(name + ".dxf")); // no such file
            expectedErr += args.back() + ": Error opening file for reading: " + args.back() + "\n";
        } else {
            // every third in capitals, as some CAD programs name them
            args.push_back(copyOf("e2e_road.dxf", name + (i % 3 == 0 ? ".DXF" : ".dxf")));
        }
    }
    RunResult r = runKivo2vrml(args);
    EXPECT_EQ(r.status, 255);
    // With several drawings the scenes go to files and stdout stays empty, while the single run
    // below delivers its scene on stdout.
    EXPECT_EQ(r.out, "");
    // The closing count carries no path prefix and comes after the messages of all drawings.
    EXPECT_EQ(r.err, expectedErr + "Converted 18 of 20 drawings\n");
    RunResult alone = runKivo2vrml({"-vrml2", dataPath("e2e_road.dxf")});
    for (int i = 0; i < 20; ++i) {
        // The scene name drops the extension in either case: d0.DXF and d1.dxf give d0.wrl and
        // d1.wrl.
        std::string scene = path("d" + std::to_string(i) + ".wrl");
        if (i == 4 || i == 13)
            EXPECT_FALSE(exists(scene)) << scene;
        else
            EXPECT_EQ(readFile(scene), alone.out) << scene;
    }
}

TEST_F(BatchFolder, EveryMessageOfADrawingBeginsWithItsPath)
{
    // one drawing warns about a colour, one converts silently
    std::string colours = copyOf("e2e_colours.dxf", "colours.dxf");
    std::string road = copyOf("e2e_road.dxf", "road.dxf");
    // Options may follow the drawings. With -l the colour warning is not expected, and the scene
    // is compared with a fixture of its own.
    RunResult r = runKivo2vrml({colours, road, "-l"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(path("colours.wrl")), readFile(dataPath("e2e_colours_layer.wrl")));
    // Converts the same two files in the other order. colours.wrl still holds the -l scene here,
    // so the comparison below also shows that an existing scene is replaced.
    r = runKivo2vrml({road, colours});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, colours + ": Illegal color number 300. Changed to 7 (white)\n");
    EXPECT_EQ(readFile(path("colours.wrl")), readFile(dataPath("e2e_colours.wrl")));
    EXPECT_EQ(readFile(path("road.wrl")), readFile(dataPath("e2e_road.wrl")));
}

TEST_F(BatchFolder, EveryThreadCountGivesTheScenesAndMessagesOfOne)
{
    // -j 1: one drawing at a time; 2: two at once, one thread each; 9:
    // three at once, three threads each; 200: past the most at once
    std::string colours = copyOf("e2e_colours.dxf", "colours.dxf");
    std::string road = copyOf("e2e_road.dxf", "road.dxf");
    std::string broken = path("broken.dxf");
    writeFile(broken, "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nx\n");
    for (const char* threads : {"1", "2", "9", "200"}) {
        RunResult r = runKivo2vrml({colours, broken, road, "-j", threads});
        EXPECT_EQ(r.status, 255) << threads;
        // The messages must follow the command line whichever drawing finishes first; the broken
        // one stands in the middle, so it has a converted neighbour on each side.
        EXPECT_EQ(r.err, colours + ": Illegal color number 300. Changed to 7 (white)\n" + behind(broken + ": ", unreadable) +
                             "Converted 2 of 3 drawings\n")
            << threads;
        EXPECT_EQ(readFile(path("colours.wrl")), readFile(dataPath("e2e_colours.wrl"))) << threads;
        EXPECT_EQ(readFile(path("road.wrl")), readFile(dataPath("e2e_road.wrl"))) << threads;
    }
}

TEST_F(BatchFolder, ScenesGoToTheOutputFolderUnderTheDrawingsNames)
{
    ASSERT_EQ(mkdir(path("in.v2").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(path("out").c_str(), 0777), 0);
    // Only the last extension of the file name itself is dropped: the dot in the folder in.v2 does
    // not count, two.dots.dxf keeps its first dot, and the leading dot of .hidden starts no
    // extension.
    const struct {
        const char* input;
        const char* scene;
    } names[] = {
        {"in.v2/plain", "plain.wrl"},
        {"in.v2/UPPER.DXF", "UPPER.wrl"},
        {"in.v2/two.dots.dxf", "two.dots.wrl"},
        {"in.v2/.hidden", ".hidden.wrl"},
    };
    std::vector<std::string> args;
    for (const auto& n : names)
        args.push_back(copyOf("e2e_road.dxf", n.input));
    for (const char* output : {"out", "out/"}) {
        std::vector<std::string> withOutput = args;
        withOutput.push_back("-o");
        withOutput.push_back(path(output));
        RunResult r = runKivo2vrml(withOutput);
        EXPECT_EQ(r.status, 0) << output;
        EXPECT_EQ(r.err, "") << output;
        for (const auto& n : names) {
            EXPECT_EQ(readFile(path("out/") + n.scene), readFile(dataPath("e2e_road.wrl"))) << n.scene;
            // Must be checked before the run without -o further down, which writes scenes at
            // exactly these paths.
            EXPECT_FALSE(exists(path("in.v2/") + n.scene)) << n.scene;
            // Removed so that the pass with "out/" has to write its own scenes instead of finding
            // those of "out".
            std::remove((path("out/") + n.scene).c_str());
        }
    }
    // without -o each scene lies beside its drawing
    RunResult r = runKivo2vrml(args);
    EXPECT_EQ(r.status, 0);
    for (const auto& n : names)
        EXPECT_EQ(readFile(path("in.v2/") + n.scene), readFile(dataPath("e2e_road.wrl"))) << n.scene;
}

TEST_F(BatchFolder, RefusesAnOutputFolderThatIsNone)
{
    std::string a = copyOf("e2e_road.dxf", "a.dxf"), b = copyOf("e2e_road.dxf", "b.dxf");
    // One path does not exist, the other exists but is a regular file; both get the same message,
    // and neither drawing is converted.
    for (const std::string& output : {path("missing"), a}) {
        RunResult r = runKivo2vrml({a, b, "-o", output});
        EXPECT_EQ(r.status, 255) << output;
        EXPECT_EQ(r.err, "Output folder not found: " + output + "\n") << output;
        EXPECT_FALSE(exists(path("a.wrl")));
        EXPECT_FALSE(exists(path("b.wrl")));
    }
    // The drawing that was named as output folder keeps its content.
    EXPECT_EQ(readFile(a), readFile(dataPath("e2e_road.dxf")));
}

TEST_F(BatchFolder, TwoDrawingsOfOneNameDoNotShareAScene)
{
    ASSERT_EQ(mkdir(path("x").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(path("y").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(path("out").c_str(), 0777), 0);
    std::string first = copyOf("e2e_road.dxf", "x/part.dxf");
    std::string second = copyOf("e2e_colours.dxf", "y/part.DXF");
    // Both names reduce to part, so both scenes would be out/part.wrl. The first on the command
    // line gets it and the second is refused.
    RunResult r = runKivo2vrml({first, second, "-o", path("out")});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, second + ": Output file is written for another drawing: " + path("out/part.wrl") + "\n" +
                         "Converted 1 of 2 drawings\n");
    EXPECT_EQ(readFile(path("out/part.wrl")), readFile(dataPath("e2e_road.wrl")));
    // a drawing's own scene is never its input either
    std::string scene = copyOf("e2e_road.dxf", "scene.wrl");
    // Without -o the scene of first goes to x/part.wrl and meets no clash, but scene.wrl would be
    // written over itself.
    r = runKivo2vrml({first, scene});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, scene + ": Output file is the input file: " + scene + "\nConverted 1 of 2 drawings\n");
    EXPECT_EQ(readFile(scene), readFile(dataPath("e2e_road.dxf")));
}

TEST_F(BatchFolder, TheReadmeRecipeGoesOnPastAFailureAndFindsCapitalNames)
{
    std::string expectedErr;
    for (int i = 0; i < 20; ++i) {
        std::string name = "d" + std::to_string(i) + (i % 2 ? ".DXF" : ".dxf");
        copyOf(i == 3 || i == 17 ? "e2e_bad_value.dxf" : "e2e_road.dxf", name);
    }
    // Its content is a valid drawing, so only its name keeps find from passing it on.
    copyOf("e2e_road.dxf", "notes.txt");
    // the recipe of the README, with this build's binary
    std::string recipe = "find '" + folder + "' -iname '*.dxf' -print0 | xargs -0 sh -c '\"" KIVO2VRML_PATH
                         "\" -a -vrml2 \"$@\" || exit 1' sh 2>'" + path("err.txt") + "'";
    // The shell returns the status of the pipeline's last command, xargs. The word sh after the
    // script fills $0, so that "$@" begins with the first drawing.
    int status = std::system(recipe.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // xargs gives 123 when a command exited with 1 to 125. The recipe's "|| exit 1" matters
    // because a status of 255 would make xargs stop at once.
    EXPECT_EQ(WEXITSTATUS(status), 123);
    std::string err = readFile(path("err.txt"));
    // find returns the names in no fixed order, so the messages are searched for one by one
    // instead of compared as a whole.
    for (const char* failed : {"/d3.DXF: DXF read error in line: 7\n", "/d17.DXF: DXF read error in line: 7\n"})
        EXPECT_NE(err.find(folder + failed), std::string::npos) << failed;
    // Holds because twenty short paths fit into one xargs command, so a single run counts them
    // all.
    EXPECT_NE(err.find("Converted 18 of 20 drawings\n"), std::string::npos) << err;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(exists(path("d" + std::to_string(i) + ".wrl")), i != 3 && i != 17) << i;
    EXPECT_FALSE(exists(path("notes.wrl")));
}
