// kivoCircle, kivoArc and kivoEllipse: members, reading, writing, copying and geometry.
#include "entities/kivoCircle.h"

#define KIVO_STUB_CURVE(Class)                                                                   \
    bool Class::findRecord(int groupCode, kivoValue& out, int index) const                      \
    {                                                                                            \
        return kivoExtrusionEntity::findRecord(groupCode, out, index);                          \
    }                                                                                            \
    bool Class::write(kivoWriter&) const { return false; }                                      \
    bool Class::takeRecord(int groupCode, const kivoValue& value, kivoArena* arena)             \
    {                                                                                            \
        return kivoExtrusionEntity::takeRecord(groupCode, value, arena);                        \
    }                                                                                            \
    kivoEntity* Class::clone(kivoDrawing*) const { return nullptr; }                            \
    void Class::print() const {}

KIVO_STUB_CURVE(kivoCircle)
KIVO_STUB_CURVE(kivoArc)
KIVO_STUB_CURVE(kivoEllipse)

int kivoCircle::collectGeometry(kivoList<kivoVec3>&, kivoList<int>&, kivoVec3&, float&) const { return 0; }
int kivoArc::collectGeometry(kivoList<kivoVec3>&, kivoList<int>&, kivoVec3&, float&) const { return 0; }
