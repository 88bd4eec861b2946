// kivoVertex and kivoPolyline: reading the vertex sequence, writing, copying and geometry.
#include "entities/kivoPolyline.h"

kivoVertex::kivoVertex() : flags(0), indices{0, 0, 0, 0} {}
bool kivoVertex::findRecord(int groupCode, kivoValue& out, int index) const
{
    return kivoEntity::findRecord(groupCode, out, index);
}
bool kivoVertex::write(kivoWriter&) const { return false; }
int kivoVertex::recordCount() const { return 0; }
bool kivoVertex::takeRecord(int groupCode, const kivoValue& value, kivoArena* arena)
{
    return kivoEntity::takeRecord(groupCode, value, arena);
}
kivoEntity* kivoVertex::clone(kivoDrawing*) const { return nullptr; }
int kivoVertex::numIndices() const { return 0; }

kivoPolyline::kivoPolyline()
    : flags(0), countM(0), countN(0), smoothCountM(0), smoothCountN(0), surfaceType(0),
      numCoordVertices(0), numFaceRecords(0), numFrameVertices(0), coordVertices(nullptr),
      faceRecords(nullptr), frameVertices(nullptr), seqend(nullptr)
{
}
kivoPolyline::~kivoPolyline() {}
bool kivoPolyline::findRecord(int groupCode, kivoValue& out, int index) const
{
    return kivoExtrusionEntity::findRecord(groupCode, out, index);
}
bool kivoPolyline::read(kivoReader& reader) { return kivoEntity::read(reader); }
bool kivoPolyline::write(kivoWriter&) const { return false; }
int kivoPolyline::recordCount() const { return 0; }
bool kivoPolyline::takeRecord(int groupCode, const kivoValue& value, kivoArena* arena)
{
    return kivoExtrusionEntity::takeRecord(groupCode, value, arena);
}
void kivoPolyline::setLayer(kivoLayer* newLayer) { kivoEntity::setLayer(newLayer); }
kivoEntity* kivoPolyline::clone(kivoDrawing*) const { return nullptr; }
int kivoPolyline::collectGeometry(kivoList<kivoVec3>&, kivoList<int>&, kivoVec3&, float&) const { return 0; }
bool kivoPolyline::traverse(kivoTraversalState& state, traversalCallback callback, void* userData)
{
    return kivoEntity::traverse(state, callback, userData);
}
