// kivoStrokeText: a text of the scene (kivoTextGroup) drawn as line strokes
// of kivoStrokeFont in the text's frame, for the formats that have no text
// node: the font size is the height of the capitals, the lines are
// justified about the anchor as the VRML 2.0 Text node justifies them, and
// an aligned or fit text is stretched to its length.
#ifndef KIVO_STROKE_TEXT_H
#define KIVO_STROKE_TEXT_H

#include "base/kivoList.h"
#include "base/kivoVec3.h"
#include "convert/text/kivoTextGroup.h"

struct kivoStrokeText {
    // Appends the strokes of text e of texts: their points to points, in
    // the coordinates of the text's placement, and each segment as the two
    // indices of its ends in points to segments. Every character beyond
    // printable ASCII is drawn by its nearest ASCII spelling; flatten2d lays
    // the text into the plane z = 0.
    static void add(const kivoTextGroup& texts, const kivoTextGroup::Node& e, bool flatten2d,
                    kivoList<kivoVec3>& points, kivoList<int>& segments);

    // The most points add appends for text e of texts; it appends at most
    // twice as many indices. A caller that reserves them first spares the
    // lists their growth.
    static int pointsAtMost(const kivoTextGroup& texts, const kivoTextGroup::Node& e);
};

#endif
