// kivoMesh: the cage read from the stored records.
#include "entities/kivoMesh.h"

#include "io/kivoRecordCursor.h"

void kivoMesh::cage(kivoList<kivoVec3>& vertices, kivoList<int>& faces) const
{
    kivoRecordCursor cursor(*this);
    // A 10 or 90 that comes before the 92 is skipped here and so never taken for a vertex or a
    // face.
    while (!cursor.done() && !cursor.at(92))
        cursor.skip();
    if (cursor.done())
        return;
    // The declared count is passed over unused: the unbroken run of points decides how many
    // vertices are read.
    cursor.skip();
    kivoVec3 p;
    while (cursor.at(10) && cursor.takePoint(p))
        vertices.append(p);
    while (!cursor.done() && !cursor.at(93))
        cursor.skip();
    if (cursor.done())
        return;
    cursor.skip();
    while (cursor.at(90)) {
        int face = faces.count();
        int count = cursor.value().int32Value;
        faces.append(count);
        int read = 0;
        for (; read < count && cursor.at(90); ++read)
            faces.append(cursor.value().int32Value);
        // With 4, 7, 8 at the end of the list, read stops at 2, and the count and both indices are
        // removed again.
        if (read < count) {
            while (faces.count() > face)
                faces.removeLast();
        }
    }
}
