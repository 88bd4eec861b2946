// kivoVrmlConverter: walks every entity of a read drawing (INSERTs expanded),
// resolves the colour each is drawn in, tessellates it into the colour's
// bucket with the conversion routine of its kind, and writes the buckets as
// VRML text in increasing colour number.
#ifndef KIVO_VRML_CONVERTER_H
#define KIVO_VRML_CONVERTER_H

#include <cstdio>

#include "base/kivoList.h"
#include "convert/text/kivoTextContent.h"
#include "convert/text/kivoTextGroup.h"
#include "model/kivoTraversalState.h"

class kivoArc;
class kivoBlock;
class kivoCircle;
class kivoColorBucket;
class kivoDrawing;
class kivoEllipse;
class kivoEntity;
class kivoFaceEntity;
class kivoInsert;
struct kivoLayer;
class kivoLine;
class kivoLWPolyline;
class kivoPoint;
class kivoPolyline;
class kivoSpline;
class kivoVertex;
class kivoWideSegment;
struct kivoVec3;

class kivoVrmlConverter {
public:
    kivoVrmlConverter();
    // Deletes every bucket that still exists.
    ~kivoVrmlConverter();
    kivoVrmlConverter(const kivoVrmlConverter&) = delete;
    kivoVrmlConverter& operator=(const kivoVrmlConverter&) = delete;

    // fillMode from the HEADER's "$FILLMODE" (group 70) when present.
    void readHeaderSettings(const kivoDrawing& drawing);
    // Empties the buckets and converts every entity; false when the walk failed
    // or was stopped by the budget (see EXPANSION_FLOOR below).
    bool convert(kivoDrawing& drawing);
    // The header line, every bucket's group, colours 1 to 255, and the texts
    // of -a (kivoTextGroup); the buckets are deleted as they are written, the
    // texts forgotten. False when a write to stream failed.
    bool writeVrml(FILE* stream, bool vrml1, bool flatten2d);

    // The traversal callback; userData is the converter. True unless the
    // conversion has passed a limit of its budget: then it prints
    // "Conversion stopped: block references expand to more than %lld entities\n"
    // or "Conversion stopped: the geometry needs more than %lld MB of memory\n"
    // once and refuses this and every later entity.
    static bool entityCallback(const kivoTraversalState& state, kivoEntity* entity, void* userData);
    // The bucket of the entity's resolved colour, created on first use.
    // Prints "Illegal color number %d. Changed to 7 (white)\n" for colours
    // outside 1 to 255.
    kivoColorBucket* bucketFor(const kivoEntity* entity);
    // The bucket of colour number c as resolved (a negative one by its
    // magnitude), with the message and colour 7 of bucketFor.
    kivoColorBucket* bucketOfColor(int c);

    // The classic conversion of entity: the routine of its kind, or nothing
    // for kinds that are not drawn.
    void convertEntity(const kivoEntity* entity, const kivoTraversalState& state, kivoColorBucket* bucket);

    // Conversion routines, one per drawn kind.
    void convertPolyline(const kivoPolyline* polyline, const kivoTraversalState& state, kivoColorBucket* bucket);
    void convert3DFace(const kivoFaceEntity* face, const kivoTraversalState& state, kivoColorBucket* bucket);
    void convertSolid(const kivoFaceEntity* solid, const kivoTraversalState& state, kivoColorBucket* bucket);
    void addExtrudedFace(const kivoVec3* corners, const kivoVec3& extrusionDir, float thickness,
                         const kivoTraversalState& state, kivoColorBucket* bucket);
    void convertLine(const kivoLine* line, const kivoTraversalState& state, kivoColorBucket* bucket);
    void convertPoint(const kivoPoint* point, const kivoTraversalState& state, kivoColorBucket* bucket);
    void convertLWPolyline(const kivoLWPolyline* polyline, const kivoTraversalState& state, kivoColorBucket* bucket);
    void convertCircle(const kivoCircle* circle, const kivoTraversalState& state, kivoColorBucket* bucket);
    void convertArc(const kivoArc* arc, const kivoTraversalState& state, kivoColorBucket* bucket);
    void convertEllipse(const kivoEllipse* ellipse, const kivoTraversalState& state, kivoColorBucket* bucket);
    // The chain (or band) of an ellipse with centre c and the semi-axis
    // vectors major and minor of lengths a and b, from its start to its end
    // parameter, the segment count from a and b.
    void tessellateEllipse(const kivoEllipse* ellipse, const kivoTraversalState& state, kivoColorBucket* bucket,
                           const kivoVec3& c, const kivoVec3& major, const kivoVec3& minor, float a, float b);

    // The -a conversion (kivoShownConversion.cpp): the drawing as CAD
    // programs show it. convert hands an -a run to convertShownDrawing, whose
    // walk expands INSERTs itself and passes every entity to
    // convertShownEntity: that leaves out what CAD does not show, resolves
    // the colour, and lets convertShown draw the kinds -a draws differently
    // or in addition, the classic routines the rest. The budget is kept as
    // in the classic walk.
    bool convertShownDrawing(kivoDrawing& drawing);
    static bool shownEntityCallback(const kivoTraversalState& state, kivoEntity* entity, void* userData);
    bool convertShownEntity(const kivoTraversalState& state, kivoEntity* entity);
    // True when entity was drawn the -a way into bucket; false leaves it to
    // the classic routine of its kind.
    bool convertShown(const kivoEntity* entity, const kivoTraversalState& state, kivoColorBucket* bucket);
    // The -a curves (kivoShownCurveConversion.cpp): an ELLIPSE with an
    // extrusion in the plane it gives; LWPOLYLINE and 2D POLYLINE with
    // bulges as arcs. False for entities the classic routine draws alike.
    bool convertShownEllipse(const kivoEllipse* ellipse, const kivoTraversalState& state, kivoColorBucket* bucket);
    bool convertShownLWPolyline(const kivoLWPolyline* polyline, const kivoTraversalState& state,
                                kivoColorBucket* bucket);
    bool convertShown2DPolyline(const kivoPolyline* polyline, const kivoTraversalState& state,
                                kivoColorBucket* bucket);
    // SPLINE as its curve (kivoShownSplineConversion.cpp); always true.
    bool convertShownSpline(const kivoSpline* spline, const kivoTraversalState& state, kivoColorBucket* bucket);
    // DIMENSION and ACAD_TABLE (kivoShownBlockReferences.cpp): the block of
    // their group 2 drawn through convertShownBlock; false when the budget
    // stopped the walk.
    bool convertShownBlockReference(const kivoEntity* entity, const kivoTraversalState& state, bool isTable);
    // LEADER and MESH from their stored records (kivoShownRecordEntities.cpp).
    void convertShownLeader(const kivoEntity* leader, const kivoTraversalState& state, kivoColorBucket* bucket);
    void convertShownMesh(const kivoEntity* mesh, const kivoTraversalState& state, kivoColorBucket* bucket);
    // XLINE (bothWays) and RAY (kivoShownRays.cpp): kept while the drawing
    // is walked, then drawn where they cross the bounding box of the rest.
    void keepShownRay(const kivoEntity* entity, const kivoTraversalState& state, kivoColorBucket* bucket,
                      bool bothWays);
    void drawShownRays();
    // Walks block's entities as the contents of a reference (insert, or an
    // entity that carries its geometry in an anonymous block: insert null)
    // under matrix: members on layer 0 take layer, colour 0 takes color.
    // False when the budget stopped the walk.
    bool convertShownBlock(const kivoTraversalState& state, kivoInsert* insert, kivoBlock* block,
                           const kivoMatrix4& matrix, const kivoLayer* layer, int color);
    // Every cell of an INSERT's array through convertShownBlock, the offsets
    // along the INSERT's rotated axes; a hidden INSERT draws nothing.
    bool convertShownInsert(const kivoTraversalState& state, kivoInsert* insert);
    // The layer entity is drawn on: layer 0 members of a reference take the
    // reference's layer.
    const kivoLayer* shownLayer(const kivoEntity* entity) const;
    // Whether CAD shows entity on layer: not invisible (60), not in paper
    // space (67), its layer (unless null) neither frozen nor off, and not a
    // POINT on layer DEFPOINTS (any case).
    bool isShown(const kivoEntity* entity, const kivoLayer* layer) const;
    // The colour number entity is drawn in on layer (0 and 256 resolved).
    int shownColor(const kivoEntity* entity, const kivoLayer* layer) const;
    // LAYER_FROZEN and LAYER_OFF of layer.
    unsigned char layerState(const kivoLayer* layer) const;

    // The camera of an -a scene (kivoShownCamera.cpp): a VRML 2.0 Viewpoint
    // or VRML 1.0 PerspectiveCamera that shows the bounding box of every
    // bucket and text, looking down the z axis at a flat drawing and from
    // above the south-east at a 3D one; nothing for an empty drawing. False
    // when a write to stream failed.
    bool writeShownCamera(FILE* stream, bool vrml1, bool flatten2d) const;
    // HATCH (kept as an unknown entity): solid and gradient fills as
    // triangles, patterns as their lines, in the hatch's object coordinates
    // (kivoHatchConversion.cpp). Its work is charged to hatchWork; past
    // the expansion or the geometry limit, more than that limit holds.
    void convertHatch(const kivoEntity* hatch, const kivoTraversalState& state, kivoColorBucket* bucket);

    // TEXT, MTEXT and visible ATTRIBs as text nodes in texts, in the colour
    // of bucket (kivoTextConversion.cpp); false for every other entity.
    bool convertText(const kivoEntity* entity, const kivoTraversalState& state, const kivoColorBucket* bucket);

    // Polyline helpers.
    void convertPolygonMesh(const kivoPolyline* polyline, const kivoTraversalState& state, kivoColorBucket* bucket);
    void convert2DPolyline(const kivoPolyline* polyline, const kivoTraversalState& state, kivoColorBucket* bucket);
    kivoWideSegment vertexSegment(const kivoPolyline* polyline, const kivoVertex* v, const kivoVertex* w) const;

    kivoColorBucket* buckets[255]; // slot i: colour i + 1; created on first use
    float maxError;                // largest chord error of a tessellation; 0.1
    int currentColor;              // what colour 0 (BYBLOCK) resolves to; 7
    const kivoEntity* currentPolyline; // the last POLYLINE handed to the callback
    int numSubdivisions;           // segments of a full circle; <= 0: from maxError; -1
    bool fillMode;                 // SOLID, TRACE, wide POLYLINE segments as faces; true
    bool useLayerColor;            // colour from the layer only; false
    bool drawAll;                  // -a: the drawing as CAD programs show it; false
    kivoTextGroup texts;           // -a: the text nodes, written after the colour groups
    kivoTextContent textContent;   // -a: reads the strings in the drawing's code page (set by convert)
    kivoList<char> textRaw;        // -a: an MTEXT's groups 3 and 1 joined
    kivoList<char> textLines;      // -a: the lines of the text being converted

    // The state of an -a walk. A layer's bits, by layer number: frozen
    // (LAYER 70 bit 1) and off (LAYER 62 negative).
    static const unsigned char LAYER_FROZEN = 1;
    static const unsigned char LAYER_OFF = 2;
    kivoList<unsigned char> layerStates;    // by kivoLayer::layerNumber; the default layer as layer "0"
    struct ShownRay {
        kivoVec3 origin, direction; // world coordinates; direction of unit length
        int colorNumber;            // of the bucket it was drawn into
        bool bothWays;              // XLINE: through the origin both ways; RAY: onwards only
    };
    kivoList<ShownRay> shownRays;           // the XLINEs and RAYs of the running -a walk
    kivoDrawing* shownDrawing;              // the drawing of the running -a walk, for block lookups
    const kivoLayer* referenceLayer;        // what layer 0 means inside the reference being expanded; null at the top
    int byBlockColor;                       // what colour 0 means there; 7 at the top

    // The budget of one conversion: it bounds amplification, not size, so
    // that a few kilobytes of nested or arrayed INSERTs (2^40 entities), or
    // curves drawn with millions of segments, cannot take the machine, while
    // a drawing whose geometry is in proportion to its file converts. Two
    // counts are kept and each has its limit:
    // - expansion: entities visited and vertices a POLYLINE's conversion
    //   walks, and under -a the steps of drawing a HATCH. Without INSERTs a drawing's file holds every entity and
    //   vertex it visits, in at least six bytes each, so the limit of
    //   EXPANSION_FLOOR plus one per byte of input is passed only by block
    //   references (EXPANSION_FLOOR visits take about two seconds).
    // - geometry: the memory the buckets take, estimated as
    //   GEOMETRY_ITEM_BYTES per vertex index, single point and point left
    //   out as non-finite (measured: 12 to 26 bytes on the benchmark
    //   drawings, merged vertices included), and under -a a text node as 8
    //   items (its placement takes the room of that many indices) and 1
    //   more per 8 bytes of its lines. Its limit is GEOMETRY_FLOOR plus
    //   GEOMETRY_PER_BYTE per byte of input, at most half of the machine's
    //   physical memory; setGeometryLimit replaces this rule.
    // Past a limit the callback prints one message naming it and refuses
    // every later entity, so that convert fails.
    static constexpr long long EXPANSION_FLOOR = 1LL << 24;
    static constexpr long long GEOMETRY_ITEM_BYTES = 32;
    static constexpr long long GEOMETRY_FLOOR = 256LL << 20;
    // a CIRCLE of radius 10000 drawn to 0.1 is 700 segments, 22 KB of
    // geometry from 60 bytes of DXF
    static constexpr long long GEOMETRY_PER_BYTE = 512;

    // The size of the input the drawing was read from, in bytes, which the
    // default limits grow with; 0 (the initial value) leaves the floors.
    void setInputSize(long long bytes);
    // The most memory the geometry may take, in bytes, in place of the
    // default rule; 0 or less brings the rule back.
    void setGeometryLimit(long long bytes);
    // The most entities and walked vertices one conversion may visit, in
    // place of the default rule; 0 or less brings the rule back.
    void setExpansionLimit(long long visits);
    // The limits in force for the next conversion.
    long long geometryLimit() const;
    long long expansionLimit() const;
    // What the last (or running) conversion used: entities visited plus
    // vertices walked, and the estimated bytes of geometry.
    long long expansionUsed() const { return visited + walked + hatchWork; }
    long long geometryUsed() const { return (collected + textCharge()) * GEOMETRY_ITEM_BYTES; }

private:
    // Adds the entity's visit and the geometry it added to bucket (null:
    // none); every few thousand entities recounts all buckets (a polyface
    // face may draw into another colour's bucket). False once past a limit.
    bool chargeEntity(const kivoColorBucket* bucket, long long before);
    // Takes the limits in force into the running counts' limits.
    void applyLimits();

    long long inputSize;           // bytes of input the drawing came from; 0
    long long geometryLimitSet;    // setGeometryLimit; 0: the default rule
    long long expansionLimitSet;   // setExpansionLimit; 0: the default rule
    long long geometryItemLimit;   // the geometry limit of the running conversion, in items
    long long visitLimit;          // the expansion limit of the running conversion
    long long hatchWork;           // -a: steps spent drawing HATCH entities, counted as expansion
    long long visited;             // entities handed to the callback in the running conversion
    long long walked;              // vertices the POLYLINEs' conversions walked
    long long collected;           // vertex indices and single points in all buckets, kept up to date
                                   // per entity from its own bucket
    int visitsSinceRecount;        // entities since collected was last recounted over every bucket
    bool budgetExceeded;           // the message was printed; the walk is being stopped

    // What the kept texts count toward the geometry, in items.
    long long textCharge() const { return 8LL * texts.count() + texts.textBytes() / 8; }
};

#endif
