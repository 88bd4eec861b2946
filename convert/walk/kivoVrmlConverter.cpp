// kivoVrmlConverter: the library's converter, which hands its settings to
// its kivoConversion as each conversion starts.
#include "convert/walk/kivoVrmlConverter.h"

#include "convert/walk/kivoConversion.h"

// Forwards each call to the one kivoConversion owned here, which keeps the scene and the work
// budget between calls. The settings are plain public fields that a caller may change at any time;
// convert and beginConversion copy them across as they start. A conversion in steps calls
// beginConversion, then convertEntity or convertSectionEntities, then endConversion, with writing
// last. Budget limits skip that copy and go straight to the conversion's budget.
kivoVrmlConverter::kivoVrmlConverter() : conversion(new kivoConversion())
{
    // Defaults are read from the new conversion, so an untouched setting goes back unchanged in
    // passSettings.
    maxError = conversion->maxError;
    maxErrorGiven = conversion->maxErrorGiven;
    numSubdivisions = conversion->numSubdivisions;
    fillMode = conversion->fillMode;
    useLayerColor = conversion->useLayerColor;
    drawShown = conversion->drawShown;
    threads = 1;
}

kivoVrmlConverter::~kivoVrmlConverter()
{
    delete conversion;
}

void kivoVrmlConverter::readHeaderSettings(const kivoDrawing& drawing)
{
    // The field goes in first so that a header without the variable leaves the caller's value, not
    // one from an earlier run. The result must come back out, or passSettings would overwrite it
    // with the old field.
    conversion->fillMode = fillMode;
    conversion->readHeaderSettings(drawing);
    fillMode = conversion->fillMode;
}

bool kivoVrmlConverter::convert(kivoDrawing& drawing)
{
    passSettings();
    return conversion->convert(drawing);
}

void kivoVrmlConverter::beginConversion(kivoDrawing& drawing, const kivoVec3d& origin)
{
    passSettings();
    // A given origin counts only with drawShown; otherwise a default kivoVec3d replaces it.
    conversion->beginConversion(drawing, drawShown ? origin : kivoVec3d());
}

bool kivoVrmlConverter::convertEntity(kivoEntity* entity)
{
    return conversion->convertTopEntity(entity);
}

bool kivoVrmlConverter::convertSectionEntities(kivoDrawing& drawing)
{
    return conversion->convertSectionEntities(drawing);
}

bool kivoVrmlConverter::stylesHoldFor(const kivoDrawing& drawing) const
{
    return conversion->stylesHoldFor(drawing);
}

bool kivoVrmlConverter::endConversion()
{
    return conversion->endConversion();
}

void kivoVrmlConverter::passSettings()
{
    // The copy runs one way. A new setting needs a line here and in the constructor; threads has
    // none because the write calls take it as an argument.
    conversion->maxError = maxError;
    conversion->maxErrorGiven = maxErrorGiven;
    conversion->numSubdivisions = numSubdivisions;
    conversion->fillMode = fillMode;
    conversion->useLayerColor = useLayerColor;
    conversion->drawShown = drawShown;
}

bool kivoVrmlConverter::writeVrml(FILE* stream, bool vrml1, bool flatten2d)
{
    return conversion->writeVrml(stream, vrml1, flatten2d, threads);
}

bool kivoVrmlConverter::writeGltf(FILE* stream, bool binary, bool flatten2d, const char* sourceName)
{
    return conversion->writeGltf(stream, binary, flatten2d, sourceName);
}

bool kivoVrmlConverter::writeX3d(FILE* stream, bool flatten2d)
{
    return conversion->writeX3d(stream, flatten2d, threads);
}

void kivoVrmlConverter::setInputSize(long long bytes)
{
    conversion->budget.setInputSize(bytes);
}

void kivoVrmlConverter::setGeometryLimit(long long bytes)
{
    conversion->budget.setGeometryLimit(bytes);
}

void kivoVrmlConverter::setExpansionLimit(long long visits)
{
    conversion->budget.setExpansionLimit(visits);
}

long long kivoVrmlConverter::geometryLimit() const
{
    return conversion->budget.geometryLimit();
}

long long kivoVrmlConverter::expansionLimit() const
{
    return conversion->budget.expansionLimit();
}

long long kivoVrmlConverter::expansionUsed() const
{
    return conversion->budget.expansionUsed();
}

long long kivoVrmlConverter::geometryUsed() const
{
    return conversion->budget.geometryUsed();
}
