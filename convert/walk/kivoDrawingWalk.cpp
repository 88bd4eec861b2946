// The converter's walk over the drawing, one for the classic output and -a:
// the drawing's traversal hands over the entities of the ENTITIES section
// with INSERTs unexpanded, and the walk expands each reference itself
// (kivoInsert::expand, guarded by kivoTraversalState::mayEnter), so that
// what the policy passes on to a block's entities is known at each level.
// Each entity the policy does not leave out gets its colour's bucket and is
// drawn there; each visit is charged to the budget.
#include "convert/scene/kivoColorBucket.h"
#include "convert/walk/kivoConversion.h"
#include "convert/walk/kivoLocalOrigin.h"
#include "convert/walk/kivoWalkPolicy.h"
#include "entities/kivoAcadTable.h"
#include "entities/kivoDimension.h"
#include "entities/kivoEntity.h"
#include "model/kivoBlock.h"
#include "model/kivoDrawing.h"
#include "model/kivoInsert.h"

void kivoConversion::startWalk(kivoDrawing& drawing)
{
    // the policy is chosen once, for the whole walk
    policy = drawShown ? shownPolicy : classicPolicy;
    walkedDrawing = &drawing;
    policy->start(drawing);
    // a drawing far from 0 is drawn around its local origin: each entity of
    // ENTITIES as a copy moved by the origin's opposite
    walkPlaced = scene.origin[0] != 0 || scene.origin[1] != 0 || scene.origin[2] != 0;
    topState = kivoTraversalState(false, false);
    walkGoing = true;
}

bool kivoConversion::walkTopEntity(kivoEntity* entity)
{
    return entity->traverse(topState, walkPlaced ? placedEntityCallback : entityCallback, this);
}

void kivoConversion::endWalk(bool completed)
{
    policy->finish(completed);
    walkedDrawing = nullptr;
    policy = classicPolicy;
}

bool kivoConversion::walkEntity(const kivoTraversalState& state, kivoEntity* entity)
{
    int id = entity->classId();
    if (id == KIVO_POLYLINE_ID)
        currentPolyline = entity;
    const kivoLayer* layer = policy->layerOf(entity, state);
    if (id == KIVO_INSERT_ID) {
        kivoInsert* insert = static_cast<kivoInsert*>(entity);
        bool expanded = policy->expands(insert, state, layer);
        if (expanded && !walkReference(state, insert, layer))
            return false;
        if (policy->visitsEveryInsert)
            return chargeEntity(nullptr, 0);
        if (expanded)
            return true;
    } else if (id != KIVO_BLOCK_ID && policy->hides(entity, layer)) {
        // a BLOCK handed over by its own walk is always accepted: refusing
        // it would leave its entities out
        return chargeEntity(nullptr, 0);
    } else if (policy->walksBlockReferences && (id == KIVO_ACAD_TABLE_ID || entity->isKindOf(KIVO_DIMENSION_ID))) {
        // the kinds whose geometry is a block of their own
        return walkBlockReference(state, entity, layer, id == KIVO_ACAD_TABLE_ID) && chargeEntity(nullptr, 0);
    }

    kivoColorBucket* bucket = policy->bucketOf(entity, layer, state);
    bucket->setFilled(true);
    long long before = bucket->collectedCount();
    policy->draw(entity, state, bucket);
    return chargeEntity(bucket, before);
}

bool kivoConversion::entityCallback(const kivoTraversalState& state, kivoEntity* entity, void* userData)
{
    kivoConversion* converter = static_cast<kivoConversion*>(userData);
    // a BLOCK refused by the callback still hands over its ENDBLK, so the
    // refusal must hold for every later entity to end the walk
    if (converter->budget.exceeded())
        return false;
    return converter->walkEntity(state, entity);
}

bool kivoConversion::placedEntityCallback(const kivoTraversalState& state, kivoEntity* entity, void* userData)
{
    kivoConversion* converter = static_cast<kivoConversion*>(userData);
    if (converter->budget.exceeded())
        return false;
    const kivoVec3d offset(-converter->scene.origin[0], -converter->scene.origin[1], -converter->scene.origin[2]);
    if (entity->isKindOf(KIVO_DIMENSION_ID)) {
        // its points are those of its block: walkBlockReference moves them
        converter->shiftsDimension = true;
        converter->blockShift = offset;
        bool going = converter->walkEntity(state, entity);
        converter->shiftsDimension = false;
        return going;
    }
    return converter->walkMoved(state, entity, offset);
}

bool kivoConversion::shiftedEntityCallback(const kivoTraversalState& state, kivoEntity* entity, void* userData)
{
    kivoConversion* converter = static_cast<kivoConversion*>(userData);
    if (converter->budget.exceeded())
        return false;
    return converter->walkMoved(state, entity, converter->blockShift);
}

bool kivoConversion::walkMoved(const kivoTraversalState& state, kivoEntity* entity, const kivoVec3d& offset)
{
    kivoDrawing* drawing = walkedDrawing;
    kivoEntity* copy = entity->clone(drawing);
    if (copy) {
        copy->resolveReferences(drawing);
        if (kivoLocalOrigin::move(copy, offset)) {
            bool going = walkEntity(state, copy);
            destroyEntity(copy, drawing->arena());
            return going;
        }
        destroyEntity(copy, drawing->arena());
    }
    // a kind that cannot be moved: its float geometry moved by the offset
    kivoTraversalState moved = state;
    moved.matrix.setTranslation(kivoVec3(kivoToFloat(offset.x), kivoToFloat(offset.y), kivoToFloat(offset.z)));
    return walkEntity(moved, entity);
}

bool kivoConversion::walkReference(const kivoTraversalState& state, kivoInsert* insert, const kivoLayer* layer)
{
    kivoWalkPolicy::Reference outer;
    policy->enterReference(insert, layer, outer);
    bool going = insert->expand(state, policy->turnsArrayOffsets, entityCallback, this) && !budget.exceeded();
    policy->leaveReference(outer);
    return going;
}

bool kivoConversion::walkBlockReference(const kivoTraversalState& state, const kivoEntity* entity,
                                           const kivoLayer* layer, bool isTable)
{
    const char* name = isTable ? static_cast<const kivoAcadTable*>(entity)->blockName()
                               : static_cast<const kivoDimension*>(entity)->blockName();
    if (!walkedDrawing || !name)
        return true;
    kivoBlock* block = walkedDrawing->findBlock(name);
    // a block among whose own entities the reference sits is not drawn again
    if (!block || !state.mayEnter(block, name))
        return true;
    if (shiftsDimension && !isTable) {
        // a dimension's placement is a translation: its block's world points
        // are moved in double, with it, to the local origin
        shiftsDimension = false;
        blockShift = kivoLocalOrigin::dimensionShift(entity, block->basePoint, blockShift);
        return walkBlockAt(state, entity, layer, block, state.matrix, -1, shiftedEntityCallback);
    }
    kivoMatrix4 m;
    blockReferenceMatrix(entity, block, state.matrix, isTable, m);
    return walkBlockAt(state, entity, layer, block, m, -1);
}

bool kivoConversion::walkBlockAt(const kivoTraversalState& state, const kivoEntity* entity, const kivoLayer* layer,
                                 kivoBlock* block, const kivoMatrix4& m, int byBlock, traversalCallback callback)
{
    kivoWalkPolicy::Reference outer;
    policy->enterReference(entity, layer, outer);
    if (byBlock > 0)
        byBlockColor = byBlock;
    kivoTraversalState local = state.nested(nullptr, block, m);
    bool going = block->traverse(local, callback, this) && !budget.exceeded();
    policy->leaveReference(outer);
    return going;
}
