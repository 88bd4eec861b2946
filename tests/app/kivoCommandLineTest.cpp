// The argument scan: every option by its second character, the arguments
// it takes, their conversions, and the command lines it turns away.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/kivoCommandLine.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Scans args (after the command name "kivo2vrml"), which must outlive the
// settings' paths; usage receives what was printed.
bool scan(std::vector<std::string>& args, kivoCommandLine& settings, std::string& usage)
{
    // argv holds char*, so the command name needs a writable buffer of its own. It dies when this
    // function returns, which is harmless as long as the settings point only to the arguments
    // after it.
    std::string name = "kivo2vrml";
    std::vector<char*> argv{&name[0]};
    // By reference, so that the pointers lead into the caller's strings. With a copy per turn, the
    // paths kept in settings would dangle before this function returned.
    for (std::string& a : args)
        argv.push_back(&a[0]);
    // The list ends in a null pointer, as main's does, and the count passed leaves it out: {"-o",
    // "x"} gives four entries and a count of 3.
    argv.push_back(nullptr);
    // Capturing starts just before the scan, and GetCapturedStderr both ends it and hands over the
    // text, so the two calls must stay paired on every path.
    CaptureStderr();
    bool accepted = settings.scan(static_cast<int>(argv.size() - 1), argv.data());
    usage = GetCapturedStderr();
    return accepted;
}

// A copy of the scanned values that owns its paths, so a test can use it after the argument
// strings are gone.
struct Settings {
    std::string input, output;
    float maxError;
    int numSubdivisions;
    int memoryLimit;
    int threads;
    bool respectFillMode, useLayerColor, vrml1, flatten2d;
};

// For command lines that must be accepted without a message. A null path becomes "<stdin>" or
// "<stdout>", because a std::string cannot be built from a null pointer and a test can then tell
// it from a literal "-".
Settings scanned(std::vector<std::string> args)
{
    kivoCommandLine settings;
    std::string usage;
    EXPECT_TRUE(scan(args, settings, usage));
    EXPECT_EQ(usage, "");
    // the paths point into args: copy them while it lives
    return Settings{settings.inputPath ? settings.inputPath : "<stdin>",
                    settings.outputPath ? settings.outputPath : "<stdout>",
                    settings.maxError, settings.numSubdivisions, settings.memoryLimit, settings.threads,
                    settings.respectFillMode,
                    settings.useLayerColor, settings.vrml1, settings.flatten2d};
}

} // namespace

// Works on kivoCommandLine itself, since scanned() would hide the null paths behind its markers.
TEST(kivoCommandLine, NoArgumentsKeepTheInitialSettings)
{
    kivoCommandLine settings;
    std::string usage;
    std::vector<std::string> none;
    ASSERT_TRUE(scan(none, settings, usage));
    EXPECT_EQ(settings.inputPath, nullptr);
    EXPECT_EQ(settings.outputPath, nullptr);
    EXPECT_EQ(settings.maxError, 0.1f);
    // -1 differs from the 0 that "-s 0" stores, so an absent option can be told from a given zero.
    EXPECT_EQ(settings.numSubdivisions, -1);
    EXPECT_FALSE(settings.respectFillMode);
    EXPECT_FALSE(settings.useLayerColor);
    EXPECT_TRUE(settings.vrml1);
    EXPECT_FALSE(settings.flatten2d);
}

TEST(kivoCommandLine, ReadsEveryOptionByItsSecondCharacter)
{
    // Nothing after the second character counts: even "-vrml1" turns vrml1 off.
    for (const char* v : {"-v", "-vrml1", "-vrml2"})
        EXPECT_FALSE(scanned({v}).vrml1) << v;
    for (const char* two : {"-2", "-2d", "-2x"})
        EXPECT_TRUE(scanned({two}).flatten2d) << two;
    EXPECT_TRUE(scanned({"-fill"}).respectFillMode);
    EXPECT_TRUE(scanned({"-layers"}).useLayerColor);
    EXPECT_EQ(scanned({"-error", "0.5"}).maxError, 0.5f);
    EXPECT_EQ(scanned({"-subdivisions", "12"}).numSubdivisions, 12);
    EXPECT_EQ(scanned({"-out", "x.wrl"}).output, "x.wrl");
}

TEST(kivoCommandLine, ConvertsOptionArguments)
{
    // Leading blanks, zero and negative values pass for -e. 3e38 still fits a float, whose largest
    // value is about 3.4e38; the next test has 1e39 turned away.
    const struct {
        const char* text;
        float maxError;
    } errors[] = {{"0.01", 0.01f}, {"0", 0.0f}, {"-1", -1.0f}, {"1e-3", 0.001f}, {" 2.5", 2.5f}, {"3e38", 3e38f}};
    for (const auto& e : errors)
        EXPECT_EQ(scanned({"-e", e.text}).maxError, e.maxError) << e.text;

    // Texts that -s, -m and -j all accept, up to the largest int. Zero is left out because only -s
    // takes it.
    const struct {
        const char* text;
        int value;
    } counts[] = {{"12", 12}, {"1", 1}, {"+7", 7}, {"  33", 33}, {"2147483647", INT_MAX}};
    for (const auto& c : counts) {
        EXPECT_EQ(scanned({"-s", c.text}).numSubdivisions, c.value) << c.text;
        EXPECT_EQ(scanned({"-m", c.text}).memoryLimit, c.value) << c.text;
        EXPECT_EQ(scanned({"-j", c.text}).threads, c.value) << c.text;
    }
    // 0 subdivisions leave the count to -e
    EXPECT_EQ(scanned({"-s", "0"}).numSubdivisions, 0);
    // 0 stands for "not given" here: -m and -j reject a zero from the command line, so the two
    // cannot be confused.
    EXPECT_EQ(scanned({}).memoryLimit, 0);
    EXPECT_EQ(scanned({}).threads, 0);
}

TEST(kivoCommandLine, RejectsOptionValuesThatAreNoNumberOrOutOfRange)
{
    // The message is what comes before the usage text. An option is reported by its first two
    // characters when its value is bad ("-memory" as "-m") but in full when unknown. 4294967297 is
    // 2^32 + 1, which would pass as 1 thread if it were cut to 32 bits.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"-e", "abc"}, "Invalid value for -e: abc\n"},
        {{"-e", "2.5mm"}, "Invalid value for -e: 2.5mm\n"},
        {{"-e", ""}, "Invalid value for -e: \n"},
        {{"-e", "nan"}, "Invalid value for -e: nan\n"},
        {{"-e", "inf"}, "Invalid value for -e: inf\n"},
        {{"-e", "1e39"}, "Invalid value for -e: 1e39\n"},
        {{"-s", "abc"}, "Invalid value for -s: abc\n"},
        {{"-s", "7abc"}, "Invalid value for -s: 7abc\n"},
        {{"-s", "1.5"}, "Invalid value for -s: 1.5\n"},
        {{"-s", "-5"}, "Invalid value for -s: -5\n"},
        {{"-s", "2147483648"}, "Invalid value for -s: 2147483648\n"},
        {{"-s", "99999999999999999999"}, "Invalid value for -s: 99999999999999999999\n"},
        {{"-m", "abc"}, "Invalid value for -m: abc\n"},
        {{"-m", "0"}, "Invalid value for -m: 0\n"},
        {{"-m", "-3"}, "Invalid value for -m: -3\n"},
        {{"-memory", "x"}, "Invalid value for -m: x\n"},
        {{"-j", "0"}, "Invalid value for -j: 0\n"},
        {{"-j", "-2"}, "Invalid value for -j: -2\n"},
        {{"-j", "two"}, "Invalid value for -j: two\n"},
        {{"-j", "2.5"}, "Invalid value for -j: 2.5\n"},
        {{"-j", "4294967297"}, "Invalid value for -j: 4294967297\n"},
        {{"-o", ""}, "Invalid value for -o: \n"},
        {{"in.dxf", "-e"}, "Option -e needs a value\n"},
        {{"-o"}, "Option -o needs a value\n"},
        {{"-s"}, "Option -s needs a value\n"},
        {{"-mbytes"}, "Option -m needs a value\n"},
        {{"in.dxf", "-j"}, "Option -j needs a value\n"},
        {{"-q"}, "Unknown option: -q\n"},
        {{"-E", "1"}, "Unknown option: -E\n"},
        {{"--vrml2"}, "Unknown option: --vrml2\n"},
        {{"--bogus"}, "Unknown option: --bogus\n"},
        {{"--"}, "Unknown option: --\n"},
        {{"a.dxf", "-", "b.dxf"}, "Standard input cannot be one of several drawings\n"},
        {{"a.dxf", "b.dxf", "-o", "-"}, "Several drawings cannot be written to standard output\n"},
        // a bare usage message: asked for, or a second -o
        {{"-h"}, ""},
        {{"-help"}, ""},
        {{"-o", "a", "-o", "b"}, ""},
    };
    // Only this first line of the usage is compared, so lines printed after it do not matter here.
    const std::string usage = "Usage: kivo2vrml [infile] [-o outfile] [-e maxerr] [-f] [-l]\n";
    for (const auto& c : cases) {
        // scan needs writable strings, and the table is const.
        std::vector<std::string> args = c.args;
        kivoCommandLine settings;
        std::string err;
        EXPECT_FALSE(scan(args, settings, err)) << c.args[0];
        EXPECT_EQ(settings.exitStatus, -1) << c.args[0];
        // Cutting at "Usage: " leaves the message alone, empty for a bare usage.
        EXPECT_EQ(err.substr(0, err.find("Usage: ")), c.message) << c.args[0];
        // The usage must follow the message at once: "Unknown option: -q\n" has 19 characters, so
        // the comparison starts at offset 19.
        EXPECT_EQ(err.compare(std::string(c.message).size(), usage.size(), usage), 0) << c.args[0];
    }
}

// A dash leaves the path null, the same as giving none, so the markers of scanned() appear rather
// than "-".
TEST(kivoCommandLine, ADashIsStandardInputOrOutput)
{
    Settings s = scanned({"-", "-o", "-"});
    EXPECT_EQ(s.input, "<stdin>");
    EXPECT_EQ(s.output, "<stdout>");
    EXPECT_EQ(scanned({"-o", "-", "in.dxf"}).output, "<stdout>");
}

TEST(kivoCommandLine, TakesSeveralInputsInOrder)
{
    // These strings stay in the test because inputPaths points into them. "out" belongs to -o and
    // must not be counted as an input, and the -a between "b.DXF" and "c" does not end the list.
    std::vector<std::string> args{"a.dxf", "-o", "out", "b.DXF", "-a", "c"};
    kivoCommandLine settings;
    std::string err;
    ASSERT_TRUE(scan(args, settings, err));
    EXPECT_EQ(err, "");
    // Stops the test on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(settings.inputPaths.size(), 3u);
    EXPECT_STREQ(settings.inputPaths[0], "a.dxf");
    EXPECT_STREQ(settings.inputPaths[1], "b.DXF");
    EXPECT_STREQ(settings.inputPaths[2], "c");
    // no one input: the run takes each in turn
    EXPECT_EQ(settings.inputPath, nullptr);
    EXPECT_STREQ(settings.outputPath, "out");
    EXPECT_TRUE(settings.drawShown);
}

TEST(kivoCommandLine, OptionArgumentsAreTakenWhateverTheyLookLike)
{
    // -o takes the next argument unseen, so "-l" becomes the output name and its option stays off.
    Settings s = scanned({"-o", "-l", "in.dxf"});
    EXPECT_EQ(s.output, "-l");
    EXPECT_FALSE(s.useLayerColor);
    EXPECT_EQ(s.input, "in.dxf");
}

TEST(kivoCommandLine, OptionsMayComeBeforeOrAfterTheInputPath)
{
    Settings a = scanned({"in.dxf", "-o", "out.wrl", "-e", "0.2", "-f"});
    Settings b = scanned({"-o", "out.wrl", "-f", "-e", "0.2", "in.dxf"});
    EXPECT_EQ(a.input, "in.dxf");
    EXPECT_EQ(b.input, a.input);
    EXPECT_EQ(b.output, "out.wrl");
    EXPECT_EQ(b.output, a.output);
    EXPECT_EQ(b.maxError, a.maxError);
    EXPECT_EQ(b.respectFillMode, a.respectFillMode);
}

TEST(kivoCommandLine, DrawAllIsOffUnlessAsked)
{
    // The first element spells out its type because the bare braces after it give the compiler
    // nothing to deduce one from.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-l", "-vrml2"}, {"-a"}, {"-all", "x.dxf"}}) {
        kivoCommandLine settings;
        std::string usage;
        std::vector<std::string> copy = args;
        ASSERT_TRUE(scan(copy, settings, usage));
        // Looks at the first argument only, so a new case must put its -a there. rfind from
        // position 0 is a prefix test: "-all" counts as asked, "-l" does not.
        bool asked = !args.empty() && args[0].rfind("-a", 0) == 0;
        EXPECT_EQ(settings.drawShown, asked) << (args.empty() ? "" : args[0]);
    }
}
