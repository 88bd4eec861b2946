// kivoAttrib and kivoAttdef: the placement, flags, value and tag read from
// the stored records.
#include "entities/kivoAttrib.h"

#include "io/kivoRecordCursor.h"

namespace {

// Group 101: an embedded object begins; its groups are not the entity's.
const int EMBEDDED_OBJECT = 101;

// The last value of groupCode before an embedded object into out; false
// without one.
bool lastValue(const kivoAttrib& attrib, int groupCode, kivoValue& out)
{
    bool found = false;
    for (kivoRecordCursor cursor(attrib); !cursor.done() && !cursor.at(EMBEDDED_OBJECT);) {
        // The code is tested before value() is called, because value() also moves the cursor on;
        // the loop has no other step.
        bool wanted = cursor.at(groupCode);
        kivoValue v = cursor.value();
        if (wanted) {
            // The scan goes on after a match, so a later record overwrites an earlier one: 70 with
            // 1 and then 70 with 0 gives 0. Without a match, out is left untouched.
            out = v;
            found = true;
        }
    }
    return found;
}

} // namespace

kivoTextGroups kivoAttrib::placementGroups() const
{
    kivoTextGroups t;
    for (kivoRecordCursor cursor(*this); !cursor.done() && !cursor.at(EMBEDDED_OBJECT);) {
        // Taken before value(), which moves the cursor to the next record.
        int code = cursor.code();
        kivoValue v = cursor.value();
        switch (code) {
        case 10: t.insertion.x = kivoToFloat(v.doubleValue); break;
        case 20: t.insertion.y = kivoToFloat(v.doubleValue); break;
        case 30: t.insertion.z = kivoToFloat(v.doubleValue); break;
        // Any one of 11, 21 and 31 marks the alignment point as present; a coordinate that is
        // missing keeps its initial value.
        case 11: t.alignment.x = kivoToFloat(v.doubleValue); t.hasAlignment = true; break;
        case 21: t.alignment.y = kivoToFloat(v.doubleValue); t.hasAlignment = true; break;
        case 31: t.alignment.z = kivoToFloat(v.doubleValue); t.hasAlignment = true; break;
        case 210: t.extrusion.x = kivoToFloat(v.doubleValue); break;
        case 220: t.extrusion.y = kivoToFloat(v.doubleValue); break;
        case 230: t.extrusion.z = kivoToFloat(v.doubleValue); break;
        case 40: t.height = kivoToFloat(v.doubleValue); break;
        case 41: t.widthFactor = kivoToFloat(v.doubleValue); break;
        case 50: t.rotation = kivoToFloat(v.doubleValue); break;
        case 51: t.oblique = kivoToFloat(v.doubleValue); break;
        case 71: t.generation = v.int16Value; break;
        case 72: t.horizontal = v.int16Value; break;
        // A TEXT has its vertical justification in 73, but in an attribute 73 is the field length,
        // which falls to the default case here.
        case 74: t.vertical = v.int16Value; break;
        default: break;
        }
    }
    return t;
}

int kivoAttrib::attributeFlags() const
{
    kivoValue v;
    return lastValue(*this, 70, v) ? v.int16Value : 0;
}

const char* kivoAttrib::value() const
{
    kivoValue v;
    return lastValue(*this, 1, v) ? v.stringValue : nullptr;
}

const char* kivoAttdef::tag() const
{
    kivoValue v;
    // lastValue takes a kivoAttrib, which a kivoAttdef is by inheritance, so the tag follows the
    // same rules as the value.
    return lastValue(*this, 2, v) ? v.stringValue : nullptr;
}
