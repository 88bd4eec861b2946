// kivo2vrml -a on drawings of texts: TEXT, MTEXT and attributes as text
// nodes, compared byte for byte in both VRML versions with scenes checked by
// hand (placement, justification, colour, the strings in each code page);
// without -a the texts stay out of the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivoTestSupport.h"

namespace {

kivotest::RunResult convertFixture(const std::string& fixture, std::vector<std::string> options)
{
    options.push_back(kivotest::dataPath(fixture));
    return kivotest::runKivo2vrml(options);
}

const char* const fixtures[] = {
    "text_mtext_attachments", // the nine attachment points, two lines each
    "text_justifications",    // TEXT in each horizontal and vertical justification
    "text_insert_mirrored",   // a rotated, backward TEXT in a rotated, scaled INSERT; its attributes
    "text_attrib_nested",     // the attribute of an INSERT in a block: placed, not scaled, by the outer INSERT
    // INSERTs on layers on, off, frozen and 0 with attributes on each: one
    // on layer 0 is on its INSERT's layer (hidden with it when that is off,
    // in its colour), the others on their own; a frozen INSERT shows
    // none; a layer-0 attribute of an INSERT on ON in a block inserted on
    // an off layer is shown
    "text_attrib_layers",
    "text_extruded",          // TEXTs in the object coordinates of their extrusion, slanted, upside down
    "text_mtext_codes",       // formatting codes, line breaks, groups 3 and 1, a direction vector
    "text_mtext_wrapped",     // paragraphs wrapped at the reference width (41); a word wider than it alone
    "text_ansi_1252",         // umlauts and symbols of the Windows Latin page
    "text_ansi_1251",         // a Cyrillic line
    "text_dos932",            // a Japanese line in Shift-JIS, a broken pair
    "text_utf8_r2007",        // an R2007 drawing in UTF-8 with \U+ escapes
    "text_dimension",         // DIMENSIONs whose blocks hold their values, as MTEXT (BYBLOCK) and as TEXT (layer 0)
};

} // namespace

TEST(E2eText, DrawsTextsWhereCadShowsThem)
{
    for (const char* name : fixtures) {
        std::string fixture = std::string(name) + ".dxf";
        const struct {
            std::vector<std::string> options;
            std::string expected;
        } runs[] = {
            {{"-a"}, std::string(name) + ".wrl"},
            {{"-a", "-vrml2"}, std::string(name) + "_vrml2.wrl"},
        };
        for (const auto& run : runs) {
            kivotest::RunResult result = convertFixture(fixture, run.options);
            EXPECT_EQ(result.status, 0) << fixture;
            EXPECT_EQ(result.err, "") << fixture;
            EXPECT_EQ(result.out, kivotest::readFile(kivotest::dataPath(run.expected))) << run.expected;
        }
    }
}

TEST(E2eText, FlattensTextsIntoThePlane)
{
    kivotest::RunResult result = convertFixture("text_extruded.dxf", {"-a", "-vrml2", "-2d"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kivotest::readFile(kivotest::dataPath("text_extruded_vrml2_2d.wrl")));
}

TEST(E2eText, LeavesTextsOutWithoutOptionA)
{
    for (const char* name : fixtures) {
        for (bool vrml2 : {false, true}) {
            std::vector<std::string> options;
            if (vrml2)
                options.push_back("-vrml2");
            // (the classic walk has its own messages: a BYBLOCK INSERT in a block is one)
            kivotest::RunResult result = convertFixture(std::string(name) + ".dxf", options);
            EXPECT_EQ(result.status, 0) << name;
            EXPECT_EQ(result.out.find("kivoText"), std::string::npos) << name;
        }
    }
}

TEST(E2eText, ConvertsHostileStringsInTime)
{
    // a 10 MB MTEXT, in the 250-byte chunks of group 3 that hold a long
    // content, of unterminated braces and codes, invalid escapes and bytes
    // that no Shift-JIS pair completes; beside it a TEXT of a 10 MB line,
    // which the reader cuts to its longest text
    std::string content;
    const char* const units[] = {"{\\fArial|b1", "{\\H2x;", "\\S1/", "\\U+12G", "\\M+9", "%%", "^", "\x81", "\xFF"};
    for (size_t i = 0; content.size() < 10u << 20; ++i)
        content += units[i % (sizeof units / sizeof units[0])];
    std::string chunks;
    for (size_t at = 0; at < content.size(); at += 250)
        chunks += "  3\n" + content.substr(at, 250) + "\n";
    std::string drawing = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\nDOS932\n"
                          "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
                          "  0\nMTEXT\n 10\n0\n 20\n0\n 30\n0\n 40\n1\n" + chunks + "  1\n; visible\n"
                          "  0\nTEXT\n 10\n0\n 20\n0\n 30\n0\n 40\n1\n  1\n" + content + "\n"
                          "  0\nENDSEC\n  0\nEOF\n";
    for (bool vrml2 : {false, true}) {
        std::vector<std::string> options = {"-a"};
        if (vrml2)
            options.push_back("-vrml2");
        kivotest::RunResult result = kivotest::runKivo2vrml(options, drawing);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        // the ';' ends whatever code was still open
        EXPECT_NE(result.out.find(" visible\" ]"), std::string::npos);
        EXPECT_GT(result.out.size(), 1u << 20);
    }
}
