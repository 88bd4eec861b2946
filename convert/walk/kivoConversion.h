// kivoConversion: the machinery behind kivoVrmlConverter. It walks every
// entity of a read drawing (INSERTs expanded), resolves the colour each is
// drawn in, tessellates it into the colour's bucket (colour group) of its
// scene with the conversion routine of its kind, and holds the -a state and
// the work budget; writeVrml hands the scene to the VRML writer. Internal to
// the library: the per-kind routines and their tests use it directly.
#ifndef KIVO_CONVERSION_H
#define KIVO_CONVERSION_H

#include <cstdio>

#include "base/kivoList.h"
#include "convert/text/kivoTextContent.h"
#include "convert/scene/kivoScene.h"
#include "convert/walk/kivoWorkBudget.h"
#include "model/kivoTraversalState.h"

class kivoArc;
class kivoBlock;
class kivoCircle;
class kivoColorBucket;
class kivoDrawing;
class kivoEllipse;
class kivoEntity;
class kivoFaceEntity;
class kivoHatch;
class kivoHelix;
class kivoInsert;
struct kivoLayer;
class kivoLeader;
class kivoLine;
class kivoLWPolyline;
class kivoMesh;
class kivoMultiLeader;
struct kivoMTextGroups;
class kivoMLine;
class kivoPoint;
class kivoPolyline;
class kivoSection;
class kivoSpline;
class kivoUnboundedLine;
class kivoVertex;
class kivoTableEntry;
class kivoTextPlacement;
class kivoTessellation;
class kivoWalkPolicy;
class kivoWideSegment;
struct kivoVec3;

class kivoConversion {
public:
    // The settings as kivoVrmlConverter's, every bucket slot empty.
    kivoConversion();
    ~kivoConversion();
    kivoConversion(const kivoConversion&) = delete;
    kivoConversion& operator=(const kivoConversion&) = delete;

    // fillMode from the HEADER's "$FILLMODE" (group 70) when present, and
    // drawingExtent from "$EXTMIN" and "$EXTMAX".
    void readHeaderSettings(const kivoDrawing& drawing);
    // How finely the curves of an entity under state are cut. The classic
    // output: maxError and numSubdivisions as they are, in the entity's own
    // units. -a: numSubdivisions as it is; a maxError given (maxErrorGiven)
    // is a distance in the world, and without one the chords keep within
    // SHOWN_EXTENT_SHARE of drawingExtent (maxError's default where the
    // header gives no extents) with at least
    // kivoTessellation::SHOWN_MIN_TURN_SEGMENTS a full turn; either
    // distance is taken into the entity's units through the largest scale
    // of state's matrix, so that a curve in a block inserted at scale 36 is
    // cut as finely as one drawn at that size.
    kivoTessellation tessellationAt(const kivoTraversalState& state) const;
    // The largest length a unit vector of matrix's axes takes in the world.
    static double largestScale(const kivoMatrix4& matrix);
    // The share of the drawing's extent a chord may stray under -a by default.
    static constexpr double SHOWN_EXTENT_SHARE = 1.0 / 2000;
    // Empties the buckets and converts every entity; false when the walk failed
    // or was stopped by the budget (kivoWorkBudget).
    bool convert(kivoDrawing& drawing);
    // convert() in steps, for a drawing converted as it is read:
    // beginConversion empties the buckets and starts the walk over drawing
    // (what it holds then stands for the whole drawing) with the scene
    // around origin (-a; kivoLocalOrigin, 0 for none), convertTopEntity
    // walks one entity of its ENTITIES section as convert() does, in file
    // order, false once the walk has been stopped (later calls walk
    // nothing), and endConversion ends the walk with convert()'s result.
    void beginConversion(kivoDrawing& drawing, const kivoVec3d& origin);
    bool convertTopEntity(kivoEntity* entity);
    // convertTopEntity for each entity drawing's ENTITIES section holds, in
    // order, up to the one that stops the walk; false once stopped.
    bool convertSectionEntities(kivoDrawing& drawing);
    bool endConversion();
    // False when the walk over drawing has read the MLINE styles of an
    // OBJECTS section other than the one drawing holds now (none, as the
    // drawing was still being read): what it drew with them may differ.
    bool stylesHoldFor(const kivoDrawing& drawing) const;
    // The scene as a VRML file (kivoVrmlWriter::write): the buckets are
    // deleted as they are written, the texts forgotten; threads formats the
    // colour groups (kivoVrmlWriter::writeGroups). False when a write to
    // stream failed.
    bool writeVrml(FILE* stream, bool vrml1, bool flatten2d, int threads = 1);
    // The scene as glTF (kivoGltfWriter::write), binary or JSON, with
    // sourceName (may be null) in its extras; as X3D (kivoX3dWriter::write).
    // Released as writeVrml releases it; false when a write failed.
    bool writeGltf(FILE* stream, bool binary, bool flatten2d, const char* sourceName);
    bool writeX3d(FILE* stream, bool flatten2d, int threads = 1);

    // The walk's traversal callback; userData is the converter. True unless the
    // conversion has passed a limit of its budget: then the budget prints
    // its message once and the callback refuses this and every later entity.
    static bool entityCallback(const kivoTraversalState& state, kivoEntity* entity, void* userData);
    // The callback for the entities of ENTITIES when the scene has a local
    // origin: each is drawn as a copy moved by the origin's opposite
    // (kivoLocalOrigin::move); a kind that cannot be moved so is drawn with
    // the move in its float matrix.
    static bool placedEntityCallback(const kivoTraversalState& state, kivoEntity* entity, void* userData);
    // The callback for the entities of a DIMENSION's block under a local
    // origin: each drawn as a copy moved by blockShift, as placed entities are.
    static bool shiftedEntityCallback(const kivoTraversalState& state, kivoEntity* entity, void* userData);
    // entity drawn as a copy moved by offset in double (kivoLocalOrigin::move);
    // a kind that cannot be moved so with the move in its float matrix.
    bool walkMoved(const kivoTraversalState& state, kivoEntity* entity, const kivoVec3d& offset);
    // The bucket of the entity's resolved colour, created on first use.
    // Prints "Illegal color number %d. Changed to 7 (white)\n" for colours
    // outside 1 to 255.
    kivoColorBucket* bucketFor(const kivoEntity* entity);
    // The bucket of colour number c as resolved (a negative one by its
    // magnitude), with the message and colour 7 of bucketFor.
    kivoColorBucket* bucketOfColor(int c)
    {
        // the bucket of every entity comes through here: its slot at once
        // when it exists, the rest out of line
        unsigned n = static_cast<unsigned>(c < 0 ? -static_cast<long long>(c) : c);
        kivoColorBucket* group = n - 1 < static_cast<unsigned>(kivoScene::COLORS) ? scene.group(static_cast<int>(n)) : nullptr;
        return group ? group : makeBucket(c);
    }
    // The slow side of bucketOfColor: the message, and the bucket created.
    kivoColorBucket* makeBucket(int c);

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

    // The walk over the drawing (kivoDrawingWalk.cpp), one for the classic
    // output and -a, each a kivoWalkPolicy chosen as startWalk starts it:
    // walkTopEntity hands an entity of the ENTITIES section (and what it
    // holds, VERTEX by VERTEX) to entityCallback with INSERTs unexpanded,
    // walkEntity leaves out what the policy hides, expands references
    // itself and draws the rest; endWalk tells the policy the walk is over.
    // False when the walk was stopped.
    void startWalk(kivoDrawing& drawing);
    bool walkTopEntity(kivoEntity* entity);
    void endWalk(bool completed);
    bool walkEntity(const kivoTraversalState& state, kivoEntity* entity);
    // insert's block once per array cell, with what the policy passes on.
    bool walkReference(const kivoTraversalState& state, kivoInsert* insert, const kivoLayer* layer);
    // DIMENSION and ACAD_TABLE: the block of their group 2, placed by
    // blockReferenceMatrix; nothing when it is missing or cut by the guard.
    bool walkBlockReference(const kivoTraversalState& state, const kivoEntity* entity, const kivoLayer* layer,
                            bool isTable);
    // The entities of block (named by entity, drawn on layer) under matrix
    // m, as the contents of a reference that passes on its layer and its
    // colour, or byBlock where it is a colour number (1 to 255). False
    // when the walk was stopped.
    bool walkBlockAt(const kivoTraversalState& state, const kivoEntity* entity, const kivoLayer* layer,
                     kivoBlock* block, const kivoMatrix4& m, int byBlock,
                     traversalCallback callback = entityCallback);
    // The matrix that carries the points of block, the anonymous block of
    // entity (a DIMENSION, or with isTable an ACAD_TABLE), to the world
    // under parent (kivoShownBlockReferences.cpp).
    static void blockReferenceMatrix(const kivoEntity* entity, const kivoBlock* block, const kivoMatrix4& parent,
                                     bool isTable, kivoMatrix4& m);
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
    // SPLINE as its curve (kivoShownSplineConversion.cpp), HELIX as the
    // spline it holds; always true.
    bool convertShownSpline(const kivoSpline* spline, const kivoTraversalState& state, kivoColorBucket* bucket);
    bool convertShownHelix(const kivoHelix* helix, const kivoTraversalState& state, kivoColorBucket* bucket);
    // LEADER and MESH (kivoShownRecordEntities.cpp): a LEADER with its
    // arrowhead (71 not 0) gets the closed filled triangle of CAD's default
    // arrow at its first vertex, as long as leaderArrowSize and a third of
    // that wide.
    void convertShownLeader(const kivoLeader* leader, const kivoTraversalState& state, kivoColorBucket* bucket);
    // The arrowhead length of a LEADER: DIMASZ times DIMSCALE (0 taken as
    // 1) of its dimension style (3) from the DIMSTYLE table, each
    // overridden by the leader's extended data (ACAD DSTYLE, 41 and 40);
    // DEFAULT_ARROW_SIZE for a style not found.
    double leaderArrowSize(const kivoEntity* leader) const;
    static constexpr double DEFAULT_ARROW_SIZE = 0.18;
    // The entry of drawing's table tableName (DIMSTYLE, BLOCK_RECORD, ...)
    // whose group code holds value, compared as CAD compares names and
    // handles, ignoring case; null without one.
    static const kivoTableEntry* findTableEntry(const kivoDrawing* drawing, const char* tableName, int code,
                                                const char* value);
    // The closed filled arrowhead of CAD's default arrow, size long and a
    // third of that wide, its tip at tip, pointing away from from, across
    // in the plane of normal; nothing when the points meet or the size is
    // not above 0.
    static void addArrowhead(const kivoVec3& tip, const kivoVec3& from, const kivoVec3& normal, double size,
                             kivoColorBucket* bucket, const kivoMatrix4* matrix);
    // MULTILEADER (kivoShownMultiLeaders.cpp): its leader lines (straight,
    // also those of a spline leader) with their arrowheads and landings,
    // and its content, an MTEXT as a text node or a block walked as an
    // INSERT's is.
    void convertShownMultiLeader(const kivoMultiLeader* leader, const kivoTraversalState& state,
                                 kivoColorBucket* bucket);
    // The colour number of a part of an entity drawn into bucket on layer
    // whose own colour is color: 0 (BYBLOCK) the entity's, 256 the
    // layer's (the entity's where that is no colour number).
    int partColorNumber(int color, const kivoLayer* layer, const kivoColorBucket* bucket) const;
    // MLINE (kivoShownMultiLines.cpp), its elements from its MLINESTYLE.
    void convertShownMLine(const kivoMLine* mline, const kivoTraversalState& state, kivoColorBucket* bucket);
    // The MLINESTYLE objects of the walked drawing, read on first use.
    struct ShownMLineStyle {
        static const int MAX_ELEMENTS = 16;
        const char* name;           // 2; the drawing's own text
        int flags;                  // 70: 1 fill, 16 and 256 square start and end caps, ...
        int fillColor;              // 62 before the elements; 256
        int colors[MAX_ELEMENTS];   // 62 of each element (after its offset 49); 256
        int elementCount;           // elements read (at most MAX_ELEMENTS)
    };
    void readMLineStyles();
    // The style named name (any case), or null.
    const ShownMLineStyle* findMLineStyle(const char* name);
    // The bucket of a part of an entity drawn into bucket on layer whose
    // own colour is color: 0 (BYBLOCK) the entity's, 256 the layer's.
    kivoColorBucket* bucketOfPart(int color, const kivoLayer* layer, kivoColorBucket* bucket);
    void convertShownMesh(const kivoMesh* mesh, const kivoTraversalState& state, kivoColorBucket* bucket);
    // XLINE (bothWays) and RAY (kivoShownRays.cpp): kept while the drawing
    // is walked, then drawn where they cross the bounding box of the rest.
    void keepShownRay(const kivoUnboundedLine* line, const kivoTraversalState& state, kivoColorBucket* bucket,
                      bool bothWays);
    void drawShownRays();
    // Layer "0", whose members of a block are drawn on the layer of the
    // reference that places the block (an entity without group 8 is on it too).
    static bool isLayerZero(const kivoLayer* layer);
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
    // Takes the states of every LAYER entry of drawing's TABLES section
    // into layerStates, and their linetypes into layerLinetypes.
    void readLayerStates(const kivoDrawing& drawing);

    // Every entry of drawing's TABLES section, in table order, into entries.
    static void tableEntries(const kivoDrawing& drawing, kivoList<const kivoTableEntry*>& entries);

    // -a linetypes (kivoShownLinetypes.cpp). Reads $LTSCALE and the LTYPE
    // entries' elements; readLayerStates, after it, the LAYER entries'
    // linetypes (6) into layerLinetypes.
    void readLinetypes(const kivoDrawing& drawing);
    // The index in linetypes of the LTYPE entry called name (any case), or
    // -1 for CONTINUOUS, a name without an entry and an entry without
    // elements: a solid line.
    int findLinetype(const char* name) const;
    // The linetype entity is drawn with on layer: its own (6), its layer's
    // when it has none or BYLAYER, its reference's when BYBLOCK; -1 solid.
    int shownLinetype(const kivoEntity* entity, const kivoLayer* layer) const;
    // The segments of a 2D (at its elevation) or 3D POLYLINE's vertices
    // into chain; false for one with widths or a thickness.
    bool polylineChain(const kivoPolyline* polyline, const kivoTraversalState& state, kivoColorBucket& chain) const;
    // Draws entity into bucket with the dashes of its linetype; false (and
    // nothing drawn) for a solid linetype and the kinds drawn otherwise.
    bool convertDashed(const kivoEntity* entity, const kivoTraversalState& state, kivoColorBucket* bucket);

    // HATCH: solid and gradient fills as
    // triangles, patterns as their lines, in the hatch's object coordinates
    // (kivoHatchConversion.cpp). Its work is charged to the budget; past
    // the expansion or the geometry limit, more than that limit holds.
    void convertHatch(const kivoHatch* hatch, const kivoTraversalState& state, kivoColorBucket* bucket);

    // TEXT, MTEXT, visible ATTRIBs and the tags of ATTDEFs outside blocks
    // as text nodes in texts, in the colour of bucket
    // (kivoTextConversion.cpp); false for every other entity.
    bool convertText(const kivoEntity* entity, const kivoTraversalState& state, const kivoColorBucket* bucket);
    // The text nodes of entity's MTEXT string raw (length bytes, formatting
    // codes inline) placed by groups under matrix and wrapped at its
    // reference width, in colorNumber or its runs' colours (addText,
    // addMTextRuns); nothing when it shows nothing. raw may be textRaw's
    // storage.
    void addMText(const kivoEntity* entity, const char* raw, size_t length, const kivoMTextGroups& groups,
                  const kivoMatrix4& matrix, int colorNumber);
    // A text node of lines in colorNumber; one a float cannot place is left
    // out with "%s too large to write; left out\n".
    void addText(const kivoEntity* entity, const kivoTextPlacement& placement, int colorNumber, const char* lines,
                 size_t length);
    // The runs of an MTEXT (textRuns over textLines) placed in block: a
    // text node per piece of a line in one colour and height; true.
    bool addMTextRuns(const kivoEntity* entity, const kivoTextPlacement& block, int colorNumber);
    // The colour number of a run's code (-1: the MTEXT's colorNumber; 256
    // its layer's, 0 its reference's).
    int runColor(const kivoEntity* entity, int code, int colorNumber);

    // Polyline helpers.
    void convertPolygonMesh(const kivoPolyline* polyline, const kivoTraversalState& state, kivoColorBucket* bucket);
    void convert2DPolyline(const kivoPolyline* polyline, const kivoTraversalState& state, kivoColorBucket* bucket);
    kivoWideSegment vertexSegment(const kivoPolyline* polyline, const kivoVertex* v, const kivoVertex* w) const;

    kivoScene scene;               // the buckets by colour and the texts of -a; what the writers read
    float maxError;                // largest chord error of a tessellation (see kivoTessellation); 0.1
    bool maxErrorGiven;            // -a: maxError was given (-e) and replaces the drawing's own tolerance; false
    double drawingExtent;          // the larger side of the box $EXTMIN to $EXTMAX; 0 where the header has none
    int currentColor;              // what colour 0 (BYBLOCK) resolves to; 7
    const kivoEntity* currentPolyline; // the last POLYLINE handed to the callback
    int numSubdivisions;           // segments of a full circle (see kivoTessellation); <= 0: from maxError; -1
    bool fillMode;                 // SOLID, TRACE, wide POLYLINE segments as faces; true
    bool useLayerColor;            // colour from the layer only; false
    bool drawShown;                // -a: the drawing as CAD programs show it; false
    kivoTextContent textContent;   // -a: reads the strings in the drawing's code page (set by convert)
    kivoList<char> textRaw;        // -a: an MTEXT's groups 3 and 1 joined
    kivoList<char> textLines;      // -a: the lines of the text being converted
    kivoList<kivoTextRun> textRuns; // -a: the runs of the MTEXT being converted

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
    kivoList<ShownMLineStyle> mlineStyles;  // the MLINESTYLEs of the walked drawing, when mlineStylesRead
    bool mlineStylesRead;                   // false as each -a walk starts
    const kivoSection* mlineStylesSection;  // the OBJECTS section they were read from; null for none
    const kivoLayer* referenceLayer;        // what layer 0 means inside the reference being expanded; null at the top
    int byBlockColor;                       // what colour 0 means there; 7 at the top
    struct ShownLinetype {
        const char* name; // 2 of the LTYPE entry, the drawing's string
        int first, count; // its elements (49) in linetypeElements
    };
    kivoList<ShownLinetype> linetypes;      // the LTYPE entries, in table order
    bool dashedLinetypes;                   // one of them has elements: entities need their linetype looked up
    kivoList<double> linetypeElements;      // their dash, gap (negative) and dot (0) lengths
    kivoList<int> layerLinetypes;           // by kivoLayer::layerNumber: the index in linetypes; -1 solid
    int byBlockLinetype;                    // what linetype BYBLOCK means in the reference being expanded; -1
    double linetypeScale;                   // $LTSCALE; 1
    kivoList<double> dashLengths;           // the scaled elements of the entity being dashed
    kivoList<kivoVec3> restartPoints;       // its polyline vertices where the pattern starts anew

    kivoWalkPolicy* classicPolicy;  // owned
    kivoWalkPolicy* shownPolicy;    // owned; -a
    kivoWalkPolicy* policy;         // the one of the running walk; classicPolicy outside a walk
    kivoDrawing* walkedDrawing;     // the drawing of the running walk, for block lookups
    kivoTraversalState topState;    // the state the running walk hands the entities of ENTITIES over in
    bool walkPlaced;                // the running walk draws around a local origin (placedEntityCallback)
    bool walkGoing;                 // no entity of the running walk has stopped it
    // While a DIMENSION of ENTITIES is walked around a local origin: its
    // block, of world points, is moved in double by the origin's opposite
    // (shiftsDimension, with that opposite in blockShift); while the block
    // is walked, blockShift is the whole move of its points.
    bool shiftsDimension;
    kivoVec3d blockShift;

    // The work budget of the conversion (kivoWorkBudget): past a limit the
    // callback refuses every later entity, so that convert fails.
    kivoWorkBudget budget;
    // The budget's figures, for the tests.
    long long expansionUsed() const { return budget.expansionUsed(); }
    long long geometryUsed() const { return budget.geometryUsed(); }

private:
    // Charges the entity's visit and tells the budget the geometry it added
    // to bucket (null: none); every few thousand entities recounts all
    // buckets (a polyface face may draw into another colour's bucket).
    // False once past a limit.
    bool chargeEntity(const kivoColorBucket* bucket, long long before);

    long long collected;           // vertex indices and single points in all buckets, kept up to date
                                   // per entity from its own bucket
    int visitsSinceRecount;        // entities since collected was last recounted over every bucket

    // What the kept texts count toward the geometry, in items.
    long long textCharge() const { return 8LL * scene.texts.count() + scene.texts.textBytes() / 8; }
};

#endif
