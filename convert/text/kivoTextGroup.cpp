// kivoTextGroup: the kept texts.
#include "convert/text/kivoTextGroup.h"

#include <cassert>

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

void kivoTextGroup::extendBounds(kivoBounds& box) const
{
    const double advance = 0.6; // an average glyph's width, in font sizes
    for (int i = 0; i < texts.count(); ++i) {
        const Node& e = texts[i];
        const kivoTextPlacement& p = e.placement;
        // the longest line in characters (UTF-8 lead bytes) and the number of lines
        int longest = 0, inLine = 0, lines = 1;
        const char* text = characters.items() + e.start;
        for (int k = 0; k < e.length; ++k) {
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
            kivoVec3 q;
            q.x = static_cast<float>(p.matrix[0][0] * x + p.matrix[0][1] * y + p.matrix[0][3]);
            q.y = static_cast<float>(p.matrix[1][0] * x + p.matrix[1][1] * y + p.matrix[1][3]);
            q.z = static_cast<float>(p.matrix[2][0] * x + p.matrix[2][1] * y + p.matrix[2][3]);
            box.extendBy(q);
        }
    }
}
