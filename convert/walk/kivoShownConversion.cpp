// The -a conversion: the drawing as the CAD program that made it shows it.
// What the -a walk (kivoShownWalkPolicy) asks of an entity: whether it is
// shown, the layer and colour it is drawn in; and every kind that -a draws
// differently from the classic output, or that the classic output leaves
// out, is dispatched from convertShown to a routine of its own, so that the
// classic routines stay as they are.
#include "convert/walk/kivoConversion.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "base/kivoMath.h"
#include "convert/scene/kivoColorBucket.h"
#include "entities/kivoCircle.h"
#include "entities/kivoEntity.h"
#include "entities/kivoExtrusionEntity.h"
#include "entities/kivoHatch.h"
#include "entities/kivoHelix.h"
#include "entities/kivoLWPolyline.h"
#include "entities/kivoLeader.h"
#include "entities/kivoMLine.h"
#include "entities/kivoMesh.h"
#include "entities/kivoMultiLeader.h"
#include "entities/kivoPolyline.h"
#include "entities/kivoSpline.h"
#include "entities/kivoXLine.h"
#include "io/kivoValue.h"
#include "model/kivoBlock.h"
#include "model/kivoDrawing.h"
#include "model/kivoInsert.h"
#include "model/kivoLayer.h"
#include "model/kivoTable.h"
#include "model/kivoTableEntry.h"
#include "model/kivoTablesSection.h"

bool kivoConversion::isLayerZero(const kivoLayer* layer)
{
    return layer == defaultLayer() || (layer->name[0] == '0' && layer->name[1] == '\0');
}

void kivoConversion::tableEntries(const kivoDrawing& drawing, kivoList<const kivoTableEntry*>& entries)
{
    entries.clear();
    const kivoSection* section = drawing.findSection("TABLES");
    if (!section || section->classId() != KIVO_TABLES_SECTION_ID)
        return;
    const kivoTablesSection* tables = static_cast<const kivoTablesSection*>(section);
    for (int t = 0; t < tables->tables.count(); ++t)
        for (int e = 0; e < tables->tables[t]->entries.count(); ++e)
            entries.append(tables->tables[t]->entries[e]);
}

void kivoConversion::readLayerStates(const kivoDrawing& drawing)
{
    kivoList<unsigned char>& states = layerStates;
    states.clear();
    layerLinetypes.clear();
    for (int i = 0; i <= drawing.layerCount(); ++i) {
        states.append(0);
        layerLinetypes.append(-1);
    }
    kivoList<const kivoTableEntry*> entries(64);
    tableEntries(drawing, entries);
    for (int e = 0; e < entries.count(); ++e) {
        if (entries[e]->classId() != KIVO_LAYER_TABLE_ID)
            continue;
        const kivoLayerTable* layerEntry = static_cast<const kivoLayerTable*>(entries[e]);
        const kivoLayer* layer = layerEntry->layer;
        if (!layer || layer->layerNumber <= 0 || layer->layerNumber >= states.count())
            continue;
        unsigned char bits = 0;
        kivoValue value;
        if (layerEntry->findRecord(70, value, 0) && (value.int16Value & 1) != 0)
            bits |= kivoConversion::LAYER_FROZEN;
        if (layerEntry->colorNumber < 0)
            bits |= kivoConversion::LAYER_OFF;
        states.at(layer->layerNumber) = bits;
        if (layerEntry->findRecord(6, value, 0) && value.stringValue)
            layerLinetypes.at(layer->layerNumber) = findLinetype(value.stringValue);
    }
    // entities without group 8 are on layer "0" as the table declares it
    const kivoLayer* zero = drawing.findLayer("0");
    if (zero && zero->layerNumber > 0 && zero->layerNumber < states.count()) {
        states.at(0) = states[zero->layerNumber];
        layerLinetypes.at(0) = layerLinetypes[zero->layerNumber];
    }
}

bool kivoConversion::convertShown(const kivoEntity* entity, const kivoTraversalState& state,
                                     kivoColorBucket* bucket)
{
    if (convertText(entity, state, bucket))
        return true;
    switch (entity->classId()) {
    case KIVO_HATCH_ID: convertHatch(static_cast<const kivoHatch*>(entity), state, bucket); return true;
    case KIVO_LEADER_ID: convertShownLeader(static_cast<const kivoLeader*>(entity), state, bucket); return true;
    case KIVO_XLINE_ID: keepShownRay(static_cast<const kivoXLine*>(entity), state, bucket, true); return true;
    case KIVO_RAY_ID: keepShownRay(static_cast<const kivoRay*>(entity), state, bucket, false); return true;
    case KIVO_MESH_ID: convertShownMesh(static_cast<const kivoMesh*>(entity), state, bucket); return true;
    case KIVO_MLINE_ID: convertShownMLine(static_cast<const kivoMLine*>(entity), state, bucket); return true;
    case KIVO_MULTILEADER_ID:
        convertShownMultiLeader(static_cast<const kivoMultiLeader*>(entity), state, bucket);
        return true;
    case KIVO_POLYLINE_ID: return convertShown2DPolyline(static_cast<const kivoPolyline*>(entity), state, bucket);
    case KIVO_LWPOLYLINE_ID: return convertShownLWPolyline(static_cast<const kivoLWPolyline*>(entity), state, bucket);
    case KIVO_ELLIPSE_ID: return convertShownEllipse(static_cast<const kivoEllipse*>(entity), state, bucket);
    case KIVO_SPLINE_ID: return convertShownSpline(static_cast<const kivoSpline*>(entity), state, bucket);
    case KIVO_HELIX_ID: return convertShownHelix(static_cast<const kivoHelix*>(entity), state, bucket);
    // a circle or arc of radius 0 is not drawn in CAD (the classic output
    // draws its centre, which would also widen the camera's frame)
    case KIVO_CIRCLE_ID: return kivoToFloat(static_cast<const kivoCircle*>(entity)->radius) == 0;
    case KIVO_ARC_ID: return kivoToFloat(static_cast<const kivoArc*>(entity)->radius) == 0;
    default: return false;
    }
}

const kivoLayer* kivoConversion::shownLayer(const kivoEntity* entity) const
{
    // a VERTEX is on its POLYLINE's layer whatever its own group 8 says
    if (entity->classId() == KIVO_VERTEX_ID && currentPolyline)
        entity = currentPolyline;
    if (referenceLayer && isLayerZero(entity->layer))
        return referenceLayer;
    return entity->layer;
}

bool kivoConversion::isShown(const kivoEntity* entity, const kivoLayer* layer) const
{
    if ((entity->entityFlags & kivoEntity::PAPER_SPACE) != 0 || (layer && layerState(layer) != 0))
        return false;
    // the construction points of dimensions, which CAD programs never plot
    if (layer && entity->classId() == KIVO_POINT_ID && strcasecmp(layer->name, "DEFPOINTS") == 0)
        return false;
    kivoValue invisible;
    return !entity->findRecord(60, invisible, 0) || invisible.int16Value == 0;
}

int kivoConversion::shownColor(const kivoEntity* entity, const kivoLayer* layer) const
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

unsigned char kivoConversion::layerState(const kivoLayer* layer) const
{
    // the default layer is number 0, which holds the state of layer "0"
    int number = layer->layerNumber;
    return number >= 0 && number < layerStates.count() ? layerStates[number] : 0;
}
