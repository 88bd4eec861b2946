// kivo2vrml -a on the kinds that only -a draws from their own groups or
// styles: each fixture (made by ezdxf, tests/data/make_kinds_fixtures.py)
// compared byte for byte with a scene whose geometry was checked by hand,
// and the classic output, which draws none of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivoTestSupport.h"

TEST(E2eShownKinds, DrawsEachKindAsCadShowsIt)
{
    const struct {
        const char* input;
        std::vector<std::string> options;
        const char* expected;
    } cases[] = {
        // the anonymous block of its group 2 in its colour 3, moved by its
        // clone offset (1, 0): the jogged line (11, 10) (9, 9) (9.5, 8)
        // (5, 6) and the arrowhead's SOLID at (11, 10)
        {"shown_kinds_large_radial_dimension.dxf", {}, "shown_kinds_large_radial_dimension.wrl"},
        // the spline it holds, in colour 4: one turn of radius 2 rising 1,
        // from (2, 0, 0) counterclockwise through (0, 2, 0.25) to
        // (2, 0, 1), every vertex within 0.003 of radius 2
        {"shown_kinds_helix.dxf", {}, "shown_kinds_helix.wrl"},
        // the tag ROOM_NO of the ATTDEF in model space at (1, 2) in its
        // colour 2; the INSERT of DOOR draws its line and its attribute's
        // value 800, never the tag WIDTH of the definition in the block
        {"shown_kinds_attdef.dxf", {}, "shown_kinds_attdef.wrl"},
        // the arrowheads, closed filled triangles a third as wide as long:
        // at (0, 0) away from (3, 4), 0.5 long (its style's DIMASZ 0.25
        // times DIMSCALE 2), base corners (0.2333, 0.45) and (0.3667,
        // 0.35); at (10, 0) 1 long (the leader's own DIMASZ 0.5 times 2);
        // none for the leader in colour 3 whose arrowhead is off (71 = 0)
        {"shown_kinds_leader.dxf", {}, "shown_kinds_leader.wrl"},
        // the standard style's two elements at +-0.5 in the blue of layer
        // WALLS, mitred at (10, 0) to (9.5, 0.5) and (10.5, -0.5); of style
        // WALL3, closed around (20, 0)-(24, 3): element 0.5 in its colour
        // 1, 0 BYBLOCK in the MLINE's colour 2, -0.5 BYLAYER in layer 0's
        // white, the fill between the outer ones in colour 8 and no caps;
        // open along (30, 0)-(34, 0): the same with square caps in colour 2
        {"shown_kinds_mline.dxf", {}, "shown_kinds_mline.wrl"},
        // with -l every element, cap and fill in its MLINE's layer colour:
        // the blue of WALLS and layer 0's white
        {"shown_kinds_mline.dxf", {"-l"}, "shown_kinds_mline_layers.wrl"},
        // the note NOTE, 0.5 high, top left at (5, 5); its leader from
        // (-3, -2) to its last point (-5, 4.75) and the landing on to
        // (3, 4.75), the arrowhead 4 long (the context's 140) at (-3, -2);
        // the block MARK, its BYBLOCK circle in the content's colour 1,
        // around (30, 5); its leader line (20, 0) (21, 5) (29, 5) and its
        // arrowhead in the line's own colour BYLAYER (layer 0's white),
        // which holds over the leader's colour 3
        {"shown_kinds_multileader.dxf", {}, "shown_kinds_multileader.wrl"},
        {"shown_kinds_multileader.dxf", {"-vrml2"}, "shown_kinds_multileader_vrml2.wrl"},
        // a WIPEOUT is left out, nor framed by the camera: the line (0, 0)
        // (4, 0) alone
        {"shown_kinds_wipeout.dxf", {}, "shown_kinds_wipeout.wrl"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.begin(), "-a");
        args.push_back(kivotest::dataPath(c.input));
        kivotest::RunResult run = kivotest::runKivo2vrml(args);
        EXPECT_EQ(run.status, 0) << c.input;
        EXPECT_EQ(run.err, "") << c.input;
        EXPECT_EQ(run.out, kivotest::readFile(kivotest::dataPath(c.expected))) << c.input;
    }
}

TEST(E2eShownKinds, ClassicOutputDrawsNoneOfThem)
{
    // the classic output draws no dimension, helix, MLINE or MULTILEADER:
    // a file with its header alone
    const char* inputs[] = {"shown_kinds_large_radial_dimension.dxf", "shown_kinds_helix.dxf",
                            "shown_kinds_mline.dxf", "shown_kinds_multileader.dxf"};
    for (const char* input : inputs) {
        kivotest::RunResult run = kivotest::runKivo2vrml({kivotest::dataPath(input)});
        EXPECT_EQ(run.status, 0) << input;
        EXPECT_EQ(run.err, "") << input;
        EXPECT_EQ(run.out, "#VRML V1.0 ascii\n\n") << input;
    }
}

TEST(E2eShownKinds, CutsAMultiLeaderWhoseBlockShowsItselfOnce)
{
    // the MULTILEADER in model space draws LOOP (its circle around (20, 0)
    // and its lines); LOOP's own MULTILEADER, which shows LOOP again, draws
    // its lines and arrowhead there (from (15, 0)) but not the block: the
    // cut is reported once, and the conversion succeeds
    kivotest::RunResult run =
        kivotest::runKivo2vrml({"-a", kivotest::dataPath("shown_kinds_multileader_self_reference.dxf")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "BLOCK LOOP inserts itself; reference not expanded\n");
    EXPECT_EQ(run.out, kivotest::readFile(kivotest::dataPath("shown_kinds_multileader_self_reference.wrl")));
}
