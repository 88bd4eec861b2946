// edit_drawing: reads a drawing, deletes every CIRCLE of model space, makes
// layer WALLS blue (creating it when missing), adds a LINE on a new layer
// DIAGONAL and writes the rest as it was read.
//
//     edit_drawing IN.dxf OUT.dxf
#include <cstdio>

#include <kivo/base/kivoList.h>
#include <kivo/model/kivoDrawing.h>
#include <kivo/model/kivoEntitySpace.h>
#include <kivo/model/kivoSymbolTables.h>
#include <kivo/model/kivoTableEntry.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: edit_drawing IN.dxf OUT.dxf\n");
        return 2;
    }
    kivoDrawing drawing;
    if (!drawing.readFile(argv[1]))
        return 1;

    // select first: removing ends an iteration over the space
    kivoEntitySpace model = kivoEntitySpace::modelSpace(drawing);
    kivoList<kivoEntity*> circles;
    model.select("CIRCLE", nullptr, circles);
    for (int i = 0; i < circles.count(); ++i)
        model.remove(circles[i]);

    kivoSymbolTables tables(drawing);
    kivoLayerTable* walls = tables.addLayer("WALLS", 5);
    if (!walls || !walls->setColor(5))
        return 1;

    kivoEntityStyle diagonal;
    diagonal.layer = "DIAGONAL";
    if (!model.addLine(kivoVec3d(0, 0, 0), kivoVec3d(10, 5, 0), diagonal))
        return 1;

    std::printf("%d circles deleted\n", circles.count());
    return drawing.writeFile(argv[2]) ? 0 : 1;
}
