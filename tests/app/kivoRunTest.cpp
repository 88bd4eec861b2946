// End to end: the real kivo2vrml binary on DXF fixtures, its standard
// output, standard error and exit status compared exactly, and which files
// each failure creates or leaves untouched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "kivoTestSupport.h"

using kivotest::dataPath;
using kivotest::readFile;
using kivotest::RunResult;
using kivotest::runKivo2vrml;

namespace {

// Starts kivo2vrml as a child process and compares its exit status and its text with literals or
// with stored .wrl fixtures. Three ways lead into it: runKivo2vrml passes arguments and a text for
// standard input, runWithStdout sends standard output to a given path, and kivotest::onTerminal
// gives it a terminal. Status 255 goes with a refused command line or a failed read or write, 0
// with a finished one. The usage text here is shared by the tests of bad command lines, of --help
// and of a terminal as input, so a change to the program's message has to be made here too.
const char* const usage =
    "Usage: kivo2vrml [infile] [-o outfile] [-e maxerr] [-f] [-l]\n"
    "(default infile is stdin, default outfile is stdout)\n\n"
    "Options:\n"
    "-e <maxerr>  Maximum error when tessellating curves\n"
    "-s <numsub>  Number of subdivisions for a curve (full circle)\n"
    "-f           Respect the $FILLMODE header variable\n"
    "-vrml2       Write as vrml2. Default is vrml1\n"
    "-t <format>  Format: glb, gltf, x3d, vrml1, vrml2. Default from -o's extension\n"
    "-2d          Set z-coordinate to 0 for all vertices\n"
    "-l           Use layer color, ignore the color index\n"
    "-m <mbytes>  Most memory the geometry may take, in megabytes\n"
    "-j <threads> Threads to use. Default: the cores, at most 8\n"
    "-a           Draw everything CAD programs show (see the manual)\n\n";

// Any failure of stat counts as absent, not only a missing name. Directories and devices count as
// present, which lets the tests ask for /dev/full.
bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Runs kivo2vrml with its standard output sent to outPath (opened for
// writing, not truncated); standard error is returned in err.
RunResult runWithStdout(const std::vector<std::string>& args, const std::string& outPath)
{
    // result.out stays empty, since standard output goes to outPath and is not captured.
    RunResult result;
    std::string errPath = kivotest::scratchPath("stdout.err");
    pid_t pid = fork();
    if (pid == 0) {
        // Standard input ends at once, so a run without an input path meets an empty drawing
        // instead of waiting for the test's own input.
        int in = open("/dev/null", O_RDONLY);
        // Without O_CREAT a path that does not exist makes the open fail, so outPath must name
        // something already there.
        int out = open(outPath.c_str(), O_WRONLY);
        // A failed setup ends with 127, which no test expects from kivo2vrml. _exit skips the exit
        // handlers and the stdio buffers inherited from the test process, which exit would run and
        // flush a second time.
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || !freopen(errPath.c_str(), "wb", stderr))
            _exit(127);
        // This call must not come back: a child that returned would go on to waitpid and run the
        // remaining tests as a second copy of the test program.
        kivotest::execKivo2vrml(args);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // A child killed by a signal gives -1, which cannot be mistaken for an exit status, as those
    // lie between 0 and 255.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    // Read after waitpid, when the child has ended and its messages are complete.
    result.err = readFile(errPath);
    std::remove(errPath.c_str());
    return result;
}

} // namespace

TEST(kivoRun, ConvertsTheRoadOfOneLine)
{
    // a LINE on layer WALLS without a colour, with a handle and a subclass marker
    RunResult r = runKivo2vrml({dataPath("e2e_road.dxf")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "#VRML V1.0 ascii\n\n"
              "Separator {\n"
              "  Separator {\n"
              "    Material {\n"
              "      diffuseColor 1 1 1\n"
              "    }\n"
              "    Coordinate3 {\n"
              "      point [\n"
              "            0 0 0,\n"
              "            3 4 0\n"
              "          ]\n"
              "        }\n"
              "    IndexedLineSet {\n"
              "      coordIndex [\n"
              "          0,1,-1\n"
              "        ]\n"
              "      }\n"
              "    }\n"
              "}\n");
    // Ties the stored file to the literal above, so the tests that compare with e2e_road.wrl alone
    // rest on the same text.
    EXPECT_EQ(r.out, readFile(dataPath("e2e_road.wrl")));
}

TEST(kivoRun, ReadsStandardInputWithoutArguments)
{
    RunResult r = runKivo2vrml({}, readFile(dataPath("e2e_road.dxf")));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, readFile(dataPath("e2e_road.wrl")));
}

TEST(kivoRun, WritesTheNamedOutputFile)
{
    std::string out = kivotest::scratchPath("road.wrl");
    kivotest::writeFile(out, "old content that must go entirely");
    RunResult r = runKivo2vrml({"-o", out, dataPath("e2e_road.dxf")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(out), readFile(dataPath("e2e_road.wrl")));
    std::remove(out.c_str());
}

TEST(kivoRun, ResolvesColoursThroughLayersAndInserts)
{
    // one LINE has colour 300; with -l its layer's colour is used instead
    const std::string illegal = "Illegal color number 300. Changed to 7 (white)\n";
    // With -l the colour index is never looked at, so the message about colour 300 must be missing
    // as well as the colour differing.
    const struct {
        std::vector<std::string> options;
        const char* expected;
        std::string err;
    } cases[] = {
        {{}, "e2e_colours.wrl", illegal},
        {{"-l"}, "e2e_colours_layer.wrl", ""},
        {{"-vrml2", "-2d"}, "e2e_colours_vrml2_2d.wrl", illegal},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(dataPath("e2e_colours.dxf"));
        RunResult r = runKivo2vrml(args);
        EXPECT_EQ(r.status, 0) << c.expected;
        EXPECT_EQ(r.out, readFile(dataPath(c.expected))) << c.expected;
        EXPECT_EQ(r.err, c.err) << c.expected;
    }
}

TEST(kivoRun, OptionsMayFollowTheInputPath)
{
    // What follows the first character of these options does not count: -v and -vrml1 both give
    // VRML 2.0, and -2 and -2x both set z to 0. The stored file is the one made with -vrml2 -2d.
    RunResult before = runKivo2vrml({"-v", "-2", dataPath("e2e_colours.dxf")});
    RunResult after = runKivo2vrml({dataPath("e2e_colours.dxf"), "-vrml1", "-2x"});
    EXPECT_EQ(before.status, 0);
    EXPECT_EQ(before.out, readFile(dataPath("e2e_colours_vrml2_2d.wrl")));
    EXPECT_EQ(after.out, before.out);
    EXPECT_EQ(after.err, before.err);
}

TEST(kivoRun, RejectsBadCommandLinesWithTheUsageMessage)
{
    std::string first = kivotest::scratchPath("first.wrl"), second = kivotest::scratchPath("second.wrl");
    // An empty message means the usage comes alone, as for -h, for -help and for a second -o. A
    // value is taken even if it starts with a dash, so -s -5 is a bad value and not an unknown
    // option, and a number must be used up to its end, so 1x is refused.
    const struct {
        std::vector<std::string> args;
        std::string message; // what comes before the usage
    } cases[] = {
        {{"-h"}, ""},
        {{"-x"}, "Unknown option: -x\n"},
        {{"-help"}, ""},
        {{"--bogus", dataPath("e2e_road.dxf")}, "Unknown option: --bogus\n"},
        {{dataPath("e2e_road.dxf"), "-e"}, "Option -e needs a value\n"},
        {{dataPath("e2e_road.dxf"), "-s"}, "Option -s needs a value\n"},
        {{dataPath("e2e_road.dxf"), "-o"}, "Option -o needs a value\n"},
        {{"-e", "abc", dataPath("e2e_road.dxf")}, "Invalid value for -e: abc\n"},
        {{"-s", "abc", dataPath("e2e_road.dxf")}, "Invalid value for -s: abc\n"},
        {{"-s", "-5", dataPath("e2e_road.dxf")}, "Invalid value for -s: -5\n"},
        {{"-m", "abc", dataPath("e2e_road.dxf")}, "Invalid value for -m: abc\n"},
        {{"-m", "0", dataPath("e2e_road.dxf")}, "Invalid value for -m: 0\n"},
        // an empty output name is refused before the drawing is read
        {{"-o", "", dataPath("e2e_road.dxf")}, "Invalid value for -o: \n"},
        {{"-o", first, "-o", second, dataPath("e2e_road.dxf")}, ""},
        {{"-o", first, dataPath("e2e_road.dxf"), "-h"}, ""},
        {{"-o", first, "-e", "1x", dataPath("e2e_road.dxf")}, "Invalid value for -e: 1x\n"},
    };
    for (const auto& c : cases) {
        // A good drawing waits on standard input, so a command line accepted by mistake would
        // convert it and end with 0. With empty input the read error would also end with 255 and
        // hide part of the difference.
        RunResult r = runKivo2vrml(c.args, readFile(dataPath("e2e_road.dxf")));
        EXPECT_EQ(r.status, 255) << c.args[0];
        EXPECT_EQ(r.err, c.message + usage) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
    }
    // no file is opened before the command line is accepted
    EXPECT_FALSE(exists(first));
    EXPECT_FALSE(exists(second));
}

TEST(kivoRun, ReportsAMissingOrEmptyInputFile)
{
    std::string missing = kivotest::scratchPath("missing.dxf");
    std::string empty = kivotest::scratchPath("empty.dxf");
    std::string out = kivotest::scratchPath("unmade.wrl");
    kivotest::writeFile(empty, "");
    for (const std::string& path : {missing, empty}) {
        RunResult r = runKivo2vrml({path, "-o", out});
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.err, "Error opening file for reading: " + path + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(exists(out));
    }
    std::remove(empty.c_str());
}

TEST(kivoRun, EmptyStandardInputIsAReadErrorAtLineZero)
{
    RunResult r = runKivo2vrml({});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "DXF read error in line: 0\n");
    EXPECT_EQ(r.out, "");
}

TEST(kivoRun, ADashNamesStandardInputAndStandardOutput)
{
    std::string road = readFile(dataPath("e2e_road.dxf"));
    // The first element spells out its type because the element type of the list is deduced from
    // it; the bare braces after it are then converted to that type.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-"}, {"-", "-o", "-"}, {"-o", "-"}}) {
        RunResult r = runKivo2vrml(args, road);
        EXPECT_EQ(r.status, 0) << args.size();
        EXPECT_EQ(r.err, "") << args.size();
        EXPECT_EQ(r.out, readFile(dataPath("e2e_road.wrl"))) << args.size();
    }
    RunResult named = runKivo2vrml({dataPath("e2e_road.dxf"), "-o", "-"});
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.out, readFile(dataPath("e2e_road.wrl")));
    // A dash taken as a file name would have left a file called - in the working directory.
    EXPECT_FALSE(exists("-"));
}

TEST(kivoRun, UnreadableDrawingLeavesTheOutputFileUntouched)
{
    std::string out = kivotest::scratchPath("kept.wrl");
    kivotest::writeFile(out, "keep me\n");
    // The messages go from the inside outwards: the value that could not be read, the entity it
    // belongs to, then the line where reading stopped.
    const char* const expectedErr =
        "Unable to read record data for groupcode: 10\n"
        "Error reading entity: LINE.\n"
        "DXF read error in line: 7\n";
    RunResult r = runKivo2vrml({dataPath("e2e_bad_value.dxf"), "-o", out});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, expectedErr);
    EXPECT_EQ(readFile(out), "keep me\n");
    std::remove(out.c_str());

    std::string unmade = kivotest::scratchPath("unmade.wrl");
    // The same failure through standard input, now with an output name that does not exist yet: it
    // must not be created, just as the existing file above must not be truncated.
    r = runKivo2vrml({"-o", unmade}, readFile(dataPath("e2e_bad_value.dxf")));
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, expectedErr);
    EXPECT_FALSE(exists(unmade));
}

TEST(kivoRun, ReportsAnOutputFileThatCannotBeOpened)
{
    // The directory is never created, so opening the output fails although the drawing itself is
    // good.
    std::string out = kivotest::scratchPath("no_such_dir") + "/out.wrl";
    RunResult r = runKivo2vrml({dataPath("e2e_road.dxf"), "-o", out});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "Error opening file for writing: " + out + "\n");
    EXPECT_EQ(r.out, "");
}

TEST(kivoRun, ReportsAFullOutputFile)
{
    if (!exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // /dev/full opens normally and fails each write with a full-device error. Output this short
    // can stay in a stdio buffer until it is flushed, so the program must notice errors at that
    // point too.
    RunResult r = runKivo2vrml({dataPath("e2e_road.dxf"), "-o", "/dev/full"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "Error writing file: /dev/full\n");
    EXPECT_EQ(r.out, "");
}

TEST(kivoRun, ReportsAFullStandardOutput)
{
    if (!exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // the header line alone, then a drawing of several colours
    RunResult r = runWithStdout({dataPath("e2e_empty.dxf")}, "/dev/full");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "Error writing file: stdout\n");
    r = runWithStdout({dataPath("e2e_colours.dxf")}, "/dev/full");
    EXPECT_EQ(r.status, 255);
    // The colour message comes first because it arises while converting, before the failed write
    // is reported.
    EXPECT_EQ(r.err, "Illegal color number 300. Changed to 7 (white)\nError writing file: stdout\n");
    r = runWithStdout({}, "/dev/full");
    EXPECT_EQ(r.status, 255); // nothing on standard input: read error, no write
    EXPECT_EQ(r.err, "DXF read error in line: 0\n");
}

TEST(kivoRun, EmptyDrawingGivesTheHeaderLineOnly)
{
    // A drawing without anything to draw is a success, unlike an input of no bytes, which is a
    // read error.
    RunResult r = runKivo2vrml({dataPath("e2e_empty.dxf")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "#VRML V1.0 ascii\n\n");
    EXPECT_EQ(r.err, "");
    r = runKivo2vrml({"-vrml2"}, readFile(dataPath("e2e_empty.dxf")));
    EXPECT_EQ(r.out, "#VRML V2.0 utf8\n\n");
}

namespace {

// The coordIndex lines of every shape written, in order.
std::vector<std::string> indexLists(const std::string& vrml)
{
    std::vector<std::string> lists;
    size_t at = 0;
    // Each round steps over the 13 characters of the opening line and takes all up to the line
    // that closes the list. The road fixture gives one entry, its 0,1,-1 line with indentation and
    // line end. If the closing line is missing, end is npos: the rest of the text becomes the last
    // entry and the next find ends the loop.
    while ((at = vrml.find("coordIndex [\n", at)) != std::string::npos) {
        at += 13;
        size_t end = vrml.find("        ]\n", at);
        lists.push_back(vrml.substr(at, end - at));
        at = end;
    }
    return lists;
}

} // namespace

TEST(kivoRun, AppliesSubdivisionsOnlyWhenPositive)
{
    // a red CIRCLE and a yellow SOLID in a drawing whose $FILLMODE is 0
    std::string drawing = dataPath("e2e_fill_and_circle.dxf");
    RunResult plain = runKivo2vrml({drawing});
    ASSERT_EQ(plain.status, 0);
    // Zero is accepted and means the same as leaving -s out, whereas -5 is refused as an invalid
    // value.
    RunResult zero = runKivo2vrml({drawing, "-s", "0"});
    EXPECT_EQ(zero.status, 0);
    EXPECT_EQ(zero.out, plain.out);
    RunResult twelve = runKivo2vrml({"-s", "12", drawing});
    // Stops the test here if a shape is missing, since the next line reads the first list. The two
    // lists are those of the CIRCLE and the SOLID.
    ASSERT_EQ(indexLists(twelve.out).size(), 2u);
    // Twelve subdivisions give the points 0 to 11; the index 0 after them closes the circle and -1
    // ends the line. A row holds eight indices, so the list breaks after 7.
    EXPECT_EQ(indexLists(twelve.out)[0], "          0,1,2,3,4,5,6,7,\n          8,9,10,11,0,-1\n");
    // a finer maximum error gives more segments
    RunResult fine = runKivo2vrml({"-e", "0.001", drawing});
    // Compares the lengths of the texts, which grow with the number of indices written.
    EXPECT_GT(indexLists(fine.out)[0].size(), indexLists(plain.out)[0].size());
}

TEST(kivoRun, KeepsTheDrawingsFillModeOnlyWithF)
{
    std::string drawing = dataPath("e2e_fill_and_circle.dxf");
    // without -f the SOLID is a face although $FILLMODE is 0
    RunResult filled = runKivo2vrml({"-s", "4", drawing});
    EXPECT_EQ(filled.status, 0);
    EXPECT_NE(filled.out.find("IndexedFaceSet"), std::string::npos);
    // with -f it is its outline
    RunResult outlined = runKivo2vrml({"-s", "4", "-f", drawing});
    EXPECT_EQ(outlined.status, 0);
    EXPECT_EQ(outlined.out.find("IndexedFaceSet"), std::string::npos);
    // Still two shapes: the SOLID has become lines and has not been dropped.
    EXPECT_EQ(indexLists(outlined.out).size(), 2u);
}

TEST(kivoRun, ConvertsTheExampleDrawingCleanly)
{
    std::string example = std::string(KIVO_TEST_DATA) + "/../../examples/house.dxf";
    RunResult r = runKivo2vrml({example, "-vrml2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // rfind from position 0 can match only at the very start, so this tests the beginning without
    // searching the whole scene.
    EXPECT_EQ(r.out.rfind("#VRML V2.0 utf8\n\nGroup {\n", 0), 0u);
}

TEST(kivoRun, AnswersHelpAndVersionOnStandardOutput)
{
    // These go to standard output with status 0, while -h prints the same usage to standard error
    // with 255. The last case shows that --version is answered even after an input path, without
    // converting the drawing.
    const struct {
        std::vector<std::string> args;
        std::string out;
    } answered[] = {
        {{"--help"}, usage},
        {{"--version"}, "kivo2vrml " KIVO_PROJECT_VERSION "\n"},
        {{dataPath("e2e_road.dxf"), "-vrml2", "--version"}, "kivo2vrml " KIVO_PROJECT_VERSION "\n"},
    };
    for (const auto& c : answered) {
        RunResult r = runKivo2vrml(c.args);
        EXPECT_EQ(r.status, 0) << c.args.back();
        EXPECT_EQ(r.out, c.out) << c.args.back();
        EXPECT_EQ(r.err, "") << c.args.back();
    }
    // anything else that starts with "--" is still an unknown option
    for (const char* other : {"--", "--helpx", "--Version", "--verbose"}) {
        // Words with two dashes must match as a whole and in case, so --helpx and --Version are
        // refused, while -help with one dash passes for -h.
        RunResult r = runKivo2vrml({other});
        EXPECT_EQ(r.status, 255) << other;
        EXPECT_EQ(r.err, "Unknown option: " + std::string(other) + "\n" + usage) << other;
        EXPECT_EQ(r.out, "") << other;
    }
}

TEST(kivoRun, StandardInputOnATerminalGetsTheUsageMessage)
{
    if (!kivotest::haveTerminals())
        GTEST_SKIP() << "script(1) is not installed";
    // -version asks for VRML 2.0 and waits for a drawing like no option at all
    for (const char* options : {"", " -version", " -o never.wrl"}) {
        int status = 0;
        // The options are pasted straight behind the program path, which is why each one that is
        // not empty starts with a space.
        std::string shown = kivotest::onTerminal(std::string(KIVO2VRML_PATH) + options, &status);
        // the terminal turns each line end into a carriage return and a line feed
        std::string lines;
        for (char c : shown)
            if (c != '\r')
                lines += c;
        std::string expected = usage;
        // The usage names the program as it was started, here by its path. The 9 is the length of
        // kivo2vrml, and only its first occurrence is replaced.
        expected.replace(expected.find("kivo2vrml"), 9, KIVO2VRML_PATH);
        EXPECT_EQ(lines, expected) << options;
        EXPECT_EQ(status, 255) << options;
    }
    EXPECT_FALSE(exists("never.wrl"));
}

TEST(kivoRun, AMessageRepeatedPastAHundredCopiesIsCountedAtTheEnd)
{
    const std::string illegal = "Illegal color number 300. Changed to 7 (white)\n";
    // 100 copies are the limit and all of them are printed without a closing count; with 150 the
    // first 100 are printed and one line reports the other 50.
    for (int lines : {100, 150}) {
        std::string text = "0\nSECTION\n2\nENTITIES\n";
        for (int i = 0; i < lines; ++i)
            text += "0\nLINE\n62\n300\n11\n" + std::to_string(i + 1) + "\n";
        text += "0\nENDSEC\n0\nEOF\n";
        RunResult r = runKivo2vrml({}, text);
        EXPECT_EQ(r.status, 0);
        std::string expected;
        for (int i = 0; i < 100; ++i)
            expected += illegal;
        if (lines > 100)
            expected += "50 more copies of this message were left out: " + illegal;
        EXPECT_EQ(r.err, expected) << lines;
    }
}

TEST(kivoRun, MessagesAboutABlockComeOncePerBlock)
{
    // B0 to B13 each insert themselves and twice the next block: every
    // block is met up to 2^13 times, and reported once, in the order met
    std::string text = "0\nSECTION\n2\nBLOCKS\n";
    for (int i = 0; i < 14; ++i) {
        std::string self = "B" + std::to_string(i), next = "B" + std::to_string(i + 1);
        // The block's insert of itself comes before those of the next block, which gives the order
        // B0, B1 and so on. The group 10 value belongs to the last INSERT alone and moves the
        // second copy by 1 in x.
        text += "0\nBLOCK\n2\n" + self + "\n0\nINSERT\n2\n" + self + "\n0\nINSERT\n2\n" + next +
                "\n0\nINSERT\n2\n" + next + "\n10\n1\n0\nENDBLK\n";
    }
    // B14 ends the chain with a LINE and does not insert itself, so no message names it and the
    // loop below stops at B13.
    text += "0\nBLOCK\n2\nB14\n0\nLINE\n11\n1\n0\nENDBLK\n0\nENDSEC\n";
    text += "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB0\n0\nENDSEC\n0\nEOF\n";
    RunResult r = runKivo2vrml({}, text);
    EXPECT_EQ(r.status, 0);
    std::string expected;
    for (int i = 0; i < 14; ++i)
        expected += "BLOCK B" + std::to_string(i) + " inserts itself; reference not expanded\n";
    // Reporting at every meeting would give 1 message for B0, 2 for B1 and up to 8192 for B13,
    // before the limit on repeated messages; here 14 lines are expected in all.
    EXPECT_EQ(r.err, expected);
}
