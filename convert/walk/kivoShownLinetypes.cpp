// The -a linetypes: LINE, ARC, CIRCLE, ELLIPSE, SPLINE, LWPOLYLINE and
// POLYLINE drawn with the dashes of their linetype (entity group 6, or
// their layer's for BYLAYER, their reference's for BYBLOCK), scaled by
// $LTSCALE and the entity's own scale (48). The entity is tessellated as
// it always is into a scratch colour group, in world coordinates; the
// dashes are laid along its chains into the entity's group, so the pattern
// is in world lengths through the INSERT chain. Shapes and texts of complex
// linetypes are left out (their elements keep their lengths).
#include "convert/walk/kivoConversion.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "convert/geometry/kivoDashPattern.h"
#include "convert/geometry/kivoWideSegment.h"
#include "convert/scene/kivoColorBucket.h"
#include "entities/kivoEntity.h"
#include "entities/kivoLWPolyline.h"
#include "entities/kivoPolyline.h"
#include "io/kivoValue.h"
#include "model/kivoDrawing.h"
#include "model/kivoHeaderSection.h"
#include "model/kivoLayer.h"
#include "model/kivoTableEntry.h"

namespace {

// The linetype of solid lines, whatever the LTYPE table says of it.
bool isContinuous(const char* name)
{
    return strcasecmp(name, "CONTINUOUS") == 0;
}

// The bit of a polyline's flags (70) that runs the pattern on across its
// vertices; without it the pattern starts anew at each.
const int CONTINUOUS_PATTERN = 128;

} // namespace

void kivoConversion::readLinetypes(const kivoDrawing& drawing)
{
    linetypes.clear();
    linetypeElements.clear();
    dashedLinetypes = false;
    byBlockLinetype = -1;
    linetypeScale = 1;
    const kivoSection* header = drawing.findSection("HEADER");
    if (header && header->classId() == KIVO_HEADER_SECTION_ID) {
        int groupCode = 0;
        kivoValue value;
        if (static_cast<const kivoHeaderSection*>(header)->getVariable("$LTSCALE", &groupCode, &value, 1) == 1 &&
            groupCode == 40 && value.doubleValue > 0 && std::isfinite(value.doubleValue))
            linetypeScale = value.doubleValue;
    }
    kivoList<const kivoTableEntry*> entries(64);
    tableEntries(drawing, entries);
    for (int e = 0; e < entries.count(); ++e) {
        kivoValue name;
        if (std::strcmp(entries[e]->tableName(), "LTYPE") != 0 || !entries[e]->findRecord(2, name, 0) ||
            !name.stringValue)
            continue;
        ShownLinetype linetype = {name.stringValue, linetypeElements.count(), 0};
        kivoValue element;
        for (int i = 0; entries[e]->findRecord(49, element, i); ++i) {
            linetypeElements.append(std::isfinite(element.doubleValue) ? element.doubleValue : 0);
            ++linetype.count;
        }
        linetypes.append(linetype);
        dashedLinetypes = dashedLinetypes || linetype.count > 0;
    }
}

int kivoConversion::findLinetype(const char* name) const
{
    if (isContinuous(name))
        return -1;
    for (int i = 0; i < linetypes.count(); ++i)
        if (strcasecmp(linetypes[i].name, name) == 0)
            return linetypes[i].count > 0 ? i : -1;
    return -1;
}

int kivoConversion::shownLinetype(const kivoEntity* entity, const kivoLayer* layer) const
{
    kivoValue name;
    if (entity->findRecord(6, name, 0) && name.stringValue && strcasecmp(name.stringValue, "BYLAYER") != 0)
        return strcasecmp(name.stringValue, "BYBLOCK") == 0 ? byBlockLinetype : findLinetype(name.stringValue);
    int number = layer ? layer->layerNumber : 0;
    return number >= 0 && number < layerLinetypes.count() ? layerLinetypes[number] : -1;
}

bool kivoConversion::polylineChain(const kivoPolyline* polyline, const kivoTraversalState& state,
                                   kivoColorBucket& chain) const
{
    bool flat = (polyline->flags & kivoPolyline::POLYLINE_3D) == 0;
    kivoValue value;
    if (flat && (kivoToFloat(polyline->thickness) != 0 || (polyline->findRecord(40, value, 0) && value.doubleValue != 0) ||
                 (polyline->findRecord(41, value, 0) && value.doubleValue != 0)))
        return false;
    int n = polyline->numCoordVertices;
    for (int i = 0; flat && i < n; ++i) {
        const kivoVertex* vertex = polyline->coordVertices[i];
        if ((vertex->findRecord(40, value, 0) && value.doubleValue != 0) ||
            (vertex->findRecord(41, value, 0) && value.doubleValue != 0))
            return false;
    }
    kivoMatrix4 m;
    if (flat)
        wideSegmentMatrix(state, *polyline, m);
    else
        m = state.matrix;
    bool closed = (polyline->flags & kivoPolyline::POLYLINE_CLOSED) != 0 && n > 2;
    for (int i = 0; i < (closed ? n : n - 1); ++i) {
        kivoVec3 p = polyline->coordVertices[i]->coords.toFloat();
        kivoVec3 q = polyline->coordVertices[(i + 1) % n]->coords.toFloat();
        if (flat)
            p.z = q.z = kivoToFloat(polyline->elevation.z);
        chain.addLine(p, q, &m);
    }
    return true;
}

bool kivoConversion::convertDashed(const kivoEntity* entity, const kivoTraversalState& state,
                                   kivoColorBucket* bucket)
{
    // the kinds drawn as chains, without a thickness or widths (bands stay solid)
    int id = entity->classId();
    if (!dashedLinetypes || (id != KIVO_LINE_ID && id != KIVO_ARC_ID && id != KIVO_CIRCLE_ID && id != KIVO_ELLIPSE_ID &&
        id != KIVO_SPLINE_ID && id != KIVO_LWPOLYLINE_ID && id != KIVO_POLYLINE_ID))
        return false;
    int linetype = shownLinetype(entity, shownLayer(entity));
    if (linetype < 0)
        return false;
    if (id == KIVO_POLYLINE_ID &&
        (static_cast<const kivoPolyline*>(entity)->flags & (kivoPolyline::POLYLINE_MESH | kivoPolyline::POLYLINE_POLYFACE)))
        return false;

    // the entity as it is always drawn, in world coordinates; a POLYLINE
    // without bulges as the chain of its vertices (its own routine draws
    // each segment in its start vertex's colour), one with widths or a
    // thickness solid
    kivoColorBucket scratch(bucket->colorNumber);
    scratch.setFilled(bucket->isFilled());
    if (!convertShown(entity, state, &scratch)) {
        if (id != KIVO_POLYLINE_ID)
            convertEntity(entity, state, &scratch);
        else if (!polylineChain(static_cast<const kivoPolyline*>(entity), state, scratch))
            return false;
    }
    if (scratch.faceIndices().count() > 0 || scratch.points.count() > 0) {
        // a thickness, widths: drawn solid, as the scratch holds it
        if (!convertShown(entity, state, bucket))
            convertEntity(entity, state, bucket);
        return true;
    }

    // the pattern in world lengths
    kivoValue value;
    double own = entity->findRecord(48, value, 0) && value.doubleValue > 0 && std::isfinite(value.doubleValue)
                     ? value.doubleValue
                     : 1;
    double scale = linetypeScale * own * largestScale(state.matrix);
    const ShownLinetype& type = linetypes[linetype];
    dashLengths.clear();
    for (int i = 0; i < type.count; ++i)
        dashLengths.append(linetypeElements[type.first + i] * scale);

    // the polyline vertices where the pattern starts anew, in world coordinates
    restartPoints.clear();
    bool restarts = false;
    if (id == KIVO_LWPOLYLINE_ID) {
        const kivoLWPolyline* polyline = static_cast<const kivoLWPolyline*>(entity);
        restarts = (polyline->flags & CONTINUOUS_PATTERN) == 0;
        kivoMatrix4 m;
        wideSegmentMatrix(state, *polyline, m);
        int n = polyline->xCoords && polyline->yCoords ? polyline->filledVertices() : 0;
        float z = std::isfinite(polyline->elevation) ? kivoToFloat(polyline->elevation) : 0;
        for (int i = 0; restarts && i < n; ++i) {
            kivoVec3 p(kivoToFloat(polyline->xCoords[i]), kivoToFloat(polyline->yCoords[i]), z), q;
            m.transformPoint(p, q);
            restartPoints.append(q);
        }
    } else if (id == KIVO_POLYLINE_ID) {
        const kivoPolyline* polyline = static_cast<const kivoPolyline*>(entity);
        restarts = (polyline->flags & CONTINUOUS_PATTERN) == 0;
        kivoMatrix4 m;
        bool flat = (polyline->flags & kivoPolyline::POLYLINE_3D) == 0;
        if (flat)
            wideSegmentMatrix(state, *polyline, m);
        else
            m = state.matrix;
        for (int i = 0; restarts && i < polyline->numCoordVertices; ++i) {
            kivoVec3 p = polyline->coordVertices[i]->coords.toFloat(), q;
            if (flat)
                p.z = kivoToFloat(polyline->elevation.z);
            m.transformPoint(p, q);
            restartPoints.append(q);
        }
    }

    // the dashes along each chain
    kivoVertexTree& vertices = scratch.lineVertices();
    const kivoList<int>& indices = scratch.lineIndices();
    kivoDashPattern pattern(dashLengths.items(), dashLengths.count(), bucket);
    for (int start = 0; start < indices.count();) {
        int end = start;
        double length = 0;
        while (end + 1 < indices.count() && indices[end + 1] >= 0) {
            kivoVec3 d = vertices.vertex(indices[end + 1]) - vertices.vertex(indices[end]);
            length += std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y +
                                static_cast<double>(d.z) * d.z);
            ++end;
        }
        if (!pattern.dashes(length)) {
            for (int k = start; k < end; ++k)
                bucket->addLine(vertices.vertex(indices[k]), vertices.vertex(indices[k + 1]), nullptr);
        } else {
            pattern.restart();
            int next = 1; // the next polyline vertex the chain passes
            for (int k = start; k < end; ++k) {
                const kivoVec3& a = vertices.vertex(indices[k]);
                if (restarts && k > start && next < restartPoints.count()) {
                    kivoVec3 d = a - restartPoints[next];
                    double tolerance = 1e-6 * (std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z) + length);
                    if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance) {
                        pattern.restart();
                        // repeated vertices make no segment of their own
                        const kivoVec3 passed = restartPoints[next];
                        while (next < restartPoints.count() && restartPoints[next] == passed)
                            ++next;
                    }
                }
                pattern.advance(a, vertices.vertex(indices[k + 1]));
            }
        }
        start = end + 2;
    }
    return true;
}
