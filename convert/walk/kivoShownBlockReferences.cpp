// The placement of the anonymous block of a DIMENSION (every type,
// ARC_DIMENSION and the radial ones included) or an ACAD_TABLE, which the
// -a walk draws as the contents of the entity, as an INSERT's block is: its
// members on layer 0 on the entity's layer, BYBLOCK in the entity's colour.
#include <cmath>

#include "base/kivoMath.h"
#include "convert/walk/kivoConversion.h"
#include "entities/kivoAcadTable.h"
#include "entities/kivoDimension.h"
#include "entities/kivoExtrusionEntity.h"
#include "model/kivoBlock.h"

void kivoConversion::blockReferenceMatrix(const kivoEntity* entity, const kivoBlock* block,
                                             const kivoMatrix4& parent, bool isTable, kivoMatrix4& m)
{
    // The block's points are world points moved by the entity's placement:
    // a dimension by its clone offset (in object coordinates), a table to
    // its insertion point and turned to its horizontal direction.
    const kivoAcadTable* table = isTable ? static_cast<const kivoAcadTable*>(entity) : nullptr;
    const kivoDimension* dimension = isTable ? nullptr : static_cast<const kivoDimension*>(entity);
    kivoVec3 extrusion = table ? table->extrusionDirection() : dimension->extrusionDirection();
    kivoVec3 offset(0, 0, 0);
    kivoMatrix4 axis;
    bool extruded = extrusion != kivoVec3(0, 0, 1);
    if (extruded)
        arbitraryAxis(extrusion, axis);
    m = parent;
    if (table) {
        offset = table->insertionPoint();
        kivoVec3 direction = table->horizontalDirection();
        if (extruded)
            m.multRight(axis);
        kivoMatrix4 place;
        double degrees =
            std::atan2(static_cast<double>(direction.y), static_cast<double>(direction.x)) * 180 / kivoMath::PI;
        place.setTransform(offset, kivoVec3(1, 1, 1), kivoVec3(0, 0, static_cast<float>(degrees)));
        m.multRight(place);
    } else if (dimension->cloneOffset(offset)) {
        kivoVec3 moved = offset;
        if (extruded)
            axis.transformPoint(offset, moved);
        kivoMatrix4 shift;
        shift.setTranslation(moved);
        m.multRight(shift);
    }
    kivoMatrix4 base;
    const kivoVec3 basePoint = block->basePoint.toFloat();
    base.setTranslation(kivoVec3(-basePoint.x, -basePoint.y, -basePoint.z));
    m.multRight(base);
}
