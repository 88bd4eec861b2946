// create_drawing: writes a new R2000 drawing (R12 with -r12) holding two
// layers, a closed polyline with an arc, a text, a circle and two
// references of a block with an attribute.
//
//     create_drawing [-r12] OUT.dxf
#include <cstdio>
#include <cstring>

#include <kivo/model/kivoDrawing.h>
#include <kivo/model/kivoEntitySpace.h>
#include <kivo/model/kivoNewDrawing.h>
#include <kivo/model/kivoSymbolTables.h>

int main(int argc, char** argv)
{
    bool r12 = argc == 3 && std::strcmp(argv[1], "-r12") == 0;
    if (argc != 2 && !r12) {
        std::fprintf(stderr, "usage: create_drawing [-r12] OUT.dxf\n");
        return 2;
    }
    kivoDrawing drawing;
    if (!kivoNewDrawing(drawing, r12 ? KIVO_DXF_R12 : KIVO_DXF_R2000))
        return 1;
    kivoSymbolTables tables(drawing);
    tables.addLayer("WALLS", 1);
    tables.addLayer("NOTES", 3);

    kivoEntitySpace model = kivoEntitySpace::modelSpace(drawing);
    kivoEntityStyle walls;
    walls.layer = "WALLS";
    kivoPolylinePoint outline[4];
    outline[0].x = 0, outline[0].y = 0;
    outline[1].x = 10, outline[1].y = 0;
    outline[2].x = 10, outline[2].y = 5;
    outline[3].x = 0, outline[3].y = 5, outline[3].bulge = 0.5;
    // R12 has no LWPOLYLINE: the same outline as a 2D POLYLINE
    bool ok = r12 ? model.addPolyline2D(outline, 4, true, 0, walls) != nullptr
                  : model.addLWPolyline(outline, 4, true, 0, walls) != nullptr;

    kivoEntityStyle notes;
    notes.layer = "NOTES";
    ok = ok && model.addText("kivo", kivoVec3d(1, 1, 0), 0.5, 0, notes);
    ok = ok && model.addCircle(kivoVec3d(5, 2.5, 0), 1);

    kivoEntitySpace bolt = kivoEntitySpace::addBlock(drawing, "BOLT");
    ok = ok && bolt.isValid() && bolt.addCircle(kivoVec3d(0, 0, 0), 0.25);
    ok = ok && bolt.addAttributeDefinition("SIZE", "", kivoVec3d(0.3, 0.3, 0), 0.2, "Bolt size");

    kivoAttributeValue m6, m8;
    m6.tag = m8.tag = "SIZE";
    m6.value = "M6";
    m8.value = "M8";
    ok = ok && model.addInsert("BOLT", kivoVec3d(2, 2, 0), &m6, 1);
    ok = ok && model.addInsert("BOLT", kivoVec3d(8, 2, 0), &m8, 1);

    if (!ok || !drawing.writeFile(argv[argc - 1]))
        return 1;
    return 0;
}
