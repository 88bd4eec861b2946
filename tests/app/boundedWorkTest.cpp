// Drawings whose cost or whose messages once grew faster than their size,
// through the real kivo2vrml (tests/data/regress/bounds_*.dxf, made by
// makeBounds.py): each converts, or stops with the message of the limit it
// passed, and a flood of messages of one kind stops at the hundredth with
// one line that counts the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivoTestSupport.h"

namespace {

std::string regressPath(const std::string& name)
{
    return kivotest::dataPath("regress/" + name);
}

// The 100 lines of a flood of one format (%d from 0 on), then the count of the rest.
std::string flood(const std::string& before, int first, int step, const std::string& after, int total)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += before + std::to_string(first + i * step) + after;
    return text + std::to_string(total - 100) + " more messages like this were left out: " + before +
           std::to_string(first + 100 * step) + after;
}

} // namespace

TEST(BoundedWork, AFloodOfDistinctMessagesOfOneKindStopsAtTheHundredth)
{
    const struct {
        const char* drawing;
        std::vector<std::string> options;
        std::string err;
    } cases[] = {
        {"bounds_missing_blocks.dxf", {}, flood("BLOCK B", 0, 1, " not found!\n", 150)},
        {"bounds_stray_groups.dxf", {"-a"}, flood("Groups outside any section skipped from line ", 7, 8, "\n", 150)},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(regressPath(c.drawing));
        kivotest::RunResult run = kivotest::runKivo2vrml(args);
        EXPECT_EQ(run.status, 0) << c.drawing;
        EXPECT_EQ(run.err, c.err) << c.drawing;
    }
}

TEST(BoundedWork, HatchesConvertInWorkInProportionToTheirSize)
{
    // the plate's 400 holes nest and bridge through grids (the unit tests
    // bound their work); a star polygon that crosses itself at every edge
    // is drawn as its outline once its triangulation passes its bound
    const struct {
        const char* drawing;
        std::string err;
    } cases[] = {
        {"bounds_plate_holes.dxf", ""},
        {"bounds_star_boundary.dxf", "HATCH region too tangled to fill; drawn as its outline\n"},
    };
    for (const auto& c : cases) {
        kivotest::RunResult run = kivotest::runKivo2vrml({"-a", regressPath(c.drawing)});
        EXPECT_EQ(run.status, 0) << c.drawing;
        EXPECT_EQ(run.err, c.err) << c.drawing;
    }
    // the star as its outline, the plate filled
    kivotest::RunResult star = kivotest::runKivo2vrml({"-a", regressPath("bounds_star_boundary.dxf")});
    EXPECT_NE(star.out.find("IndexedLineSet"), std::string::npos);
    EXPECT_EQ(star.out.find("IndexedFaceSet"), std::string::npos);
    kivotest::RunResult plate = kivotest::runKivo2vrml({"-a", regressPath("bounds_plate_holes.dxf")});
    EXPECT_NE(plate.out.find("IndexedFaceSet"), std::string::npos);
}
