// ASCII input of kivoReader: group codes, comments, the value grammars, line
// ends and line counting, long texts and tokens, and values that cross a
// refill of the 64 KiB buffer.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/kivoVec3.h"
#include "io/kivoReader.h"
#include "kivoIoTestSupport.h"
#include "kivoTestSupport.h"

using kivotest::MemoryReader;

namespace {

// The group code of a one-line input, or -1 when the read fails.
int groupCodeOf(const std::string& line)
{
    MemoryReader input(line + "\n");
    int code = 0;
    return input.reader.readGroupCode(code) ? code : -1;
}

// The line alone, and after blanks that make a refill of the 64 KiB buffer
// fall in its middle: the same value must come out of both read paths.
std::vector<std::string> atBothPaths(const std::string& line)
{
    // The blanks leave room for half the line, rounded down, plus one byte before offset 65536.
    // For "1071" that is 65533 blanks, so "107" ends the first block and "1" starts the next. For
    // an empty line the line feed itself is the last byte of the block.
    size_t blanks = 65536 - line.size() / 2 - 1;
    return {line + "\n", std::string(blanks, ' ') + line + "\n"};
}

} // namespace

// Group codes follow the prefix rules of C integers: 0x starts hexadecimal, a leading 0 octal, and
// the first character that does not fit ends the number. So "010" is 8, "08" stops after its 0 and
// gives 0, and "62  trailing" gives 62.
TEST(ReaderAscii, ReadsGroupCodeSpellings)
{
    struct Case {
        const char* line;
        int code;
    } cases[] = {
        {"  0", 0}, {"0", 0}, {"+0", 0}, {"0x0", 0}, {"010", 8}, {" 1071", 1071},
        {"\t 62  trailing", 62}, {"0x1A", 26}, {"08", 0}, {"-5", -5},
        // around the common line: blanks, one to four digits, a line feed
        {"   5", 5}, {"    5", 5}, {"1071", 1071}, {"10715", 10715}, {"05", 5}, {"5 ", 5}, {" 0 ", 0},
        {"00", 0}, {"330", 330}, {"1000000000", 1000000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(groupCodeOf(c.line), c.code) << c.line;
        for (const std::string& line : atBothPaths(c.line)) {
            MemoryReader input(line);
            int code = -1;
            ASSERT_TRUE(input.reader.readGroupCode(code)) << c.line;
            EXPECT_EQ(code, c.code) << c.line;
        }
    }
    // A line without a single digit is a failure and not code 0, be it empty, a word or a lone
    // sign.
    EXPECT_EQ(groupCodeOf(""), -1);
    EXPECT_EQ(groupCodeOf("SECTION"), -1);
    EXPECT_EQ(groupCodeOf("-"), -1);
}

// readGroupCode itself drops a 999 line and the line after it. The second comment has an empty
// text, which must still take up one line, or the next 999 would be swallowed as its text and "x"
// be read as a group code.
TEST(ReaderAscii, CommentLinesVanish)
{
    MemoryReader input("999\nsome comment text\n  0\nSECTION\n999\n\n999\nx\n  2\nHEADER\n");
    kivoReader& reader = input.reader;
    int code = -1;
    ASSERT_TRUE(reader.readGroupCode(code));
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(reader.readString(), "SECTION");
    ASSERT_TRUE(reader.readGroupCode(code));
    EXPECT_EQ(code, 2);
    EXPECT_STREQ(reader.readString(), "HEADER");
    // Skipped lines still count: two for the first comment, two for 0/SECTION, four for the two
    // comments in a row and two for 2/HEADER make 10.
    EXPECT_EQ(reader.lineNumber(), 10);
}

TEST(ReaderAscii, PutBackGroupCodeComesFirst)
{
    MemoryReader input("  8\n");
    int code = 0;
    // The put-back works before anything was read, and 0 is kept as a real code rather than taken
    // to mean that nothing is held.
    input.reader.putBackGroupCode(0);
    ASSERT_TRUE(input.reader.readGroupCode(code));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(input.reader.readGroupCode(code));
    EXPECT_EQ(code, 8);
    EXPECT_FALSE(input.reader.readGroupCode(code));
}

// A real is a decimal prefix of the line: it needs a digit before or after the point, and an "e"
// right after the mantissa needs an exponent digit. Thus "1e" fails as a whole instead of giving
// 1, "1.5e3e" is 1500 because its second "e" follows a complete exponent, and "0x10" stops at the
// "x" and gives 0. An overflow becomes the largest finite double of its sign.
TEST(ReaderAscii, ReadsRealLinesAndRejectsMalformedOnes)
{
    struct Case {
        const char* line;
        bool ok;
        double value;
    } cases[] = {
        {" 1.5E3abc", true, 1500.0},
        {".5", true, 0.5},
        {"1.", true, 1.0},
        {"-2.25e-1", true, -0.225},
        {"+7", true, 7.0},
        {"1e39", true, 1e39},
        {"-1e39", true, -1e39},
        {"1e999", true, DBL_MAX},
        {"-1e999", true, -DBL_MAX},
        {"1e", false, 0},
        {"1e+", false, 0},
        {".", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"abc", false, 0},
        {".e5", false, 0},
        {"+-5", false, 0},
        {"-+5", false, 0},
        {"-.", false, 0},
        {"-.5", true, -0.5},
        {"1.5e3e", true, 1500.0},
        {"2E-1x", true, 0.2},
        {"1.e1", true, 10.0},
        {"0x10", true, 0.0},
        {"inf", false, 0},
        {"nan", false, 0},
    };
    for (const Case& c : cases) {
        for (const std::string& line : atBothPaths(c.line)) {
            MemoryReader input(line);
            double value = -99;
            ASSERT_EQ(input.reader.readDouble(value), c.ok) << c.line;
            if (c.ok) {
                EXPECT_EQ(value, c.value) << c.line;
            }
        }
    }
}

// The narrow reads fail when the value lies outside their type instead of wrapping: "-129" is no
// int8 but a valid int16, and "0x10000", whose low 16 bits are 0, fits neither. readInt32
// saturates, so it succeeds for every case here.
TEST(ReaderAscii, ChecksIntegerRangesOnTheWideValue)
{
    struct Case {
        const char* line;
        bool int8Ok, int16Ok;
        int32_t int32;
    } cases[] = {
        {"127", true, true, 127},
        {"-128", true, true, -128},
        {"-129", false, true, -129},
        {"40000", false, false, 40000},
        {"-32768", false, true, -32768},
        // saturated, not wrapped: 2^32 would otherwise pass as 0
        {"4294967296", false, false, INT32_MAX},
        {"-99999999999999999999", false, false, INT32_MIN},
        {"0x10000", false, false, 65536},
    };
    for (const Case& c : cases) {
        std::string line = std::string(c.line) + "\n";
        int8_t v8 = 0;
        int16_t v16 = 0;
        int32_t v32 = 0;
        MemoryReader a(line), b(line), d(line);
        EXPECT_EQ(a.reader.readInt8(v8), c.int8Ok) << c.line;
        EXPECT_EQ(b.reader.readInt16(v16), c.int16Ok) << c.line;
        ASSERT_TRUE(d.reader.readInt32(v32)) << c.line;
        EXPECT_EQ(v32, c.int32) << c.line;
    }
}

TEST(ReaderAscii, StringReadsKeepOrSkipLeadingBlanks)
{
    MemoryReader input("  two blanks \n  two blanks \n\n");
    // The two reads differ only in the leading blanks, which readRawString keeps and readString
    // drops; the trailing blank stays in both.
    EXPECT_STREQ(input.reader.readRawString(), "  two blanks ");
    EXPECT_STREQ(input.reader.readString(), "two blanks ");
    // An empty line is the text "", which keeps it apart from the null pointer readString gives at
    // the end of input.
    EXPECT_STREQ(input.reader.readString(), "");
    EXPECT_EQ(input.reader.lineNumber(), 3);
    // at the end of input readString fails, readRawString gives the empty text
    EXPECT_EQ(input.reader.readString(), nullptr);
    EXPECT_STREQ(input.reader.readRawString(), "");
}

TEST(ReaderAscii, ZeroByteEndsTextAndTheRestOfTheLineIsSkipped)
{
    // The length 10 is passed because the literal holds a zero byte: without it the string would
    // end after "ab" and the rest of the line would never reach the reader.
    MemoryReader input(std::string("ab\0cd\n  5\n", 10));
    EXPECT_STREQ(input.reader.readString(), "ab");
    int code = 0;
    ASSERT_TRUE(input.reader.readGroupCode(code));
    EXPECT_EQ(code, 5);
}

TEST(ReaderAscii, LineEndsReadIdenticallyAndCountOnce)
{
    const char* ends[] = {"\n", "\r\n", "\r", "\r\r\n"};
    for (const char* end : ends) {
        std::string e(end);
        MemoryReader input("  0" + e + "SECTION" + e + " 10" + e + "1.5" + e + " 70" + e + "3" + e + "  0" + e +
                           "EOF" + e);
        kivoReader& reader = input.reader;
        int code = -1;
        double real = 0;
        int16_t flags = 0;
        ASSERT_TRUE(reader.readGroupCode(code));
        EXPECT_STREQ(reader.readString(), "SECTION");
        ASSERT_TRUE(reader.readGroupCode(code));
        EXPECT_EQ(code, 10);
        ASSERT_TRUE(reader.readDouble(real));
        EXPECT_EQ(real, 1.5);
        ASSERT_TRUE(reader.readGroupCode(code));
        ASSERT_TRUE(reader.readInt16(flags));
        EXPECT_EQ(flags, 3);
        ASSERT_TRUE(reader.readGroupCode(code));
        EXPECT_STREQ(reader.readString(), "EOF");
        // Four pairs make eight lines, whatever ends them; a higher count would mean that the
        // bytes of one line end were counted separately.
        EXPECT_EQ(reader.lineNumber(), 8) << "line end " << e.size() << " bytes";
        EXPECT_FALSE(reader.readGroupCode(code));
    }
}

TEST(ReaderAscii, LineEndsAtTheBufferEdgeReadAsAnywhere)
{
    // Each kind of line, ended by LF, CR LF, CR or CR CR LF, its line end
    // placed just before, across and just after the end of the first 64 KiB
    // block: a line end is taken in the buffer only when all of it is there
    enum Kind { GROUP_CODE, INTEGER, REAL, STRING };
    struct Line {
        Kind kind;
        const char* text;
    } lines[] = {{GROUP_CODE, "10"}, {INTEGER, "-7"}, {REAL, "2.5"}, {STRING, "LAYER"}};
    const char* ends[] = {"\n", "\r\n", "\r", "\r\r\n"};
    for (const Line& line : lines) {
        for (const char* end : ends) {
            // The line end begins at offset 65536 + shift. At -3 even CR CR LF just fits in the
            // first block, at -1 a CR is its last byte and the LF of CR LF opens the next, and at
            // 1 the last character of the text itself has moved into the second block.
            for (int shift = -3; shift <= 1; ++shift) {
                size_t blanks = static_cast<size_t>(65536 + shift) - std::strlen(line.text);
                MemoryReader input(std::string(blanks, ' ') + line.text + end + "X\n");
                kivoReader& reader = input.reader;
                std::string what = std::string(line.text) + " end " + std::to_string(std::strlen(end)) +
                                   " bytes, shift " + std::to_string(shift);
                int code = 0;
                int32_t integer = 0;
                double real = 0;
                switch (line.kind) {
                case GROUP_CODE:
                    ASSERT_TRUE(reader.readGroupCode(code)) << what;
                    EXPECT_EQ(code, 10) << what;
                    break;
                case INTEGER:
                    ASSERT_TRUE(reader.readInt32(integer)) << what;
                    EXPECT_EQ(integer, -7) << what;
                    break;
                case REAL:
                    ASSERT_TRUE(reader.readDouble(real)) << what;
                    EXPECT_EQ(real, 2.5) << what;
                    break;
                case STRING:
                    EXPECT_STREQ(reader.readString(), "LAYER") << what;
                    break;
                }
                EXPECT_EQ(reader.lineNumber(), 1) << what;
                // An LF left behind by a line end split over the refill would show up here as an
                // empty text instead of "X".
                EXPECT_STREQ(reader.readRawString(), "X") << what;
                EXPECT_EQ(reader.lineNumber(), 2) << what;
            }
        }
    }
}

TEST(ReaderAscii, TextAfterCarriageReturnsStartsTheNextLine)
{
    // CR CR then a letter: the carriage returns end the line, the letter
    // begins the next one
    for (const std::string& line : atBothPaths("1.5\r\rX")) {
        // With the blanks in front, the first CR is byte 65535 and the second byte 65536, so the
        // refill falls between them. The two count as one line end, and "X" must not be lost while
        // looking for a line feed after them.
        MemoryReader input(line);
        double value = 0;
        ASSERT_TRUE(input.reader.readDouble(value));
        EXPECT_EQ(value, 1.5);
        EXPECT_EQ(input.reader.lineNumber(), 1);
        EXPECT_STREQ(input.reader.readRawString(), "X");
        EXPECT_EQ(input.reader.lineNumber(), 2);
    }
}

TEST(ReaderAscii, LineCounterStopsBeforeAFailingValue)
{
    MemoryReader input(" 70\nletters\n");
    int code = 0;
    int16_t value = 0;
    ASSERT_TRUE(input.reader.readGroupCode(code));
    EXPECT_FALSE(input.reader.readInt16(value));
    EXPECT_EQ(input.reader.lineNumber(), 1);
}

TEST(ReaderAscii, FinalLineWithoutLineEnd)
{
    MemoryReader text("  0\nEOF");
    int code = -1;
    ASSERT_TRUE(text.reader.readGroupCode(code));
    EXPECT_STREQ(text.reader.readString(), "EOF");

    MemoryReader number(" 10\n2.5");
    double value = 0;
    ASSERT_TRUE(number.reader.readGroupCode(code));
    // A text may end with the input, a real may not: without a line end the number cannot be told
    // from one cut short, as when 2.55 is cut to 2.5.
    EXPECT_FALSE(number.reader.readDouble(value));
}

TEST(ReaderAscii, LongTextIsCutAndTheNextLineReadsNormally)
{
    // The markers sit on both sides of the limit: index 4095 is the last character kept, index
    // 4096 the first one dropped.
    std::string line(5000, 'a');
    line[4095] = 'b';
    line[4096] = 'c';
    MemoryReader input(line + "\n 62\n");
    const char* text = input.reader.readString();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text).size(), 4096u);
    EXPECT_EQ(text[4095], 'b');
    int code = 0;
    // The 904 characters beyond the limit must be skipped together with their line end. If they
    // stayed, this read would start at the "c" and fail.
    ASSERT_TRUE(input.reader.readGroupCode(code));
    EXPECT_EQ(code, 62);
    EXPECT_EQ(input.reader.lineNumber(), 2);
}

TEST(ReaderAscii, TokensLongerThanTheTokenBufferFailAndAreConsumed)
{
    // 512 characters still fit; 513 fail, and the whole token is consumed
    std::string fits = std::string(507, '0') + "1.125";
    // 507 zeros and the 5 characters of "1.125" make exactly 512. The leading zeros count towards
    // the length although they do not change the value.
    ASSERT_EQ(fits.size(), 512u);
    std::string tooLong = "1" + std::string(600, '0') + ".5";
    // The 70000 blanks are more than one 64 KiB block, so behind them the token is read only after
    // a refill.
    for (const std::string& prefix : {std::string(""), std::string(70000, ' ')}) {
        MemoryReader good(prefix + fits + "\n");
        double value = 0;
        ASSERT_TRUE(good.reader.readDouble(value));
        EXPECT_EQ(value, std::strtod(fits.c_str(), nullptr));

        MemoryReader bad(prefix + tooLong + "\n");
        EXPECT_FALSE(bad.reader.readDouble(value));
        MemoryReader badInt(prefix + "-" + std::string(700, '7') + "\n");
        int32_t integer = 0;
        EXPECT_FALSE(badInt.reader.readInt32(integer));
        // the token is gone: what follows is its line end
        EXPECT_STREQ(badInt.reader.readRawString(), "");
    }
}

TEST(ReaderAscii, ValuesAcrossBufferRefillsReadLikeAnyOther)
{
    // Every shape of line, repeated with shifting lengths so that refills fall
    // inside group codes, tokens, blank runs and CR LF pairs.
    struct Real {
        const char* text;
        double value;
    } reals[] = {{"1.5", 1.5}, {"  -0.000123456789", -0.000123456789}, {"12345678.9e-3", 12345.6789},
                 {"7", 7.0}, {"0x5", 0.0}, {"+.25E+2", 25.0}};
    const char* ends[] = {"\n", "\r\n", "\r"};
    std::string input;
    std::vector<double> expected;
    int lines = 0;
    for (int i = 0; input.size() < 3 * 65536; ++i) {
        // The line ends repeat every 3 rounds, the blanks every 7, the reals every 6 and the
        // trailing letters every 5, so a combination comes back only after 210 rounds and the
        // refills meet changing shapes.
        const char* end = ends[i % 3];
        std::string pad(static_cast<size_t>(i % 7), ' ');
        input += pad + "10" + end;
        const Real& real = reals[i % 6];
        input += std::string(real.text) + std::string(static_cast<size_t>(i % 5), 'x') + end;
        expected.push_back(real.value);
        input += std::string("  8") + end + pad + "LAYER " + std::to_string(i) + end;
        lines += 4;
    }
    input += "  0\nEOF\n";
    MemoryReader source(input);
    kivoReader& reader = source.reader;
    for (size_t i = 0; i < expected.size(); ++i) {
        int code = -1;
        double value = 0;
        ASSERT_TRUE(reader.readGroupCode(code)) << i;
        ASSERT_EQ(code, 10) << i;
        ASSERT_TRUE(reader.readDouble(value)) << i;
        ASSERT_EQ(value, expected[i]) << i;
        ASSERT_TRUE(reader.readGroupCode(code)) << i;
        ASSERT_EQ(code, 8) << i;
        const char* name = reader.readString();
        ASSERT_NE(name, nullptr);
        ASSERT_EQ(std::string(name), "LAYER " + std::to_string(i));
        // Round i has 4 * i lines behind it and adds two codes and two values. Checking here
        // points to the first line end that a refill made count wrongly, not just to a wrong
        // total.
        ASSERT_EQ(reader.lineNumber(), static_cast<int>(4 * i + 4));
    }
    int code = -1;
    ASSERT_TRUE(reader.readGroupCode(code));
    EXPECT_STREQ(reader.readString(), "EOF");
    EXPECT_EQ(reader.lineNumber(), lines + 2);
}

TEST(ReaderAscii, IntegerTokensConvertAsStrtolDoes)
{
    const char* tokens[] = {
        "0", "-0", "+0", "7", "010", "-010", "08", "0789", "00x5", "0x1A", "0X1a", "-0x1A", "+0xff",
        "0x", "0xg", "2147483647", "2147483648", "-2147483648", "-2147483649", "0x7FFFFFFF", "0x80000000",
        "-0x80000000", "-0x80000001", "017777777777", "020000000000", "99999999999999999999999",
        "0xFFFFFFFFFFFFFFFFFFFF", "000000000000000000000000012", "12abc", "+12",
    };
    for (const char* token : tokens) {
        // Base 0 makes strtol choose hexadecimal after 0x and octal after a leading 0, as the
        // reader must. "0x" and "0xg" are no errors: their 0 is a complete number and the rest is
        // ignored.
        long wide = std::strtol(token, nullptr, 0);
        // Where long has 64 bits, strtol goes beyond the range of the reader, so the reference is
        // clamped: octal 020000000000 is 2147483648 and becomes INT32_MAX. With a 32-bit long,
        // strtol has already stopped at the same limits.
        int32_t expected = wide > INT32_MAX ? INT32_MAX : wide < INT32_MIN ? INT32_MIN : static_cast<int32_t>(wide);
        for (const std::string& line : atBothPaths(token)) {
            MemoryReader input(line);
            int32_t value = 0;
            ASSERT_TRUE(input.reader.readInt32(value)) << token;
            EXPECT_EQ(value, expected) << token;
        }
    }
}

TEST(ReaderAscii, RealTokensConvertAsStrtodNarrowedToFloat)
{
    const char* tokens[] = {
        "0", "-0", "0.1", "1.5", "-2.75", "3.14159265358979323846264338327950288419716939937510",
        "0.000000000000000000000000000000000000000000001401298464324817",
        "1e-45", "7e-46", "1.4e-45", "1.5e-45", "1.17549435e-38", "1.1754942e-38", "3.4028234663852886e38",
        "3.4028235677973366e38", "3.4028236e38", "3.5e38", "1e308", "1.7976931348623157e308", "1e309",
        "-1e309", "2.2250738585072014e-308", "4.9e-324", "2.4e-324", "1e-400", "-1e-400",
        "1.00000005960464477539", "1.000000059604644775390625", "1.0000000596046447753906251",
        "0.30000000000000004", "123456789012345678901234567890", "00012.5", "+.5", "5.", "1E0",
        "9007199254740993", "1e22", "1e23", "8.589973e9", "4.294967296e9", "16777217",
        "33554431", "0.000000000000000000000000000000000000000000000000000000000000001e70",
        "123456789012345", "1234567890123456", "123456789012345e22", "123456789012345e-22",
        "999999999999999e22", "1e-22", "1e-23", "0.000000000000000000000001", "0e-30", "0.0e400",
        "-0.0", "-0e5", "1.5e-99999999999", "2e99999999999", "0.1e-21", "12345.678901234567890",
        "3.4028235e38", "-3.4028235e+38", "1.17549435082228750797e-38", "7.00649232162408535e-46",
        "1e000000000000000000000000000000001", "0.00000000000000000000000000000000000001e-7",
        // around the single pass over at most 15 digits
        "0.999999999999999", "0.9999999999999999", "999999999999999", "9999999999999999",
        "-.000000000000001", "18446744073709551616.5", "99999999999999999999.5", "1234.5678", "-5000.0",
        "0.", ".0", "12345678.9012345", "0000000000000001", "+000000.000000001",
    };
    // Rounding twice is part of what is expected. "1.0000000596046447753906251" lies a little
    // above the middle between 1 and the next float, but its nearest double is exactly that
    // middle, which then rounds to the even side, 1. Narrowing the text in a single step would
    // give the float above 1.
    for (const char* token : tokens) {
        double expected = std::strtod(token, nullptr);
        if (std::isinf(expected))
            expected = expected > 0 ? DBL_MAX : -DBL_MAX;
        // the float the classic conversion computes with, as strtod narrowed
        // to float has always given it
        float narrowed = static_cast<float>(std::strtod(token, nullptr));
        // strtod and the cast show overflow as infinity, while the reader and kivoToFloat stop at
        // the largest finite value, so both references are adjusted. "3.5e38" needs it only here:
        // it is an ordinary double but too large for a float.
        if (std::isinf(narrowed))
            narrowed = narrowed > 0 ? FLT_MAX : -FLT_MAX;
        for (const std::string& line : atBothPaths(token)) {
            MemoryReader input(line);
            double value = 0;
            ASSERT_TRUE(input.reader.readDouble(value)) << token;
            EXPECT_EQ(value, expected) << token;
            // 0.0 and -0.0 compare equal, so the sign needs a check of its own. It matters for
            // "-0" and for "-1e-400", which underflows to zero but keeps its minus sign.
            EXPECT_EQ(std::signbit(value), std::signbit(expected)) << token;
            EXPECT_EQ(kivoToFloat(value), narrowed) << token;
            EXPECT_EQ(std::signbit(kivoToFloat(value)), std::signbit(narrowed)) << token;
        }
    }
}

TEST(ReaderAscii, OpenFileRejectsMissingAndEmptyFiles)
{
    kivoReader reader;
    EXPECT_FALSE(reader.openFile("/nonexistent/kivo/drawing.dxf"));
    std::string empty = kivotest::scratchPath("io_empty.dxf");
    kivotest::writeFile(empty, "");
    EXPECT_FALSE(reader.openFile(empty.c_str()));
    std::remove(empty.c_str());
    // The same reader is used after two failed opens, which must not spoil the next one.
    ASSERT_TRUE(reader.openFile(kivotest::dataPath("io_line.dxf").c_str()));
    EXPECT_FALSE(reader.isBinary());
}

TEST(ReaderAscii, ReadsAFixtureToItsEnd)
{
    kivoReader reader;
    ASSERT_TRUE(reader.openFile(kivotest::dataPath("io_line.dxf").c_str()));
    int code = -1, pairs = 0;
    kivoValue value;
    std::string layer;
    float x2 = 0;
    while (reader.readGroupCode(code)) {
        ASSERT_TRUE(reader.readValue(code, value)) << code;
        ++pairs;
        if (code == 8)
            layer = value.stringValue;
        if (code == 11)
            x2 = value.doubleValue;
        if (code == 0 && std::string(value.stringValue) == "EOF")
            break;
    }
    EXPECT_EQ(pairs, 11);
    EXPECT_EQ(layer, "WALLS");
    EXPECT_EQ(x2, 10.5f);
    EXPECT_EQ(reader.lineNumber(), 22);
}

TEST(ReaderAscii, NestingIsBounded)
{
    kivoReader reader;
    for (int i = 0; i < kivoReader::MAX_NESTING; ++i)
        ASSERT_TRUE(reader.enterNesting()) << i;
    // The refused call must not take a level itself: if it did, the single leaveNesting below
    // would only undo that and the next enterNesting would fail too.
    EXPECT_FALSE(reader.enterNesting());
    reader.leaveNesting();
    EXPECT_TRUE(reader.enterNesting());
}

TEST(ReaderAscii, NarrowedRealsAreTheFloatsTheTextHasAlwaysGiven)
{
    // The classic conversion narrows each double it reads (kivoToFloat): it
    // must get the float that strtod narrowed to float gives, which is what
    // the reader held before it kept doubles. Texts within a hair of a float
    // midpoint are where decimal -> double -> float could go wrong; they are
    // half of the five million texts below, written with 9 to 17 digits and
    // just off the midpoint, beside random texts of 1 to 20 digits (the
    // short path takes up to 15, from_chars the rest).
    const int total = 5000000, batch = 250000;
    // A fixed seed gives the same texts on every run, so a failure can be repeated. It must not be
    // 0, a state that the shifts and exclusive ors below would never leave.
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&seed]() {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    int differFromStrtof = 0;
    std::vector<std::string> texts;
    texts.reserve(batch);
    // Twenty batches keep only 250000 texts in memory at a time. One input holds a whole batch, at
    // least 500000 bytes, so the buffer is refilled several times within it.
    for (int done = 0; done < total; done += batch) {
        texts.clear();
        std::string input;
        char text[64];
        for (int i = 0; i < batch; ++i) {
            uint64_t r = next();
            if (i & 1) {
                // near the midpoint of a float and the next one up
                uint32_t bits = static_cast<uint32_t>(r) & 0x7F7FFFFEu;
                float low;
                // The mask cleared the sign bit, the lowest exponent bit and the lowest fraction
                // bit, so low is finite and not negative, and the float above it is finite as
                // well.
                std::memcpy(&low, &bits, sizeof low);
                // Two neighbouring floats add up to at most 25 significant bits, so the double
                // holds their middle exactly.
                double mid = (static_cast<double>(low) + static_cast<double>(std::nextafter(low, FLT_MAX))) / 2;
                int step = static_cast<int>(r >> 32 & 3);
                // Step 0 keeps the exact middle, 1 and 2 move to the double just below or above
                // it, and 3 keeps the middle but prints one more digit.
                if (step == 1)
                    mid = std::nextafter(mid, 0.0);
                else if (step == 2)
                    mid = std::nextafter(mid, DBL_MAX);
                // The precision is 9 plus 0 to 7, and one more for step 3. With 17 digits the text
                // identifies the double; with fewer it is rounded and may land slightly beside it.
                std::snprintf(text, sizeof text, "%.*g", 9 + static_cast<int>(r >> 40 & 7) + (step == 3), mid);
            } else {
                // random digits around a random point, sometimes an exponent
                int digits = 1 + static_cast<int>(r % 20);
                // The result runs from 0 to digits. 0 puts the point first, as in ".25", while a
                // value equal to digits is never met in the loop, so that text has no point.
                int point = static_cast<int>(r >> 8 & 31) % (digits + 1);
                int length = 0;
                if (r >> 16 & 1)
                    text[length++] = '-';
                uint64_t d = next();
                for (int k = 0; k < digits; ++k) {
                    if (k == point)
                        text[length++] = '.';
                    // The first 16 digits take three bits each from separate groups of four and so
                    // run from 0 to 7. From k = 16 on, a shift by 4 * k would be 64 or more, which
                    // is undefined for a 64-bit value, hence the other formula.
                    text[length++] = static_cast<char>('0' + (k < 16 ? d >> (4 * k) & 7 : (d >> (k % 8)) % 10));
                }
                // On average one text in eight gets an exponent, from -64 to 63. The longest text
                // is then 26 characters: a sign, a point, 20 digits and "e-64".
                if ((r >> 20 & 7) == 0)
                    length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length), "e%d",
                                            static_cast<int>(r >> 24 & 127) - 64);
                text[length] = '\0';
            }
            texts.push_back(text);
            input += text;
            input += '\n';
        }
        MemoryReader source(input);
        for (const std::string& token : texts) {
            double value = 0;
            ASSERT_TRUE(source.reader.readDouble(value)) << token;
            double wide = std::strtod(token.c_str(), nullptr);
            float expected = static_cast<float>(wide);
            // Only the float can overflow: 20 digits with e63 stay below 1e84, far inside the
            // double range, so wide needs no such clamp.
            if (std::isinf(expected))
                expected = expected > 0 ? FLT_MAX : -FLT_MAX;
            ASSERT_EQ(value, wide) << token;
            ASSERT_EQ(kivoToFloat(value), expected) << token;
            differFromStrtof += kivoToFloat(value) != std::strtof(token.c_str(), nullptr);
        }
    }
    // decimal -> double -> float does differ from decimal -> float for a few
    // texts this close to a midpoint: the classic path keeps the former
    EXPECT_GT(differFromStrtof, 0);
}
