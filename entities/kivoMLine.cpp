// kivoMLine: the style, flags, vertices and element offsets read from the
// stored records.
#include "entities/kivoMLine.h"

#include "io/kivoRecordCursor.h"
#include "io/kivoValue.h"

const char* kivoMLine::styleName() const
{
    kivoValue name;
    return findRecord(2, name, 0) ? name.stringValue : nullptr;
}

int kivoMLine::lineFlags() const
{
    kivoValue flags;
    return findRecord(71, flags, 0) ? flags.int16Value : 0;
}

void kivoMLine::vertices(kivoList<kivoMLineVertex>& vertices, kivoList<float>& offsets) const
{
    kivoRecordCursor cursor(*this);
    // the start point (10) comes before the vertex list: skip up to the first 11
    while (!cursor.done() && !cursor.at(11))
        cursor.skip();
    while (!cursor.done()) {
        kivoVec3 p;
        if (cursor.at(11) && cursor.takePoint(p)) {
            vertices.append(kivoMLineVertex{p, kivoVec3(0, 0, 0), offsets.count(), 0});
        } else if (cursor.at(13) && vertices.count() > 0 && cursor.takePoint(p)) {
            vertices.at(vertices.count() - 1).miter = p;
        } else if (cursor.at(74) && vertices.count() > 0) {
            int count = cursor.takeInt(74, 0);
            // the first parameter is the offset; the others (where the
            // element's dashes start and end) follow it
            offsets.append(count > 0 && cursor.at(41) ? static_cast<float>(cursor.number()) : 0.0f);
            vertices.at(vertices.count() - 1).offsetCount++;
        } else {
            cursor.skip();
        }
    }
}
