// kivo2vrml -a on HATCH fixtures (tests/data/make_hatch_fixtures.py), byte
// for byte against scenes whose regions were checked against ezdxf's (area
// and extent of the fill, count and length of the pattern's dashes); the
// classic output of the same drawings; the budget's stop on a pattern of a
// spacing too fine to draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivoTestSupport.h"

TEST(E2eHatch, DrawsFillsAndPatternsAsCadShowsThem)
{
    const struct {
        const char* input;
        std::vector<std::string> options;
        const char* expected;
    } cases[] = {
        {"hatch_solid_square_hole.dxf", {}, "hatch_solid_square_hole.wrl"},
        // one circle with two islands in each island style, colours 1 to 3
        {"hatch_islands.dxf", {}, "hatch_islands.wrl"},
        {"hatch_bulges.dxf", {}, "hatch_bulges.wrl"},
        {"hatch_edges.dxf", {}, "hatch_edges.wrl"},
        // the edges after a spline edge's fit count stay in its loop
        {"hatch_spline_first.dxf", {"-s", "16"}, "hatch_spline_first.wrl"},
        {"hatch_pattern.dxf", {}, "hatch_pattern.wrl"},
        // a pattern of dots: points, where ezdxf has them
        {"hatch_dots.dxf", {}, "hatch_dots.wrl"},
        // gradients in their first colours 1, 3 and 8, not the hatches' 5
        {"hatch_gradient.dxf", {}, "hatch_gradient.wrl"},
        // mirrored by its extrusion, at its elevation, in a turned INSERT
        {"hatch_insert.dxf", {}, "hatch_insert.wrl"},
        {"hatch_insert.dxf", {"-vrml2"}, "hatch_insert_vrml2.wrl"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"-a"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(kivotest::dataPath(c.input));
        kivotest::RunResult run = kivotest::runKivo2vrml(args);
        EXPECT_EQ(run.status, 0) << c.input;
        EXPECT_EQ(run.err, "") << c.input;
        EXPECT_EQ(run.out, kivotest::readFile(kivotest::dataPath(c.expected))) << c.expected;
    }
}

TEST(E2eHatch, DrawsNothingOfAHatchWithoutDrawAll)
{
    for (const char* input : {"hatch_solid_square_hole.dxf", "hatch_pattern.dxf", "hatch_insert.dxf"}) {
        kivotest::RunResult run = kivotest::runKivo2vrml({kivotest::dataPath(input)});
        EXPECT_EQ(run.status, 0) << input;
        EXPECT_EQ(run.err, "") << input;
        EXPECT_EQ(run.out, "#VRML V1.0 ascii\n\n") << input;
    }
}

TEST(E2eHatch, DrawsTheOutlineOfASolidFillWithFillsOff)
{
    // $FILLMODE 0, which -f keeps: the region's loops as lines
    kivotest::RunResult run = kivotest::runKivo2vrml({"-a", "-f", kivotest::dataPath("hatch_fillmode_off.dxf")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, kivotest::readFile(kivotest::dataPath("hatch_fillmode_off.wrl")));
}

TEST(E2eHatch, StopsAPatternTooFineToDrawWithTheMessageOfTheLimitItPasses)
{
    // A hatch's steps are held to the geometry left as well, since what it
    // draws is counted once it is drawn. By default the geometry's 256 MB
    // (16777216 items) come first; with more room for geometry, the
    // expansion limit (2^24 and one per byte of the 713-byte drawing).
    const struct {
        std::vector<std::string> options;
        const char* message;
    } cases[] = {
        {{}, "Conversion stopped: the geometry needs more than 256 MB of memory\n"},
        {{"-m", "1"}, "Conversion stopped: the geometry needs more than 1 MB of memory\n"},
        {{"-m", "4096"}, "Conversion stopped: the drawing expands to more than 16777929 entities and hatch steps\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"-a"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(kivotest::dataPath("regress/hatch_tiny_spacing.dxf"));
        kivotest::RunResult run = kivotest::runKivo2vrml(args);
        EXPECT_EQ(run.status, 255);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string(c.message) + "Error during conversion\n");
    }
}
