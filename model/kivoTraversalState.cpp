// kivoTraversalState: the start state of a walk over a drawing, the guard
// of every expansion and the state of its contents.
#include "model/kivoTraversalState.h"

#include "base/kivoDiagnostics.h"

kivoTraversalState::kivoTraversalState(bool visitPolylineVertices, bool expandBlockReferences)
    : flags((visitPolylineVertices ? TRAVERSE_VERTICES : 0) | (expandBlockReferences ? EXPLODE_INSERTS : 0)),
      currentInsert(nullptr), parent(nullptr), depth(0), expandedBlock(nullptr)
{
    // a new walk reports each cut block once again
    kivoDiagnostics::startWalk();
}

bool kivoTraversalState::mayEnter(const kivoBlock* block, const char* name) const
{
    for (const kivoTraversalState* s = this; s; s = s->parent) {
        if (s->expandedBlock == block) {
            kivoDiagnostics::printOnce("BLOCK %s inserts itself; reference not expanded\n", name);
            return false;
        }
    }
    if (depth >= MAX_DEPTH) {
        kivoDiagnostics::printOnce("BLOCK %s nested too deep; reference not expanded\n", name);
        return false;
    }
    return true;
}

kivoTraversalState kivoTraversalState::nested(kivoInsert* insert, const kivoBlock* block, const kivoMatrix4& m) const
{
    kivoTraversalState inner = *this;
    if (insert)
        inner.currentInsert = insert;
    inner.parent = this;
    inner.expandedBlock = block;
    inner.depth = depth + 1;
    inner.matrix = m;
    return inner;
}
