// kivoHelix: the spline part handed to a kivoSpline.
#include "entities/kivoHelix.h"

#include <cstring>

#include "entities/kivoSpline.h"
#include "io/kivoRecordCursor.h"

void kivoHelix::fillSpline(kivoSpline& spline) const
{
    for (kivoRecordCursor cursor(*this); !cursor.done();) {
        int code = cursor.code();
        bool marker = code == 100;
        kivoValue value = cursor.value();
        // The helix's own groups reuse codes such as 10 and 40, which the spline would take as
        // more control points and knots.
        if (marker && value.stringValue && std::strcmp(value.stringValue, "AcDbHelix") == 0)
            break;
        // Other subclass markers are dropped without ending the loop.
        if (!marker)
            spline.takeRecord(code, value, nullptr);
    }
}
