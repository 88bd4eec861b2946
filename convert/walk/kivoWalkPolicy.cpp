// kivoWalkPolicy and kivoClassicWalkPolicy: the decisions of the walk that
// the classic output and -a share, and those of the classic output.
#include "convert/walk/kivoWalkPolicy.h"

#include "convert/walk/kivoConversion.h"
#include "entities/kivoEntity.h"
#include "model/kivoInsert.h"
#include "model/kivoLayer.h"

// Supplies the neutral answers of the walk: an entity stays on its own layer, nothing is hidden
// and references hand nothing on. The classic policy keeps these and adds the colour choice and
// the drawing. Its one piece of shared state is the converter's currentColor, set before each
// bucket is looked up.
kivoWalkPolicy::kivoWalkPolicy(kivoConversion& converter, bool turnsArrayOffsets, bool walksBlockReferences,
                               bool visitsEveryInsert)
    : turnsArrayOffsets(turnsArrayOffsets), walksBlockReferences(walksBlockReferences),
      visitsEveryInsert(visitsEveryInsert), converter(converter)
{
}

kivoWalkPolicy::~kivoWalkPolicy() = default;

void kivoWalkPolicy::start(kivoDrawing&) {}

void kivoWalkPolicy::finish(bool) {}

const kivoLayer* kivoWalkPolicy::layerOf(const kivoEntity* entity, const kivoTraversalState&) const
{
    return entity->layer;
}

bool kivoWalkPolicy::hides(const kivoEntity*, const kivoLayer*) const
{
    return false;
}

bool kivoWalkPolicy::expands(const kivoInsert* insert, const kivoTraversalState& state, const kivoLayer*) const
{
    // The block is tested first, so mayExpand is not asked about an INSERT without one.
    return insert->block && insert->mayExpand(state);
}

void kivoWalkPolicy::enterReference(const kivoEntity*, const kivoLayer*, Reference& outer)
{
    // Fixed values leave outer initialised, though leaveReference here ignores it.
    outer = Reference{nullptr, 7, -1};
}

void kivoWalkPolicy::leaveReference(const Reference&) {}

kivoClassicWalkPolicy::kivoClassicWalkPolicy(kivoConversion& converter)
    : kivoWalkPolicy(converter, false, false, false)
{
}

kivoColorBucket* kivoClassicWalkPolicy::bucketOf(const kivoEntity* entity, const kivoLayer*,
                                                 const kivoTraversalState& state)
{
    // what BYBLOCK means here: the innermost INSERT's colour, as it stands
    const kivoInsert* insert = state.currentInsert;
    // An INSERT of colour 256 on a layer of colour 3 gives 3; one of colour 5 gives 5, or 3 with
    // useLayerColor. Colour 0 stays 0, with no search through outer INSERTs.
    if (!insert)
        converter.currentColor = 7;
    else if (converter.useLayerColor || insert->colorNumber == 256)
        converter.currentColor = insert->layer->colorNumber;
    else
        converter.currentColor = insert->colorNumber;
    // As currentColor is worked out anew for each entity, nothing needs restoring when a block
    // ends.
    return converter.bucketFor(entity);
}

void kivoClassicWalkPolicy::draw(const kivoEntity* entity, const kivoTraversalState& state, kivoColorBucket* bucket)
{
    converter.convertEntity(entity, state, bucket);
}
