// kivoTextGroup: the texts of a conversion, collected as the converter walks
// the drawing (placement, colour and lines of each), and written after the
// colour groups as one VRML group named "kivoText" that a viewer can show
// or hide as a whole: VRML 1.0 AsciiText nodes, VRML 2.0 Text shapes.
#ifndef KIVO_TEXT_GROUP_H
#define KIVO_TEXT_GROUP_H

#include <cstddef>
#include <cstdio>

#include "base/kivoList.h"
#include "convert/text/kivoTextPlacement.h"

class kivoVrmlText;
struct kivoBounds;

class kivoTextGroup {
public:
    kivoTextGroup();
    kivoTextGroup(const kivoTextGroup&) = delete;
    kivoTextGroup& operator=(const kivoTextGroup&) = delete;

    // Keeps a text: placement, palette colour (1 to 255) and its lines,
    // UTF-8 and separated by '\n' (length bytes, at least one line).
    void add(const kivoTextPlacement& placement, int colorNumber, const char* lines, size_t length);
    int count() const { return texts.count(); }
    // Bytes of text kept, for the budget of a conversion.
    long long textBytes() const { return characters.count(); }
    // Forgets every text.
    void clear();
    // Widens box to hold every text as a viewer lays it out, roughly: the
    // lines at an average glyph advance of 0.6 font sizes (or their
    // stretched length), justified about their anchors.
    void extendBounds(kivoBounds& box) const;

    // The group with every text, in the order they were added; nothing when
    // there is none. VRML 1.0: a Separator of Separators, each a
    // MatrixTransform, Material, FontStyle and AsciiText, every character
    // beyond ASCII by its nearest ASCII spelling; VRML 2.0: a Switch over a
    // Group of Transforms, each with a Text shape in UTF-8. A material is
    // written once per colour and used again by name. flatten2d lays every
    // text into the plane z = 0. False when a write to stream failed.
    bool writeVrml(FILE* stream, bool vrml1, bool flatten2d) const;

    // Writes line (length bytes of UTF-8) as a VRML string in quotes: '"'
    // and '\\' escaped; for VRML 1.0 every character beyond ASCII replaced
    // by its nearest ASCII spelling.
    static void writeString(kivoVrmlText& text, const char* line, size_t length, bool vrml1);

private:
    struct entry {
        kivoTextPlacement placement;
        int colorNumber;  // palette entry of the material
        int start;        // first byte of the lines in characters
        int length;       // bytes of the lines
    };
    void writeVrml1(kivoVrmlText& text, const entry& e, bool flatten2d, bool* defined) const;
    void writeVrml2(kivoVrmlText& text, const entry& e, bool flatten2d, bool* defined) const;
    // The lines of e as a list of VRML strings: "[ "a", "b" ]".
    void writeLines(kivoVrmlText& text, const entry& e, bool vrml1) const;

    kivoList<entry> texts;      // in the order added
    kivoList<char> characters;  // the lines of every text, one after the other
};

#endif
