// The -a conversion of MULTILEADER: each leader line from its arrowhead to
// its leader's last point, the landing (dogleg) on from there, and the
// content: its MTEXT as a text node, or its block, found through the handle
// of its BLOCK_RECORD, walked as an INSERT's block is.
#include "convert/walk/kivoConversion.h"

#include <cmath>
#include <cstring>

#include "base/kivoMath.h"
#include "convert/scene/kivoColorBucket.h"
#include "entities/kivoExtrusionEntity.h"
#include "entities/kivoMultiLeader.h"
#include "io/kivoValue.h"
#include "model/kivoBlock.h"
#include "model/kivoDrawing.h"
#include "model/kivoLayer.h"
#include "model/kivoTableEntry.h"

int kivoConversion::partColorNumber(int color, const kivoLayer* layer, const kivoColorBucket* bucket) const
{
    if (useLayerColor || color == 0)
        return bucket->colorNumber;
    if (color == 256)
        color = layer->colorNumber < 0 ? -layer->colorNumber : layer->colorNumber;
    return color >= 1 && color <= 255 ? color : bucket->colorNumber;
}

void kivoConversion::convertShownMultiLeader(const kivoMultiLeader* leader, const kivoTraversalState& state,
                                             kivoColorBucket* bucket)
{
    kivoMultiLeaderContent content = leader->content();
    const kivoLayer* layer = shownLayer(leader);

    // the lines, each in its own colour where it has one, else the leader's
    if (content.leaderType != 0) {
        kivoList<kivoVec3> points(16), doglegs(4);
        kivoList<int> counts(4), colors(4);
        leader->leaders(points, counts, colors, doglegs);
        budget.chargeVisits(points.count() + doglegs.count());
        kivoColorBucket* lines = bucketOfPart(kivoMultiLeaderContent::colorIndex(content.lineColor), layer, bucket);
        for (int i = 0, at = 0; i < counts.count(); at += counts[i++]) {
            int own = kivoMultiLeaderContent::colorIndex(colors[i]);
            kivoColorBucket* line = own != 0 ? bucketOfPart(own, layer, bucket) : lines;
            for (int j = at + 1; j < at + counts[i]; ++j)
                line->addLine(points[j - 1], points[j], &state.matrix);
            if (counts[i] >= 2)
                addArrowhead(points[at], points[at + 1], content.textGroups.extrusion, content.arrowSize, line,
                             &state.matrix);
        }
        for (int i = 0; content.hasDogleg && i + 1 < doglegs.count(); i += 2)
            lines->addLine(doglegs[i], doglegs[i + 1], &state.matrix);
    }

    if (content.hasText && content.text) {
        int color = partColorNumber(kivoMultiLeaderContent::colorIndex(content.textColor), layer, bucket);
        addMText(leader, content.text, std::strlen(content.text), content.textGroups, state.matrix, color);
    }

    // the block: at its location, turned about its normal, scaled
    const kivoTableEntry* record =
        content.hasBlock ? findTableEntry(walkedDrawing, "BLOCK_RECORD", 5, content.blockHandle) : nullptr;
    kivoValue recordName;
    const char* name = record && record->findRecord(2, recordName, 0) ? recordName.stringValue : nullptr;
    kivoBlock* block = name ? walkedDrawing->findBlock(name) : nullptr;
    if (!block || !state.mayEnter(block, name))
        return;
    kivoMatrix4 m = state.matrix, location, axis, place, base;
    location.setTranslation(content.blockLocation);
    m.multRight(location);
    if (content.blockNormal != kivoVec3(0, 0, 1)) {
        arbitraryAxis(content.blockNormal, axis);
        m.multRight(axis);
    }
    double degrees = content.blockRotation * 180 / kivoMath::PI;
    place.setTransform(kivoVec3(0, 0, 0), content.blockScale, kivoVec3(0, 0, static_cast<float>(degrees)));
    m.multRight(place);
    const kivoVec3 basePoint = block->basePoint.toFloat();
    base.setTranslation(kivoVec3(-basePoint.x, -basePoint.y, -basePoint.z));
    m.multRight(base);
    int byBlock = kivoMultiLeaderContent::colorIndex(content.blockColor);
    walkBlockAt(state, leader, layer, block, m, byBlock == 256 ? partColorNumber(256, layer, bucket) : byBlock);
}
