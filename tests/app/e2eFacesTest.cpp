// kivo2vrml on drawings of 3DFACE, SOLID and TRACE: the crossed corner order
// of SOLID, prisms from a thickness, outlines when $FILLMODE 0 is honoured
// with -f (a 3DFACE stays a face), the extrusion mirror, the elevation and
// coinciding corners. Output, messages and status exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivoTestSupport.h"

TEST(E2eFaces, ConvertsFaceDrawingsExactly)
{
    const struct {
        const char* input;
        std::vector<std::string> options;
        const char* expected;
    } cases[] = {
        // corners (0,0), (1,0), (0,1), (1,1): the face (0,0), (1,0), (1,1), (0,1)
        {"faces_solid_square.dxf", {}, "faces_solid_square.wrl"},
        // thickness 2: bottom, top at z = 2 and four sides along the outline
        {"faces_solid_thick.dxf", {}, "faces_solid_thick.wrl"},
        // a triangular 3DFACE; one whose fourth corner differs only in z; a
        // prism with extrusion (0, 0, -1), mirrored in x and reaching down to
        // z = -1; a SOLID at elevation 3; four equal corners with thickness 2
        // (a line 2 long) and without (a point: an empty group); a TRACE of
        // two distinct corners (a line)
        {"faces_kinds.dxf", {}, "faces_kinds.wrl"},
        // $FILLMODE 0 is ignored without -f: SOLID and TRACE are faces
        {"faces_fillmode.dxf", {}, "faces_fillmode.wrl"},
        // with -f they are closed outlines, and the 3DFACE stays a face
        {"faces_fillmode.dxf", {"-f"}, "faces_fillmode_f.wrl"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(kivotest::dataPath(c.input));
        kivotest::RunResult run = kivotest::runKivo2vrml(args);
        EXPECT_EQ(run.status, 0) << c.input;
        EXPECT_EQ(run.err, "") << c.input;
        EXPECT_EQ(run.out, kivotest::readFile(kivotest::dataPath(c.expected))) << c.input << " -> " << c.expected;
    }
}

TEST(E2eFaces, SolidInABlockTakesTheInsertMatrix)
{
    // a thick SOLID with extrusion (0, 0, -1) in a block inserted at (10, 0, 0):
    // the block's matrix acts after the object-to-world matrix
    const std::string drawing =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nS\n70\n0\n10\n0\n20\n0\n30\n0\n"
        "0\nSOLID\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n13\n1\n23\n1\n33\n0\n"
        "39\n1\n210\n0\n220\n0\n230\n-1\n"
        "0\nENDBLK\n8\n0\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nS\n10\n10\n20\n0\n30\n0\n0\nENDSEC\n0\nEOF\n";
    kivotest::RunResult run = kivotest::runKivo2vrml({}, drawing);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // object (1, 1, 1) mirrors to (-1, 1, -1), moved to (9, 1, -1)
    EXPECT_NE(run.out.find("            9 1 -1,\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("            10 0 0,\n"), std::string::npos) << run.out;
}
