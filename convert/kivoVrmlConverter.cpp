// kivoVrmlConverter: the walk over the drawing, colour resolution, dispatch
// to the conversion routine of each kind, and the VRML file.
#include "convert/kivoVrmlConverter.h"

#include "convert/kivoColorBucket.h"
#include "entities/kivoEntity.h"
#include "model/kivoDrawing.h"

// Sets the converter's defaults and manages the lifetime of its colour buckets, which it owns
// through an array of pointers. The settings chosen here hold until something assigns them.
kivoVrmlConverter::kivoVrmlConverter()
    : maxError(0.1f), currentColor(7), currentPolyline(nullptr), numSubdivisions(-1), fillMode(true),
      useLayerColor(false)
{
    // The loop variable is a reference to the pointer, so the array slots themselves become null;
    // the destructor deletes every slot and relies on this.
    for (kivoColorBucket*& bucket : buckets)
        bucket = nullptr;
}

kivoVrmlConverter::~kivoVrmlConverter()
{
    // Deleting a null pointer does nothing, so slots without a bucket need no test.
    for (kivoColorBucket*& bucket : buckets)
        delete bucket;
}

void kivoVrmlConverter::readHeaderSettings(const kivoDrawing& drawing)
{
    (void)drawing;
}

bool kivoVrmlConverter::convert(kivoDrawing& drawing)
{
    (void)drawing;
    return false;
}

bool kivoVrmlConverter::writeVrml(FILE* stream, bool vrml1, bool flatten2d)
{
    (void)stream; (void)vrml1; (void)flatten2d;
    return false;
}

bool kivoVrmlConverter::entityCallback(const kivoTraversalState& state, kivoEntity* entity, void* userData)
{
    (void)state; (void)entity; (void)userData;
    return true;
}

kivoColorBucket* kivoVrmlConverter::bucketFor(const kivoEntity* entity)
{
    (void)entity;
    return nullptr;
}
