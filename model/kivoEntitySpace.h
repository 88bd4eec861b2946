// kivoEntitySpace: one list of a drawing's entities seen as a place to draw
// in: model space, paper space (both in ENTITIES, told apart by group 67) or
// a block. Its entities are iterated with range-for, selected by kind and
// layer, removed, and added in one call each: every new entity gets a
// handle, its owner and its layer (made in the LAYER table when new), and
// is held, written and converted as the same entity read from a file.
#ifndef KIVO_ENTITY_SPACE_H
#define KIVO_ENTITY_SPACE_H

#include <cstddef>
#include <cstdint>

#include "base/kivoList.h"
#include "base/kivoVec3d.h"

class kivo3DFace;
class kivoArc;
class kivoBlock;
class kivoCircle;
class kivoDrawing;
class kivoEllipse;
class kivoEntity;
class kivoFragment;
class kivoInsert;
class kivoLine;
class kivoLWPolyline;
class kivoMText;
class kivoHatch;
class kivoPoint;
class kivoPolyline;
class kivoSolid;
class kivoSpline;
class kivoText;

// The groups every kind of entity shares, set the same way for each.
struct kivoEntityStyle {
    const char* layer = "0";        // 8; made in the LAYER table (colour 7) when new
    int16_t color = 256;            // 62: 1 to 255, 256 by layer, 0 by block
    const char* linetype = nullptr; // 6; null: by layer; else BYLAYER, BYBLOCK or one of the LTYPE table
    int16_t lineweight = -1;        // 370 in R2000 and later, 1/100 mm; -1 by layer, -2 by block, -3 default
    double thickness = 0;           // 39, for the kinds that have one
    kivoVec3d extrusion{0, 0, 1};   // 210, 220, 230, for the kinds that have one
};

// A vertex of a LWPOLYLINE or a 2D POLYLINE. The bulge is the tangent of a
// quarter of the arc's angle from this vertex to the next (0 straight,
// 1 a half circle, negative clockwise).
struct kivoPolylinePoint {
    double x = 0, y = 0;   // 10, 20
    double startWidth = 0; // 40
    double endWidth = 0;   // 41
    double bulge = 0;      // 42
};

// A closed boundary of a HATCH: count points with bulges (widths unused).
struct kivoHatchLoop {
    const kivoPolylinePoint* points = nullptr;
    int count = 0;
};

// The value an INSERT gives the attribute of its block's ATTDEF with tag.
struct kivoAttributeValue {
    const char* tag = nullptr;   // 2, compared without regard to letter case
    const char* value = nullptr; // 1
};

class kivoEntitySpace {
public:
    enum Kind { MODEL_SPACE, PAPER_SPACE, BLOCK };

    // The spaces of drawing, which must outlive them. A drawing without an
    // ENTITIES section gets one when an entity is added. block() is not
    // valid (isValid) when the drawing has no block of that name (exact).
    static kivoEntitySpace modelSpace(kivoDrawing& drawing) { return kivoEntitySpace(drawing, MODEL_SPACE, nullptr); }
    static kivoEntitySpace paperSpace(kivoDrawing& drawing) { return kivoEntitySpace(drawing, PAPER_SPACE, nullptr); }
    static kivoEntitySpace block(kivoDrawing& drawing, const char* name);
    // A new, empty block named name with its base point (and, in R2000
    // and later drawings, its BLOCK_RECORD), appended to BLOCKS; its space,
    // not valid after "Cannot add the BLOCK %s\n" when the name is empty or
    // taken or the arena is exhausted.
    static kivoEntitySpace addBlock(kivoDrawing& drawing, const char* name, const kivoVec3d& basePoint = kivoVec3d());

    bool isValid() const { return kind != BLOCK || blockEntity != nullptr; }
    Kind spaceKind() const { return kind; }
    // The BLOCK of a block's space, else null.
    kivoBlock* blockOf() const { return blockEntity; }

    // The entities of the space in drawing order, deleted ones left out.
    // Removing or adding entities ends an iteration: select first, then
    // remove (the iterators point into the list).
    class iterator {
    public:
        kivoEntity* operator*() const { return *at; }
        iterator& operator++()
        {
            ++at;
            skip();
            return *this;
        }
        bool operator!=(const iterator& other) const { return at != other.at; }

    private:
        friend class kivoEntitySpace;
        iterator(kivoEntity* const* from, kivoEntity* const* to, Kind spaceKind) : at(from), end(to), kind(spaceKind)
        {
            skip();
        }
        void skip();
        kivoEntity* const* at;
        kivoEntity* const* end;
        Kind kind;
    };
    iterator begin() const;
    iterator end() const;

    // Appends to out (not emptied) the entities of the space whose DXF name
    // is kind (exact: "CIRCLE") and whose layer is layer (without regard to
    // letter case); a null kind or layer matches every one.
    void select(const char* kind, const char* layer, kivoList<kivoEntity*>& out) const;
    // Takes entity (with its VERTEXes, ATTRIBs and SEQEND) out of the
    // space and destroys it: it is no longer written or converted. False,
    // after "The entity is not in this space: %s\n", when the space does
    // not hold it (nothing changes then).
    bool remove(kivoEntity* entity);
    // Appends an entity made elsewhere (createEntity, clone) that no list
    // holds yet; the space then owns it. It must be one this drawing can
    // own: made in the drawing's arena when the drawing has one, on the
    // heap when not, and on the default layer or one of this drawing's
    // layers. Anything else is refused, the entity left to the caller,
    // with "Cannot take an entity of other storage: %s\n": false. An
    // entity of another drawing comes over as its clone(&drawing). The
    // entity's layer gets a LAYER entry when it has none (false after its
    // message when it cannot); its handle and owner stay as it holds them
    // (createEntity gives none: the add calls below give both).
    bool add(kivoEntity* entity);

    // The kinds, each in one call with the shared groups of style. Points
    // are in the entity's own coordinates (world coordinates for an
    // extrusion of 0, 0, 1); angles of ARC, TEXT and INSERT in degrees,
    // ELLIPSE parameters in radians. Each returns the new entity, which the
    // space owns, or null after its message: "%s cannot be added to an R12
    // drawing\n" for the kinds that R12 lacks (LWPOLYLINE, ELLIPSE, MTEXT,
    // SPLINE, HATCH), "Cannot add the %s: %s\n" (kind, reason) for wrong
    // arguments, or the messages of the layer, a value that DXF cannot
    // carry or an exhausted arena.
    kivoLine* addLine(const kivoVec3d& start, const kivoVec3d& end, const kivoEntityStyle& style = kivoEntityStyle());
    kivoPoint* addPoint(const kivoVec3d& location, const kivoEntityStyle& style = kivoEntityStyle());
    kivoCircle* addCircle(const kivoVec3d& center, double radius, const kivoEntityStyle& style = kivoEntityStyle());
    kivoArc* addArc(const kivoVec3d& center, double radius, double startAngle, double endAngle,
                    const kivoEntityStyle& style = kivoEntityStyle());
    // majorAxis: the end of the major axis relative to the centre; ratio:
    // minor to major, in (0, 1]; the parameters default to the whole ellipse.
    kivoEllipse* addEllipse(const kivoVec3d& center, const kivoVec3d& majorAxis, double ratio, double startParam = 0,
                            double endParam = 6.283185307179586, const kivoEntityStyle& style = kivoEntityStyle());
    // At least 2 points; the z of every point is elevation.
    kivoLWPolyline* addLWPolyline(const kivoPolylinePoint* points, int count, bool closed, double elevation = 0,
                                  const kivoEntityStyle& style = kivoEntityStyle());
    // A POLYLINE with its VERTEXes and SEQEND: 2D (bulges and widths, at
    // elevation), 3D, or a mesh of m x n points in rows of n (m, n >= 2).
    kivoPolyline* addPolyline2D(const kivoPolylinePoint* points, int count, bool closed, double elevation = 0,
                                const kivoEntityStyle& style = kivoEntityStyle());
    kivoPolyline* addPolyline3D(const kivoVec3d* points, int count, bool closed,
                                const kivoEntityStyle& style = kivoEntityStyle());
    kivoPolyline* addMesh(const kivoVec3d* points, int m, int n, bool closedM = false, bool closedN = false,
                          const kivoEntityStyle& style = kivoEntityStyle());
    // Four corners, the fourth the third again for a triangle. A 3DFACE
    // runs round them in order; a SOLID takes them as DXF stores them, the
    // third and fourth swapped (0, 1, 3, 2 round the outline).
    kivo3DFace* add3DFace(const kivoVec3d corners[4], const kivoEntityStyle& style = kivoEntityStyle());
    kivoSolid* addSolid(const kivoVec3d corners[4], const kivoEntityStyle& style = kivoEntityStyle());
    // A single-line TEXT at its first alignment point.
    kivoText* addText(const char* text, const kivoVec3d& location, double height, double rotation = 0,
                      const kivoEntityStyle& style = kivoEntityStyle());
    // An MTEXT at its top-left corner, width 0 for no wrapping.
    kivoMText* addMText(const char* text, const kivoVec3d& location, double height, double width = 0,
                        const kivoEntityStyle& style = kivoEntityStyle());
    // A clamped B-spline of degree (1 to 10) through count > degree
    // control points, with uniform knots.
    kivoSpline* addSpline(const kivoVec3d* controlPoints, int count, int degree = 3,
                          const kivoEntityStyle& style = kivoEntityStyle());
    // An INSERT of the block (which must exist) with an ATTRIB for each of
    // the block's ATTDEFs: the value given for its tag, else the ATTDEF's
    // default, placed where the reference puts the ATTDEF.
    kivoInsert* addInsert(const char* blockName, const kivoVec3d& location, const kivoAttributeValue* values = nullptr,
                          int valueCount = 0, const kivoVec3d& scale = kivoVec3d(1, 1, 1), double rotation = 0,
                          const kivoEntityStyle& style = kivoEntityStyle());
    // An ATTDEF (mostly in a block): the attribute tag (no blanks), its
    // default value and prompt, placed like a TEXT.
    kivoEntity* addAttributeDefinition(const char* tag, const char* defaultValue, const kivoVec3d& location,
                                       double height, const char* prompt = nullptr,
                                       const kivoEntityStyle& style = kivoEntityStyle());
    // A solid-filled HATCH bounded by closed polyline loops (the first the
    // outer one, the others its holes; at least 3 points each).
    kivoHatch* addHatch(const kivoHatchLoop* loops, int loopCount, const kivoEntityStyle& style = kivoEntityStyle());

private:
    kivoEntitySpace(kivoDrawing& drawing, Kind kind, kivoBlock* block)
        : drawing(&drawing), kind(kind), blockEntity(block)
    {
    }
    // The list the space's entities live in; null when there is none yet
    // and make is false (or it cannot be made).
    kivoList<kivoEntity*>* entityList(bool make) const;
    // The first groups of a new entity of kind: 0, 5, 330 and 100/AcDbEntity
    // (R2000 and later), 67 in paper space, 8 (the layer made when new), 6,
    // 62, 370, then the subclass markers. False after its message (a kind
    // R12 lacks, the layer, no handle).
    bool beginEntity(kivoFragment& groups, const char* kind, const kivoEntityStyle& style, const char* marker,
                     const char* secondMarker = nullptr, bool r2000Only = false);
    // A child (VERTEX, ATTRIB, SEQEND) of the entity whose handle is owner.
    bool beginChild(kivoFragment& groups, const char* kind, const char* owner, const char* layer);
    // The 39 and 210 of style.
    void addThickness(kivoFragment& groups, const kivoEntityStyle& style) const;
    void addExtrusion(kivoFragment& groups, const kivoEntityStyle& style) const;
    // Reads the entity and appends it; null when it does not read.
    kivoEntity* finish(kivoFragment& groups);
    // The POLYLINE of flags with its vertices: begin given, vertex i's groups written by addVertex.
    template <class AddVertex>
    kivoPolyline* addPolyline(const char* marker, const char* vertexMarker, int16_t flags, int16_t vertexFlags,
                              int count, double elevation, int16_t m, int16_t n, const kivoEntityStyle& style,
                              AddVertex addVertex);
    // "Cannot add the %s: %s\n"; null.
    static std::nullptr_t refuse(const char* kind, const char* reason);

    kivoDrawing* drawing;
    Kind kind;
    kivoBlock* blockEntity; // the block of a block's space
    char lastHandle[17];    // the handle beginEntity gave
    const char* lastLayer;  // the layer name beginEntity wrote
};

#endif
