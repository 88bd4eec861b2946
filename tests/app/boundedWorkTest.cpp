// Drawings whose cost or whose messages once grew faster than their size,
// through the real kivo2vrml (tests/data/regress/bounds_*.dxf, made by
// makeBounds.py): each converts, or stops with the message of the limit it
// passed, and a flood of messages of one kind stops at the hundredth with
// one line that counts the rest.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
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

// The numbers of a scene's text that a float cannot carry: not finite, or
// at or beyond the largest float.
std::vector<std::string> numbersBeyondFloats(const std::string& scene)
{
    std::vector<std::string> beyond;
    size_t at = 0;
    while (at < scene.size()) {
        size_t end = scene.find_first_of(" \n,[]", at);
        if (end == std::string::npos)
            end = scene.size();
        std::string token = scene.substr(at, end - at);
        char* stop = nullptr;
        double value = token.empty() ? 0 : std::strtod(token.c_str(), &stop);
        if (!token.empty() && *stop == '\0' && !(std::fabs(value) < FLT_MAX))
            beyond.push_back(token);
        at = end + 1;
    }
    return beyond;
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
    // is drawn as its outline once its triangulation passes its bound; the
    // wavy boundary, too long for ear cutting, is filled by the sweep
    const struct {
        const char* drawing;
        std::string err;
    } cases[] = {
        {"bounds_plate_holes.dxf", ""},
        {"bounds_wavy_boundary.dxf", ""},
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
    kivotest::RunResult wavy = kivotest::runKivo2vrml({"-a", regressPath("bounds_wavy_boundary.dxf")});
    EXPECT_NE(wavy.out.find("IndexedFaceSet"), std::string::npos);
}

TEST(BoundedWork, EveryWrittenNumberIsAFiniteFloat)
{
    // a LINE near the float range's end is drawn but left out of the
    // camera's box; a TEXT of height 1e308 and one at 1e300 cannot be
    // written and are left out; the camera frames the unit LINE beside them
    // as it frames it alone
    const struct {
        const char* drawing;
        std::string err;
    } cases[] = {
        {"bounds_far_line.dxf", ""},
        {"bounds_huge_text.dxf", "TEXT too large to write; left out\nTEXT too large to write; left out\n"},
    };
    const struct {
        std::vector<std::string> options;
        std::string camera; // "": not looked for
    } formats[] = {
        {{"-a"}, "PerspectiveCamera {\n  position 0.5 0.5 1.3278178\n"},
        {{"-a", "-vrml2"}, "Viewpoint {\n  position 0.5 0.5 1.3278178\n"},
        {{"-a", "-t", "x3d"}, ""},
        {{"-a", "-t", "gltf"}, ""},
    };
    for (const auto& f : formats) {
        for (const auto& c : cases) {
            std::vector<std::string> args = f.options;
            args.push_back(regressPath(c.drawing));
            kivotest::RunResult run = kivotest::runKivo2vrml(args);
            std::string label = std::string(c.drawing) + " " + f.options.back();
            EXPECT_EQ(run.status, 0) << label;
            EXPECT_EQ(run.err, c.err) << label;
            EXPECT_EQ(numbersBeyondFloats(run.out), std::vector<std::string>()) << label;
            EXPECT_NE(run.out.find(f.camera), std::string::npos) << label;
        }
    }
    // the far LINE is still drawn
    std::string far = kivotest::runKivo2vrml({"-a", regressPath("bounds_far_line.dxf")}).out;
    EXPECT_NE(far.find("3.1e+38 3.2e+38"), std::string::npos);
}
