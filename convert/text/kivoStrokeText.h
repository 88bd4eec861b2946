// kivoStrokeText: a text of the scene (kivoTextGroup) drawn as line strokes
// of kivoStrokeFont in the text's frame, for the formats that have no text
// node: the font size is the height of the capitals, the lines are
// justified about the anchor as the VRML 2.0 Text node justifies them, and
// an aligned or fit text is stretched to its length.
#ifndef KIVO_STROKE_TEXT_H
#define KIVO_STROKE_TEXT_H

#include <cmath>

#include "base/kivoList.h"
#include "base/kivoVec3.h"
#include "convert/text/kivoTextGroup.h"

// The size of a text's strokes: what add would append, and the bounds of
// its points; measure adds to it, so that one extent can take many texts.
struct kivoStrokeExtent {
    // 64-bit, since nothing is held while they are counted: a drawing may
    // have more strokes than a list or a glTF buffer can take
    long long points = 0;  // points appended
    long long indices = 0; // indices appended, two per segment
    float min[3] = {INFINITY, INFINITY, INFINITY};
    float max[3] = {-INFINITY, -INFINITY, -INFINITY};

    // Widens the bounds to v, which is finite: plain comparisons.
    void take(const kivoVec3& v)
    {
        min[0] = v.x < min[0] ? v.x : min[0];
        max[0] = v.x > max[0] ? v.x : max[0];
        min[1] = v.y < min[1] ? v.y : min[1];
        max[1] = v.y > max[1] ? v.y : max[1];
        min[2] = v.z < min[2] ? v.z : min[2];
        max[2] = v.z > max[2] ? v.z : max[2];
    }
};

struct kivoStrokeText {
    // Appends the strokes of text e of texts: their points to points, in
    // the coordinates of the text's placement, and each segment as the two
    // indices of its ends in points to segments. Every character beyond
    // printable ASCII is drawn by its nearest ASCII spelling; flatten2d lays
    // the text into the plane z = 0.
    static void add(const kivoTextGroup& texts, const kivoTextGroup::Node& e, bool flatten2d,
                    kivoList<kivoVec3>& points, kivoList<int>& segments);

    // Adds to extent the counts and bounds of what add appends for text e,
    // without keeping the points: a writer that must give the sizes before
    // the data measures first and lays each text out again as it writes.
    static void measure(const kivoTextGroup& texts, const kivoTextGroup::Node& e, bool flatten2d,
                        kivoStrokeExtent& extent);
};

#endif
