// The -a conversion: the drawing as the CAD program that made it shows it.
// The walk expands INSERTs itself, so that what a reference passes on to its
// block's entities (whether they are shown, what layer 0 and BYBLOCK mean)
// is known at each level, and every kind that -a draws differently from the
// classic output, or that the classic output leaves out, is dispatched from
// convertShown to a routine of its own, so that the classic routines stay as
// they are.
#include "convert/walk/kivoVrmlConverter.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "base/kivoMath.h"
#include "convert/scene/kivoColorBucket.h"
#include "entities/kivoCircle.h"
#include "entities/kivoEntity.h"
#include "entities/kivoExtrusionEntity.h"
#include "entities/kivoLWPolyline.h"
#include "entities/kivoPolyline.h"
#include "entities/kivoSpline.h"
#include "io/kivoValue.h"
#include "model/kivoBlock.h"
#include "model/kivoDrawing.h"
#include "model/kivoInsert.h"
#include "model/kivoLayer.h"
#include "model/kivoTable.h"
#include "model/kivoTableEntry.h"
#include "model/kivoTablesSection.h"

namespace {

// Layer "0", whose members of a block are drawn on the layer of the
// reference that places the block (an entity without group 8 is on it too).
bool isLayerZero(const kivoLayer* layer)
{
    return layer == kivoDrawing::defaultLayer() || (layer->name[0] == '0' && layer->name[1] == '\0');
}

// The state bits of every LAYER entry of the TABLES section, by layer number.
void readLayerStates(const kivoDrawing& drawing, kivoList<unsigned char>& states)
{
    states.clear();
    for (int i = 0; i <= drawing.layerCount(); ++i)
        states.append(0);
    const kivoSection* section = drawing.findSection("TABLES");
    if (!section || section->classId() != KIVO_TABLES_SECTION_ID)
        return;
    const kivoTablesSection* tables = static_cast<const kivoTablesSection*>(section);
    for (int t = 0; t < tables->tables.count(); ++t) {
        const kivoTable* table = tables->tables[t];
        for (int e = 0; e < table->entries.count(); ++e) {
            const kivoTableEntry* entry = table->entries[e];
            if (entry->classId() != KIVO_LAYER_TABLE_ID)
                continue;
            const kivoLayerTable* layerEntry = static_cast<const kivoLayerTable*>(entry);
            const kivoLayer* layer = layerEntry->layer;
            if (!layer || layer->layerNumber <= 0 || layer->layerNumber >= states.count())
                continue;
            unsigned char bits = 0;
            kivoValue flags;
            if (layerEntry->findRecord(70, flags, 0) && (flags.int16Value & 1) != 0)
                bits |= kivoVrmlConverter::LAYER_FROZEN;
            if (layerEntry->colorNumber < 0)
                bits |= kivoVrmlConverter::LAYER_OFF;
            states.at(layer->layerNumber) = bits;
        }
    }
    // entities without group 8 are on layer "0" as the table declares it
    const kivoLayer* zero = drawing.findLayer("0");
    if (zero && zero->layerNumber > 0 && zero->layerNumber < states.count())
        states.at(0) = states[zero->layerNumber];
}

} // namespace

bool kivoVrmlConverter::convertShownDrawing(kivoDrawing& drawing)
{
    readLayerStates(drawing, layerStates);
    shownDrawing = &drawing;
    referenceLayer = nullptr;
    byBlockColor = 7;
    shownRays.clear();
    bool going = drawing.traverseEntities(shownEntityCallback, this, false, false, false);
    shownDrawing = nullptr;
    if (going && !budget.exceeded())
        drawShownRays();
    shownRays.clear();
    return going;
}

bool kivoVrmlConverter::shownEntityCallback(const kivoTraversalState& state, kivoEntity* entity, void* userData)
{
    kivoVrmlConverter* converter = static_cast<kivoVrmlConverter*>(userData);
    // as in the classic walk, a refusal must hold for every later entity
    if (converter->budget.exceeded())
        return false;
    return converter->convertShownEntity(state, entity);
}

bool kivoVrmlConverter::convertShownEntity(const kivoTraversalState& state, kivoEntity* entity)
{
    int id = entity->classId();
    if (id == KIVO_POLYLINE_ID)
        currentPolyline = entity;
    if (id == KIVO_INSERT_ID)
        return convertShownInsert(state, static_cast<kivoInsert*>(entity)) && chargeEntity(nullptr, 0);
    const kivoLayer* layer = shownLayer(entity);
    // A BLOCK handed over by its own walk is always accepted: refusing it
    // would leave its entities out.
    if (id != KIVO_BLOCK_ID && !isShown(entity, layer))
        return chargeEntity(nullptr, 0);
    if (id == KIVO_UNKNOWN_ENTITY_ID) {
        // the kinds whose geometry is a block of their own
        const char* name = entity->entityName();
        bool dimension = std::strcmp(name, "DIMENSION") == 0 || std::strcmp(name, "ARC_DIMENSION") == 0;
        if (dimension || std::strcmp(name, "ACAD_TABLE") == 0)
            return convertShownBlockReference(entity, state, !dimension) && chargeEntity(nullptr, 0);
    }

    kivoColorBucket* bucket = bucketOfColor(shownColor(entity, layer));
    bucket->setFilled(true);
    long long before = bucket->collectedCount();
    if (!convertShown(entity, state, bucket))
        convertEntity(entity, state, bucket);
    return chargeEntity(bucket, before);
}

bool kivoVrmlConverter::convertShown(const kivoEntity* entity, const kivoTraversalState& state,
                                     kivoColorBucket* bucket)
{
    if (convertText(entity, state, bucket))
        return true;
    switch (entity->classId()) {
    case KIVO_UNKNOWN_ENTITY_ID: // kinds the library keeps as records
        if (std::strcmp(entity->entityName(), "HATCH") == 0) {
            convertHatch(entity, state, bucket);
            return true;
        }
        if (std::strcmp(entity->entityName(), "LEADER") == 0) {
            convertShownLeader(entity, state, bucket);
            return true;
        }
        if (std::strcmp(entity->entityName(), "XLINE") == 0 || std::strcmp(entity->entityName(), "RAY") == 0) {
            keepShownRay(entity, state, bucket, entity->entityName()[0] == 'X');
            return true;
        }
        if (std::strcmp(entity->entityName(), "MESH") == 0) {
            convertShownMesh(entity, state, bucket);
            return true;
        }
        return false;
    case KIVO_POLYLINE_ID: return convertShown2DPolyline(static_cast<const kivoPolyline*>(entity), state, bucket);
    case KIVO_LWPOLYLINE_ID: return convertShownLWPolyline(static_cast<const kivoLWPolyline*>(entity), state, bucket);
    case KIVO_ELLIPSE_ID: return convertShownEllipse(static_cast<const kivoEllipse*>(entity), state, bucket);
    case KIVO_SPLINE_ID: return convertShownSpline(static_cast<const kivoSpline*>(entity), state, bucket);
    default: return false;
    }
}

const kivoLayer* kivoVrmlConverter::shownLayer(const kivoEntity* entity) const
{
    // a VERTEX is on its POLYLINE's layer whatever its own group 8 says
    if (entity->classId() == KIVO_VERTEX_ID && currentPolyline)
        entity = currentPolyline;
    if (referenceLayer && isLayerZero(entity->layer))
        return referenceLayer;
    return entity->layer;
}

bool kivoVrmlConverter::isShown(const kivoEntity* entity, const kivoLayer* layer) const
{
    if ((entity->entityFlags & kivoEntity::PAPER_SPACE) != 0 || (layer && layerState(layer) != 0))
        return false;
    // the construction points of dimensions, which CAD programs never plot
    if (layer && entity->classId() == KIVO_POINT_ID && strcasecmp(layer->name, "DEFPOINTS") == 0)
        return false;
    kivoValue invisible;
    return !entity->findRecord(60, invisible, 0) || invisible.int16Value == 0;
}

int kivoVrmlConverter::shownColor(const kivoEntity* entity, const kivoLayer* layer) const
{
    // a VERTEX without its own group 62 is drawn in its POLYLINE's colour
    if (currentPolyline && entity->classId() == KIVO_VERTEX_ID && (entity->entityFlags & kivoEntity::COLOR_SET) == 0)
        entity = currentPolyline;
    int c = entity->colorNumber;
    if (useLayerColor || c == 256)
        c = layer->colorNumber;
    if (c == 0)
        c = byBlockColor;
    return c;
}

unsigned char kivoVrmlConverter::layerState(const kivoLayer* layer) const
{
    // the default layer is number 0, which holds the state of layer "0"
    int number = layer->layerNumber;
    return number >= 0 && number < layerStates.count() ? layerStates[number] : 0;
}

bool kivoVrmlConverter::convertShownInsert(const kivoTraversalState& state, kivoInsert* insert)
{
    // A frozen layer hides the whole reference; one switched off only the
    // members that are drawn on it (those on layer 0).
    kivoBlock* block = insert->block;
    const kivoLayer* layer = shownLayer(insert);
    if (!block || (layerState(layer) & LAYER_FROZEN) != 0 || !isShown(insert, nullptr) || !insert->mayExpand(state))
        return true;
    int color = shownColor(insert, layer);

    // MINSERT: the array offsets run along the INSERT's rotated axes in the
    // plane of its extrusion, unscaled; moving the insertion point by the
    // offset so turned gives each cell's placement.
    double angle = static_cast<double>(insert->rotation) * kivoMath::PI / 180.0;
    double cosine = std::cos(angle), sine = std::sin(angle);
    kivoMatrix4 axis;
    bool extruded = insert->extrusionDir != kivoVec3(0, 0, 1);
    if (extruded)
        arbitraryAxis(insert->extrusionDir, axis);
    for (int r = 0; r < insert->rowCount; ++r) {
        for (int c = 0; c < insert->columnCount; ++c) {
            kivoMatrix4 m = state.matrix;
            if (r != 0 || c != 0) {
                double x = c * static_cast<double>(insert->columnSpacing);
                double y = r * static_cast<double>(insert->rowSpacing);
                kivoVec3 turned(static_cast<float>(cosine * x - sine * y), static_cast<float>(sine * x + cosine * y),
                                0);
                kivoVec3 offset = turned;
                if (extruded)
                    axis.transformPoint(turned, offset);
                kivoMatrix4 shift;
                shift.setTranslation(offset);
                m.multRight(shift);
            }
            insert->makeMatrix(m);
            if (!convertShownBlock(state, insert, block, m, layer, color))
                return false;
        }
    }
    return true;
}

bool kivoVrmlConverter::convertShownBlock(const kivoTraversalState& state, kivoInsert* insert, kivoBlock* block, const kivoMatrix4& matrix, const kivoLayer* layer,
                                          int color)
{
    kivoTraversalState local = state;
    if (insert)
        local.currentInsert = insert;
    local.parent = &state;
    local.expandedBlock = block;
    local.depth = state.depth + 1;
    local.setMatrix(matrix);

    const kivoLayer* outerLayer = referenceLayer;
    int outerColor = byBlockColor;
    referenceLayer = layer;
    byBlockColor = color;
    bool going = block->traverse(local, shownEntityCallback, this) && !budget.exceeded();
    referenceLayer = outerLayer;
    byBlockColor = outerColor;
    return going;
}
