// kivoReadingConversion: the entities of ENTITIES converted one by one as the
// reader hands them over. What the conversion of an entity looks up (the
// header settings, layers, blocks, under -a the MLINE styles and the local
// origin) must be known before it; the checks here keep what must wait and
// find the drawings that break that order, and the run reads those again.
#include "app/kivoReadingConversion.h"

#include "app/kivoCommandLine.h"
#include "app/kivoConversionSetup.h"
#include "base/kivoDiagnostics.h"
#include "convert/walk/kivoVrmlConverter.h"
#include "entities/kivoAcadTable.h"
#include "entities/kivoDimension.h"
#include "entities/kivoEntity.h"
#include "io/kivoReader.h"
#include "model/kivoBlock.h"
#include "model/kivoBlocksSection.h"
#include "model/kivoDrawing.h"
#include "model/kivoEntitiesSection.h"
#include "model/kivoInsert.h"
#include "model/kivoSection.h"

namespace {

// Whether the -a conversion of entity, an entity of ENTITIES, looks up
// what the drawing holds only later: the MLINE styles of an OBJECTS
// section not read yet, the block named by a DIMENSION or an ACAD_TABLE
// that is not read yet.
bool waitsForLaterParts(const kivoEntity* entity, const kivoDrawing& drawing)
{
    const char* blockName = nullptr;
    if (entity->classId() == KIVO_MLINE_ID)
        return !drawing.findSection("OBJECTS");
    if (entity->classId() == KIVO_ACAD_TABLE_ID)
        blockName = static_cast<const kivoAcadTable*>(entity)->blockName();
    else if (entity->isKindOf(KIVO_DIMENSION_ID))
        blockName = static_cast<const kivoDimension*>(entity)->blockName();
    return blockName && !drawing.findBlock(blockName);
}

// Whether a section of this kind holds what the conversion of ENTITIES
// looks up, or is ENTITIES itself.
bool shapesTheConversion(const kivoSection* section)
{
    int id = section->classId();
    return id == KIVO_HEADER_SECTION_ID || id == KIVO_TABLES_SECTION_ID || id == KIVO_BLOCKS_SECTION_ID ||
           id == KIVO_ENTITIES_SECTION_ID;
}

} // namespace

kivoReadingConversion::kivoReadingConversion(const kivoCommandLine& runSettings, kivoDrawing& readDrawing,
                                             kivoVrmlConverter& runConverter, long long fileSize,
                                             const kivoVec3d& sceneOrigin)
    : settings(runSettings), drawing(readDrawing), converter(runConverter), inputSize(fileSize),
      origin(sceneOrigin), started(false), converted(false), keeping(false), broken(false), lastPolyline(nullptr)
{
}

kivoReadingConversion::~kivoReadingConversion()
{
    if (lastPolyline)
        destroyEntity(lastPolyline, drawing.arena());
}

void kivoReadingConversion::start()
{
    started = true;
    setUpConverter(settings, drawing, inputSize, converter);
    // the INSERTs inside blocks bound now, for the entities that expand
    // them; an INSERT whose block is missing stays unbound, and the read's
    // own binding at its end retries it and says so in its place
    if (kivoSection* blocks = drawing.findSection("BLOCKS")) {
        kivoDiagnostics::holdMessages(DROPPED_MESSAGES);
        static_cast<kivoBlocksSection*>(blocks)->resolveReferences(&drawing);
        kivoDiagnostics::holdMessages(READ_MESSAGES);
    }
    converter.beginConversion(drawing, origin);
}

bool kivoReadingConversion::take(kivoEntity* entity)
{
    if (broken)
        return false;
    if (kivoBlock::isOrHoldsBlock(entity)) {
        // a block registered now may replace one that a converted entity
        // was drawn with, also once the entities after one are kept
        if (converted)
            broken = true;
        keeping = true;
        return false;
    }
    if (keeping)
        return false;
    if (!started)
        start();
    if (entity->classId() == KIVO_INSERT_ID) {
        const kivoInsert* insert = static_cast<const kivoInsert*>(entity);
        if (insert->blockName && !drawing.findBlock(insert->blockName)) {
            // its block may come later: bound and converted after the read
            keeping = true;
            return false;
        }
    }
    if (settings.drawShown) {
        if (waitsForLaterParts(entity, drawing)) {
            keeping = true;
            return false;
        }
        // the local origin is that of every entity: its points are taken
        // before it goes
        firstPoints.add(entity);
    }
    entity->resolveReferences(&drawing);
    kivoDiagnostics::holdMessages(CONVERSION_MESSAGES);
    converter.convertEntity(entity);
    kivoDiagnostics::holdMessages(READ_MESSAGES);
    converted = true;
    if (entity->classId() == KIVO_POLYLINE_ID) {
        // the conversion draws a lone VERTEX in the colour of the last POLYLINE
        if (lastPolyline)
            release(lastPolyline, drawing.arena());
        lastPolyline = entity;
    } else {
        release(entity, drawing.arena());
    }
    return true;
}

int kivoReadingConversion::readThreads() const
{
    return threadsOf(settings);
}

bool kivoReadingConversion::holdsFor(const kivoReader& reader, kivoVec3d& drawingOrigin) const
{
    drawingOrigin = origin;
    if (!started || !converted)
        return true;
    if (broken || reader.bytesTaken() != inputSize || !converter.stylesHoldFor(drawing))
        return false;
    bool afterEntities = false;
    for (int i = 0; i < drawing.sectionCount(); ++i) {
        const kivoSection* section = drawing.sectionAt(i);
        if (afterEntities && shapesTheConversion(section))
            return false;
        if (section->classId() == KIVO_ENTITIES_SECTION_ID)
            afterEntities = true;
    }
    if (settings.drawShown) {
        // the entities were drawn around origin: right when those converted
        // and those kept give the drawing that local origin
        kivoLocalOrigin::FirstPointBox whole = firstPoints;
        if (kivoSection* section = drawing.findSection("ENTITIES")) {
            kivoEntitiesSection* entities = static_cast<kivoEntitiesSection*>(section);
            for (int i = 0; i < entities->entityCount(); ++i)
                whole.add(entities->entityAt(i));
        }
        drawingOrigin = whole.origin();
        return drawingOrigin == origin;
    }
    return true;
}

bool kivoReadingConversion::finish(long long readSize)
{
    if (!started || !converted) {
        // nothing drawn yet: the drawing as read is converted whole
        setUpConverter(settings, drawing, readSize, converter);
        return converter.convert(drawing);
    }
    converter.convertSectionEntities(drawing);
    return converter.endConversion();
}
