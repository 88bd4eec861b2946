// Binary input of kivoReader: the sentinel and the width of group codes,
// every value encoding and its conversion to the kind of the group-code
// table, hostile group codes, byte counting, truncated files, and binary
// drawings written by an independent library.
#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>

#include "io/kivoReader.h"
#include "io/kivoRecord.h"
#include "kivoIoTestSupport.h"
#include "kivoTestSupport.h"

using kivotest::BinaryDxf;
using kivotest::MemoryReader;

namespace {

// Reads every pair to 0/"EOF"; the number of pairs, or -1 at a failure.
int readAllPairs(kivoReader& reader)
{
    int code = 0, pairs = 0;
    kivoValue value;
    while (reader.readGroupCode(code)) {
        if (!reader.readValue(code, value))
            return -1;
        ++pairs;
        // Code 0 holds text, so stringValue is looked at only after the code has been compared;
        // the order of the two conditions matters.
        if (code == 0 && std::string(value.stringValue) == "EOF")
            return pairs;
    }
    // The input ran out before 0/"EOF", which callers see as the same -1 as a value that failed.
    return -1;
}

} // namespace

TEST(ReaderBinary, DetectsTheSentinelAndTheGroupCodeWidth)
{
    for (bool wide : {false, true}) {
        BinaryDxf dxf(wide);
        // The sentinel is the same for both widths, and only the bytes after it differ: 00 00 and
        // then "S" begins a file of two-byte codes, 00 and then "S" one of single bytes.
        dxf.pair(0, "SECTION").pair(2, "HEADER");
        MemoryReader input(dxf.bytes);
        kivoReader& reader = input.reader;
        ASSERT_TRUE(reader.isBinary());
        // The 18 characters of the name, CR, LF, the byte 1A and a zero byte make 22, all taken
        // while opening.
        EXPECT_EQ(reader.lineNumber(), 22);
        int code = -1;
        ASSERT_TRUE(reader.readGroupCode(code));
        EXPECT_EQ(code, 0);
        EXPECT_STREQ(reader.readString(), "SECTION");
        ASSERT_TRUE(reader.readGroupCode(code));
        EXPECT_EQ(code, 2);
        EXPECT_STREQ(reader.readString(), "HEADER");
        // the counter is the byte offset reached
        EXPECT_EQ(reader.lineNumber(), static_cast<int>(dxf.bytes.size()));
    }
}

TEST(ReaderBinary, AnyDifferenceInTheSentinelMeansAscii)
{
    std::string sentinel = "AutoCAD Binary DXF";
    for (size_t i = 0; i < sentinel.size(); ++i) {
        std::string text = sentinel;
        // The replacement differs from the character it replaces even where that is an "x", so
        // each round really breaks the sentinel in one place.
        text[i] = text[i] == 'x' ? 'y' : 'x';
        MemoryReader input(text + "\n  0\n");
        EXPECT_FALSE(input.reader.isBinary()) << i;
        // The bytes compared with the sentinel have to be given back, so that the whole first line
        // is still there to be read as text.
        EXPECT_EQ(std::string(input.reader.readString()), text) << i;
        int code = -1;
        ASSERT_TRUE(input.reader.readGroupCode(code));
        EXPECT_EQ(code, 0);
    }
    // Here the input ends in the middle of the comparison; its 11 bytes still come back as a final
    // line without a line end.
    MemoryReader shortInput("AutoCAD Bin");
    EXPECT_FALSE(shortInput.reader.isBinary());
    EXPECT_STREQ(shortInput.reader.readString(), "AutoCAD Bin");
}

TEST(ReaderBinary, ReadsTwoByteAndEscapedGroupCodes)
{
    BinaryDxf wide(true);
    // 1071 holds an int32, while the codes past the table hold text. In a file of two-byte codes
    // the word is read unsigned, so 65535 does not turn into -1.
    wide.code(0).str("SECTION").code(1071).int32(-7).code(2000).str("past the table").code(65535).str("top");
    MemoryReader input(wide.bytes);
    kivoReader& reader = input.reader;
    int code = 0;
    kivoValue value;
    ASSERT_TRUE(reader.readGroupCode(code) && reader.readValue(code, value));
    ASSERT_TRUE(reader.readGroupCode(code) && reader.readValue(code, value));
    EXPECT_EQ(code, 1071);
    EXPECT_EQ(value.int32Value, -7);
    ASSERT_TRUE(reader.readGroupCode(code) && reader.readValue(code, value));
    EXPECT_EQ(code, 2000);
    EXPECT_STREQ(value.stringValue, "past the table");
    ASSERT_TRUE(reader.readGroupCode(code) && reader.readValue(code, value));
    EXPECT_EQ(code, 65535);
    EXPECT_STREQ(value.stringValue, "top");

    BinaryDxf narrow(false);
    // One byte cannot hold 1000 or -5, so the builder writes 255 and a 16-bit word: FF E8 03 and
    // FF FB FF. After the escape the word is signed, unlike the plain two-byte code above.
    narrow.code(0).str("SECTION").code(1000).str("xdata").code(-5).str("negative");
    MemoryReader escaped(narrow.bytes);
    kivoReader& r = escaped.reader;
    ASSERT_TRUE(r.readGroupCode(code) && r.readValue(code, value));
    ASSERT_TRUE(r.readGroupCode(code) && r.readValue(code, value));
    EXPECT_EQ(code, 1000);
    EXPECT_STREQ(value.stringValue, "xdata");
    ASSERT_TRUE(r.readGroupCode(code) && r.readValue(code, value));
    EXPECT_EQ(code, -5);
    EXPECT_STREQ(value.stringValue, "negative");
}

TEST(ReaderBinary, TakesValueBytesAsTheBinaryFormatEncodesThem)
{
    // codes whose binary encoding differs from the kind of the group-code
    // table, each followed by a marker that shows the reader kept its place
    BinaryDxf dxf(true);
    dxf.pair(0, "SECTION");
    dxf.code(10).real(1.5).code(62).int16(-3).code(90).int32(123456);
    dxf.code(1010).real(0.1).code(290).int8(1).code(160).int64(1234567890123LL);
    dxf.code(280).int16(-2).code(370).int16(-3).code(420).int32(16711680);
    // The length is given because the data holds a zero byte. A chunk is one length byte and its
    // data, so the empty one is a single 00 and must give the text "" without taking bytes of the
    // next code.
    dxf.code(310).chunk(std::string("\x01\xab\x00\xff", 4)).code(1004).chunk("");
    dxf.code(179).int16(2).code(460).real(-2.5e-7).code(1071).int32(99).code(148).real(1e300);
    dxf.code(1060).int16(-32768).code(330).str("1F").code(1000).str("end");
    MemoryReader input(dxf.bytes);
    kivoReader& reader = input.reader;

    // How many bytes a value takes and the kind it is handed out as are two separate properties of
    // a code. 280 takes two bytes and becomes an int8, 290 takes one byte and becomes the text
    // "1", and 160 takes eight bytes and becomes decimal text. A double serves as the number for
    // all numeric kinds here, since it holds any int32 exactly.
    struct Expect {
        int code;
        kivoValueType kind;
        const char* text;
        double number;
    } expected[] = {
        {0, KIVO_STRING, "SECTION", 0},
        {10, KIVO_DOUBLE, nullptr, 1.5},
        {62, KIVO_INT16, nullptr, -3},
        {90, KIVO_INT32, nullptr, 123456},
        {1010, KIVO_STRING, "0.1", 0},
        {290, KIVO_STRING, "1", 0},
        {160, KIVO_STRING, "1234567890123", 0},
        {280, KIVO_INT8, nullptr, -2},
        {370, KIVO_STRING, "-3", 0},
        {420, KIVO_STRING, "16711680", 0},
        {310, KIVO_HEX, "01AB00FF", 0},
        {1004, KIVO_STRING, "", 0},
        {179, KIVO_STRING, "2", 0},
        {460, KIVO_STRING, "-2.5e-07", 0},
        {1071, KIVO_INT32, nullptr, 99},
        {148, KIVO_STRING, "1e+300", 0},
        {1060, KIVO_INT16, nullptr, -32768},
        {330, KIVO_HEX, "1F", 0},
        {1000, KIVO_STRING, "end", 0},
    };
    for (const Expect& e : expected) {
        int code = -1;
        kivoValue value;
        ASSERT_TRUE(reader.readGroupCode(code));
        ASSERT_EQ(code, e.code);
        // The kind decides which member of value may be read, so it is checked first; a change in
        // the table is then reported for its code instead of as a wrong number.
        ASSERT_EQ(groupCodeType(code), e.kind) << code;
        ASSERT_TRUE(reader.readValue(code, value)) << code;
        switch (e.kind) {
        case KIVO_STRING:
        case KIVO_HEX: EXPECT_STREQ(value.stringValue, e.text) << code; break;
        case KIVO_DOUBLE: EXPECT_EQ(value.doubleValue, e.number) << code; break;
        case KIVO_INT8: EXPECT_EQ(value.int8Value, e.number) << code; break;
        case KIVO_INT16: EXPECT_EQ(value.int16Value, e.number) << code; break;
        case KIVO_INT32: EXPECT_EQ(value.int32Value, e.number) << code; break;
        default: FAIL() << code;
        }
    }
    // The offset equals the size only if the values were taken with the widths they were written
    // in.
    EXPECT_EQ(reader.lineNumber(), static_cast<int>(dxf.bytes.size()));
}

TEST(ReaderBinary, ReadRecordKeepsTheTableKindOfBinaryValues)
{
    BinaryDxf dxf(true);
    dxf.pair(0, "SECTION").code(1010).real(2.25).code(281).int16(1).code(290).int8(0).code(311).chunk("\x12\x34");
    MemoryReader input(dxf.bytes);
    // This is the record of 0/SECTION, which has to be read to reach the four of interest.
    destroyRecord(input.reader.readRecord(), nullptr);
    kivoRecord* text = input.reader.readRecord();
    kivoRecord* int8 = input.reader.readRecord();
    kivoRecord* flag = input.reader.readRecord();
    kivoRecord* hex = input.reader.readRecord();
    // The casts below are unchecked, so the pointers are tested first and the class is taken from
    // classId: the real of 1010 arrives as a text record, the int16 of 281 as an int8 one.
    ASSERT_TRUE(text && int8 && flag && hex);
    EXPECT_EQ(text->classId(), KIVO_STRING);
    EXPECT_STREQ(static_cast<kivoStringRecord*>(text)->text, "2.25");
    EXPECT_EQ(int8->classId(), KIVO_INT8);
    EXPECT_EQ(static_cast<kivoInt8Record*>(int8)->value, 1);
    EXPECT_STREQ(static_cast<kivoStringRecord*>(flag)->text, "0");
    EXPECT_EQ(hex->classId(), KIVO_HEX);
    EXPECT_STREQ(static_cast<kivoStringRecord*>(hex)->text, "1234");
    for (kivoRecord* record : {text, int8, flag, hex})
        destroyRecord(record, nullptr);
}

TEST(ReaderBinary, NarrowsOutOfRangeIntegersAsAsciiInputDoes)
{
    BinaryDxf dxf(true);
    // 300 fits the 16 bits it is stored in but not the int8 that the table gives 280. The read
    // must fail and not wrap to 300 - 256 = 44.
    dxf.code(280).int16(300);
    MemoryReader input(dxf.bytes);
    int code = 0;
    kivoValue value;
    ASSERT_TRUE(input.reader.readGroupCode(code));
    EXPECT_FALSE(input.reader.readValue(code, value));
}

TEST(ReaderBinary, ClampsInfiniteRealsAndKeepsNaN)
{
    // a double beyond the float range is held as it is (the first value's
    // low byte is not 0, which would make the group codes look 16 bits wide)
    BinaryDxf dxf(false);
    const double infinity = std::numeric_limits<double>::infinity();
    dxf.code(10).real(1e39).code(20).real(infinity).code(30).real(-infinity);
    dxf.code(40).real(std::numeric_limits<double>::quiet_NaN());
    MemoryReader input(dxf.bytes);
    int code = 0;
    double values[4] = {};
    for (double& value : values)
        ASSERT_TRUE(input.reader.readGroupCode(code) && input.reader.readDouble(value));
    EXPECT_EQ(values[0], 1e39);
    EXPECT_EQ(values[1], DBL_MAX);
    EXPECT_EQ(values[2], -DBL_MAX);
    // NaN is the only value that differs from itself, so this shows that it came through without
    // being clamped.
    EXPECT_NE(values[3], values[3]);

    // the same through readValue, which reads reals in place
    MemoryReader again(dxf.bytes);
    kivoValue held[4];
    for (kivoValue& value : held)
        ASSERT_TRUE(again.reader.readGroupCode(code) && again.reader.readValue(code, value));
    EXPECT_EQ(held[0].doubleValue, 1e39);
    EXPECT_EQ(held[1].doubleValue, DBL_MAX);
    EXPECT_EQ(held[2].doubleValue, -DBL_MAX);
    EXPECT_NE(held[3].doubleValue, held[3].doubleValue);
}

TEST(ReaderBinary, OnlyTheZeroByteEndsAString)
{
    // a TOLERANCE text may hold line ends: they are part of the string, and
    // the group after it is read from its own first byte
    for (bool wide : {false, true}) {
        BinaryDxf dxf(wide);
        // The first text holds a lone LF and a CR LF. A reader that stopped at a line end, as in
        // ASCII, would cut it after "v0.1" and take the rest for the next group code.
        dxf.pair(1, "{\\Fgdt;j}%%v0.1\n\r\nB").code(10).real(4.0).pair(1, "\n");
        MemoryReader input(dxf.bytes);
        int code = -1;
        kivoValue value;
        ASSERT_TRUE(input.reader.readGroupCode(code) && input.reader.readValue(code, value)) << wide;
        EXPECT_STREQ(value.stringValue, "{\\Fgdt;j}%%v0.1\n\r\nB") << wide;
        ASSERT_TRUE(input.reader.readGroupCode(code) && input.reader.readValue(code, value)) << wide;
        EXPECT_EQ(code, 10) << wide;
        EXPECT_EQ(value.doubleValue, 4.0f) << wide;
        ASSERT_TRUE(input.reader.readGroupCode(code)) << wide;
        // A string that is nothing but a line feed is neither skipped as blank nor shortened to
        // the empty text.
        EXPECT_STREQ(input.reader.readRawString(), "\n") << wide;
        EXPECT_FALSE(input.reader.readGroupCode(code)) << wide;
    }
}

TEST(ReaderBinary, AStringPastTheBufferEndsAtItsZeroByteOnly)
{
    // the string's line feed sits where the 64 KiB buffer is refilled
    BinaryDxf dxf(true);
    size_t head = dxf.bytes.size();
    // head is 22. Subtracted are the code 3, then the filler's zero byte with the code 1, then
    // "ab", which leaves 65507: 22 + 2 + 65507 + 3 + 2 = 65536. The line feed is thus the first
    // byte after the refill.
    std::string filler(65536 - head - 2 - 3 - 2, 'f'); // "ab" ends the first buffer
    dxf.pair(3, filler).code(1);
    dxf.str("ab\ncd").code(70).int16(7);
    MemoryReader input(dxf.bytes);
    int code = -1;
    kivoValue value;
    ASSERT_TRUE(input.reader.readGroupCode(code) && input.reader.readValue(code, value));
    ASSERT_TRUE(input.reader.readGroupCode(code) && input.reader.readValue(code, value));
    EXPECT_EQ(code, 1);
    EXPECT_STREQ(value.stringValue, "ab\ncd");
    ASSERT_TRUE(input.reader.readGroupCode(code) && input.reader.readValue(code, value));
    EXPECT_EQ(code, 70);
    EXPECT_EQ(value.int16Value, 7);
}

TEST(ReaderBinary, OverlongStringIsCutAndTheNextGroupCodeIsFound)
{
    BinaryDxf dxf(true);
    dxf.pair(1, std::string(5000, 'q')).code(70).int16(12);
    MemoryReader input(dxf.bytes);
    int code = 0;
    kivoValue value;
    ASSERT_TRUE(input.reader.readGroupCode(code) && input.reader.readValue(code, value));
    EXPECT_EQ(std::string(value.stringValue), std::string(4096, 'q'));
    // The 904 characters beyond the limit have been skipped up to the zero byte. Left in place,
    // "qq" would be read as the group code 0x7171, which is 29041.
    ASSERT_TRUE(input.reader.readGroupCode(code) && input.reader.readValue(code, value));
    EXPECT_EQ(code, 70);
    EXPECT_EQ(value.int16Value, 12);
}

TEST(ReaderBinary, EveryTruncationFailsCleanly)
{
    // cut after every byte: inside the sentinel, a group code, each kind of
    // value; the sanitizers watch every buffer access
    BinaryDxf dxf(true);
    dxf.pair(0, "SECTION").code(10).real(1.0).code(70).int16(1).code(90).int32(2).code(160).int64(3);
    dxf.code(290).int8(1).code(310).chunk("abc").code(1071).int32(4).pair(0, "EOF");
    int complete = 0;
    // The bounds include size 0, an empty input, and the full size, so the loop also shows that
    // the uncut bytes read to their end.
    for (size_t size = 0; size <= dxf.bytes.size(); ++size) {
        MemoryReader input(dxf.bytes.substr(0, size));
        // A cut inside the sentinel can make the reader fall back to ASCII, as with "AutoCAD Bin".
        // There a line starting with a letter gives no group code, so the result is -1 as well.
        if (readAllPairs(input.reader) > 0)
            ++complete;
    }
    // only the whole file and the one missing EOF's zero byte end at "EOF"
    EXPECT_EQ(complete, 2);
}

TEST(ReaderBinary, ReadsEzdxfR12AndR2000DrawingsToTheEnd)
{
    for (const char* name : {"io_ezdxf_r12.dxf", "io_ezdxf_r2000.dxf"}) {
        std::string path = kivotest::dataPath(name);
        kivoReader reader;
        ASSERT_TRUE(reader.openFile(path.c_str())) << name;
        EXPECT_TRUE(reader.isBinary()) << name;
        // More than 500 also rules out the -1 of a failed read, since a positive count is returned
        // only at 0/EOF.
        EXPECT_GT(readAllPairs(reader), 500) << name;
        // readAllPairs stops right after the EOF string, so the counter equals the file size only
        // if nothing follows it and no byte went uncounted on the way.
        EXPECT_EQ(reader.lineNumber(), static_cast<int>(kivotest::readFile(path).size())) << name;
    }
}

TEST(ReaderBinary, DetectsTheCodeWidthFromAFirstComment)
{
    // a file may open with a 999 comment: E7 03 as a 16-bit code, FF E7 03
    // as an escaped one-byte code
    for (bool wide : {true, false}) {
        BinaryDxf dxf(wide);
        dxf.pair(999, "made by a test").pair(0, "SECTION").pair(2, "ENTITIES");
        MemoryReader input(dxf.bytes);
        ASSERT_TRUE(input.opened);
        int code = -1;
        ASSERT_TRUE(input.reader.readGroupCode(code)) << wide;
        // In binary input 999 is handed to the caller as a code with a text, whereas readGroupCode
        // drops the comment itself in ASCII. Callers have to skip it on their own here.
        EXPECT_EQ(code, 999) << wide;
        EXPECT_STREQ(input.reader.readString(), "made by a test");
        ASSERT_TRUE(input.reader.readGroupCode(code));
        EXPECT_EQ(code, 0) << wide;
        EXPECT_STREQ(input.reader.readString(), "SECTION");
        ASSERT_TRUE(input.reader.readGroupCode(code));
        EXPECT_EQ(code, 2) << wide;
    }
}

TEST(ReaderBinary, APieceOfAFileReadsAsBinaryOfItsCodeWidth)
{
    // the bytes after the sentinel, cut at a group code: an ASCII look (a
    // first code 0 followed by text) and 999 taken as binary codes
    for (bool wide : {true, false}) {
        // Cutting 22 bytes drops the sentinel, and the last call leaves a code 0 without a value
        // at the end of the piece.
        std::string piece = BinaryDxf(wide).pair(0, "LINE").code(10).real(1.5).pair(999, "x").code(0).bytes.substr(22);
        kivoReader reader;
        // With no sentinel in front, the caller states how wide the codes are.
        ASSERT_TRUE(reader.openBinaryMemory(piece.data(), piece.size(), wide));
        EXPECT_TRUE(reader.isBinary());
        EXPECT_EQ(reader.hasTwoByteGroupCodes(), wide);
        // Offsets count from the start of the piece, so the position in a whole file is this
        // number plus the place where the piece began.
        EXPECT_EQ(reader.lineNumber(), 0);
        EXPECT_EQ(readAllPairs(reader), -1) << wide; // no EOF: the read ends after the last code
        EXPECT_EQ(reader.lineNumber(), static_cast<int>(piece.size())) << wide;
        EXPECT_TRUE(reader.atEndOfInput());
        // Opening again must start over at the first byte, though the reader has just run to its
        // end.
        ASSERT_TRUE(reader.openBinaryMemory(piece.data(), piece.size(), wide));
        int code = -1;
        double real = 0;
        ASSERT_TRUE(reader.readGroupCode(code) && code == 0);
        EXPECT_STREQ(reader.readString(), "LINE");
        ASSERT_TRUE(reader.readGroupCode(code) && code == 10);
        ASSERT_TRUE(reader.readFloat(real));
        EXPECT_EQ(real, 1.5);
        ASSERT_TRUE(reader.readGroupCode(code));
        EXPECT_EQ(code, 999) << wide;
        EXPECT_STREQ(reader.readString(), "x");
    }
    kivoReader reader;
    EXPECT_FALSE(reader.openBinaryMemory("", 0, true));
}

TEST(ReaderMemory, ReadsBytesAsAStreamGivesThem)
{
    // binary and ASCII bytes, one input longer than the reader's buffer
    std::string binary = kivotest::BinaryDxf(true).code(0).str("SECTION").code(2).str("ENTITIES").bytes;
    std::string ascii = "  0\nSECTION\n  2\nENTITIES\n";
    std::string longText(2 * kivoReader::BUFFER_SIZE + 10, 'x');
    // The comment's text is longer than two buffers, so on the stream its skipping crosses at
    // least two refills before the 0 is reached.
    std::string spanning = "999\n" + longText + "\n  0\nEOF\n";
    for (const std::string& input : {binary, ascii, spanning}) {
        kivotest::MemoryReader fromStream(input);
        kivoReader fromMemory;
        ASSERT_TRUE(fromMemory.openMemory(input.data(), input.size()));
        EXPECT_EQ(fromMemory.isBinary(), fromStream.reader.isBinary());
        int code = 0, streamCode = 0;
        while (fromStream.reader.readGroupCode(streamCode)) {
            ASSERT_TRUE(fromMemory.readGroupCode(code));
            EXPECT_EQ(code, streamCode);
            const char* text = fromStream.reader.readString();
            ASSERT_NE(text, nullptr);
            std::string expected = text;
            EXPECT_EQ(fromMemory.readString(), expected);
        }
        // The loop ends with the stream, so this shows that the memory reader has no pair left
        // over.
        EXPECT_FALSE(fromMemory.readGroupCode(code));
        EXPECT_EQ(fromMemory.bytesTaken(), static_cast<long long>(input.size()));
    }
    kivoReader empty;
    // An empty input and a null pointer with a size are both refused at opening, not at the first
    // read.
    EXPECT_FALSE(empty.openMemory("", 0));
    EXPECT_FALSE(empty.openMemory(nullptr, 5));
}
