// kivoHatch (HATCH): an area filled solid, with a gradient or with pattern
// lines, bounded by paths of polyline vertices or of line, arc, ellipse and
// spline edges. Its groups repeat and nest (paths of edges of points) and
// stay stored records, written back as read; kivoHatchReader reads them in
// their order.
#ifndef KIVO_HATCH_H
#define KIVO_HATCH_H

#include "base/kivoList.h"
#include "base/kivoVec3.h"
#include "base/kivoVec3d.h"
#include "entities/kivoEntity.h"
#include "entities/kivoGroupMap.h"
#include "io/kivoRecordCursor.h"

class kivoHatch : public kivoRecordMapped<kivoHatch> {
public:
    int classId() const override { return KIVO_HATCH_ID; }
    const char* entityName() const override { return "HATCH"; }
};

// The groups of a HATCH outside its boundary paths and pattern lines: its
// plane and how it is filled. Reals read as floats hold them.
struct kivoHatchFill {
    kivoHatchFill();
    bool solidFill;      // 70: 1 solid fill, 0 pattern
    bool gradient;       // 450: 1 gradient fill
    int gradientColor;   // 63 of the gradient's first colour (after 453); -1 when absent
    int gradientRgb;     // 421 of the gradient's first colour, 0xRRGGBB; -1 when absent
    int islandStyle;     // 75: 0 normal (nesting by parity), 1 outer, 2 ignore; 0
    float elevation;     // 30 of the elevation point (10, 20, 30); 0
    kivoVec3 extrusion;  // 210, 220, 230; (0, 0, 1)
};

// One family of parallel pattern lines. The lines pass through base +
// k·offset for every integer k; each repeats its dashes from that point.
// As stored in a HATCH, the pattern's scale (41) and angle (52) are already
// applied to these values.
struct kivoHatchPatternLine {
    double angle;     // 53, degrees
    kivoVec3d base;   // 43, 44 (z 0)
    kivoVec3d offset; // 45, 46 (z 0)
    int firstDash;    // its dash lengths (49) start here in the list of dashes
    int dashCount;    // 79: 0 for a solid line
};

// The start of a boundary path; a polyline path with its vertices. Plane
// points are in the HATCH's object coordinates, z 0.
struct kivoHatchPath {
    kivoHatchPath() : flags(0), polyline(false), closed(true), vertices(16), bulges(16) {}
    int flags;                  // 92: bit 2 a polyline path, else an edge path
    bool polyline;              // bit 2 of flags
    bool closed;                // polyline: 73; true
    kivoList<kivoVec3d> vertices; // polyline: 10, 20 of each vertex
    kivoList<double> bulges;      // polyline: 42 of each vertex, 0 where absent
};

// One edge of an edge path. The angles of an arc are in degrees; a
// clockwise one (73 of 0) stores them mirrored. Those of an elliptic arc are
// angles seen from the centre, not parameters.
struct kivoHatchEdge {
    kivoHatchEdge();
    int type;                 // 72: 1 line, 2 circular arc, 3 elliptic arc, 4 spline; others end the path
    kivoVec3d start, end;     // line: 10, 20 and 11, 21
    kivoVec3d center;         // arcs: 10, 20
    kivoVec3d majorAxis;      // elliptic arc: 11, 21, the end of the major axis from the centre
    double radius;            // circular arc: 40; 0
    double ratio;             // elliptic arc: 40, minor to major; 1
    double startAngle;        // 50; 0
    double endAngle;          // 51; 360
    bool counterclockwise;    // 73; true
    // spline
    int degree;               // 94; 3
    bool periodic;            // 74; false
    kivoList<float> knots;    // 40
    kivoList<kivoVec3> controls; // 10, 20 (z 0)
    kivoList<float> weights;  // 42 after a control point, where written
    kivoList<kivoVec3> fits;  // 11, 21 after a fit point count (97)
    kivoVec3 tangents[2];     // 12, 22 and 13, 23: start and end tangent, as stored
    bool hasTangent[2];       // each tangent given
};

// Where the plane points of a HATCH stand among its stored records, so that
// the hatch can be moved in its plane: the index of the x and of the y of
// every point (boundary vertices, line ends, arc and ellipse centres,
// spline control and fit points, the pattern lines' base points; not the
// vectors: an ellipse's major axis, the tangents, the pattern offsets) and
// of the elevation (the first 30).
struct kivoHatchPlaces {
    kivoHatchPlaces() : elevation(-1) {}
    kivoList<int> x;
    kivoList<int> y;
    int elevation; // -1 without one
};

// Reads the stored records of a HATCH in file order: the fill groups before
// the paths (readHeader), each path (nextPath, then nextEdge for each edge
// of an edge path, then endPath), and the groups after them (readStyle).
// Groups that break the layout end the path or the list they are in.
class kivoHatchReader {
public:
    // hatch must outlive the reader.
    explicit kivoHatchReader(const kivoHatch& hatch) : cursor(hatch), edgesLeft(0), noted(nullptr) {}
    // Reads the whole of hatch as a conversion does, noting in places where
    // each plane point and the elevation stand.
    static void findPlaces(const kivoHatch& hatch, kivoHatchPlaces& places);

    // Up to the boundary paths (their count 91, or the first path where a
    // writer left the count out): the first 30 (elevation), 70, 210, 220,
    // 230 into fill; then moves past the path count.
    void readHeader(kivoHatchFill& fill);
    // The next path (92) into path; false when none follows.
    bool nextPath(kivoHatchPath& path);
    // The next edge (72) of an edge path into edge; false when none follows.
    // An edge of another type takes only its 72.
    bool nextEdge(kivoHatchEdge& edge);
    // Moves past what ends the path (its source objects 97, 330) and
    // whatever else stands before the next path or the style (75, 78).
    void endPath();
    // The groups after the paths: 75, 450, the first gradient colour (63,
    // 421 after 453) into fill, the pattern lines (53, 43, 44, 45, 46, 79)
    // appended to lines with their dashes (49) to dashes.
    void readStyle(kivoHatchFill& fill, kivoList<kivoHatchPatternLine>& lines, kivoList<double>& dashes);

private:
    // The plane point of groupCode and groupCode + 10, each 0 when missing;
    // where they stand noted when places are.
    kivoVec3d takePoint(int groupCode);
    // takePoint for a vector, which a move leaves alone: never noted.
    kivoVec3d takeVector(int groupCode);
    // The position of the next record noted in list when it has groupCode.
    void note(kivoList<int>& list, int groupCode);
    // The angles (50, 51) and direction (73) of an arc edge.
    void readArcEnds(kivoHatchEdge& edge);
    // The groups of a spline edge after its type.
    void readSpline(kivoHatchEdge& edge);

    kivoRecordCursor cursor;
    int edgesLeft; // of the edge path's count (93) after the edge being read
    kivoHatchPlaces* noted; // where findPlaces notes the points, or null
};

#endif
