// End to end: -j. Every thread count gives the file, the messages (in their
// order, the repeats past the hundredth counted) and the exit status of one
// thread, on the fixtures' expected scenes and on a drawing of many colours
// with a large one-colour part and a flood of one message, and on large
// drawings read on threads, ASCII and binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "io/kivoIoTestSupport.h"
#include "kivoTestSupport.h"

using kivotest::dataPath;
using kivotest::readFile;
using kivotest::RunResult;
using kivotest::runKivo2vrml;

namespace {

// 20000 LINEs of colour 3, each apart from the others (a group of several
// of the writer's ranges), then 150 of illegal colour 300 and one of each
// colour 1 to 60.
std::string manyColours()
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    auto line = [&](int color, int i) {
        text += "0\nLINE\n8\n0\n62\n" + std::to_string(color) + "\n10\n" + std::to_string(i) + ".5\n20\n" +
                std::to_string(i % 97) + "\n30\n0\n11\n" + std::to_string(i) + ".25\n21\n" +
                std::to_string(i % 89 + 1000) + "\n31\n1\n";
    };
    for (int i = 0; i < 20000; ++i)
        line(3, i);
    for (int i = 0; i < 150; ++i)
        line(300, i);
    for (int n = 1; n <= 60; ++n)
        line(n, n);
    return text + "0\nENDSEC\n0\nEOF\n";
}

// A drawing of some megabytes, so that its entities are read on threads in
// several pieces: LINEs on layers without an entry, met in file order,
// POLYLINEs with VERTEXes, INSERTs with ATTRIBs, comments among them; each
// line ends with newline, and tail comes before the section's end.
std::string largeDrawing(const std::string& newline, const std::string& tail = "")
{
    std::string text;
    auto pair = [&](const char* code, const std::string& value) { text += code + newline + value + newline; };
    pair("  0", "SECTION");
    pair("  2", "BLOCKS");
    pair("  0", "BLOCK");
    pair("  2", "B");
    pair(" 70", "2");
    pair("  0", "CIRCLE");
    pair(" 40", "1");
    pair("  0", "ATTDEF");
    pair("  1", "x");
    pair("  2", "TAG");
    pair("  0", "ENDBLK");
    pair("  0", "ENDSEC");
    pair("  0", "SECTION");
    pair("  2", "ENTITIES");
    for (int i = 0; text.size() < 4u << 20; ++i) {
        std::string n = std::to_string(i);
        switch (i % 4) {
        case 0:
            pair("  0", "LINE");
            pair("  8", "L" + std::to_string(i % 53));
            pair(" 10", n + ".5");
            pair(" 20", std::to_string(i % 97));
            pair(" 11", n);
            pair(" 21", std::to_string(i % 89));
            break;
        case 1:
            pair("  0", "POLYLINE");
            pair("  8", "P" + std::to_string(i % 7));
            pair(" 66", "1");
            for (int v = 0; v < 3; ++v) {
                pair("  0", "VERTEX");
                pair("  8", "V" + std::to_string((i + v) % 29));
                pair(" 10", std::to_string(v + i % 13));
                pair(" 20", std::to_string(v * v));
            }
            pair("  0", "SEQEND");
            break;
        case 2:
            pair("  0", "INSERT");
            pair("  8", "I" + std::to_string(i % 5));
            pair(" 66", "1");
            pair("  2", "B");
            pair(" 10", n);
            pair("  0", "ATTRIB");
            pair(" 10", n);
            pair(" 40", "1");
            pair("  1", "v" + std::to_string(i % 10));
            pair("  2", "TAG");
            pair("  0", "SEQEND");
            break;
        default:
            pair("999", "comment " + n);
            pair("  0", "CIRCLE");
            pair(" 62", std::to_string(i % 255 + 1));
            pair(" 10", n);
            pair(" 40", "0.5");
            break;
        }
    }
    text += tail;
    pair("  0", "ENDSEC");
    pair("  0", "EOF");
    return text;
}

} // namespace

TEST(E2eThreads, EveryThreadCountWritesTheExpectedScene)
{
    const struct {
        std::vector<std::string> args;
        const char* drawing;
        const char* scene;
    } cases[] = {
        {{}, "e2e_colours.dxf", "e2e_colours.wrl"},
        {{"-vrml2", "-2d"}, "e2e_colours.dxf", "e2e_colours_vrml2_2d.wrl"},
        {{"-t", "x3d"}, "formats_small.dxf", "formats_small.x3d"},
        {{"-t", "x3d", "-a"}, "formats_small.dxf", "formats_small_a.x3d"},
        {{"-t", "gltf"}, "formats_small.dxf", "formats_small.gltf"},
    };
    for (const auto& c : cases) {
        for (const char* threads : {"1", "2", "8"}) {
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {dataPath(c.drawing), "-j", threads});
            RunResult run = runKivo2vrml(args);
            EXPECT_EQ(run.status, 0) << c.scene << " -j " << threads;
            EXPECT_EQ(run.out, readFile(dataPath(c.scene))) << c.scene << " -j " << threads;
        }
    }
}

TEST(E2eThreads, EveryThreadCountGivesTheFileAndMessagesOfOne)
{
    const std::string drawing = manyColours();
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{}, {"-vrml2"}, {"-a", "-t", "x3d"}}) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {"-j", "1"});
        RunResult one = runKivo2vrml(args, drawing);
        ASSERT_EQ(one.status, 0);
        EXPECT_NE(one.err.find("50 more copies of this message were left out: Illegal color number 300."),
                  std::string::npos)
            << one.err;
        for (const char* threads : {"2", "3", "8"}) {
            args.back() = threads;
            RunResult many = runKivo2vrml(args, drawing);
            EXPECT_EQ(many.status, one.status) << threads;
            EXPECT_TRUE(many.out == one.out) << "-j " << threads;
            EXPECT_EQ(many.err, one.err) << threads;
        }
        // the default takes the cores
        args.resize(options.size());
        RunResult byDefault = runKivo2vrml(args, drawing);
        EXPECT_TRUE(byDefault.out == one.out);
        EXPECT_EQ(byDefault.err, one.err);
    }
}

TEST(E2eThreads, AFileReadOnThreadsGivesTheSceneAndMessagesOfOne)
{
    const struct {
        const char* what;
        std::string drawing;
        std::vector<std::string> options;
    } cases[] = {
        {"LF", largeDrawing("\n"), {}},
        {"CRLF", largeDrawing("\r\n"), {"-l"}},
        // a message, then a read error late in the section, with its line number
        {"read error", largeDrawing("\n", "  0\nLWPOLYLINE\n 10\n1\n  0\nLINE\n 10\nx\n"), {}},
        // binary files, of two-byte and one-byte group codes, the second with a message late in the section
        {"binary", kivotest::binaryDxfOf(largeDrawing("\n"), true), {}},
        {"binary, message", kivotest::binaryDxfOf(largeDrawing("\n", "  0\nLWPOLYLINE\n 10\n1\n"), false), {"-a"}},
    };
    std::string path = kivotest::scratchPath("threads.dxf");
    for (const auto& c : cases) {
        kivotest::writeFile(path, c.drawing);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {path, "-j", "1"});
        RunResult one = runKivo2vrml(args);
        for (const char* threads : {"2", "8"}) {
            args.back() = threads;
            RunResult many = runKivo2vrml(args);
            EXPECT_EQ(many.status, one.status) << c.what << " -j " << threads;
            EXPECT_TRUE(many.out == one.out) << c.what << " -j " << threads;
            EXPECT_EQ(many.err, one.err) << c.what << " -j " << threads;
        }
    }
    std::remove(path.c_str());
}
