// kivoTextPlacement: where and how a text node shows a TEXT, ATTRIB or
// MTEXT: the matrix from the text's own coordinates (x along the baseline,
// y up, the anchor at the origin) to world coordinates through the whole
// INSERT chain, the font size, line spacing and stretched length, and how
// the lines are justified about the anchor. kivoVrmlTextNodes writes it as
// VRML; decompose gives the fields of a VRML 2.0 Transform.
#ifndef KIVO_TEXT_PLACEMENT_H
#define KIVO_TEXT_PLACEMENT_H

#include "base/kivoMatrix4.h"
#include "base/kivoVec3.h"
#include "entities/kivoMText.h"
#include "entities/kivoText.h"

class kivoTextPlacement {
public:
    // Where the anchor sits along the lines (VRML 2.0 major justification).
    enum Major { BEGIN, MIDDLE, END };
    // Where it sits across them (minor justification): on the first
    // baseline, at the top of the capitals, in the middle, at the bottom.
    enum Minor { BASELINE, TOP, CENTER, BOTTOM };

    kivoTextPlacement();

    // Places a TEXT or ATTRIB of lineCount (>= 1) lines whose object
    // coordinates reach the world through chain. False when it shows
    // nothing: height not above 0, or a value or the matrix not finite.
    bool placeText(const kivoMatrix4& chain, const kivoTextGroups& text, int lineCount);
    // An aligned TEXT or ATTRIB (72 = 3) placed by placeText, whose line is
    // the length bytes of UTF-8 at line: CAD takes its height from the
    // length between its two points, so that the line, measured by
    // kivoFontMetrics at its width factor, fills it (the stored height is
    // only the last one the writing program saw). Nothing for other texts
    // (which are not measured) or a line of no width.
    void fitAlignedHeight(const char* line, size_t length);
    // Places an MTEXT of lineCount (>= 1) lines; false as placeText.
    bool placeMText(const kivoMatrix4& chain, const kivoMTextGroups& mtext, int lineCount);

    // The linear part of matrix as VRML 2.0 Transform fields, exactly:
    // matrix = rotation · scaleOrientation · scale · scaleOrientation⁻¹
    // (a polar decomposition, so shears and non-uniform scales of the INSERT
    // chain are carried, not approximated; a mirroring shows as one negative
    // scale). Rotations as axis x, y, z and angle in radians; (0, 0, 1, 0)
    // for none.
    void decompose(double rotation[4], double scale[3], double scaleOrientation[4]) const;

    // The font size of a VRML or X3D text node per capital height: a text
    // node's size is the font's em, and view3dscene draws capitals at 0.8
    // of it (0.795 measured with its default font), where CAD's text
    // height is the capitals' own.
    static constexpr double FONT_SIZE_PER_CAP_HEIGHT = 1.25;
    // The text node's font size, and its line spacing in font sizes.
    double fontSize() const { return size * FONT_SIZE_PER_CAP_HEIGHT; }
    double fontSpacing() const { return spacing / FONT_SIZE_PER_CAP_HEIGHT; }

    double matrix[3][4];   // the text's own coordinates to world: rows x, y, z; column 3 the anchor
    double size;           // the height of the capitals: the text's height, as CAD takes it
    double spacing;        // baseline to baseline, in capital heights; 1
    double length;         // aligned and fit: the length the line is stretched to, own units; 0: natural
    double baselineOffset; // for VRML 1.0, which justifies only along the lines: the y of the first
                           // baseline in own coordinates that puts the anchor where minor says
    Major major;
    Minor minor;
    double alignedWidthFactor; // an aligned text's width factor (41); 0 for every other text

private:
    // baselineOffset of a TEXT or ATTRIB from size and minor.
    void setTextBaseline();
};

#endif
