// The -a conversion of texts: TEXT, MTEXT and the visible ATTRIBs of
// INSERTs become text nodes where CAD shows them. MTEXT and ATTRIB are
// entities the library keeps as records; their groups are read here from the
// records, up to an embedded object (group 101), whose groups repeat the
// entity's for programs that know it.
#include "convert/walk/kivoConversion.h"

#include <cstring>

#include "convert/scene/kivoColorBucket.h"
#include "entities/kivoEntity.h"
#include "entities/kivoText.h"
#include "io/kivoRecord.h"
#include "io/kivoValue.h"
#include "model/kivoInsert.h"

namespace {

// ATTRIB group 70: the attribute is not shown.
const int ATTRIBUTE_INVISIBLE = 1;

// The groups of an ATTRIB or MTEXT that are records: what places it, its
// flags, and its string (MTEXT: groups 3 then 1, joined into raw).
struct recordGroups {
    kivoTextGroups text;   // ATTRIB
    kivoMTextGroups mtext; // MTEXT
    int flags = 0;         // ATTRIB 70
    const char* value = nullptr; // ATTRIB 1
};

void setCoordinate(kivoVec3& point, int axis, float value)
{
    (axis == 0 ? point.x : axis == 1 ? point.y : point.z) = value;
}

// Reads the records of an ATTRIB (mtext false) or an MTEXT into out.
void readRecords(const kivoEntity* entity, bool mtext, recordGroups& out, kivoList<char>& raw)
{
    raw.clear();
    for (int i = 0; i < entity->storedCount; ++i) {
        const kivoRecord* record = entity->records[i];
        int code = record->groupCode;
        if (code == 101)
            break;
        kivoValue v;
        record->getValue(v);
        switch (groupCodeType(code)) {
        case KIVO_STRING:
            if (code == 1 && !mtext) {
                out.value = v.stringValue;
            } else if ((code == 1 || code == 3) && mtext && v.stringValue) {
                for (const char* p = v.stringValue; *p; ++p)
                    raw.append(*p);
            }
            break;
        case KIVO_DOUBLE:
        case KIVO_FLOAT:
            if (mtext) {
                kivoMTextGroups& m = out.mtext;
                if (code >= 10 && code <= 30 && code % 10 == 0)
                    setCoordinate(m.insertion, code / 10 - 1, kivoToFloat(v.doubleValue));
                else if (code >= 11 && code <= 31 && code % 10 == 1)
                    setCoordinate(m.xAxis, code / 10 - 1, kivoToFloat(v.doubleValue));
                else if (code >= 210 && code <= 230 && code % 10 == 0)
                    setCoordinate(m.extrusion, code / 10 - 21, kivoToFloat(v.doubleValue));
                else if (code == 40)
                    m.height = kivoToFloat(v.doubleValue);
                else if (code == 44)
                    m.lineSpacing = kivoToFloat(v.doubleValue);
                else if (code == 50)
                    m.rotation = kivoToFloat(v.doubleValue);
            } else {
                kivoTextGroups& t = out.text;
                if (code >= 10 && code <= 30 && code % 10 == 0) {
                    setCoordinate(t.insertion, code / 10 - 1, kivoToFloat(v.doubleValue));
                } else if (code >= 11 && code <= 31 && code % 10 == 1) {
                    setCoordinate(t.alignment, code / 10 - 1, kivoToFloat(v.doubleValue));
                    t.hasAlignment = true;
                } else if (code >= 210 && code <= 230 && code % 10 == 0) {
                    setCoordinate(t.extrusion, code / 10 - 21, kivoToFloat(v.doubleValue));
                } else if (code == 40) {
                    t.height = kivoToFloat(v.doubleValue);
                } else if (code == 41) {
                    t.widthFactor = kivoToFloat(v.doubleValue);
                } else if (code == 50) {
                    t.rotation = kivoToFloat(v.doubleValue);
                } else if (code == 51) {
                    t.oblique = kivoToFloat(v.doubleValue);
                }
            }
            break;
        case KIVO_INT16:
            if (mtext) {
                if (code == 71)
                    out.mtext.attachment = v.int16Value;
            } else if (code == 70) {
                out.flags = v.int16Value;
            } else if (code == 71) {
                out.text.generation = v.int16Value;
            } else if (code == 72) {
                out.text.horizontal = v.int16Value;
            } else if (code == 74) {
                out.text.vertical = v.int16Value;
            }
            break;
        default:
            break;
        }
    }
}

// The groups of a TEXT: its members, and its stored 51 and 71.
kivoTextGroups textGroups(const kivoText* text)
{
    kivoTextGroups t;
    t.insertion = text->origin.toFloat();
    t.alignment = text->second.toFloat();
    t.hasAlignment = text->hasSecond;
    t.extrusion = text->extrusionDir.toFloat();
    t.height = kivoToFloat(text->height);
    t.rotation = kivoToFloat(text->rotation);
    t.widthFactor = text->widthFactor != 0 ? kivoToFloat(text->widthFactor) : 1; // 0: no group 41
    t.horizontal = text->horizJust;
    t.vertical = text->vertJust;
    kivoValue v;
    if (text->findRecord(51, v, 0))
        t.oblique = kivoToFloat(v.doubleValue);
    if (text->findRecord(71, v, 0))
        t.generation = v.int16Value;
    return t;
}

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
    bool isMText = false;
    if (id == KIVO_UNKNOWN_ENTITY_ID) {
        const char* name = entity->entityName();
        isMText = std::strcmp(name, "MTEXT") == 0;
        if (!isMText && std::strcmp(name, "ATTRIB") != 0)
            return false;
    } else if (id != KIVO_TEXT_ID) {
        return false;
    }

    // the string and the placement of each kind
    int colorNumber = bucket->colorNumber;
    textLines.clear();
    kivoTextPlacement placement;
    bool placed = false;
    if (id == KIVO_TEXT_ID) {
        const kivoText* text = static_cast<const kivoText*>(entity);
        if (text->text)
            textContent.appendText(text->text, std::strlen(text->text), textLines);
        placed = placement.placeText(state.matrix, textGroups(text), 1);
    } else {
        recordGroups groups;
        readRecords(entity, isMText, groups, textRaw);
        if (isMText) {
            textContent.appendMText(textRaw.items(), static_cast<size_t>(textRaw.count()), textLines);
            placed = placement.placeMText(state.matrix, groups.mtext, lineCount(textLines));
        } else {
            if (groups.flags & ATTRIBUTE_INVISIBLE)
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
            if (groups.value)
                textContent.appendText(groups.value, std::strlen(groups.value), textLines);
            placed = placement.placeText(owner ? state.parent->matrix : state.matrix, groups.text, 1);
        }
    }
    if (placed && showsSomething(textLines))
        scene.texts.add(placement, colorNumber, textLines.items(), static_cast<size_t>(textLines.count()));
    return true;
}
