// kivoMultiLeader: the content and the leader lines read from the stored
// records, level by level.
#include "entities/kivoMultiLeader.h"

#include <cstring>

#include "io/kivoRecordCursor.h"
#include "io/kivoValue.h"

namespace {

// The levels of the nest, each opened by a text and closed by "}".
enum Level { ENTITY, CONTEXT, LEADER, LINE };

// Whether the next record opens (true) or closes a level: a string equal to
// opening or "}" under code; moves past it when it does.
bool takeMarker(kivoRecordCursor& cursor, int code, const char* text)
{
    if (!cursor.at(code))
        return false;
    // value() moves the cursor it is called on, so the text is compared through a copy. On a
    // mismatch the caller's cursor still stands at the record, which can then be read as an
    // ordinary group.
    kivoRecordCursor peek = cursor;
    kivoValue v = peek.value();
    if (!v.stringValue || std::strcmp(v.stringValue, text) != 0)
        return false;
    cursor.skip();
    return true;
}

// The level after the next record when it is a marker, moving past it; the
// level unchanged (nothing taken) otherwise.
Level nextLevel(kivoRecordCursor& cursor, Level level)
{
    // Only the markers that are possible at the current level are tried, because codes are reused:
    // 304 opens a line inside a leader, but in CONTEXT it carries the content's text and must not
    // be taken here.
    switch (level) {
    case ENTITY: return takeMarker(cursor, 300, "CONTEXT_DATA{") ? CONTEXT : ENTITY;
    case CONTEXT:
        if (takeMarker(cursor, 302, "LEADER{"))
            return LEADER;
        return takeMarker(cursor, 301, "}") ? ENTITY : CONTEXT;
    case LEADER:
        if (takeMarker(cursor, 304, "LEADER_LINE{"))
            return LINE;
        return takeMarker(cursor, 303, "}") ? CONTEXT : LEADER;
    case LINE: return takeMarker(cursor, 305, "}") ? LEADER : LINE;
    }
    return level;
}

} // namespace

kivoMultiLeaderContent::kivoMultiLeaderContent()
    : leaderType(1), lineColor(static_cast<int>(BY_BLOCK)), textColor(static_cast<int>(BY_BLOCK)),
      blockColor(static_cast<int>(BY_BLOCK)), hasDogleg(true), arrowSize(0), hasText(false), text(nullptr),
      hasBlock(false), blockHandle(nullptr), blockNormal(0, 0, 1), blockLocation(0, 0, 0), blockScale(1, 1, 1),
      blockRotation(0)
{
}

int kivoMultiLeaderContent::colorIndex(int raw)
{
    // Raw values with a top byte such as 0xC3 are negative as int, so the kind is compared
    // unsigned. For example 0xC3000005 gives 5 and 0xC1000000 gives 256, while 0xC3000000 gives 0,
    // since index 0 is outside 1 to 255.
    unsigned value = static_cast<unsigned>(raw);
    if ((value & 0xFF000000u) == BY_LAYER)
        return 256;
    if ((value & 0xFF000000u) == INDEX && (value & 0xFF) >= 1 && (value & 0xFF) <= 255)
        return static_cast<int>(value & 0xFF);
    return 0;
}

// Walks all records once, tracking the level, and picks up groups at the ENTITY and CONTEXT levels
// only. Records inside a leader or a line are stepped over, so their 10, 11 or 40 cannot be
// mistaken for content.
kivoMultiLeaderContent kivoMultiLeader::content() const
{
    kivoMultiLeaderContent c;
    double entityArrowSize = 0;
    bool contextArrowSize = false;
    Level level = ENTITY;
    kivoRecordCursor cursor(*this);
    while (!cursor.done()) {
        Level next = nextLevel(cursor, level);
        // The marker has already been consumed, so the loop starts over to test done() before
        // another record is read.
        if (next != level) {
            level = next;
            continue;
        }
        kivoVec3 p;
        int code = cursor.code();
        if (level == CONTEXT) {
            switch (code) {
            // In these cases continue means that the call has already moved past the record; a
            // break leads to the skip() at the end of the loop instead.
            case 41: c.textGroups.height = cursor.number(); continue;
            case 43: c.textGroups.referenceWidth = cursor.number(); continue;
            case 45: c.textGroups.lineSpacing = cursor.number(); continue;
            case 46: c.blockRotation = cursor.number(); continue;
            case 140: c.arrowSize = cursor.number(); contextArrowSize = true; continue;
            case 171: c.textGroups.attachment = cursor.takeInt(171, 1); continue;
            case 290: c.hasText = cursor.number() != 0; continue;
            case 296: c.hasBlock = cursor.number() != 0; continue;
            case 304: c.text = cursor.value().stringValue; continue;
            case 341: c.blockHandle = cursor.value().stringValue; continue;
            // When no point can be taken, break reaches skip(), which keeps the loop moving.
            case 11: if (cursor.takePoint(p)) { c.textGroups.extrusion = p; continue; } break;
            case 12: if (cursor.takePoint(p)) { c.textGroups.insertion = p; continue; } break;
            case 13: if (cursor.takePoint(p)) { c.textGroups.xAxis = p; continue; } break;
            case 14: if (cursor.takePoint(p)) { c.blockNormal = p; continue; } break;
            case 15: if (cursor.takePoint(p)) { c.blockLocation = p; continue; } break;
            case 16: if (cursor.takePoint(p)) { c.blockScale = p; continue; } break;
            default: break;
            }
        } else if (level == ENTITY) {
            switch (code) {
            case 42: entityArrowSize = cursor.number(); continue;
            case 91: c.lineColor = cursor.takeInt(91, c.lineColor); continue;
            case 92: c.textColor = cursor.takeInt(92, c.textColor); continue;
            case 93: c.blockColor = cursor.takeInt(93, c.blockColor); continue;
            case 170: c.leaderType = cursor.takeInt(170, 1); continue;
            case 291: c.hasDogleg = cursor.number() != 0; continue;
            default: break;
            }
        }
        cursor.skip();
    }
    // Decided after the loop, so the order of the two groups does not matter. The flag, not the
    // value, is tested: a 140 of 0 in the context still wins over a 42.
    if (!contextArrowSize)
        c.arrowSize = entityArrowSize;
    return c;
}

// Follows the same level walk as content(), but acts on the level changes as well. Output is
// written only when a leader's closing marker is met, so a leader that the records end within adds
// nothing.
void kivoMultiLeader::leaders(kivoList<kivoVec3>& points, kivoList<int>& counts, kivoList<int>& colors,
                              kivoList<kivoVec3>& doglegs) const
{
    // A leader's last point and dogleg come before its lines: its lines
    // are kept until the leader closes, then each gets the last point.
    kivoList<kivoVec3> lines(16);
    kivoList<int> lineCounts(4), lineColors(4);
    kivoVec3 last(0, 0, 0), dogleg(0, 0, 0);
    bool hasLast = false, hasDogleg = false;
    double doglegLength = 0;
    Level level = ENTITY;
    kivoRecordCursor cursor(*this);
    while (!cursor.done()) {
        Level next = nextLevel(cursor, level);
        // The test for CONTEXT tells a new leader from the return out of a finished line, which
        // also gives LEADER; clearing there would lose the lines gathered so far. The flags are
        // reset so that no leader inherits the last point or dogleg of the one before.
        if (next == LEADER && level == CONTEXT) {
            lines.clear();
            lineCounts.clear();
            lineColors.clear();
            hasLast = hasDogleg = false;
            doglegLength = 0;
        } else if (next == LINE && level == LEADER) {
            // Each line gets its count and colour entry on opening, which is why the LINE branches
            // below can change the last entry without checking for an empty list.
            lineCounts.append(0);
            lineColors.append(static_cast<int>(kivoMultiLeaderContent::BY_BLOCK));
        } else if (next == CONTEXT && level == LEADER) {
            // the leader is complete
            for (int i = 0, at = 0; i < lineCounts.count(); at += lineCounts[i++]) {
                // Here at is the index in lines where line i starts: with counts 2 and 3 the lines
                // start at 0 and 2.
                for (int j = 0; j < lineCounts[i]; ++j)
                    points.append(lines[at + j]);
                if (hasLast)
                    points.append(last);
                // A line of 2 vertices counts 3 when the leader has a last point, matching what
                // was just appended to points.
                counts.append(lineCounts[i] + (hasLast ? 1 : 0));
                colors.append(lineColors[i]);
            }
            // A zero vector has no direction and gives no dogleg. Otherwise the vector is scaled
            // to length 1 first, so that the 40 alone sets the length: from (1, 1, 0) along (0, 2,
            // 0) with length 8 the end is (1, 9, 0). Entries in doglegs therefore come in pairs.
            if (hasLast && hasDogleg && dogleg.normalize() > 0) {
                doglegs.append(last);
                doglegs.append(last + dogleg * static_cast<float>(doglegLength));
            }
        }
        if (next != level) {
            level = next;
            continue;
        }
        kivoVec3 p;
        // The level decides what a 10 means: a vertex of the open line here, the leader's shared
        // last point in the LEADER branch below.
        if (level == LINE && cursor.at(10) && cursor.takePoint(p)) {
            lines.append(p);
            lineCounts.at(lineCounts.count() - 1)++;
        } else if (level == LINE && cursor.at(92)) {
            lineColors.at(lineColors.count() - 1) = cursor.takeInt(92, 0);
        } else if (level == LEADER && cursor.at(10) && cursor.takePoint(p)) {
            last = p;
            hasLast = true;
        } else if (level == LEADER && cursor.at(11) && cursor.takePoint(p)) {
            dogleg = p;
            hasDogleg = true;
        } else if (level == LEADER && cursor.at(40)) {
            doglegLength = cursor.number();
        } else {
            // Takes each record that no branch consumed, including one whose point could not be
            // read; without it the loop would not end.
            cursor.skip();
        }
    }
}
