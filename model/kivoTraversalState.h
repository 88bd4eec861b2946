// kivoTraversalState and traversalCallback: what every participant of a walk
// over the drawing shares. The state carries the matrix from the visited
// entity's coordinates to world coordinates, the walk's options and the
// innermost INSERT being expanded; each INSERT expansion works on its own copy.
#ifndef KIVO_TRAVERSAL_STATE_H
#define KIVO_TRAVERSAL_STATE_H

#include "base/kivoMatrix4.h"

class kivoBlock;
class kivoEntity;
class kivoInsert;

class kivoTraversalState {
public:
    // Bits of flags: the walk's options.
    static constexpr int TRAVERSE_VERTICES = 0x1; // a POLYLINE also hands over its VERTEX entities
    static constexpr int EXPLODE_INSERTS = 0x2;   // an INSERT with a known block is replaced by the block's entities

    // Identity matrix, no current INSERT, flags from the two options: the
    // state a walk starts from (kivoDiagnostics::startWalk is called).
    kivoTraversalState(bool visitPolylineVertices, bool expandBlockReferences);

    void getMatrix(kivoMatrix4& out) const { out = matrix; }
    void setMatrix(const kivoMatrix4& m) { matrix = m; }

    // Whether a walk at this state may enter the entities of block (named
    // name in the messages) as the contents of a reference. False when the
    // block is already being expanded on the path, so that a block that
    // references itself, directly or through others, is cut
    // ("BLOCK %s inserts itself; reference not expanded\n"), or when the
    // path holds MAX_DEPTH expansions ("BLOCK %s nested too deep; reference
    // not expanded\n"); each message comes once per walk and block,
    // whatever kind of reference (INSERT, DIMENSION, ACAD_TABLE) meets it.
    bool mayEnter(const kivoBlock* block, const char* name) const;
    // The state in which block's entities are visited as the contents of a
    // reference from this state: matrix m, currentInsert insert (this
    // state's when insert is null), this state as the parent, one expansion
    // deeper. The result refers to this state, which must outlive it.
    kivoTraversalState nested(kivoInsert* insert, const kivoBlock* block, const kivoMatrix4& m) const;

    kivoMatrix4 matrix;        // entity coordinates to world coordinates
    int flags;                 // TRAVERSE_VERTICES, EXPLODE_INSERTS; fixed for the walk
    kivoInsert* currentInsert; // innermost INSERT being expanded, or null

    // The expansion path, for cutting cycles and bounding depth: the state
    // of the enclosing expansion (null at the top), the number of INSERT
    // expansions open on the path, and the block whose entities this state
    // visits (null at the top and for an INSERT's attributes).
    const kivoTraversalState* parent;
    int depth;
    const kivoBlock* expandedBlock;

    // INSERT expansions nested deeper than this are cut.
    static const int MAX_DEPTH = 256;
};

// Called for every visited entity; true to go on, false stops the walk.
typedef bool (*traversalCallback)(const kivoTraversalState& state, kivoEntity* entity, void* userData);

#endif
