// kivoVrmlTextNodes: a scene's texts (kivoTextGroup) in VRML, after the
// colour groups, as one group named "kivoText" that a viewer can show or
// hide as a whole: VRML 1.0 AsciiText nodes, VRML 2.0 Text shapes.
#ifndef KIVO_VRML_TEXT_NODES_H
#define KIVO_VRML_TEXT_NODES_H

#include <cstddef>

class kivoTextGroup;
class kivoTextPlacement;
class kivoVrmlText;

// The fields of the Transform that places a VRML 2.0 (and X3D) Text node,
// as the file gives them: each entry without the noise of a computation
// that should have given 0 and without the sign of a negative zero.
struct kivoVrmlTextTransform {
    // The fields of placement; flatten2d lays the text into the plane z = 0.
    kivoVrmlTextTransform(const kivoTextPlacement& placement, bool flatten2d);
    double translation[3];
    double rotation[4];          // axis and angle, radians
    double scale[3];
    double scaleOrientation[4];  // axis and angle
    bool oriented;               // the scale has an orientation of its own: the field is written
};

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

    // A real of a text node as the 32-bit float the drawing's values are,
    // "%.8g" like every coordinate of the file: the digits beyond a float's
    // are rounding noise.
    static void writeReal(kivoVrmlText& text, double value);
};

#endif
