// kivoStrokeText: laying out a text's lines in strokes of the stroke font.
#include "convert/text/kivoStrokeText.h"

#include <string>

#include "convert/text/kivoNearestAscii.h"
#include "convert/text/kivoStrokeFont.h"

namespace {

// The bottom of the descenders below the baseline, in font units.
const int DESCENT = 7;

// The line of length bytes of UTF-8 as printable ASCII: every other
// character by its nearest ASCII spelling.
std::string asciiLine(const char* line, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length;) {
        if (static_cast<unsigned char>(line[i]) < 0x80)
            out += line[i++];
        else
            out += kivoNearestAsciiAt(line, length, i);
    }
    return out;
}

// The advance of a line, in font units.
int advanceOf(const std::string& line)
{
    int advance = 0;
    for (char c : line) {
        const kivoStrokeGlyph& g = kivoStrokeFont::glyph(static_cast<unsigned char>(c));
        advance += g.right - g.left;
    }
    return advance;
}

} // namespace

void kivoStrokeText::add(const kivoTextGroup& texts, const kivoTextGroup::Node& e, bool flatten2d,
                         kivoList<kivoVec3>& points, kivoList<int>& segments)
{
    const kivoTextPlacement& p = e.placement;
    const double unit = p.size / kivoStrokeFont::CAP_HEIGHT; // one font unit in the text's own units
    const double pitch = p.spacing * p.size;                // baseline to baseline

    // the first baseline: where it puts the anchor where the minor justification says
    const char* bytes = texts.lines(e);
    int lineCount = 1;
    for (int i = 0; i < e.length; ++i)
        lineCount += bytes[i] == '\n';
    double top = p.size;
    double bottom = -(lineCount - 1) * pitch - DESCENT * unit;
    double firstBaseline = 0;
    if (p.minor == kivoTextPlacement::TOP)
        firstBaseline = -top;
    else if (p.minor == kivoTextPlacement::CENTER)
        firstBaseline = -(top + bottom) / 2;
    else if (p.minor == kivoTextPlacement::BOTTOM)
        firstBaseline = -bottom;

    int start = 0;
    int lineIndex = 0;
    for (int i = 0; i <= e.length; ++i) {
        if (i < e.length && bytes[i] != '\n')
            continue;
        std::string line = asciiLine(bytes + start, static_cast<size_t>(i - start));
        start = i + 1;
        double baseline = firstBaseline - lineIndex++ * pitch;

        // along the line: its natural width, or stretched to the text's length
        double width = advanceOf(line) * unit;
        double stretch = 1;
        if (p.length > 0 && width > 0) {
            stretch = p.length / width;
            width = p.length;
        }
        double pen = p.major == kivoTextPlacement::MIDDLE ? -width / 2 : p.major == kivoTextPlacement::END ? -width : 0;

        for (char c : line) {
            const kivoStrokeGlyph& g = kivoStrokeFont::glyph(static_cast<unsigned char>(c));
            // a point joins the list with its first segment, so that a lone pen position draws nothing
            bool penDown = false;
            int last = -1;     // the index of the previous pen position in points, once it has one
            kivoVec3 previous; // the previous pen position while the pen is down
            for (int k = 0; k < g.count; ++k) {
                const signed char* q = kivoHersheySimplexTable::points[g.start + k];
                if (q[0] == kivoStrokeFont::PEN_UP) {
                    penDown = false;
                    last = -1;
                    continue;
                }
                double x = pen + (q[0] - g.left) * unit * stretch;
                double y = baseline - (q[1] - kivoStrokeFont::BASELINE) * unit;
                double world[3];
                for (int r = 0; r < 3; ++r)
                    world[r] = p.matrix[r][0] * x + p.matrix[r][1] * y + p.matrix[r][3];
                kivoVec3 at(static_cast<float>(world[0]), static_cast<float>(world[1]),
                            flatten2d ? 0.0f : static_cast<float>(world[2]));
                if (penDown) {
                    if (last < 0) {
                        last = points.count();
                        points.append(previous);
                    }
                    segments.append(last);
                    last = points.count();
                    segments.append(last);
                    points.append(at);
                }
                previous = at;
                penDown = true;
            }
            pen += (g.right - g.left) * unit * stretch;
        }
    }
}
