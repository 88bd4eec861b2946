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
#include "model/kivoLayer.h"

namespace {

int lineCount(const kivoList<char>& lines)
{
    int count = 1;
    for (int i = 0; i < lines.count(); ++i)
        count += lines[i] == '\n';
    return count;
}

// Whether the length bytes of text hold anything a viewer would show: a
// character other than blanks and line breaks.
bool showsSomething(const char* text, int length)
{
    for (int i = 0; i < length; ++i)
        if (text[i] != ' ' && text[i] != '\n')
            return true;
    return false;
}

bool showsSomething(const kivoList<char>& lines)
{
    return showsSomething(lines.items(), lines.count());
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
        placement.fitAlignedHeight(textLines.items(), static_cast<size_t>(textLines.count()));
    } else if (id == KIVO_MTEXT_ID) {
        const kivoMText* mtext = static_cast<const kivoMText*>(entity);
        textRaw.clear();
        mtext->appendText(textRaw);
        addMText(entity, textRaw.items(), static_cast<size_t>(textRaw.count()), mtext->placementGroups(),
                 state.matrix, colorNumber);
        return true;
    } else if (id == KIVO_ATTDEF_ID) {
        // a definition inside a block is shown through its INSERTs'
        // attributes; one in model space shows its tag
        if (state.parent)
            return true;
        const kivoAttdef* attdef = static_cast<const kivoAttdef*>(entity);
        if (const char* tag = attdef->tag())
            textContent.appendText(tag, std::strlen(tag), textLines);
        placed = placement.placeText(state.matrix, attdef->placementGroups(), 1);
        placement.fitAlignedHeight(textLines.items(), static_cast<size_t>(textLines.count()));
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
        placement.fitAlignedHeight(textLines.items(), static_cast<size_t>(textLines.count()));
    }
    if (!placed || !showsSomething(textLines))
        return true;
    addText(entity, placement, colorNumber, textLines.items(), static_cast<size_t>(textLines.count()));
    return true;
}

void kivoConversion::addMText(const kivoEntity* entity, const char* raw, size_t length, const kivoMTextGroups& groups,
                              const kivoMatrix4& matrix, int colorNumber)
{
    textLines.clear();
    textRuns.clear();
    textContent.appendMText(raw, length, textLines, &textRuns, groups.height);
    // the string is read: textRaw may serve as the layout's scratch
    kivoMTextLayout::wrap(textLines, groups.referenceWidth / groups.height, textRaw, &textRuns, groups.height);
    kivoTextPlacement placement;
    if (!placement.placeMText(matrix, groups, lineCount(textLines)) || !showsSomething(textLines))
        return;
    // runs of their own colour or height: a text node each
    if (textRuns.count() > 1 || textRuns[0].color >= 0)
        addMTextRuns(entity, placement, colorNumber);
    else
        addText(entity, placement, colorNumber, textLines.items(), static_cast<size_t>(textLines.count()));
}

void kivoConversion::addText(const kivoEntity* entity, const kivoTextPlacement& placement, int colorNumber,
                             const char* lines, size_t length)
{
    // a text whose numbers a float cannot hold would be written as the
    // largest float or as inf, neither of them the drawing's
    if (kivoTextGroup::writable(placement, lines, length))
        scene.texts.add(placement, colorNumber, lines, length);
    else
        kivoDiagnostics::print("%s too large to write; left out\n", entity->entityName());
}

bool kivoConversion::addMTextRuns(const kivoEntity* entity, const kivoTextPlacement& block, int colorNumber)
{
    // each line's runs laid from its start along the MTEXT's direction, the
    // line where the attachment puts it: its start by the line's width
    // (measured as the wrapping measures), its baseline a line spacing
    // below the one before, the first where the capitals' top, the
    // block's middle or its last baseline meets the insertion point
    const char* text = textLines.items();
    int n = textLines.count();
    int lines = lineCount(textLines);
    double advance = block.spacing * block.size;
    double firstBaseline = block.minor == kivoTextPlacement::TOP      ? -block.size
                           : block.minor == kivoTextPlacement::CENTER ? ((lines - 1) * advance - block.size) / 2
                                                                      : (lines - 1) * advance;
    int run = 0;
    for (int lineStart = 0, line = 0; lineStart <= n; ++line) {
        int lineEnd = lineStart;
        while (lineEnd < n && text[lineEnd] != '\n')
            ++lineEnd;
        // the pieces of the line: from each run start (or the line's) to the next
        double width = 0;
        for (int pass = 0; pass < 2; ++pass) {
            double x = block.major == kivoTextPlacement::BEGIN    ? 0
                       : block.major == kivoTextPlacement::MIDDLE ? -width / 2
                                                                  : -width;
            int r = run;
            for (int at = lineStart; at < lineEnd;) {
                while (r + 1 < textRuns.count() && textRuns[r + 1].start <= at)
                    ++r;
                int end = r + 1 < textRuns.count() && textRuns[r + 1].start < lineEnd ? textRuns[r + 1].start : lineEnd;
                const kivoTextRun& piece = textRuns[r];
                double pieceWidth = kivoFontMetrics::width(text + at, static_cast<size_t>(end - at)) * piece.height;
                if (pass == 0) {
                    width += pieceWidth;
                } else {
                    kivoTextPlacement p = block;
                    p.size = piece.height;
                    p.spacing = 1;
                    p.length = 0;
                    p.major = kivoTextPlacement::BEGIN;
                    p.minor = kivoTextPlacement::BASELINE;
                    p.baselineOffset = 0;
                    double y = firstBaseline - line * advance;
                    for (int row = 0; row < 3; ++row)
                        p.matrix[row][3] += block.matrix[row][0] * x + block.matrix[row][1] * y;
                    if (showsSomething(text + at, end - at))
                        addText(entity, p, runColor(entity, piece.color, colorNumber), text + at,
                                static_cast<size_t>(end - at));
                    x += pieceWidth;
                }
                at = end;
            }
        }
        while (run + 1 < textRuns.count() && textRuns[run + 1].start <= lineEnd)
            ++run;
        lineStart = lineEnd + 1;
    }
    return true;
}

int kivoConversion::runColor(const kivoEntity* entity, int code, int colorNumber)
{
    if (code < 0 || useLayerColor)
        return colorNumber;
    int c = code == 256 ? shownLayer(entity)->colorNumber : code == 0 ? byBlockColor : code;
    return bucketOfColor(c)->colorNumber;
}
