// kivoRecordCursor: the stored records read in file order.
#include "io/kivoRecordCursor.h"

#include <cstdlib>

#include "io/kivoRecord.h"

// Walks a holder's records by the index next: code() and followedBy() look without moving, while
// value() steps on and carries number(), takeInt() and takePoint(). Neither code() nor value()
// checks the index, so a record must remain when they are called. firstPoint() searches a holder
// by group code instead and needs no position.
int kivoRecordCursor::code() const
{
    return holder.records[next]->groupCode;
}

bool kivoRecordCursor::followedBy(int groupCode) const
{
    return next + 1 < holder.storedCount && holder.records[next + 1]->groupCode == groupCode;
}

kivoValue kivoRecordCursor::value()
{
    kivoValue out;
    holder.records[next++]->getValue(out);
    return out;
}

double kivoRecordCursor::number()
{
    // Fetched first, because value() moves next on.
    const kivoRecord* record = holder.records[next];
    kivoValue v = value();
    switch (record->classId()) {
    case KIVO_FLOAT: return kivoToFloat(v.realValue);
    case KIVO_DOUBLE: return kivoToFloat(v.doubleValue);
    case KIVO_INT8: return v.int8Value;
    case KIVO_INT16: return v.int16Value;
    case KIVO_INT32: return v.int32Value;
    case KIVO_STRING: {
        if (!v.stringValue)
            return 0;
        char* end = nullptr;
        double number = std::strtod(v.stringValue, &end);
        // Text without a leading number gives 0; "12abc" gives 12.
        return end != v.stringValue ? number : 0;
    }
    default: return 0;
    }
}

int kivoRecordCursor::takeInt(int groupCode, int fallback)
{
    if (!at(groupCode))
        return fallback;
    double v = number();
    // NaN fails both comparisons and gives the fallback; 3.9 becomes 3. The record is consumed
    // either way.
    return v >= -2147483647.0 && v <= 2147483647.0 ? static_cast<int>(v) : fallback;
}

bool kivoRecordCursor::takePoint(kivoVec3& point)
{
    int x = code();
    // For x = 10 the next record must be 20, else nothing is consumed; a following 30 is optional.
    if (!followedBy(x + 10))
        return false;
    float px = kivoToFloat(value().doubleValue);
    float py = kivoToFloat(value().doubleValue);
    point = kivoVec3(px, py, at(x + 20) ? kivoToFloat(value().doubleValue) : 0);
    return true;
}

bool kivoRecordCursor::firstPoint(const kivoRecordHolder& holder, int code, kivoVec3& point)
{
    kivoValue x, y, z;
    if (!holder.findRecord(code, x, 0) || !holder.findRecord(code + 10, y, 0))
        return false;
    point = kivoVec3(kivoToFloat(x.doubleValue), kivoToFloat(y.doubleValue),
                     holder.findRecord(code + 20, z, 0) ? kivoToFloat(z.doubleValue) : 0);
    return true;
}
