// kivoScene: what a conversion hands to the writers: one colour group
// (kivoColorBucket) per used DXF colour, each complete on its own, the text
// nodes, and how the scene is shown. Writers release each group once it is
// written, so that one group's merged vertices exist at a time.
#ifndef KIVO_SCENE_H
#define KIVO_SCENE_H

#include <cassert>

#include "base/kivoBounds.h"
#include "convert/text/kivoTextGroup.h"

class kivoColorBucket;

class kivoScene {
public:
    // The DXF colour numbers a colour group can have: 1 to COLORS.
    static constexpr int COLORS = 255;

    // An empty scene without groups, texts or presentation flags.
    kivoScene();
    // Deletes every group that still exists.
    ~kivoScene();
    kivoScene(const kivoScene&) = delete;
    kivoScene& operator=(const kivoScene&) = delete;

    // The group of colorNumber (1 to COLORS), or null when it has none.
    kivoColorBucket* group(int colorNumber) const
    {
        assert(colorNumber >= 1 && colorNumber <= COLORS);
        return groups[colorNumber - 1];
    }
    // The group of colorNumber (1 to COLORS), created empty on first use.
    kivoColorBucket* groupOf(int colorNumber);
    // Deletes the group of colorNumber (1 to COLORS) when there is one.
    void releaseGroup(int colorNumber);
    // Deletes every group, forgets every text; the flags, origin and units stay.
    void clear();

    // The farthest a point may lie from the scene's point 0, on any axis,
    // and count for bounds: a camera framing a box within it, and the
    // NavigationInfo's visibility limit of ten times its size, stay within
    // the float range (3.4e38) that every format's numbers are read as.
    static constexpr float REACH = 1e36f;

    // The box of every point of the colour groups, single points included
    // (empty when they hold none); with texts also the texts' rough extent
    // (kivoTextGroup::extendBounds). Points beyond REACH (a LINE out at 3e38,
    // the corners of a text too large to lay out) are left out, and the box
    // is empty when every point is. The one box a framing camera
    // and the lines clipped to the drawing's extent are taken from.
    kivoBounds bounds(bool withTexts) const;

    // The text nodes, written after the colour groups.
    kivoTextGroup texts;

    // How the scene is shown; all false for the classic conversion, all
    // true for the drawing as CAD programs show it.
    bool pointsShown;  // single points are drawn; otherwise they only count for bounds
    bool linesUnlit;   // lines show their colour without lighting wherever a format can say so
    bool framed;       // a camera frames bounds(true) (kivoSceneCamera)
    // Where the scene sits in the drawing: every point of the groups and
    // texts is relative to origin, the drawing's coordinates of the scene's
    // point 0 (0, 0, 0 unless -a chose a local origin for a drawing far from
    // it: kivoLocalOrigin), where the writers place the whole scene. units is
    // the HEADER's $INSUNITS (group 70): 0 unitless, 1 inches, 4 millimetres,
    // 6 metres ...; the formats that know units scale by it.
    double origin[3];
    int units;

private:
    kivoColorBucket* groups[COLORS]; // slot i: colour i + 1; created on first use
};

#endif
