// kivoTextGroup: the texts of a conversion, collected as the converter walks
// the drawing: placement, colour and lines of each, in the order they were
// added. The scene's text nodes; the writers put them after the colour
// groups (kivoVrmlTextNodes).
#ifndef KIVO_TEXT_GROUP_H
#define KIVO_TEXT_GROUP_H

#include <cstddef>

#include "base/kivoList.h"
#include "convert/text/kivoTextPlacement.h"

struct kivoBounds;

class kivoTextGroup {
public:
    kivoTextGroup();
    kivoTextGroup(const kivoTextGroup&) = delete;
    kivoTextGroup& operator=(const kivoTextGroup&) = delete;

    // Keeps a text: placement, palette colour (1 to 255) and its lines,
    // UTF-8 and separated by '\n' (length bytes, at least one line).
    void add(const kivoTextPlacement& placement, int colorNumber, const char* lines, size_t length);
    // Whether a text of placement and lines can be written: its size,
    // spacing, stretched length and matrix, and the corners of its layout
    // (as extendBounds lays it out), all finite and below the largest
    // float, the range the formats' numbers are read as (a value narrowed
    // from beyond it is that largest float). A TEXT of height 1e308 is not.
    static bool writable(const kivoTextPlacement& placement, const char* lines, size_t length);
    int count() const { return texts.count(); }
    // Bytes of text kept, for the budget of a conversion.
    long long textBytes() const { return characters.count(); }
    // Forgets every text.
    void clear();
    // Widens box to hold every text as a viewer lays it out, roughly: the
    // lines at an average glyph advance of 0.6 font sizes (or their
    // stretched length), justified about their anchors; only the corners
    // that lie within reach of 0 on every axis.
    void extendBounds(kivoBounds& box, float reach) const;

    // One kept text.
    struct Node {
        kivoTextPlacement placement;
        int colorNumber;  // palette entry of the material
        int start;        // first byte of the lines in characters
        int length;       // bytes of the lines
    };
    // Text i (0 to count() - 1), and the first of the length bytes of a
    // text's lines, UTF-8 and separated by '\n'.
    const Node& node(int i) const { return texts[i]; }
    const char* lines(const Node& node) const { return characters.items() + node.start; }

private:
    kivoList<Node> texts;       // in the order added
    kivoList<char> characters;  // the lines of every text, one after the other
};

#endif
