// The progress line of long runs: shown on a terminal (a pseudo-terminal
// made by script(1)) for a named input of more than 16 MB, erased at the
// end, and never shown when standard error is not a terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kivoTestSupport.h"

namespace {

// A drawing of LINEs just above the size from which progress is shown,
// with first before them.
std::string writeLargeDrawing(const char* first = "")
{
    std::string path = kivotest::scratchPath("large.dxf");
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fputs("  0\nSECTION\n  2\nENTITIES\n", file);
    std::fputs(first, file);
    long long size = 0;
    for (int i = 0; size < 17LL * 1024 * 1024; ++i)
        size += std::fprintf(file, "  0\nLINE\n  8\nL%d\n 10\n%d.5\n 20\n%d.25\n 30\n0.0\n 11\n%d.75\n 21\n%d.5\n 31\n0.0\n",
                             i % 10, i % 97, i % 89, i % 83, i % 79);
    std::fputs("  0\nENDSEC\n  0\nEOF\n", file);
    std::fclose(file);
    return path;
}

} // namespace

TEST(kivoProgress, LargeFileOnATerminalShowsReadingConvertingWritingAndErasesTheLine)
{
    if (!kivotest::haveTerminals())
        GTEST_SKIP() << "script(1) is not installed";
    std::string input = writeLargeDrawing();
    std::string output = kivotest::scratchPath("large.wrl");
    std::string shown = kivotest::onTerminal(std::string(KIVO2VRML_PATH) + " " + input + " -o " + output);
    EXPECT_EQ(shown.compare(0, 21, "\rkivo2vrml: reading 0"), 0) << shown.substr(0, 40);
    EXPECT_NE(shown.find("\rkivo2vrml: reading 50%"), std::string::npos);
    EXPECT_NE(shown.find("\rkivo2vrml: reading 100%"), std::string::npos);
    size_t converting = shown.find("\rkivo2vrml: converting");
    size_t writing = shown.find("\rkivo2vrml: writing");
    ASSERT_NE(converting, std::string::npos);
    ASSERT_NE(writing, std::string::npos);
    EXPECT_LT(converting, writing);
    // the last thing on the line: spaces over the text, back to its start
    std::string erase = "\r" + std::string(std::string("kivo2vrml: writing").size(), ' ') + "\r";
    ASSERT_GE(shown.size(), erase.size());
    EXPECT_EQ(shown.substr(shown.size() - erase.size()), erase);

    // the same run without a terminal prints nothing and writes the same scene
    std::string onTerminalScene = kivotest::readFile(output);
    kivotest::RunResult piped = kivotest::runKivo2vrml({input, "-o", output});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(kivotest::readFile(output), onTerminalScene);
    std::remove(input.c_str());
    std::remove(output.c_str());
}

TEST(kivoProgress, SmallFileOnATerminalShowsNothing)
{
    if (!kivotest::haveTerminals())
        GTEST_SKIP() << "script(1) is not installed";
    std::string output = kivotest::scratchPath("small.wrl");
    std::string shown =
        kivotest::onTerminal(std::string(KIVO2VRML_PATH) + " " + kivotest::dataPath("e2e_road.dxf") + " -o " + output);
    EXPECT_EQ(shown, "");
    std::remove(output.c_str());
}

TEST(kivoProgress, MessagesEraseTheLineFirstAndItIsDrawnAgain)
{
    if (!kivotest::haveTerminals())
        GTEST_SKIP() << "script(1) is not installed";
    // an INSERT of a missing block, reported as the read ends, and two
    // LINEs of an illegal colour, reported while converting
    std::string input = writeLargeDrawing("  0\nINSERT\n  2\nNOSUCH\n"
                                          "  0\nLINE\n 62\n300\n 11\n1.0\n  0\nLINE\n 62\n300\n 11\n2.0\n");
    std::string output = kivotest::scratchPath("large.wrl");
    std::string shown = kivotest::onTerminal(std::string(KIVO2VRML_PATH) + " " + input + " -o " + output);
    const std::string eraseReading = "\r" + std::string(std::string("kivo2vrml: reading 100%").size(), ' ') + "\r";
    const std::string eraseConverting = "\r" + std::string(std::string("kivo2vrml: converting").size(), ' ') + "\r";
    // each message on a line of its own, right after the erased line
    const std::string illegal = "Illegal color number 300. Changed to 7 (white)\r\n";
    size_t missing = shown.find(eraseReading + "BLOCK NOSUCH not found!\r\n");
    size_t colour = shown.find(eraseConverting + illegal + illegal);
    ASSERT_NE(missing, std::string::npos) << shown.substr(0, 300);
    ASSERT_NE(colour, std::string::npos);
    EXPECT_LT(missing, colour);
    // drawn again at the next update, and erased at the end
    size_t writing = shown.find("\rkivo2vrml: writing", colour);
    EXPECT_NE(writing, std::string::npos);
    EXPECT_EQ(shown.find("%BLOCK"), std::string::npos);
    EXPECT_EQ(shown.find("convertingIllegal"), std::string::npos);
    std::string erase = "\r" + std::string(std::string("kivo2vrml: writing").size(), ' ') + "\r";
    EXPECT_EQ(shown.substr(shown.size() - erase.size()), erase);
    std::remove(input.c_str());
    std::remove(output.c_str());
}
