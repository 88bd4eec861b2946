// kivoVrmlTextNodes: a scene's texts (kivoTextGroup) in VRML, after the
// colour groups, as one group named "kivoText" that a viewer can show or
// hide as a whole: VRML 1.0 AsciiText nodes, VRML 2.0 Text shapes.
#ifndef KIVO_VRML_TEXT_NODES_H
#define KIVO_VRML_TEXT_NODES_H

#include <cstddef>

class kivoTextGroup;
class kivoVrmlText;

class kivoVrmlTextNodes {
public:
    // The group with every text of texts, in the order they were added;
    // nothing when there is none. VRML 1.0 (vrml1): a Separator of
    // Separators, each a MatrixTransform, Material, FontStyle and AsciiText,
    // every character beyond ASCII by its nearest ASCII spelling; VRML 2.0:
    // a Switch over a Group of Transforms, each with a Text shape in UTF-8.
    // A material is written once per colour and used again by name.
    // flatten2d lays every text into the plane z = 0.
    static void write(kivoVrmlText& text, const kivoTextGroup& texts, bool vrml1, bool flatten2d);

    // Writes line (length bytes of UTF-8) as a VRML string in quotes: '"'
    // and '\\' escaped; for VRML 1.0 every character beyond ASCII replaced
    // by its nearest ASCII spelling.
    static void writeString(kivoVrmlText& text, const char* line, size_t length, bool vrml1);
};

#endif
