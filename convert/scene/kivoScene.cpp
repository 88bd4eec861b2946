// kivoScene: the colour groups by colour number, the texts, and their box.
#include "convert/scene/kivoScene.h"

#include <cassert>

#include "convert/scene/kivoColorBucket.h"

// Owns up to 255 heap-allocated colour groups in slots that stay null until groupOf is first asked
// for that colour, so releasing, clearing, measuring and destroying all cope with a group never
// made or already gone.
kivoScene::kivoScene() : pointsShown(false), linesUnlit(false), framed(false), origin{0, 0, 0}, units(0)
{
    for (kivoColorBucket*& slot : groups)
        slot = nullptr;
}

kivoScene::~kivoScene()
{
    for (kivoColorBucket*& slot : groups)
        delete slot;
}

kivoColorBucket* kivoScene::groupOf(int colorNumber)
{
    assert(colorNumber >= 1 && colorNumber <= COLORS);
    kivoColorBucket*& slot = groups[colorNumber - 1];
    if (!slot)
        slot = new kivoColorBucket(colorNumber);
    return slot;
}

void kivoScene::releaseGroup(int colorNumber)
{
    assert(colorNumber >= 1 && colorNumber <= COLORS);
    delete groups[colorNumber - 1];
    // Nulling the slot keeps the destructor or a second release from deleting the group twice, and
    // lets groupOf start a fresh one.
    groups[colorNumber - 1] = nullptr;
}

void kivoScene::clear()
{
    for (int n = 1; n <= COLORS; ++n)
        releaseGroup(n);
    texts.clear();
}

kivoBounds kivoScene::bounds(bool withTexts) const
{
    kivoBounds box;
    for (const kivoColorBucket* slot : groups)
        if (slot)
            slot->extendBounds(box, REACH);
    if (withTexts)
        texts.extendBounds(box, REACH);
    return box;
}
