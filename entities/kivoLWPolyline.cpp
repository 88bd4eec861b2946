// kivoLWPolyline: vertex arrays filled as values arrive, writing, copying and geometry.
#include "entities/kivoLWPolyline.h"

kivoLWPolyline::kivoLWPolyline()
    : constantWidth(0), elevation(0), flags(0), numVertices(0), fillIndex(0), fillMask(0),
      xCoords(nullptr), yCoords(nullptr), startWidths(nullptr), endWidths(nullptr), bulges(nullptr),
      capacity(0), arena(nullptr)
{
}
kivoLWPolyline::~kivoLWPolyline() {}
bool kivoLWPolyline::findRecord(int groupCode, kivoValue& out, int index) const
{
    return kivoExtrusionEntity::findRecord(groupCode, out, index);
}
bool kivoLWPolyline::write(kivoWriter&) const { return false; }
int kivoLWPolyline::recordCount() const { return 0; }
bool kivoLWPolyline::takeRecord(int groupCode, const kivoValue& value, kivoArena* valueArena)
{
    return kivoExtrusionEntity::takeRecord(groupCode, value, valueArena);
}
kivoEntity* kivoLWPolyline::clone(kivoDrawing*) const { return nullptr; }
void kivoLWPolyline::print() const {}
int kivoLWPolyline::collectGeometry(kivoList<kivoVec3>&, kivoList<int>&, kivoVec3&, float&) const { return 0; }
int kivoLWPolyline::filledVertices() const { return 0; }
