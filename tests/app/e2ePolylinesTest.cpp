// kivo2vrml on drawings of polylines: polygon meshes and their fitting,
// polyface meshes with face colours, 2D polylines with widths, joins, bulges
// and thickness, 3D polylines, LWPOLYLINEs, fill mode, and the
// nearly-parallel joint message. Output, messages and status exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivoTestSupport.h"

namespace {

const char* const parallelMessage =
    "linesegment: intersect_line: taendl: almost parallel lines (determinant < eeps = 1e-07)!\n";

struct Case {
    const char* input;    // fixture converted
    std::vector<std::string> options;
    const char* expected; // fixture with the VRML text
    std::string err;      // standard error
};

} // namespace

TEST(E2ePolylines, ConvertsPolylineDrawingsExactly)
{
    const std::string meshMessage = "Error: Unable to find polymesh dimensions.\n";
    const Case cases[] = {
        // 3 by 4 closed in M (9 faces), one row short (3 faces), 11 of 12
        // vertices and negative sizes (a message each, nothing drawn)
        {"polylines_mesh.dxf", {}, "polylines_mesh.wrl", meshMessage + meshMessage},
        // a triangle in its own colour 3, a quadrilateral with invisible
        // edges in the polyline's 5; faces naming missing vertices skipped
        {"polylines_polyface.dxf", {}, "polylines_polyface.wrl", ""},
        // the 90-degree joint, the 2-then-4 cut, bulge 1 and -1, a bulge at
        // elevation 5, a closed box chain, a closed 3D polyline
        {"polylines_2d.dxf", {}, "polylines_2d.wrl", ""},
        {"polylines_2d.dxf", {"-vrml2", "-s", "16"}, "polylines_2d_vrml2_s16.wrl", ""},
        // a closed wide square, closed chains of one, two and three given
        // (of five declared) vertices, object coordinates, bulges ignored
        {"polylines_lwpolyline.dxf", {}, "polylines_lwpolyline.wrl", ""},
        // $FILLMODE 0 counts only with -f, and then only for the POLYLINE
        {"polylines_fillmode.dxf", {}, "polylines_fillmode.wrl", ""},
        {"polylines_fillmode.dxf", {"-f"}, "polylines_fillmode_f.wrl", ""},
        // a short chain turning by 0.01 radians (both edges nearly
        // parallel), and 299 collinear segments that share every corner
        {"polylines_parallel.dxf", {}, "polylines_parallel.wrl", std::string(parallelMessage) + parallelMessage},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(kivotest::dataPath(c.input));
        kivotest::RunResult run = kivotest::runKivo2vrml(args);
        EXPECT_EQ(run.status, 0) << c.input;
        EXPECT_EQ(run.err, c.err) << c.input;
        EXPECT_EQ(run.out, kivotest::readFile(kivotest::dataPath(c.expected))) << c.input << " -> " << c.expected;
    }
}

TEST(E2ePolylines, WideSegmentsFollowBlockMatrices)
{
    // the 90-degree joint inside a block inserted at (100, 0) turned by 90
    // degrees: every corner is carried by the insert's matrix
    const std::string drawing =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n"
        "0\nPOLYLINE\n8\n0\n66\n1\n40\n2\n41\n2\n"
        "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n0\nVERTEX\n8\n0\n10\n10\n20\n0\n30\n0\n"
        "0\nVERTEX\n8\n0\n10\n10\n20\n10\n30\n0\n0\nSEQEND\n8\n0\n"
        "0\nENDBLK\n8\n0\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nB\n10\n100\n20\n0\n30\n0\n50\n90\n0\nENDSEC\n0\nEOF\n";
    kivotest::RunResult run = kivotest::runKivo2vrml({}, drawing);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // (11, -1) and (9, 1) of the block turned to (101, 11) and (99, 9)
    EXPECT_NE(run.out.find(" 101 11 0"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" 99 9 0"), std::string::npos) << run.out;
}
