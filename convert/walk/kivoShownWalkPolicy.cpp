// kivoShownWalkPolicy: the decisions of the -a walk. The layer states come
// from the TABLES section as the walk starts; the XLINEs and RAYs kept
// during the walk are drawn once it has ended.
#include "convert/walk/kivoWalkPolicy.h"

#include "convert/walk/kivoConversion.h"
#include "entities/kivoEntity.h"
#include "model/kivoDrawing.h"
#include "model/kivoInsert.h"
#include "model/kivoLayer.h"

kivoShownWalkPolicy::kivoShownWalkPolicy(kivoConversion& converter) : kivoWalkPolicy(converter, true, true, true) {}

void kivoShownWalkPolicy::start(kivoDrawing& drawing)
{
    converter.textContent.setPage(kivoCodePage::ofDrawing(drawing));
    converter.readLinetypes(drawing);
    converter.readLayerStates(drawing);
    converter.referenceLayer = nullptr;
    converter.byBlockColor = 7;
    converter.shownRays.clear();
    converter.mlineStylesRead = false;
    converter.mlineStylesSection = nullptr;
}

void kivoShownWalkPolicy::finish(bool completed)
{
    if (completed)
        converter.drawShownRays();
    converter.shownRays.clear();
}

const kivoLayer* kivoShownWalkPolicy::layerOf(const kivoEntity* entity, const kivoTraversalState& state) const
{
    // An INSERT's attributes are handed over after its block, at the
    // INSERT's own level: one on layer 0 is drawn on the INSERT's layer,
    // as the block's members on layer 0 are.
    if (entity->classId() == KIVO_ATTRIB_ID && state.currentInsert && !state.expandedBlock && state.parent &&
        kivoConversion::isLayerZero(entity->layer))
        return converter.shownLayer(state.currentInsert);
    return converter.shownLayer(entity);
}

bool kivoShownWalkPolicy::hides(const kivoEntity* entity, const kivoLayer* layer) const
{
    return !converter.isShown(entity, layer);
}

bool kivoShownWalkPolicy::expands(const kivoInsert* insert, const kivoTraversalState& state,
                                  const kivoLayer* layer) const
{
    // A frozen layer hides the whole reference; one switched off only the
    // members that are drawn on it (those on layer 0).
    return insert->block && (converter.layerState(layer) & kivoConversion::LAYER_FROZEN) == 0 &&
           converter.isShown(insert, nullptr) && insert->mayExpand(state);
}

void kivoShownWalkPolicy::enterReference(const kivoEntity* reference, const kivoLayer* layer, Reference& outer)
{
    outer = Reference{converter.referenceLayer, converter.byBlockColor, converter.byBlockLinetype};
    int color = converter.shownColor(reference, layer);
    int linetype = converter.shownLinetype(reference, layer);
    converter.referenceLayer = layer;
    converter.byBlockColor = color;
    converter.byBlockLinetype = linetype;
}

void kivoShownWalkPolicy::leaveReference(const Reference& outer)
{
    converter.referenceLayer = outer.layer;
    converter.byBlockColor = outer.color;
    converter.byBlockLinetype = outer.linetype;
}

kivoColorBucket* kivoShownWalkPolicy::bucketOf(const kivoEntity* entity, const kivoLayer* layer,
                                               const kivoTraversalState&)
{
    return converter.bucketOfColor(converter.shownColor(entity, layer));
}

void kivoShownWalkPolicy::draw(const kivoEntity* entity, const kivoTraversalState& state, kivoColorBucket* bucket)
{
    if (!converter.convertDashed(entity, state, bucket) && !converter.convertShown(entity, state, bucket))
        converter.convertEntity(entity, state, bucket);
}
