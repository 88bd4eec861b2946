// kivoTextGroup: the kept texts.
#include "convert/text/kivoTextGroup.h"

#include <cassert>
#include <cfloat>

#include "base/kivoBounds.h"

kivoTextGroup::kivoTextGroup() : texts(0), characters(0) {}

void kivoTextGroup::add(const kivoTextPlacement& placement, int colorNumber, const char* lines, size_t length)
{
    assert(colorNumber >= 1 && colorNumber <= 255 && length > 0);
    Node e;
    e.placement = placement;
    e.colorNumber = colorNumber;
    e.start = characters.count();
    e.length = static_cast<int>(length);
    characters.reserve(characters.count() + e.length);
    for (size_t i = 0; i < length; ++i)
        characters.append(lines[i]);
    texts.append(e);
}

void kivoTextGroup::clear()
{
    texts.clear();
    characters.clear();
}

namespace {

// The four corners of a text's layout in world coordinates, in double: its
// lines at an average glyph advance (or their stretched length), justified
// about the anchor.
void layoutCorners(const kivoTextPlacement& p, const char* text, int length, double corners[4][3])
{
    const double advance = 0.6; // an average glyph's width, in font sizes
    // the longest line in characters (UTF-8 lead bytes) and the number of lines
    int longest = 0, inLine = 0, lines = 1;
    for (int k = 0; k < length; ++k) {
        if (text[k] == '\n') {
            ++lines;
            inLine = 0;
        } else if ((text[k] & 0xC0) != 0x80 && ++inLine > longest) {
            longest = inLine;
        }
    }
    double width = p.length > 0 ? p.length : longest * advance * p.fontSize();
    double height = p.size + (lines - 1) * p.spacing * p.size;
    double x0 = p.major == kivoTextPlacement::BEGIN ? 0 : p.major == kivoTextPlacement::MIDDLE ? -width / 2 : -width;
    // the top of the block from the anchor, as VRML 2.0 justifies across the lines
    double top = p.minor == kivoTextPlacement::BASELINE ? p.size
                 : p.minor == kivoTextPlacement::TOP    ? 0
                 : p.minor == kivoTextPlacement::CENTER ? height / 2
                                                        : height;
    for (int corner = 0; corner < 4; ++corner) {
        double x = x0 + ((corner & 1) ? width : 0);
        double y = top - ((corner & 2) ? height : 0);
        for (int axis = 0; axis < 3; ++axis)
            corners[corner][axis] = p.matrix[axis][0] * x + p.matrix[axis][1] * y + p.matrix[axis][3];
    }
}

// Finite and below the largest float, which is what a value beyond the
// float range was narrowed to (kivoToFloat).
bool withinFloats(double value)
{
    return value > -FLT_MAX && value < FLT_MAX;
}

} // namespace

bool kivoTextGroup::writable(const kivoTextPlacement& placement, const char* lines, size_t length)
{
    const kivoTextPlacement& p = placement;
    bool fits = withinFloats(p.size) && withinFloats(p.fontSize()) && withinFloats(p.spacing * p.size) &&
                withinFloats(p.length) && withinFloats(p.baselineOffset);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            fits = fits && withinFloats(p.matrix[row][column]);
    double corners[4][3];
    layoutCorners(p, lines, static_cast<int>(length), corners);
    for (int corner = 0; corner < 4; ++corner)
        for (int axis = 0; axis < 3; ++axis)
            fits = fits && withinFloats(corners[corner][axis]);
    return fits;
}

void kivoTextGroup::extendBounds(kivoBounds& box, float reach) const
{
    for (int i = 0; i < texts.count(); ++i) {
        const Node& e = texts[i];
        double corners[4][3];
        layoutCorners(e.placement, characters.items() + e.start, e.length, corners);
        for (int corner = 0; corner < 4; ++corner) {
            kivoVec3 q;
            q.x = static_cast<float>(corners[corner][0]);
            q.y = static_cast<float>(corners[corner][1]);
            q.z = static_cast<float>(corners[corner][2]);
            box.extendWithin(q, reach);
        }
    }
}
