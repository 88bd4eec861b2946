// kivoHelix (HELIX): a spiral that CAD keeps as the SPLINE it displays,
// followed by the axis, radius and turns it was made from (AcDbHelix). All
// its groups stay stored records, written back as read; the spline part
// can be handed to a kivoSpline, which reads it as a SPLINE's.
#ifndef KIVO_HELIX_H
#define KIVO_HELIX_H

#include "entities/kivoEntity.h"
#include "entities/kivoGroupMap.h"

class kivoSpline;

class kivoHelix : public kivoRecordMapped<kivoHelix> {
public:
    int classId() const override { return KIVO_HELIX_ID; }
    const char* entityName() const override { return "HELIX"; }

    // Offers spline, which must be empty and on the heap, every stored
    // group before the helix's own (100/"AcDbHelix"): the knots, weights,
    // control and fit points and their counts, as a SPLINE read them.
    void fillSpline(kivoSpline& spline) const;
};

#endif
