// kivoStrokeText: laying out a text's lines in strokes of the stroke font.
#include "convert/text/kivoStrokeText.h"

#include "convert/text/kivoNearestAscii.h"
#include "convert/text/kivoStrokeFont.h"

namespace {

// The bottom of the descenders below the baseline, in font units.
const int DESCENT = 7;

// Calls draw with the glyph of every character of the line of length
// bytes of UTF-8, a character beyond ASCII by those of its nearest ASCII
// spelling.
template <class Draw> void forEachGlyph(const char* line, size_t length, Draw draw)
{
    for (size_t i = 0; i < length;) {
        if (static_cast<unsigned char>(line[i]) < 0x80) {
            draw(kivoStrokeFont::glyph(static_cast<unsigned char>(line[i++])));
            continue;
        }
        for (const char* s = kivoNearestAsciiAt(line, length, i); *s; ++s)
            draw(kivoStrokeFont::glyph(static_cast<unsigned char>(*s)));
    }
}

// The advance of a line, in font units.
int advanceOf(const char* line, size_t length)
{
    int advance = 0;
    forEachGlyph(line, length, [&advance](const kivoStrokeGlyph& g) { advance += g.right - g.left; });
    return advance;
}

// Lays out text e of texts in strokes, handing them to sink: begin(g)
// before the points of each glyph g, point(at) for each point as it joins
// the strokes and segment() for the segment between the last two points,
// end() after the glyph.
template <class Sink>
void layOut(const kivoTextGroup& texts, const kivoTextGroup::Node& e, bool flatten2d, Sink& sink)
{
    const kivoTextPlacement& p = e.placement;
    const double(&m)[3][4] = p.matrix;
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
        const char* line = bytes + start;
        const size_t length = static_cast<size_t>(i - start);
        start = i + 1;
        double baseline = firstBaseline - lineIndex++ * pitch;

        // along the line: its natural width, or stretched to the text's length
        double width = advanceOf(line, length) * unit;
        double stretch = 1;
        if (p.length > 0 && width > 0) {
            stretch = p.length / width;
            width = p.length;
        }
        double pen = p.major == kivoTextPlacement::MIDDLE ? -width / 2 : p.major == kivoTextPlacement::END ? -width : 0;

        forEachGlyph(line, length, [&](const kivoStrokeGlyph& g) {
            sink.begin(g);
            // a point joins the strokes with its first segment, so that a lone pen position draws nothing
            bool penDown = false;
            bool placed = false; // the previous pen position has joined
            kivoVec3 previous;   // the previous pen position while the pen is down
            const signed char(*q)[2] = kivoHersheySimplexTable::points + g.start;
            for (int k = 0; k < g.count; ++k) {
                if (q[k][0] == kivoStrokeFont::PEN_UP) {
                    penDown = placed = false;
                    continue;
                }
                double x = pen + (q[k][0] - g.left) * unit * stretch;
                double y = baseline - (q[k][1] - kivoStrokeFont::BASELINE) * unit;
                kivoVec3 point(static_cast<float>(m[0][0] * x + m[0][1] * y + m[0][3]),
                               static_cast<float>(m[1][0] * x + m[1][1] * y + m[1][3]),
                               flatten2d ? 0.0f : static_cast<float>(m[2][0] * x + m[2][1] * y + m[2][3]));
                if (penDown) {
                    if (!placed)
                        sink.point(previous);
                    sink.point(point);
                    sink.segment();
                    placed = true;
                }
                previous = point;
                penDown = true;
            }
            sink.end();
            pen += (g.right - g.left) * unit * stretch;
        });
    }
}

// add's sink: the points and indices go straight into the lists' storage,
// made room for the glyph's worst case first.
class ListSink {
public:
    ListSink(kivoList<kivoVec3>& points, kivoList<int>& segments) : points(points), segments(segments) {}
    void begin(const kivoStrokeGlyph& g)
    {
        points.reserve(points.count() + g.count);
        segments.reserve(segments.count() + 2 * g.count);
        first = points.items() + points.count();
        at = first;
        index = segments.items() + segments.count();
        base = points.count();
    }
    void point(const kivoVec3& v) { *at++ = v; }
    void segment()
    {
        int next = base + static_cast<int>(at - first); // the index of the point after the last
        *index++ = next - 2;
        *index++ = next - 1;
    }
    // the lists take what was written into their storage
    void end()
    {
        if (at > first) {
            points.at(base + static_cast<int>(at - first) - 1);
            segments.at(static_cast<int>(index - segments.items()) - 1);
        }
    }

private:
    kivoList<kivoVec3>& points;
    kivoList<int>& segments;
    kivoVec3* first = nullptr; // the glyph's first point in points' storage
    kivoVec3* at = nullptr;    // where its next point goes
    int* index = nullptr;      // where its next index goes
    int base = 0;              // the index of first
};

// measure's sink: counts and bounds.
class ExtentSink {
public:
    explicit ExtentSink(kivoStrokeExtent& extent) : extent(extent) {}
    void begin(const kivoStrokeGlyph&) {}
    void point(const kivoVec3& v)
    {
        ++extent.points;
        extent.take(v);
    }
    void segment() { extent.indices += 2; }
    void end() {}

private:
    kivoStrokeExtent& extent;
};

} // namespace

void kivoStrokeText::add(const kivoTextGroup& texts, const kivoTextGroup::Node& e, bool flatten2d,
                         kivoList<kivoVec3>& points, kivoList<int>& segments)
{
    ListSink sink(points, segments);
    layOut(texts, e, flatten2d, sink);
}

void kivoStrokeText::measure(const kivoTextGroup& texts, const kivoTextGroup::Node& e, bool flatten2d,
                             kivoStrokeExtent& extent)
{
    ExtentSink sink(extent);
    layOut(texts, e, flatten2d, sink);
}
