// kivo_every_kind [-r12] [-arena] OUT.dxf: a new drawing holding every kind
// of entity kivoEntitySpace adds (R12: those R12 has), each with the shared
// groups set, in model space, paper space and a block; for
// tests/interop/ezdxf_every_kind.py, which knows what each must be.
#include <cstdio>
#include <cstring>

#include "model/kivoDrawing.h"
#include "model/kivoEntitySpace.h"
#include "model/kivoNewDrawing.h"
#include "model/kivoSymbolTables.h"

// Exits with 2 on a missing output path, 1 when something could not be added or written, and 0
// otherwise. Of several paths the last one counts.
int main(int argc, char** argv)
{
    bool r12 = false;
    bool arena = false;
    const char* out = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-r12") == 0)
            r12 = true;
        else if (std::strcmp(argv[i], "-arena") == 0)
            arena = true;
        else
            out = argv[i];
    }
    if (!out) {
        std::fprintf(stderr, "usage: kivo_every_kind [-r12] [-arena] OUT.dxf\n");
        return 2;
    }
    kivoDrawing drawing(arena);
    if (!kivoNewDrawing(drawing, r12 ? KIVO_DXF_R12 : KIVO_DXF_R2000, 6))
        return 1;
    kivoSymbolTables tables(drawing);
    const double dashes[2] = {0.5, -0.25};
    // The layer comes last because it names the linetype.
    bool ok = tables.addLinetype("DASHED", "__ __", dashes, 2) && tables.addTextStyle("NOTES", "arial.ttf") &&
              tables.addLayer("KINDS", 2, "DASHED");

    kivoEntitySpace model = kivoEntitySpace::modelSpace(drawing);
    kivoEntityStyle style;
    style.layer = "KINDS";
    style.color = 4;
    style.linetype = "DASHED";
    style.lineweight = 35;
    style.thickness = 0.5;
    // By DXF's arbitrary axis rule a normal of (0, 0, -1) gives the object x axis (0, 1, 0) x (0,
    // 0, -1) = (-1, 0, 0), so entities in this style have a mirrored plane.
    kivoEntityStyle flat = style;
    flat.thickness = 0;
    flat.extrusion = kivoVec3d(0, 0, -1);

    kivoPolylinePoint outline[3];
    outline[1].x = 4;
    outline[1].startWidth = 0.1;
    outline[1].endWidth = 0.2;
    outline[2].x = 4;
    outline[2].y = 3;
    // The bulge of the last point shapes the closing edge from (4, 3) back to outline[0]. It is
    // the tangent of a quarter of the arc's angle, so 0.5 means about 106 degrees.
    outline[2].bulge = 0.5;
    // Two rows of three points for the mesh; the 3D polyline takes the first three and the spline
    // the first four.
    kivoVec3d path[6] = {kivoVec3d(0, 0, 0), kivoVec3d(1, 0, 1), kivoVec3d(2, 0, 0),
                         kivoVec3d(0, 1, 0), kivoVec3d(1, 1, 1), kivoVec3d(2, 1, 0)};
    kivoVec3d corners[4] = {kivoVec3d(0, 0, 0), kivoVec3d(1, 0, 0), kivoVec3d(1, 1, 0), kivoVec3d(0, 1, 0)};
    kivoPolylinePoint hole[3];
    // The corner (2, 1.5) is the middle of the straight line from (4, 3) to (0, 0). It lies inside
    // the outline because the bulge moves that edge outward by 0.5 * 5 / 2 = 1.25.
    hole[0].x = 1, hole[0].y = 0.5, hole[1].x = 2, hole[1].y = 0.5, hole[2].x = 2, hole[2].y = 1.5;
    kivoHatchLoop loops[2];
    loops[0].points = outline, loops[0].count = 3;
    loops[1].points = hole, loops[1].count = 3;

    // After a first failure the && skips each later add, and the file is not written.
    ok = ok && model.addLine(kivoVec3d(0, 0, 0), kivoVec3d(1.25, 2, 0.5), style);
    ok = ok && model.addPoint(kivoVec3d(1, 2, 3), style);
    ok = ok && model.addCircle(kivoVec3d(5, 2.5, 0), 2, style);
    ok = ok && model.addArc(kivoVec3d(0, 0, 0), 2, 10, 100, flat);
    ok = ok && model.addPolyline2D(outline, 3, true, 0.5, style);
    ok = ok && model.addPolyline3D(path, 3, false, flat);
    ok = ok && model.addMesh(path, 2, 3, false, true, flat);
    ok = ok && model.add3DFace(corners, flat);
    ok = ok && model.addSolid(corners, style);
    ok = ok && model.addText("kivo", kivoVec3d(1, 1, 0), 0.5, 30, style);
    if (!r12) {
        ok = ok && model.addEllipse(kivoVec3d(0, 0, 0), kivoVec3d(3, 1, 0), 0.5, 0, 3, flat);
        ok = ok && model.addLWPolyline(outline, 3, true, 0.5, style);
        // The C++ escape leaves \P in the string, which is MTEXT's paragraph break.
        ok = ok && model.addMText("two\\Plines", kivoVec3d(0, 5, 0), 0.5, 10, flat);
        ok = ok && model.addSpline(path, 4, 3, flat);
        ok = ok && model.addHatch(loops, 2, flat);
    }
    kivoEntitySpace block = kivoEntitySpace::addBlock(drawing, "PART", kivoVec3d(1, 1, 0));
    ok = ok && block.isValid() && block.addLine(kivoVec3d(0, 0, 0), kivoVec3d(1, 0, 0));
    ok = ok && block.addAttributeDefinition("NUMBER", "0", kivoVec3d(1, 1, 0), 0.3, "Part number");
    ok = ok && block.addAttributeDefinition("MAKER", "kivo", kivoVec3d(1, 2, 0), 0.3);
    kivoAttributeValue number;
    // The definition spells this tag NUMBER. MAKER gets no value from the insert.
    number.tag = "number";
    number.value = "42";
    // The insert refers to PART by name, so it follows the block and its attribute definitions.
    ok = ok && model.addInsert("PART", kivoVec3d(5, 5, 0), &number, 1, kivoVec3d(2, 2, 1), 90, flat);
    ok = ok && kivoEntitySpace::paperSpace(drawing).addCircle(kivoVec3d(0, 0, 0), 1);
    if (!ok || !drawing.writeFile(out))
        return 1;
    return 0;
}
