// End to end: inputs that are not quite DXF. A DWG drawing or an archive is
// named after the read error; a UTF-8 byte-order mark is skipped; and a
// drawing that ends without 0/EOF is refused by the classic reading but
// read up to its end under -a, with one warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivoTestSupport.h"

using kivotest::dataPath;
using kivotest::readFile;
using kivotest::RunResult;
using kivotest::runKivo2vrml;

TEST(E2eInputKinds, NamesADwgDrawingOrAnArchiveAfterTheReadError)
{
    const struct {
        std::string bytes;
        const char* what;
    } inputs[] = {
        {std::string("AC1032\0\0\0\0\0\x01\x03", 13), "This is a DWG drawing (AC1032): kivo2vrml reads DXF; save it as DXF first\n"},
        {std::string("AC1015\0\0\0\0\0\x01", 12), "This is a DWG drawing (AC1015): kivo2vrml reads DXF; save it as DXF first\n"},
        {std::string("AC1.50\0\0", 8), "This is a DWG drawing (AC1.50): kivo2vrml reads DXF; save it as DXF first\n"},
        {std::string("\x1f\x8b\x08\0\0\0\0\0", 8), "This is a gzip archive: kivo2vrml reads DXF; unpack it first\n"},
        {std::string("PK\x03\x04\x14\0", 6), "This is a zip archive: kivo2vrml reads DXF; unpack it first\n"},
        {std::string("BZh91AY&SY"), "This is a bzip2 archive: kivo2vrml reads DXF; unpack it first\n"},
        {std::string("\xfd" "7zXZ\0\0\x04", 8), "This is a xz archive: kivo2vrml reads DXF; unpack it first\n"},
        {std::string("\x28\xb5\x2f\xfd\x24", 5), "This is a zstd archive: kivo2vrml reads DXF; unpack it first\n"},
        {std::string("7z\xbc\xaf\x27\x1c\0\x04", 8), "This is a 7-Zip archive: kivo2vrml reads DXF; unpack it first\n"},
        {std::string("Rar!\x1a\x07\x01\0", 8), "This is a RAR archive: kivo2vrml reads DXF; unpack it first\n"},
        // near misses say nothing more
        {std::string("AC10\n"), ""},
        {std::string("ACAD\0\0\0", 7), ""},
        {std::string("\x1f"), ""},
    };
    for (const auto& input : inputs) {
        RunResult r = runKivo2vrml({}, input.bytes);
        EXPECT_EQ(r.status, 255) << input.what;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "DXF read error in line: 0\n" + std::string(input.what));
    }
    // the same for a named file, also under -a
    std::string gzipped = kivotest::scratchPath("road.dxf.gz");
    kivotest::writeFile(gzipped, std::string("\x1f\x8b\x08\x08", 4) + readFile(dataPath("e2e_road.dxf")));
    RunResult r = runKivo2vrml({"-a", gzipped});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "DXF read error in line: 0\nThis is a gzip archive: kivo2vrml reads DXF; unpack it first\n");
    std::remove(gzipped.c_str());
}

TEST(E2eInputKinds, SkipsAByteOrderMark)
{
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"-a"}}) {
        std::vector<std::string> plain = options, marked = options;
        plain.push_back(dataPath("e2e_road.dxf"));
        marked.push_back(dataPath("e2e_road_bom.dxf"));
        RunResult expected = runKivo2vrml(plain);
        RunResult r = runKivo2vrml(marked);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, expected.out);
        // through standard input too
        r = runKivo2vrml(options, readFile(dataPath("e2e_road_bom.dxf")));
        EXPECT_EQ(r.out, expected.out);
    }
}

TEST(E2eInputKinds, UnderDrawAllADrawingWithoutEofIsReadUpToItsEnd)
{
    RunResult whole = runKivo2vrml({"-a", dataPath("e2e_road.dxf")});
    ASSERT_EQ(whole.status, 0);
    const struct {
        const char* drawing;
        const char* classicError; // the classic reading fails
        const char* warning;      // -a reads it with this warning
    } cases[] = {
        {"e2e_road_no_eof.dxf", "DXF read error in line: 28\n",
         "Input ends without EOF in line 28; the drawing read so far is kept\n"},
        {"e2e_road_no_endsec.dxf", "Error reading entity: LINE.\nDXF read error in line: 26\n",
         "Error reading entity: LINE.\nInput ends without EOF in line 26; the drawing read so far is kept\n"},
    };
    for (const auto& c : cases) {
        RunResult classic = runKivo2vrml({dataPath(c.drawing)});
        EXPECT_EQ(classic.status, 255) << c.drawing;
        EXPECT_EQ(classic.err, c.classicError) << c.drawing;
        EXPECT_EQ(classic.out, "") << c.drawing;
        RunResult shown = runKivo2vrml({"-a", dataPath(c.drawing)});
        EXPECT_EQ(shown.status, 0) << c.drawing;
        EXPECT_EQ(shown.err, c.warning) << c.drawing;
        EXPECT_EQ(shown.out, whole.out) << c.drawing;
    }
    // an input that ends before any section is no drawing, even under -a
    RunResult r = runKivo2vrml({"-a"}, "  0\nSECTION\n");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "DXF read error in line: 2\n");
    r = runKivo2vrml({"-a"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "DXF read error in line: 0\n");
}
