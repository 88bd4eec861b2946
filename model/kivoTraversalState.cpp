// kivoTraversalState: the start state of a walk over a drawing.
#include "model/kivoTraversalState.h"

#include "base/kivoDiagnostics.h"

kivoTraversalState::kivoTraversalState(bool visitPolylineVertices, bool expandBlockReferences)
    : flags((visitPolylineVertices ? TRAVERSE_VERTICES : 0) | (expandBlockReferences ? EXPLODE_INSERTS : 0)),
      currentInsert(nullptr), parent(nullptr), depth(0), expandedBlock(nullptr)
{
    // a new walk reports each cut block once again
    kivoDiagnostics::startWalk();
}
