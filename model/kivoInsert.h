// kivoInsert: an INSERT (block reference) that places a block, optionally in a
// rows-by-columns array, with its insertion point, scale, rotation and
// extrusion; bound to its BLOCK by name, and expanded into the block's
// entities under the composed matrix during a traversal.
#ifndef KIVO_INSERT_H
#define KIVO_INSERT_H

#include <cstdint>

#include "base/kivoMatrix4.h"
#include "entities/kivoEntity.h"

class kivoBlock;

// Not a group map (entities/kivoGroupMap.h): the scale and the array counts
// are left out when they are 1, a rule that no map operation has.
class kivoInsert : public kivoEntity {
public:
    kivoInsert();
    // Destroys seqEnd and the attributes (drawings without an arena).
    ~kivoInsert() override;
    int classId() const override { return KIVO_INSERT_ID; }
    bool findRecord(int groupCode, kivoValue& out, int index) const override;
    // Own groups, the block name lookup, attributes up to SEQEND when 66 is
    // set. Fails, with the messages of readEntities, when attributes nest
    // deeper than the reader allows.
    bool read(kivoReader& reader) override;
    // Common groups, 66, 2, 10/20/30, the groups that differ from their
    // defaults, 210/220/230 (when not (0, 0, 1)), then the stored records
    // (extended data last); with 66 the attributes and SEQEND.
    bool write(kivoWriter& writer) const override;
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override;
    const char* entityName() const override { return "INSERT"; }
    kivoEntity* clone(kivoDrawing* targetDrawing) const override;
    // Expands the block per array cell (EXPLODE_INSERTS), else hands the INSERT
    // over; then the attributes. A reference to a block already being expanded
    // on the path ("BLOCK %s inserts itself; reference not expanded\n") or
    // nested deeper than kivoTraversalState::MAX_DEPTH ("BLOCK %s nested too
    // deep; reference not expanded\n") is handed over unexpanded. A DELETED
    // INSERT visits nothing.
    bool traverse(kivoTraversalState& state, traversalCallback callback, void* userData) override;
    // Binds block by name; "BLOCK %s not found!\n" when missing.
    void resolveReferences(kivoDrawing* drawing) override;

    // m = m · A(extrusion) · T(insertionPoint) · Rz(rotation) · S(scale) · T(-basePoint);
    // the identity when unbound.
    void makeMatrix(kivoMatrix4& m) const;
    // Whether a traversal at state may expand block
    // (kivoTraversalState::mayEnter, which prints the reason once when a
    // cycle or the depth bound cuts the reference).
    bool mayExpand(const kivoTraversalState& state) const;
    // The matrix of the array cell (row, column) under parent: the offset
    // (column x columnSpacing, row x rowSpacing, 0) added in the parent's
    // coordinates, then makeMatrix. With turnedOffsets the offset runs
    // along the INSERT's rotated axes in the plane of its extrusion,
    // unscaled, as CAD programs lay out a MINSERT; the first cell has none.
    void cellMatrix(const kivoMatrix4& parent, int row, int column, bool turnedOffsets, kivoMatrix4& out) const;
    // The block's entities once per array cell, rows outer, each with
    // state.nested(this, block, cellMatrix(...)); the caller has checked
    // block and mayExpand. False as soon as a block's traverse is.
    bool expand(const kivoTraversalState& state, bool turnedOffsets, traversalCallback callback, void* userData);

    int16_t attributesFollow; // 66; 0
    const char* blockName;    // 2; the drawing's stored copy after reading
    kivoVec3d insertionPoint; // 10, 20, 30
    kivoVec3d extrusionDir;   // 210, 220, 230; (0, 0, 1)
    kivoVec3d scale;          // 41, 42, 43; (1, 1, 1)
    double rotation;          // 50, degrees; 0
    kivoEntity** attributes;  // entities between the INSERT and its SEQEND
    int32_t attributeCount;
    int16_t rowCount;         // 71; 1
    int16_t columnCount;      // 70; 1
    double rowSpacing;        // 45; 0
    double columnSpacing;     // 44; 0
    kivoEntity* seqEnd;       // the SEQEND entity, or null
    kivoBlock* block;         // bound block, not owned; null until bound
    kivoArena* arena;         // where attributes come from (set while reading/cloning)

    // Binds blockName to the drawing's stored copy of name, and block to the
    // block registered for it (registering a placeholder when unknown): the
    // read's binding, also of an INSERT read into another drawing.
    void bindName(kivoDrawing* drawing, const char* name);

private:
    char* pendingName; // private heap copy of group 2 until the read binds it
};

#endif
