// kivoConversion: the walk over the drawing, colour resolution and
// dispatch to the conversion routine of each kind.
#include "convert/walk/kivoConversion.h"
#include "convert/walk/kivoLocalOrigin.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "base/kivoDiagnostics.h"
#include "convert/scene/kivoColorBucket.h"
#include "convert/geometry/kivoTessellation.h"
#include "convert/gltf/kivoGltfWriter.h"
#include "convert/vrml/kivoVrmlWriter.h"
#include "convert/walk/kivoWalkPolicy.h"
#include "convert/x3d/kivoX3dWriter.h"
#include "entities/kivoCircle.h"
#include "entities/kivoEntity.h"
#include "entities/kivoFaceEntity.h"
#include "entities/kivoLWPolyline.h"
#include "entities/kivoLine.h"
#include "entities/kivoPolyline.h"
#include "io/kivoValue.h"
#include "model/kivoDrawing.h"
#include "model/kivoEntitiesSection.h"
#include "model/kivoHeaderSection.h"
#include "model/kivoInsert.h"
#include "model/kivoLayer.h"

namespace {

// The real a header variable's value holds, of either real kind.
double realOf(int groupCode, const kivoValue& value)
{
    return groupCodeType(groupCode) == KIVO_FLOAT ? value.realValue : value.doubleValue;
}

} // namespace

kivoConversion::kivoConversion()
    : maxError(0.1f), maxErrorGiven(false), drawingExtent(0), currentColor(7), currentPolyline(nullptr),
      numSubdivisions(-1), fillMode(true), useLayerColor(false), drawShown(false), textContent(kivoCodePage()), textRaw(0), textLines(0),
      mlineStylesRead(false), mlineStylesSection(nullptr), referenceLayer(nullptr), byBlockColor(7),
      dashedLinetypes(false), byBlockLinetype(-1),
      linetypeScale(1),
      classicPolicy(new kivoClassicWalkPolicy(*this)),
      shownPolicy(new kivoShownWalkPolicy(*this)), policy(classicPolicy), walkedDrawing(nullptr), topState(false, false),
      walkPlaced(false), walkGoing(false), shiftsDimension(false),
      collected(0),
      visitsSinceRecount(0)
{
}

kivoConversion::~kivoConversion()
{
    delete classicPolicy;
    delete shownPolicy;
}

void kivoConversion::readHeaderSettings(const kivoDrawing& drawing)
{
    const kivoSection* section = drawing.findSection("HEADER");
    drawingExtent = 0;
    if (!section || section->classId() != KIVO_HEADER_SECTION_ID)
        return;
    const kivoHeaderSection* header = static_cast<const kivoHeaderSection*>(section);
    int groupCode = 0;
    kivoValue value;
    // the extents as the drawing's program saved them; a new drawing holds
    // +-1e20 (an empty box), which gives none
    int codes[2][3];
    kivoValue corners[2][3];
    if (header->getVariable("$EXTMIN", codes[0], corners[0], 3) >= 2 &&
        header->getVariable("$EXTMAX", codes[1], corners[1], 3) >= 2 && codes[0][0] == 10 && codes[0][1] == 20 &&
        codes[1][0] == 10 && codes[1][1] == 20) {
        double width = realOf(10, corners[1][0]) - realOf(10, corners[0][0]);
        double height = realOf(20, corners[1][1]) - realOf(20, corners[0][1]);
        double extent = std::fmax(width, height);
        if (width >= 0 && height >= 0 && extent > 0 && extent < 1e19)
            drawingExtent = extent;
    }
    if (header->getVariable("$FILLMODE", &groupCode, &value, 1) == 1 && groupCode == 70)
        fillMode = value.int16Value != 0;
    // the formats that know units scale the drawing by its own
    if (header->getVariable("$INSUNITS", &groupCode, &value, 1) == 1 && groupCode == 70)
        scene.units = value.int16Value;
}

double kivoConversion::largestScale(const kivoMatrix4& matrix)
{
    double scale = 0;
    for (int column = 0; column < 3; ++column) {
        double sum = 0;
        for (int row = 0; row < 3; ++row)
            sum += static_cast<double>(matrix.m[row][column]) * matrix.m[row][column];
        scale = std::fmax(scale, std::sqrt(sum));
    }
    return scale;
}

kivoTessellation kivoConversion::tessellationAt(const kivoTraversalState& state) const
{
    if (!drawShown || numSubdivisions > 0)
        return kivoTessellation(maxError, numSubdivisions);
    // without extents in the header, -e's default stands for the drawing's share
    double world = maxErrorGiven || !(drawingExtent > 0) ? maxError : drawingExtent * SHOWN_EXTENT_SHARE;
    int floor = maxErrorGiven ? 0 : kivoTessellation::SHOWN_MIN_TURN_SEGMENTS;
    if (!(world > 0))
        return kivoTessellation(maxError, numSubdivisions, floor);
    double scale = largestScale(state.matrix);
    double local = scale > 0 && std::isfinite(scale) ? world / scale : world;
    // a distance below what a float holds is the finest there is, not none
    float error = local < FLT_MAX ? static_cast<float>(local) : FLT_MAX;
    return kivoTessellation(error > 0 ? error : FLT_MIN, numSubdivisions, floor);
}

bool kivoConversion::convert(kivoDrawing& drawing)
{
    // -a places a drawing far from 0 around a local origin (kivoLocalOrigin)
    beginConversion(drawing, drawShown ? kivoLocalOrigin::of(drawing) : kivoVec3d());
    convertSectionEntities(drawing);
    return endConversion();
}

bool kivoConversion::convertSectionEntities(kivoDrawing& drawing)
{
    if (kivoSection* section = drawing.findSection("ENTITIES")) {
        kivoEntitiesSection* entities = static_cast<kivoEntitiesSection*>(section);
        for (int i = 0; i < entities->entityCount(); ++i)
            if (!convertTopEntity(entities->entityAt(i)))
                break;
    }
    return walkGoing;
}

void kivoConversion::beginConversion(kivoDrawing& drawing, const kivoVec3d& origin)
{
    scene.clear();
    // -a shows the single points, lines in their own colour and a camera that frames the drawing
    scene.pointsShown = scene.linesUnlit = scene.framed = drawShown;
    scene.origin[0] = origin.x;
    scene.origin[1] = origin.y;
    scene.origin[2] = origin.z;
    budget.start();
    collected = 0;
    visitsSinceRecount = 0;
    startWalk(drawing);
}

bool kivoConversion::convertTopEntity(kivoEntity* entity)
{
    if (walkGoing)
        walkGoing = walkTopEntity(entity);
    return walkGoing;
}

bool kivoConversion::stylesHoldFor(const kivoDrawing& drawing) const
{
    return !mlineStylesRead || mlineStylesSection == drawing.findSection("OBJECTS");
}

bool kivoConversion::endConversion()
{
    endWalk(walkGoing && !budget.exceeded());
    return walkGoing && !budget.exceeded();
}

bool kivoConversion::writeVrml(FILE* stream, bool vrml1, bool flatten2d, int threads)
{
    return kivoVrmlWriter(stream, vrml1, flatten2d, threads).write(scene);
}

bool kivoConversion::writeGltf(FILE* stream, bool binary, bool flatten2d, const char* sourceName)
{
    return kivoGltfWriter(stream, binary, flatten2d, sourceName).write(scene);
}

bool kivoConversion::writeX3d(FILE* stream, bool flatten2d, int threads)
{
    return kivoX3dWriter(stream, flatten2d, threads).write(scene);
}

void kivoConversion::convertEntity(const kivoEntity* entity, const kivoTraversalState& state,
                                      kivoColorBucket* bucket)
{
    switch (entity->classId()) {
    case KIVO_POLYLINE_ID: {
        const kivoPolyline* polyline = static_cast<const kivoPolyline*>(entity);
        convertPolyline(polyline, state, bucket);
        // a polyline's conversion walks all its vertices, whatever it draws
        budget.chargeVisits(static_cast<long long>(polyline->numCoordVertices) + polyline->numFaceRecords);
        break;
    }
    case KIVO_3DFACE_ID: convert3DFace(static_cast<const kivoFaceEntity*>(entity), state, bucket); break;
    case KIVO_SOLID_ID:
    case KIVO_TRACE_ID:
        convertSolid(static_cast<const kivoFaceEntity*>(entity), state, bucket);
        break;
    case KIVO_LINE_ID: convertLine(static_cast<const kivoLine*>(entity), state, bucket); break;
    case KIVO_POINT_ID: convertPoint(static_cast<const kivoPoint*>(entity), state, bucket); break;
    case KIVO_CIRCLE_ID: convertCircle(static_cast<const kivoCircle*>(entity), state, bucket); break;
    case KIVO_ARC_ID: convertArc(static_cast<const kivoArc*>(entity), state, bucket); break;
    case KIVO_LWPOLYLINE_ID: convertLWPolyline(static_cast<const kivoLWPolyline*>(entity), state, bucket); break;
    case KIVO_ELLIPSE_ID: convertEllipse(static_cast<const kivoEllipse*>(entity), state, bucket); break;
    default: break; // VERTEX, TEXT, SPLINE, unexpanded INSERT, unknown kinds: no geometry
    }
}

bool kivoConversion::chargeEntity(const kivoColorBucket* bucket, long long before)
{
    budget.chargeVisits(1);
    if (bucket)
        collected += bucket->collectedCount() - before;
    // Other buckets change only for polyface faces of their own colour;
    // recounting all of them now and then keeps the total close without a
    // walk over 255 slots per entity.
    if (++visitsSinceRecount >= 4096) {
        collected = 0;
        for (int n = 1; n <= kivoScene::COLORS; ++n)
            if (const kivoColorBucket* b = scene.group(n))
                collected += b->collectedCount();
        visitsSinceRecount = 0;
    }
    budget.setSceneItems(collected + textCharge());
    return budget.holds();
}

kivoColorBucket* kivoConversion::bucketFor(const kivoEntity* entity)
{
    // a VERTEX without its own group 62 is drawn in its POLYLINE's colour
    const kivoEntity* source = entity;
    if (currentPolyline && entity->classId() == KIVO_VERTEX_ID && (entity->entityFlags & kivoEntity::COLOR_SET) == 0)
        source = currentPolyline;

    int c = source->colorNumber;
    if (useLayerColor || c == 256)
        c = source->layer->colorNumber;
    if (c == 0)
        c = currentColor;
    return bucketOfColor(c);
}

kivoColorBucket* kivoConversion::makeBucket(int c)
{
    // a negative number marks a layer switched off; the colour is its magnitude
    int n = c < 0 ? -c : c;
    if (n < 1 || n > 255) {
        kivoDiagnostics::print("Illegal color number %d. Changed to 7 (white)\n", n);
        n = 7;
    }
    return scene.groupOf(n);
}
