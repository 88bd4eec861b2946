// The -a conversion of the entities that carry their geometry in an
// anonymous block: DIMENSION (every type, ARC_DIMENSION and the radial ones
// included) and ACAD_TABLE. Their block, named by group 2, is drawn as the
// contents of the entity, as an INSERT's block is: its members on layer 0 on
// the entity's layer, BYBLOCK in the entity's colour.
#include "convert/walk/kivoVrmlConverter.h"

#include <cmath>

#include "base/kivoDiagnostics.h"
#include "base/kivoMath.h"
#include "convert/geometry/kivoStoredPoint.h"
#include "entities/kivoEntity.h"
#include "entities/kivoExtrusionEntity.h"
#include "io/kivoValue.h"
#include "model/kivoBlock.h"
#include "model/kivoDrawing.h"

bool kivoVrmlConverter::convertShownBlockReference(const kivoEntity* entity, const kivoTraversalState& state,
                                                   bool isTable)
{
    kivoValue name;
    if (!shownDrawing || !entity->findRecord(2, name, 0) || !name.stringValue)
        return true;
    kivoBlock* block = shownDrawing->findBlock(name.stringValue);
    if (!block)
        return true;
    // a block among whose own entities the reference sits is not drawn again
    for (const kivoTraversalState* s = &state; s; s = s->parent) {
        if (s->expandedBlock == block) {
            kivoDiagnostics::print("BLOCK %s inserts itself; reference not expanded\n", name.stringValue);
            return true;
        }
    }
    if (state.depth >= kivoTraversalState::MAX_DEPTH) {
        kivoDiagnostics::print("BLOCK %s nested too deep; reference not expanded\n", name.stringValue);
        return true;
    }

    // The block's points are world points moved by the entity's placement:
    // a dimension by its clone offset (12, in object coordinates), a table
    // to its insertion point (10) and turned to its horizontal direction (11).
    kivoVec3 extrusion(0, 0, 1), offset(0, 0, 0);
    kivoStoredPoint(entity, 210, extrusion);
    kivoMatrix4 axis;
    bool extruded = extrusion != kivoVec3(0, 0, 1);
    if (extruded)
        arbitraryAxis(extrusion, axis);
    kivoMatrix4 m = state.matrix;
    if (isTable) {
        kivoVec3 direction(1, 0, 0);
        kivoStoredPoint(entity, 10, offset);
        kivoStoredPoint(entity, 11, direction);
        if (extruded)
            m.multRight(axis);
        kivoMatrix4 place;
        double degrees =
            std::atan2(static_cast<double>(direction.y), static_cast<double>(direction.x)) * 180 / kivoMath::PI;
        place.setTransform(offset, kivoVec3(1, 1, 1), kivoVec3(0, 0, static_cast<float>(degrees)));
        m.multRight(place);
    } else if (kivoStoredPoint(entity, 12, offset)) {
        kivoVec3 moved = offset;
        if (extruded)
            axis.transformPoint(offset, moved);
        kivoMatrix4 shift;
        shift.setTranslation(moved);
        m.multRight(shift);
    }
    kivoMatrix4 base;
    base.setTranslation(kivoVec3(-block->basePoint.x, -block->basePoint.y, -block->basePoint.z));
    m.multRight(base);

    const kivoLayer* layer = shownLayer(entity);
    return convertShownBlock(state, nullptr, block, m, layer, shownColor(entity, layer));
}
