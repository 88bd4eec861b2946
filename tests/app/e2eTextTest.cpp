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
    "text_extruded",          // TEXTs in the object coordinates of their extrusion, slanted, upside down
    "text_mtext_codes",       // formatting codes, line breaks, groups 3 and 1, a direction vector
    "text_ansi_1252",         // umlauts and symbols of the Windows Latin page
    "text_ansi_1251",         // a Cyrillic line
    "text_dos932",            // a Japanese line in Shift-JIS, a broken pair
    "text_utf8_r2007",        // an R2007 drawing in UTF-8 with \U+ escapes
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
            kivotest::RunResult result = convertFixture(std::string(name) + ".dxf", options);
            EXPECT_EQ(result.status, 0) << name;
            EXPECT_EQ(result.err, "") << name;
            EXPECT_EQ(result.out.find("kivoText"), std::string::npos) << name;
        }
    }
}
