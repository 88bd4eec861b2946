// HATCH under -a: a solid or gradient fill as triangles of its region, a
// pattern as its lines clipped to the region, both in the hatch's object
// coordinates at its elevation, carried to the world by its extrusion and
// the INSERTs around it. The work of the boundary, the nesting, the
// triangulation and the pattern counts toward the conversion budget like
// the geometry it leaves behind.
#include "convert/walk/kivoConversion.h"

#include <algorithm>
#include <cmath>

#include "base/kivoDiagnostics.h"
#include "base/kivoTriangulator.h"
#include "convert/scene/kivoColorBucket.h"
#include "convert/hatch/kivoHatchData.h"
#include "convert/hatch/kivoHatchPattern.h"
#include "convert/hatch/kivoHatchRegion.h"
#include "entities/kivoExtrusionEntity.h"
#include "entities/kivoHatch.h"
#include "entities/kivoHatch.h"
#include "entities/kivoHatch.h"
#include "entities/kivoHatch.h"

namespace {

// The nesting tests and the triangulation count points they inspect, a few
// nanoseconds each, where the budget counts collected vertices of about a
// microsecond: this many inspections are charged as one.
const long long INSPECTIONS_PER_CHARGE = 64;

long long inspectionCharge(long long inspections)
{
    return (inspections + INSPECTIONS_PER_CHARGE - 1) / INSPECTIONS_PER_CHARGE;
}

// The most points the triangulation of one face of n points may inspect:
// ear cutting takes about n log n on the loops of drawings (a few hundred
// per point on a plate of 100000 holes), a boundary that crosses itself at
// every edge up to n^3, which this cuts short.
long long faceInspections(long long n)
{
    long long log2 = 1;
    while ((1LL << log2) < n && log2 < 62)
        ++log2;
    return 256 * n * (log2 + 8);
}

// A point of the plane at the hatch's elevation, in float as the buckets keep it.
kivoVec3 planePoint(const kivoVec2d& p, float elevation)
{
    return kivoVec3(static_cast<float>(p.x), static_cast<float>(p.y), elevation);
}

// The closed outline of loop, as line segments.
void addLoop(const kivoHatchData& data, int loop, const kivoMatrix4& m, kivoColorBucket* bucket)
{
    int first = data.loopStarts[loop];
    int end = data.loopStarts[loop + 1];
    for (int a = first; a < end; ++a) {
        int b = a + 1 < end ? a + 1 : first;
        bucket->addLine(planePoint(data.points[a], data.elevation), planePoint(data.points[b], data.elevation), &m);
    }
}

} // namespace

void kivoConversion::convertHatch(const kivoHatch* hatch, const kivoTraversalState& state, kivoColorBucket* bucket)
{
    // What may still be spent before a limit is passed: steps of the
    // expansion, and items of geometry (what one hatch adds to its bucket
    // is counted only once it is drawn, so its steps are held to the
    // geometry that is left as well).
    long long steps = budget.stepsLeft();
    long long items = budget.itemsLeft();
    long long allowance = std::max(0LL, std::min(steps, items));
    kivoTessellation tessellation = tessellationAt(state);
    kivoCurveSettings settings = {tessellation.maxError, tessellation.numSubdivisions, allowance,
                                  tessellation.minTurnSegments};
    kivoHatchData data;
    bool within = data.read(*hatch, settings);
    long long spent = allowance - settings.allowance;

    // a gradient is drawn in its first colour, unless colours come from layers
    bool indexed = data.gradientColor >= 1 && data.gradientColor <= 255;
    if (data.gradient && !useLayerColor && (indexed || data.gradientRgb >= 0)) {
        bucket = bucketOfColor(indexed ? data.gradientColor : kivoColorBucket::nearestColor(data.gradientRgb));
        bucket->setFilled(true);
    }

    kivoMatrix4 m;
    state.getMatrix(m);
    kivoVec3 extrusion = data.extrusion;
    if (extrusion != kivoVec3(0, 0, 1) && extrusion.normalize() > 0) {
        kivoMatrix4 axes;
        arbitraryAxis(extrusion, axes);
        m.multRight(axes);
    }

    // The nesting and the triangulation leave no geometry of their own
    // behind: they are held to the steps left alone, and past them the
    // expansion limit is the one passed.
    bool workRanOut = false;
    long long scanned = 0; // steps of pattern families beyond their lines
    kivoHatchRegion region;
    if (within) {
        within = region.build(data, data.islandStyle, (std::max(0LL, steps) - spent) * INSPECTIONS_PER_CHARGE);
        workRanOut = !within;
    }
    spent += inspectionCharge(region.work());
    const kivoList<int>& faces = region.faces;

    if (within && (data.solidFill || data.gradient) && !fillMode) {
        // fills switched off: the region's outline
        for (int f = 0; f < faces.count(); ++f)
            if (faces[f] >= 0)
                addLoop(data, faces[f], m, bucket);
    } else if (within && (data.solidFill || data.gradient)) {
        kivoTriangulator triangulator;
        kivoList<kivoVec2d> points(64);
        kivoList<int> starts(4);
        kivoList<int> triangles(64);
        bool tangled = false;
        for (int f = 0; within && f < faces.count(); ++f) {
            // one face: its outer loop and its holes, in float precision so
            // that the triangles meet the outline exactly
            int firstLoop = f;
            points.clear();
            starts.clear();
            for (; faces[f] >= 0; ++f) {
                starts.append(points.count());
                for (int i = data.loopStarts[faces[f]]; i < data.loopStarts[faces[f] + 1]; ++i) {
                    kivoVec3 p = planePoint(data.points[i], 0);
                    points.append(kivoVec2d{p.x, p.y});
                }
            }
            starts.append(points.count());
            triangles.clear();
            long long left = (std::max(0LL, steps) - spent) * INSPECTIONS_PER_CHARGE;
            long long cap = faceInspections(points.count());
            bool filled = triangulator.triangulate(points.items(), starts.items(), starts.count() - 1, triangles,
                                                   std::min(left, cap));
            spent += inspectionCharge(triangulator.work());
            if (!filled && (cap < left || triangulator.tangled())) {
                // a face too tangled to fill in time, or whose loops cross:
                // its loops instead
                tangled = true;
                for (int k = firstLoop; faces[k] >= 0; ++k)
                    addLoop(data, faces[k], m, bucket);
                continue;
            }
            within = filled;
            workRanOut = !filled;
            for (int t = 0; t + 2 < triangles.count(); t += 3)
                bucket->addTriangle(planePoint(points[triangles[t]], data.elevation),
                                    planePoint(points[triangles[t + 1]], data.elevation),
                                    planePoint(points[triangles[t + 2]], data.elevation), &m);
        }
        if (tangled)
            kivoDiagnostics::print("HATCH region too tangled to fill; drawn as its outline\n");
    } else if (within && data.patternLines.count() == 0) {
        // a pattern without its lines: the boundary
        for (int loop = 0; loop < data.loopCount(); ++loop)
            addLoop(data, loop, m, bucket);
    } else if (within) {
        kivoHatchPattern pattern;
        pattern.setRegion(data, faces);
        kivoList<kivoVec2d> segments(64);
        for (int k = 0; within && k < data.patternLines.count(); ++k) {
            // each family measures and sorts the region's edges, work that
            // leaves no geometry behind: held to the steps left alone
            if (pattern.edgeCount() > std::max(0LL, steps) - spent - scanned) {
                within = false;
                workRanOut = true;
                break;
            }
            scanned += pattern.edgeCount();
            long long left = allowance - spent;
            segments.clear();
            within = pattern.clip(data, data.patternLines[k], segments, left);
            spent = allowance - left;
            for (int s = 0; s + 1 < segments.count(); s += 2) {
                kivoVec3 a = planePoint(segments[s], data.elevation), b = planePoint(segments[s + 1], data.elevation);
                if (segments[s].x == segments[s + 1].x && segments[s].y == segments[s + 1].y)
                    bucket->addPoint(a, &m); // a dot
                else
                    bucket->addLine(a, b, &m);
            }
        }
    }

    // Past the allowance: more than the limit that bound it holds is
    // charged, so that the conversion stops with that limit's message.
    if (within)
        budget.charge(spent + scanned);
    else if (items < steps && !workRanOut)
        budget.chargeGeometry(std::max(0LL, items) + 1);
    else
        budget.charge(std::max(0LL, steps) + 1);
}
