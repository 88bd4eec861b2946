// The -a conversion: the drawing as the CAD program that made it shows it.
// Every entity of an -a run comes through convertShownEntity, and every kind
// that -a draws differently from the classic output, or that the classic
// output leaves out, is dispatched from convertShown to a routine of its own
// (in a file of its own), so that the classic routines stay as they are.
#include "convert/kivoVrmlConverter.h"

#include "convert/kivoColorBucket.h"
#include "entities/kivoEntity.h"
#include "model/kivoInsert.h"
#include "model/kivoLayer.h"

bool kivoVrmlConverter::convertShownEntity(const kivoTraversalState& state, kivoEntity* entity)
{
    if (entity->classId() == 17)
        currentPolyline = entity;

    // what BYBLOCK means here: the innermost INSERT's colour, as it stands
    const kivoInsert* insert = state.currentInsert;
    if (!insert)
        currentColor = 7;
    else if (useLayerColor || insert->colorNumber == 256)
        currentColor = insert->layer->colorNumber;
    else
        currentColor = insert->colorNumber;

    kivoColorBucket* bucket = bucketFor(entity);
    bucket->setFilled(true);
    long long before = bucket->collectedCount();
    if (!convertShown(entity, state, bucket))
        convertEntity(entity, state, bucket);
    return chargeEntity(bucket, before);
}

bool kivoVrmlConverter::convertShown(const kivoEntity* entity, const kivoTraversalState& state,
                                     kivoColorBucket* bucket)
{
    (void)state;
    (void)bucket;
    switch (entity->classId()) {
    default: return false;
    }
}
