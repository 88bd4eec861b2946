// kivoLine and kivoPoint: members, reading, writing, copying and geometry.
#include "entities/kivoLine.h"

bool kivoLine::findRecord(int groupCode, kivoValue& out, int index) const
{
    return kivoExtrusionEntity::findRecord(groupCode, out, index);
}
bool kivoLine::write(kivoWriter&) const { return false; }
bool kivoLine::takeRecord(int groupCode, const kivoValue& value, kivoArena* arena)
{
    return kivoExtrusionEntity::takeRecord(groupCode, value, arena);
}
kivoEntity* kivoLine::clone(kivoDrawing*) const { return nullptr; }
void kivoLine::print() const {}
int kivoLine::collectGeometry(kivoList<kivoVec3>&, kivoList<int>&, kivoVec3&, float&) const { return 0; }

bool kivoPoint::findRecord(int groupCode, kivoValue& out, int index) const
{
    return kivoExtrusionEntity::findRecord(groupCode, out, index);
}
bool kivoPoint::write(kivoWriter&) const { return false; }
bool kivoPoint::takeRecord(int groupCode, const kivoValue& value, kivoArena* arena)
{
    return kivoExtrusionEntity::takeRecord(groupCode, value, arena);
}
kivoEntity* kivoPoint::clone(kivoDrawing*) const { return nullptr; }
int kivoPoint::collectGeometry(kivoList<kivoVec3>&, kivoList<int>&, kivoVec3&, float&) const { return 0; }
