// kivoHatch: the HATCH groups in their file order.
//
// AcDbHatch: the elevation point (10, 20, 30), extrusion (210, 220, 230),
// pattern name (2), solid fill flag (70), associativity (71), the count of
// boundary paths (91) and the paths; then the island style (75), pattern
// type, angle and scale (76, 52, 41), double flag (77), the count of
// pattern lines (78) and the lines; seed points (98, 10, 20) and gradient
// data (450 on) last: its colour count (453), then per colour a reserved
// value (463) and the colour as a colour number (63, not always written)
// and as a true colour (421, 0xRRGGBB).
//
// A boundary path starts with its type flags (92). A polyline path (bit 2)
// has a bulge flag (72), a closed flag (73), a vertex count (93) and the
// vertices (10, 20 and, with bulges, 42); an edge path has an edge count
// (93) and edges, each starting with its type (72): 1 line (10, 20, 11,
// 21), 2 circular arc (centre 10, 20, radius 40, angles 50, 51 in degrees,
// counterclockwise flag 73), 3 elliptic arc (centre 10, 20, major axis end
// 11, 21 from the centre, minor to major ratio 40, angles 50, 51, flag 73),
// 4 spline (degree 94, rational 73, periodic 74, knot and control point
// counts 95, 96, knots 40, control points 10, 20 with weights 42, then
// from AutoCAD 2010 on a fit point count 97 with fit points 11, 21 and end
// tangents 12, 22, 13, 23). Every path ends with its source objects (97
// and as many 330).
#include "entities/kivoHatch.h"

namespace {

// Path flag (92): a polyline path.
const int POLYLINE_PATH = 2;

} // namespace

kivoHatchFill::kivoHatchFill()
    : solidFill(false), gradient(false), gradientColor(-1), gradientRgb(-1), islandStyle(0), elevation(0),
      extrusion(0, 0, 1)
{
}

kivoHatchEdge::kivoHatchEdge()
    : type(0), radius(0), ratio(1), startAngle(0), endAngle(360), counterclockwise(true), degree(3),
      periodic(false), hasTangent{false, false}
{
}

void kivoHatchReader::note(kivoList<int>& list, int groupCode)
{
    if (cursor.at(groupCode))
        list.append(cursor.position());
}

kivoVec3d kivoHatchReader::takePoint(int groupCode)
{
    if (noted) {
        note(noted->x, groupCode);
        double x = cursor.take(groupCode, 0);
        note(noted->y, groupCode + 10);
        double y = cursor.take(groupCode + 10, 0);
        return kivoVec3d(x, y, 0);
    }
    return takeVector(groupCode);
}

kivoVec3d kivoHatchReader::takeVector(int groupCode)
{
    double x = cursor.take(groupCode, 0);
    double y = cursor.take(groupCode + 10, 0);
    return kivoVec3d(x, y, 0);
}

void kivoHatchReader::readHeader(kivoHatchFill& fill)
{
    bool elevationRead = false;
    while (!cursor.done() && !cursor.at(91) && !cursor.at(92)) {
        switch (cursor.code()) {
        case 30:
            if (!elevationRead && noted)
                noted->elevation = cursor.position();
            if (!elevationRead)
                fill.elevation = static_cast<float>(cursor.number());
            else
                cursor.skip();
            elevationRead = true;
            break;
        case 70: fill.solidFill = cursor.number() != 0; break;
        case 210: fill.extrusion.x = static_cast<float>(cursor.number()); break;
        case 220: fill.extrusion.y = static_cast<float>(cursor.number()); break;
        case 230: fill.extrusion.z = static_cast<float>(cursor.number()); break;
        default: cursor.skip(); break;
        }
    }
    cursor.takeInt(91, 0);
}

bool kivoHatchReader::nextPath(kivoHatchPath& path)
{
    if (!cursor.at(92))
        return false;
    path.flags = cursor.takeInt(92, 0);
    path.polyline = (path.flags & POLYLINE_PATH) != 0;
    path.closed = true;
    path.vertices.clear();
    path.bulges.clear();
    if (path.polyline) {
        cursor.takeInt(72, 0); // the bulge flag: a 42 is read wherever one stands
        path.closed = cursor.takeInt(73, 1) != 0;
        cursor.takeInt(93, 0);
        while (cursor.at(10)) {
            path.vertices.append(takePoint(10));
            path.bulges.append(cursor.at(42) ? cursor.number() : 0);
        }
        edgesLeft = 0;
    } else {
        edgesLeft = cursor.takeInt(93, 0);
    }
    return true;
}

bool kivoHatchReader::nextEdge(kivoHatchEdge& edge)
{
    if (!cursor.at(72))
        return false;
    edge.type = cursor.takeInt(72, 0);
    --edgesLeft;
    switch (edge.type) {
    case 1:
        edge.start = takePoint(10);
        edge.end = takePoint(11);
        break;
    case 2:
        edge.center = takePoint(10);
        edge.radius = cursor.take(40, 0);
        readArcEnds(edge);
        break;
    case 3:
        edge.center = takePoint(10);
        edge.majorAxis = takeVector(11);
        edge.ratio = cursor.take(40, 1);
        readArcEnds(edge);
        break;
    case 4: readSpline(edge); break;
    default: break;
    }
    return true;
}

void kivoHatchReader::readArcEnds(kivoHatchEdge& edge)
{
    edge.startAngle = cursor.take(50, 0);
    edge.endAngle = cursor.take(51, 360);
    edge.counterclockwise = cursor.takeInt(73, 1) != 0;
}

void kivoHatchReader::readSpline(kivoHatchEdge& edge)
{
    edge.degree = cursor.takeInt(94, 3);
    cursor.takeInt(73, 0); // rational: told by the weights themselves
    edge.periodic = cursor.takeInt(74, 0) != 0;
    cursor.takeInt(95, 0);
    cursor.takeInt(96, 0);
    edge.knots.clear();
    while (cursor.at(40))
        edge.knots.append(static_cast<float>(cursor.number()));
    edge.controls.clear();
    edge.weights.clear();
    while (cursor.at(10)) {
        kivoVec3d p = takePoint(10);
        edge.controls.append(kivoVec3(static_cast<float>(p.x), static_cast<float>(p.y), 0));
        if (cursor.at(42))
            edge.weights.append(static_cast<float>(cursor.number()));
    }
    // a fit point count, unless the 97 is the path's count of sources: it
    // is the count where the path's edge count has edges to come (writers
    // from R2010 on give it to every spline edge, so that the next edge's
    // type follows it), or fit points or the sources' own 97 follow
    edge.fits.clear();
    edge.hasTangent[0] = edge.hasTangent[1] = false;
    if (cursor.at(97) && (edgesLeft > 0 || cursor.followedBy(11) || cursor.followedBy(97))) {
        cursor.skip();
        while (cursor.at(11)) {
            kivoVec3d p = takePoint(11);
            edge.fits.append(kivoVec3(static_cast<float>(p.x), static_cast<float>(p.y), 0));
        }
        for (int end = 0; end < 2; ++end) {
            if (!cursor.at(12 + end))
                continue;
            kivoVec3d t = takeVector(12 + end);
            edge.tangents[end] = kivoVec3(static_cast<float>(t.x), static_cast<float>(t.y), 0);
            edge.hasTangent[end] = true;
        }
    }
}

void kivoHatchReader::endPath()
{
    while (!cursor.done() && !cursor.at(92) && !cursor.at(75) && !cursor.at(78))
        cursor.skip();
}

void kivoHatchReader::readStyle(kivoHatchFill& fill, kivoList<kivoHatchPatternLine>& lines, kivoList<double>& dashes)
{
    bool gradientColors = false; // past the gradient's colour count (453)
    fill.gradientColor = -1;
    fill.gradientRgb = -1;
    while (!cursor.done()) {
        switch (cursor.code()) {
        case 75: fill.islandStyle = cursor.takeInt(75, 0); break;
        case 450: fill.gradient = cursor.takeInt(450, 0) != 0; break;
        case 453:
            cursor.skip();
            gradientColors = true;
            break;
        case 63:
            if (gradientColors && fill.gradientColor < 0)
                fill.gradientColor = cursor.takeInt(63, -1);
            else
                cursor.skip();
            break;
        case 421:
            if (gradientColors && fill.gradientRgb < 0)
                fill.gradientRgb = cursor.takeInt(421, -1) & 0xFFFFFF;
            else
                cursor.skip();
            break;
        case 53: {
            kivoHatchPatternLine line;
            line.angle = cursor.take(53, 0);
            if (noted)
                note(noted->x, 43);
            line.base.x = cursor.take(43, 0);
            if (noted)
                note(noted->y, 44);
            line.base.y = cursor.take(44, 0);
            line.offset.x = cursor.take(45, 0);
            line.offset.y = cursor.take(46, 0);
            cursor.takeInt(79, 0);
            line.firstDash = dashes.count();
            while (cursor.at(49))
                dashes.append(cursor.number());
            line.dashCount = dashes.count() - line.firstDash;
            lines.append(line);
            break;
        }
        default: cursor.skip(); break;
        }
    }
}

void kivoHatchReader::findPlaces(const kivoHatch& hatch, kivoHatchPlaces& places)
{
    // the order of a conversion's read (kivoHatchData), to the last group
    kivoHatchReader reader(hatch);
    reader.noted = &places;
    kivoHatchFill fill;
    reader.readHeader(fill);
    kivoHatchPath path;
    kivoHatchEdge edge;
    while (reader.nextPath(path)) {
        if (!path.polyline) {
            while (reader.nextEdge(edge) && edge.type >= 1 && edge.type <= 4) {
            }
        }
        reader.endPath();
    }
    kivoList<kivoHatchPatternLine> lines;
    kivoList<double> dashes;
    reader.readStyle(fill, lines, dashes);
}
