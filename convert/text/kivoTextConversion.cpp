// The -a conversion of texts: TEXT, MTEXT, the visible ATTRIBs of INSERTs
// and the tags of ATTDEFs standing outside blocks become text nodes where
// CAD shows them.
#include "convert/walk/kivoConversion.h"

#include <cstring>

#include "base/kivoDiagnostics.h"
#include "convert/scene/kivoColorBucket.h"
#include "convert/text/kivoFontMetrics.h"
#include "convert/text/kivoMTextLayout.h"
#include "entities/kivoAttrib.h"
#include "entities/kivoMText.h"
#include "entities/kivoText.h"
#include "model/kivoInsert.h"

namespace {

int lineCount(const kivoList<char>& lines)
{
    int count = 1;
    for (int i = 0; i < lines.count(); ++i)
        count += lines[i] == '\n';
    return count;
}

// Whether lines hold anything a viewer would show: a character other than
// blanks and line breaks.
bool showsSomething(const kivoList<char>& lines)
{
    for (int i = 0; i < lines.count(); ++i)
        if (lines[i] != ' ' && lines[i] != '\n')
            return true;
    return false;
}

} // namespace

bool kivoConversion::convertText(const kivoEntity* entity, const kivoTraversalState& state,
                                    const kivoColorBucket* bucket)
{
    int id = entity->classId();
    if (id != KIVO_TEXT_ID && id != KIVO_MTEXT_ID && id != KIVO_ATTRIB_ID && id != KIVO_ATTDEF_ID)
        return false;

    // the string and the placement of each kind
    int colorNumber = bucket->colorNumber;
    textLines.clear();
    kivoTextPlacement placement;
    bool placed = false;
    if (id == KIVO_TEXT_ID) {
        const kivoText* text = static_cast<const kivoText*>(entity);
        if (text->text)
            textContent.appendText(text->text, std::strlen(text->text), textLines);
        placed = placement.placeText(state.matrix, text->placementGroups(), 1);
        placement.fitAlignedHeight(kivoFontMetrics::width(textLines.items(), static_cast<size_t>(textLines.count())));
    } else if (id == KIVO_MTEXT_ID) {
        const kivoMText* mtext = static_cast<const kivoMText*>(entity);
        textRaw.clear();
        mtext->appendText(textRaw);
        textContent.appendMText(textRaw.items(), static_cast<size_t>(textRaw.count()), textLines);
        kivoMTextGroups groups = mtext->placementGroups();
        kivoMTextLayout::wrap(textLines, groups.referenceWidth / groups.height, textRaw);
        placed = placement.placeMText(state.matrix, groups, lineCount(textLines));
    } else if (id == KIVO_ATTDEF_ID) {
        // a definition inside a block is shown through its INSERTs'
        // attributes; one in model space shows its tag
        if (state.parent)
            return true;
        const kivoAttdef* attdef = static_cast<const kivoAttdef*>(entity);
        if (const char* tag = attdef->tag())
            textContent.appendText(tag, std::strlen(tag), textLines);
        placed = placement.placeText(state.matrix, attdef->placementGroups(), 1);
        placement.fitAlignedHeight(kivoFontMetrics::width(textLines.items(), static_cast<size_t>(textLines.count())));
    } else {
        const kivoAttrib* attrib = static_cast<const kivoAttrib*>(entity);
        if (attrib->attributeFlags() & kivoAttrib::INVISIBLE)
            return true;
        // An INSERT's attributes are placed already: their coordinates
        // are those the INSERT itself is in, not its block's. The walk
        // hands them over after the block, under the INSERT's matrix; its
        // parent's is theirs. They are shown where the INSERT is, and
        // BYBLOCK is the INSERT's colour.
        const kivoInsert* owner =
            state.currentInsert && !state.expandedBlock && state.parent ? state.currentInsert : nullptr;
        if (owner) {
            const kivoLayer* ownerLayer = shownLayer(owner);
            if ((layerState(ownerLayer) & LAYER_FROZEN) != 0 || !isShown(owner, nullptr))
                return true;
            if (entity->colorNumber == 0 && !useLayerColor)
                colorNumber = bucketOfColor(shownColor(owner, ownerLayer))->colorNumber;
        }
        if (const char* value = attrib->value())
            textContent.appendText(value, std::strlen(value), textLines);
        placed = placement.placeText(owner ? state.parent->matrix : state.matrix, attrib->placementGroups(), 1);
        placement.fitAlignedHeight(kivoFontMetrics::width(textLines.items(), static_cast<size_t>(textLines.count())));
    }
    if (!placed || !showsSomething(textLines))
        return true;
    // a text whose numbers a float cannot hold would be written as the
    // largest float or as inf, neither of them the drawing's
    size_t length = static_cast<size_t>(textLines.count());
    if (kivoTextGroup::writable(placement, textLines.items(), length))
        scene.texts.add(placement, colorNumber, textLines.items(), length);
    else
        kivoDiagnostics::print("%s too large to write; left out\n", entity->entityName());
    return true;
}
