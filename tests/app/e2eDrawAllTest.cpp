// kivo2vrml -a on small drawings: each kind that -a draws as CAD programs
// show it, compared byte for byte with a scene whose geometry was checked by
// hand, and the messages -a adds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivoTestSupport.h"

namespace {

// Runs kivo2vrml -a with options on a fixture; expects success without messages.
std::string convertShown(const std::string& fixture, std::vector<std::string> options = {})
{
    options.insert(options.begin(), "-a");
    options.push_back(kivotest::dataPath(fixture));
    kivotest::RunResult run = kivotest::runKivo2vrml(options);
    EXPECT_EQ(run.status, 0) << fixture;
    EXPECT_EQ(run.err, "") << fixture;
    return run.out;
}

} // namespace

TEST(E2eDrawAll, DrawsEachKindAsCadShowsIt)
{
    const struct {
        const char* input;
        std::vector<std::string> options;
        const char* expected;
    } cases[] = {
        // a LINE as the classic output draws it, with a camera on the z axis
        // 1.1 times the half width over tan(pi/8) above it, and the line
        // colour also emissive
        {"e2e_road.dxf", {}, "shown_road.wrl"},
        // on frozen and off layers, invisible (60) and in paper space (67):
        // only the line at y = 14 and three INSERTs of B: the one on an off
        // layer shows its member on layer ON alone, the frozen and the
        // invisible ones nothing; colour 5 of the fourth reaches its BYBLOCK
        // member, the layer ON its members on layer 0
        {"shown_visibility.dxf", {}, "shown_visibility.wrl"},
        // a 2x2 array of (0, 0)-(1, 0) rotated 90 degrees and scaled 2: its
        // column offset 10 along y, its row offset 5 along -x, unscaled; a
        // 2-column array with extrusion (0, 0, -1) runs along -x
        {"shown_array.dxf", {}, "shown_array.wrl"},
        // POINTs without thickness as one PointSet of their colour, a repeated
        // point once; a camera from above the south-east for a 3D drawing
        {"shown_points.dxf", {}, "shown_points.wrl"},
        {"shown_points.dxf", {"-vrml2"}, "shown_points_vrml2.wrl"},
        // with 8 segments a turn: a closed LWPOLYLINE of two vertices with
        // bulges 1, the circle of radius 1 around (1, 0); a bulge of 1 from
        // (12, 0) to (14, 0), the half circle below them; a wide half circle
        // whose width runs from 0.2 to 0.4; a POLYLINE bulge of tan(pi / 8)
        // at elevation 5, a quarter circle in 2 segments; ELLIPSEs with
        // extrusion (0, 0, -1) (turning clockwise, minor axis along -y) and
        // (1, 0, 0) (upright, minor axis along z)
        {"shown_curves.dxf", {"-s", "8"}, "shown_curves.wrl"},
        // curves cut in world terms, in a drawing of extents 100 by 50: a
        // circle of radius 0.3 in 16 segments, the fewest a turn gets; a
        // quarter arc of radius 1 in a block inserted at scale 36 in 16,
        // its chords within a two-thousandth of the extent; a CIRCLE and an
        // ARC of radius 0 far off are not drawn, nor framed by the camera
        {"shown_curve_scale.dxf", {}, "shown_curve_scale.wrl"},
        // -e 0.1 as a world distance, after the INSERT's scale: 4 segments
        // for the small circle, 12 for the scaled arc
        {"shown_curve_scale.dxf", {"-e", "0.1"}, "shown_curve_scale_e01.wrl"},
        // linetypes at $LTSCALE 2, with 32 segments a turn: a DASHED LINE
        // (dashes of 1, gaps of 0.5), a LINE on layer CL drawn CENTER, a
        // CIRCLE of DOTS at its own scale 0.5 (a point every 0.5), an ARC
        // naming its linetype in lower case, an LWPOLYLINE whose pattern
        // starts anew at its corner (2, 3) and one whose bit 128 runs it on
        // across (6, 3), a BYBLOCK LINE in a DASHED INSERT at scale 2
        // (dashes of 2: the pattern scales with the reference), a 2D
        // POLYLINE starting its pattern anew at (13, 8) and a 3D one rising
        // from z = 0 to 4
        {"shown_linetypes.dxf", {"-s", "32"}, "shown_linetypes.wrl"},
        // with 8 segments a turn, wide LWPOLYLINEs whose bands meet at every
        // vertex: an open one of width 0.4 with a mitred straight corner at
        // (0, 0), a half circle meeting its straight neighbours tangentially
        // at (4, 0) and (4, 4) (corners on its radius, at y = +-0.2 and
        // 4 +- 0.2), and a straight band meeting an arc at 15 degrees at
        // (0, 4), both ending at (-+0.0263, 4 -+ 0.2) on the bisector; a
        // closed one of width 0.5 whose arcs meet at (16, 2) and (14, 5) on
        // the bisector of their radii, and whose closing corner (10, 0) is
        // mitred like the others, at (10.25, 0.25) and (9.75, -0.25)
        {"shown_wide_bulges.dxf", {"-s", "8"}, "shown_wide_bulges.wrl"},
        // SPLINEs at -e 0.01: a rational quadratic quarter of the unit circle
        // (every vertex at radius 1 to 3e-8, 8 chords of 0.0048 error), a
        // clamped cubic from (10, 0) to (13, 0), a cubic through four fit
        // points (each a vertex) and a closed periodic quadratic
        {"shown_splines.dxf", {"-e", "0.01"}, "shown_splines.wrl"},
        // a DIMENSION through its block moved by its clone offset (0, 10):
        // its BYBLOCK line in its colour 3, its layer-0 line in the colour 5
        // of its layer DIM, its defpoint left out; an ACAD_TABLE's block at
        // (20, 0) turned to its direction (0, 1); a LEADER's strip and its
        // arrowhead at (30, 0), 0.18 long without a style; a MESH's
        // quadrilateral and triangle of level 0
        {"shown_references.dxf", {}, "shown_references.wrl"},
        // an XLINE through (5, 0) along y and a RAY from (2, 2) along the
        // diagonal, cut to the box of the LINE from (0, 0) to (10, 5); an
        // XLINE that misses the box draws nothing
        {"shown_rays.dxf", {}, "shown_rays.wrl"},
        // a site plan in UTM coordinates (made by ezdxf; every point checked
        // within 1 mm by tests/interop/ezdxf_survey.py): the scene around the
        // local origin (512346, 5612345, 0), placed there by one Translation
        // or Transform with the camera inside, and a NavigationInfo of VRML
        // 2.0 sized to it; the same scene from R12, R2000 and binary R2000
        {"survey_r2000.dxf", {}, "survey_r2000.wrl"},
        {"survey_r12.dxf", {}, "survey_r2000.wrl"},
        {"survey_r2000.dxf", {"-vrml2"}, "survey_r2000_vrml2.wrl"},
        {"survey_r12.dxf", {"-vrml2"}, "survey_r2000_vrml2.wrl"},
        {"survey_r2000_binary.dxf", {"-vrml2"}, "survey_r2000_vrml2.wrl"},
        // on the same site (made by ezdxf, checked likewise): a solid and a
        // pattern HATCH, a DIMENSION whose block holds world points, an
        // XLINE, a RAY and circles of extrusion (0, 0, -1) and (0, 0.6, 0.8),
        // each moved to the local origin (512300, 5612300, 0) in double
        {"survey_kinds_r2000.dxf", {}, "survey_kinds_r2000.wrl"},
        {"survey_kinds_r2000.dxf", {"-vrml2"}, "survey_kinds_r2000_vrml2.wrl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertShown(c.input, c.options), kivotest::readFile(kivotest::dataPath(c.expected))) << c.input;
}

TEST(E2eDrawAll, SkipsGroupsBetweenSectionsWithAWarning)
{
    // after the HEADER's ENDSEC a header variable (lines 11 to 16), after the
    // ENTITIES' ENDSEC a second ENDSEC (line 39): both skipped, the LINE drawn
    std::string fixture = kivotest::dataPath("shown_stray_groups.dxf");
    kivotest::RunResult shown = kivotest::runKivo2vrml({"-a", fixture});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.err, "Groups outside any section skipped from line 11\n"
                         "Groups outside any section skipped from line 39\n");
    EXPECT_NE(shown.out.find("            1 1 0\n"), std::string::npos);
    // the classic reading fails there
    kivotest::RunResult classic = kivotest::runKivo2vrml({fixture});
    EXPECT_EQ(classic.status, 255);
    EXPECT_EQ(classic.err, "DXF read error in line: 11\n");
    EXPECT_EQ(classic.out, "");
}

TEST(E2eDrawAll, CutsASelfReferenceOnceWhateverReferencesIt)
{
    // three DIMENSIONs of *D1, which holds a DIMENSION of itself, and three
    // INSERTs of SELF, which holds an INSERT of itself: each block drawn
    // once per reference, each cut reported once, with and without -a
    std::string fixture = kivotest::dataPath("walk_self_references.dxf");
    const struct {
        std::vector<std::string> options;
        const char* err;
    } cases[] = {
        {{}, "BLOCK SELF inserts itself; reference not expanded\n"},
        {{"-a"}, "BLOCK *D1 inserts itself; reference not expanded\n"
                 "BLOCK SELF inserts itself; reference not expanded\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(fixture);
        kivotest::RunResult run = kivotest::runKivo2vrml(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, c.err);
        // SELF's line at each of the three insertion points, run together
        EXPECT_NE(run.out.find("            0 1 0,\n            1 1 0,\n            2 1 0,\n            3 1 0\n"),
                  std::string::npos);
    }
}
