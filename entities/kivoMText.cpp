// kivoMText: the placement and the string read from the stored records.
#include "entities/kivoMText.h"

#include "io/kivoRecordCursor.h"

namespace {

// Group 101: an embedded object begins; its groups are not the entity's.
const int EMBEDDED_OBJECT = 101;

} // namespace

kivoMTextGroups::kivoMTextGroups()
    : xAxis(0, 0, 0), extrusion(0, 0, 1), height(1), referenceWidth(0), rotation(0), lineSpacing(1), attachment(1)
{
}

// Makes one pass over the stored records, starting from the constructor's defaults, so a group
// that is absent leaves its default in place. Nothing is cached, so each call walks the records
// again.
kivoMTextGroups kivoMText::placementGroups() const
{
    kivoMTextGroups m;
    for (kivoRecordCursor cursor(*this); !cursor.done() && !cursor.at(EMBEDDED_OBJECT);) {
        // The code has to be read before value(), which moves the cursor to the next record. That
        // is also why the loop header has no step.
        int code = cursor.code();
        kivoValue v = cursor.value();
        switch (code) {
        case 10: m.insertion.x = kivoToFloat(v.doubleValue); break;
        case 20: m.insertion.y = kivoToFloat(v.doubleValue); break;
        case 30: m.insertion.z = kivoToFloat(v.doubleValue); break;
        case 11: m.xAxis.x = kivoToFloat(v.doubleValue); break;
        case 21: m.xAxis.y = kivoToFloat(v.doubleValue); break;
        case 31: m.xAxis.z = kivoToFloat(v.doubleValue); break;
        case 210: m.extrusion.x = kivoToFloat(v.doubleValue); break;
        case 220: m.extrusion.y = kivoToFloat(v.doubleValue); break;
        case 230: m.extrusion.z = kivoToFloat(v.doubleValue); break;
        case 40: m.height = kivoToFloat(v.doubleValue); break;
        case 41: m.referenceWidth = v.doubleValue; break;
        case 44: m.lineSpacing = kivoToFloat(v.doubleValue); break;
        case 50: m.rotation = kivoToFloat(v.doubleValue); break;
        case 71: m.attachment = v.int16Value; break;
        default: break;
        }
    }
    return m;
}

void kivoMText::appendText(kivoList<char>& raw) const
{
    for (kivoRecordCursor cursor(*this); !cursor.done() && !cursor.at(EMBEDDED_OBJECT);) {
        // Tested before value() moves the cursor past the record. Chunks 3 "AB", 3 "CD" and 1 "E"
        // append ABCDE; no terminating zero is added, and what raw already holds stays in front.
        bool chunk = cursor.at(1) || cursor.at(3);
        kivoValue v = cursor.value();
        if (chunk && v.stringValue)
            for (const char* p = v.stringValue; *p; ++p)
                raw.append(*p);
    }
}
