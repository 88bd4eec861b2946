// kivoVrmlTextNodes: the text nodes of a scene in VRML.
#include "convert/vrml/kivoVrmlTextNodes.h"

#include <cmath>
#include <cstdio>

#include "convert/scene/kivoColorBucket.h"
#include "convert/text/kivoNearestAscii.h"
#include "convert/text/kivoTextGroup.h"
#include "convert/vrml/kivoVrmlText.h"

namespace {

// v without the noise of a computation that should have given 0 (a cosine
// of 90 degrees) and without the sign of a negative zero.
double clean(double v, double magnitude)
{
    return std::fabs(v) <= magnitude * 1e-12 ? 0.0 : v + 0.0;
}

void writeReal(kivoVrmlText& text, double value)
{
    kivoVrmlTextNodes::writeReal(text, value);
}

// " a b c" with a line feed.
void writeReals(kivoVrmlText& text, const char* prefix, const double* values, int count, double magnitude)
{
    text.text(prefix);
    for (int i = 0; i < count; ++i) {
        text.text(" ");
        writeReal(text, clean(values[i], magnitude));
    }
    text.text("\n");
}

// " a b c" with a line feed, the values written as they are.
void writeFields(kivoVrmlText& text, const char* prefix, const double* values, int count)
{
    text.text(prefix);
    for (int i = 0; i < count; ++i) {
        text.text(" ");
        writeReal(text, values[i]);
    }
    text.text("\n");
}

// "<indent>diffuseColor r g b\n<indent>emissiveColor r g b\n" as "%g"
void writeColor(kivoVrmlText& text, const char* indent, int colorNumber)
{
    float r, g, b;
    kivoColorBucket::paletteColor(colorNumber, r, g, b);
    char line[160];
    int length = std::snprintf(line, sizeof line, "%sdiffuseColor %g %g %g\n%semissiveColor %g %g %g\n", indent, r, g,
                               b, indent, r, g, b);
    text.text(line, static_cast<size_t>(length));
}

// The material of colorNumber: its node (opening, colours at indent,
// closing) named "kivoTextColor<n>" where it is first written, and a use of
// that name after, as "<before>USE kivoTextColor<n>".
void writeMaterial(kivoVrmlText& text, int colorNumber, bool* defined, const char* before, const char* opening,
                   const char* indent, const char* closing)
{
    text.text(before);
    text.text(defined[colorNumber] ? "USE kivoTextColor" : "DEF kivoTextColor");
    text.integer(colorNumber);
    if (defined[colorNumber]) {
        text.text("\n");
        return;
    }
    defined[colorNumber] = true;
    text.text(opening);
    writeColor(text, indent, colorNumber);
    text.text(closing);
}

// The largest magnitude of the entries of m, at least 1: the scale below
// which an entry counts as rounding noise.
double magnitudeOf(const double m[3][4])
{
    double largest = 1;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            largest = std::fmax(largest, std::fabs(m[r][c]));
    return largest;
}

// The lines of e as a list of VRML strings: "[ "a", "b" ]".
void writeLines(kivoVrmlText& text, const kivoTextGroup& texts, const kivoTextGroup::Node& e, bool vrml1)
{
    const char* lines = texts.lines(e);
    text.text("[ ");
    int start = 0;
    for (int i = 0; i <= e.length; ++i) {
        if (i < e.length && lines[i] != '\n')
            continue;
        if (start > 0)
            text.text(", ");
        kivoVrmlTextNodes::writeString(text, lines + start, static_cast<size_t>(i - start), vrml1);
        start = i + 1;
    }
    text.text(" ]\n");
}

// A text as a VRML 1.0 Separator.
void writeVrml1(kivoVrmlText& text, const kivoTextGroup& texts, const kivoTextGroup::Node& e, bool flatten2d,
                bool* defined)
{
    const kivoTextPlacement& p = e.placement;
    // VRML 1.0 justifies along the lines only: the baseline moves instead
    double m[3][4];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            m[r][c] = p.matrix[r][c];
        m[r][3] += p.matrix[r][1] * p.baselineOffset;
    }
    if (flatten2d) {
        m[2][0] = m[2][1] = m[2][3] = 0;
        m[2][2] = 1;
    }
    double magnitude = magnitudeOf(m);
    text.text("  Separator {\n    MatrixTransform {\n");
    // the matrix acts on row vectors: its rows are the columns of m
    for (int c = 0; c < 4; ++c) {
        double row[4] = {m[0][c], m[1][c], m[2][c], c == 3 ? 1.0 : 0.0};
        writeReals(text, c == 0 ? "      matrix" : "            ", row, 4, magnitude);
    }
    text.text("    }\n");
    writeMaterial(text, e.colorNumber, defined, "    ", " Material {\n", "      ", "    }\n");
    text.text("    FontStyle {\n      size ");
    writeReal(text, p.fontSize());
    text.text("\n    }\n    AsciiText {\n      string ");
    writeLines(text, texts, e, true);
    if (p.spacing != 1) {
        text.text("      spacing ");
        writeReal(text, p.fontSpacing());
        text.text("\n");
    }
    if (p.major != kivoTextPlacement::BEGIN)
        text.text(p.major == kivoTextPlacement::MIDDLE ? "      justification CENTER\n" : "      justification RIGHT\n");
    if (p.length > 0) {
        text.text("      width [ ");
        writeReal(text, p.length);
        text.text(" ]\n");
    }
    text.text("    }\n  }\n");
}

// A text as a VRML 2.0 Transform with a Text shape.
void writeVrml2(kivoVrmlText& text, const kivoTextGroup& texts, const kivoTextGroup::Node& e, bool flatten2d,
                bool* defined)
{
    const kivoTextPlacement& p = e.placement;
    kivoVrmlTextTransform t(p, flatten2d);
    text.text("        Transform {\n");
    writeFields(text, "          translation", t.translation, 3);
    writeFields(text, "          rotation", t.rotation, 4);
    writeFields(text, "          scale", t.scale, 3);
    if (t.oriented)
        writeFields(text, "          scaleOrientation", t.scaleOrientation, 4);
    text.text("          children [\n            Shape {\n");
    writeMaterial(text, e.colorNumber, defined, "              appearance ",
                  " Appearance {\n                material Material {\n", "                  ",
                  "                }\n              }\n");
    text.text("              geometry Text {\n                string ");
    writeLines(text, texts, e, false);
    text.text("                fontStyle FontStyle {\n                  size ");
    writeReal(text, p.fontSize());
    text.text("\n");
    if (p.spacing != 1) {
        text.text("                  spacing ");
        writeReal(text, p.fontSpacing());
        text.text("\n");
    }
    static const char* const majors[3] = {"\"BEGIN\"", "\"MIDDLE\"", "\"END\""};
    static const char* const minors[4] = {"\"FIRST\"", "\"BEGIN\"", "\"MIDDLE\"", "\"END\""};
    text.text("                  justify [ ");
    text.text(majors[p.major]);
    text.text(", ");
    text.text(minors[p.minor]);
    text.text(" ]\n                }\n");
    if (p.length > 0) {
        text.text("                length [ ");
        writeReal(text, p.length);
        text.text(" ]\n");
    }
    text.text("              }\n            }\n          ]\n        }\n");
}

} // namespace

kivoVrmlTextTransform::kivoVrmlTextTransform(const kivoTextPlacement& placement, bool flatten2d)
{
    kivoTextPlacement p = placement;
    if (flatten2d) {
        p.matrix[2][0] = p.matrix[2][1] = p.matrix[2][3] = 0;
        p.matrix[2][2] = 1;
    }
    double r[4], s[3], o[4];
    p.decompose(r, s, o);
    oriented = o[3] != 0;
    double magnitude = magnitudeOf(p.matrix);
    for (int k = 0; k < 3; ++k) {
        translation[k] = clean(p.matrix[k][3], magnitude);
        scale[k] = clean(s[k], magnitude);
    }
    for (int k = 0; k < 4; ++k) {
        rotation[k] = clean(r[k], 1);
        scaleOrientation[k] = clean(o[k], 1);
    }
}

void kivoVrmlTextNodes::writeReal(kivoVrmlText& text, double value)
{
    text.real(static_cast<float>(value));
}

void kivoVrmlTextNodes::writeString(kivoVrmlText& text, const char* line, size_t length, bool vrml1)
{
    text.text("\"");
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(line);
    size_t run = 0; // start of the bytes not written yet
    for (size_t i = 0; i < length;) {
        unsigned b = bytes[i];
        if (b == '"' || b == '\\') {
            text.text(line + run, i - run);
            text.text(b == '"' ? "\\\"" : "\\\\");
            run = ++i;
            continue;
        }
        if (b < 0x80 || !vrml1) {
            ++i;
            continue;
        }
        // VRML 1.0: the character by its ASCII spelling
        text.text(line + run, i - run);
        const char* spelling = kivoNearestAsciiAt(line, length, i);
        for (const char* s = spelling; *s; ++s) {
            if (*s == '"' || *s == '\\')
                text.text(*s == '"' ? "\\\"" : "\\\\");
            else
                text.text(s, 1);
        }
        run = i;
    }
    text.text(line + run, length - run);
    text.text("\"");
}

void kivoVrmlTextNodes::write(kivoVrmlText& text, const kivoTextGroup& texts, bool vrml1, bool flatten2d)
{
    if (texts.count() == 0)
        return;
    bool defined[256] = {}; // the colours whose material has been written
    text.text(vrml1 ? "DEF kivoText Separator {\n"
                    : "DEF kivoText Switch {\n  whichChoice 0\n  choice [\n    Group {\n      children [\n");
    for (int i = 0; i < texts.count(); ++i) {
        if (vrml1)
            writeVrml1(text, texts, texts.node(i), flatten2d, defined);
        else
            writeVrml2(text, texts, texts.node(i), flatten2d, defined);
    }
    text.text(vrml1 ? "}\n" : "      ]\n    }\n  ]\n}\n");
}
