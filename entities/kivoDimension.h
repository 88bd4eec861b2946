// kivoDimension (DIMENSION), kivoArcDimension (ARC_DIMENSION) and
// kivoLargeRadialDimension (LARGE_RADIAL_DIMENSION): a measurement whose
// lines, arrows and text CAD draws into an anonymous block, named by group
// 2, placed at the dimension's clone offset. Their groups differ by
// dimension type and writer, and stay stored records, written back as read.
#ifndef KIVO_DIMENSION_H
#define KIVO_DIMENSION_H

#include "base/kivoVec3.h"
#include "entities/kivoEntity.h"
#include "entities/kivoGroupMap.h"

class kivoDimension : public kivoRecordMapped<kivoDimension> {
public:
    int classId() const override { return KIVO_DIMENSION_ID; }
    // True for KIVO_DIMENSION_ID and what kivoEntity answers.
    bool isKindOf(int id) const override { return id == KIVO_DIMENSION_ID || kivoEntity::isKindOf(id); }
    const char* entityName() const override { return "DIMENSION"; }

    // The name of the block that holds the drawn dimension (the first group
    // 2); null without one.
    const char* blockName() const;
    // The clone offset (12, 22, 32: where the block is moved to, in object
    // coordinates) into offset; false, offset unchanged, without one.
    bool cloneOffset(kivoVec3& offset) const;
    // The extrusion direction (210, 220, 230); (0, 0, 1) without one.
    kivoVec3 extrusionDirection() const;
};

class kivoArcDimension : public kivoDimension {
public:
    int classId() const override { return KIVO_ARC_DIMENSION_ID; }
    const char* entityName() const override { return "ARC_DIMENSION"; }
    // A new ARC_DIMENSION in the target drawing with the same records,
    // layer, flags and colour; null on failure or without a drawing.
    kivoEntity* clone(kivoDrawing* targetDrawing) const override;
};

// A radius dimension of a large arc whose centre lies off the drawing: the
// dimension line is jogged towards an override centre. CAD draws it into an
// anonymous block as any other dimension.
class kivoLargeRadialDimension : public kivoDimension {
public:
    int classId() const override { return KIVO_LARGE_RADIAL_DIMENSION_ID; }
    const char* entityName() const override { return "LARGE_RADIAL_DIMENSION"; }
    // A new LARGE_RADIAL_DIMENSION in the target drawing with the same
    // records, layer, flags and colour; null on failure or without a drawing.
    kivoEntity* clone(kivoDrawing* targetDrawing) const override;
};

// The first stored group 2 of entity (the block name of a DIMENSION or an
// ACAD_TABLE); null without one.
const char* storedBlockName(const kivoEntity& entity);

#endif
