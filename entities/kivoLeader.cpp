// kivoLeader: the vertices read from the stored records.
#include "entities/kivoLeader.h"

#include "io/kivoRecordCursor.h"

void kivoLeader::vertices(kivoList<kivoVec3>& out) const
{
    kivoRecordCursor cursor(*this);
    while (!cursor.done()) {
        kivoVec3 p;
        if (cursor.at(10) && cursor.takePoint(p))
            out.append(p);
        else
            cursor.skip();
    }
}
