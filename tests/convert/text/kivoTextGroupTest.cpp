// The text group in VRML: its exact layout in both versions, the strings
// escaped and, for VRML 1.0, spelled in ASCII, materials written once per
// colour, and texts laid into z = 0 by flattening.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/kivoBounds.h"
#include "convert/kivoStreamText.h"
#include "convert/text/kivoTextGroup.h"
#include "convert/vrml/kivoVrmlText.h"
#include "convert/vrml/kivoVrmlTextNodes.h"

namespace {

// The group's VRML as a string, empty when the group holds no texts. It goes through a real
// stream, since that is what kivoVrmlText writes to, and the tests can then compare the whole
// layout byte for byte.
std::string written(const kivoTextGroup& group, bool vrml1, bool flatten2d = false)
{
    // tmpfile opens for both writing and reading, so the same stream serves the writer and then
    // streamText; fclose also deletes the file.
    FILE* stream = std::tmpfile();
    {
        // The writer lives in a block of its own, so it is flushed and destroyed before the stream
        // is read; this also frees the name text for the string below.
        kivoVrmlText text(stream);
        kivoVrmlTextNodes::write(text, group, vrml1, flatten2d);
        // EXPECT_TRUE and not ASSERT_TRUE: the latter leaves by a plain return, which does not
        // compile in a function that returns a string.
        EXPECT_TRUE(text.flush());
    }
    std::string text = streamText(stream);
    std::fclose(stream);
    return text;
}

// One line as writeString gives it, with the quotes around it, so the expected strings must hold
// those too. The length comes from strlen and counts bytes, not characters.
std::string quoted(const char* line, bool vrml1)
{
    FILE* stream = std::tmpfile();
    {
        kivoVrmlText text(stream);
        kivoVrmlTextNodes::writeString(text, line, std::strlen(line), vrml1);
        text.flush();
    }
    std::string out = streamText(stream);
    std::fclose(stream);
    return out;
}

// Two texts of colour 3: a centred one in the middle, rotated by 90
// degrees, and a right-aligned one on two lines raised by 10.
void addTwoTexts(kivoTextGroup& group)
{
    // Insertion and alignment are the same point, so the centre lands at (1, 2) whichever of them
    // is taken. The 4 centres the text both ways, which VRML 2.0 shows as MIDDLE, MIDDLE; the
    // rotation is in degrees and is written in radians.
    kivoTextGroups t;
    t.insertion = kivoVec3(1, 2, 0);
    t.alignment = kivoVec3(1, 2, 0);
    t.hasAlignment = true;
    t.height = 2;
    t.rotation = 90;
    t.horizontal = 4;
    kivoTextPlacement p;
    // A failed ASSERT_TRUE leaves only this helper; the calling test goes on with fewer texts, and
    // its comparisons fail as well.
    ASSERT_TRUE(p.placeText(kivoMatrix4(), t, 1));
    group.add(p, 3, "A", 1);
    kivoMTextGroups m;
    m.insertion = kivoVec3(0, 0, 10);
    // Attachment 3 hangs the lines from their top right corner, written as END, BEGIN. The z of 10
    // is what the flattening test and the bounds test look for.
    m.attachment = 3;
    ASSERT_TRUE(p.placeMText(kivoMatrix4(), m, 2));
    // The length 3 counts the newline, at which the text is parted into the strings "B" and "C".
    group.add(p, 3, "B\nC", 3);
}

TEST(kivoTextGroup, WritesVrml2TextShapesUnderOneSwitch)
{
    kivoTextGroup group;
    // An empty group writes nothing at all, not even an empty Switch.
    EXPECT_EQ(written(group, false), "");
    addTwoTexts(group);
    // Font sizes are 1.25 times the text height: 2 gives 2.5 and 1 gives 1.25. Lines stand 5/3 of
    // the height apart, but VRML counts spacing in font sizes, hence 5/3 / 1.25 = 1.3333334. The
    // single line needs no spacing. Both texts have colour 3, so the first defines the appearance
    // and the second uses it. whichChoice 0 is needed because a Switch shows nothing by default.
    EXPECT_EQ(written(group, false), "DEF kivoText Switch {\n"
                                     "  whichChoice 0\n"
                                     "  choice [\n"
                                     "    Group {\n"
                                     "      children [\n"
                                     "        Transform {\n"
                                     "          translation 1 2 0\n"
                                     "          rotation 0 0 1 1.5707964\n"
                                     "          scale 1 1 1\n"
                                     "          children [\n"
                                     "            Shape {\n"
                                     "              appearance DEF kivoTextColor3 Appearance {\n"
                                     "                material Material {\n"
                                     "                  diffuseColor 0 1 0\n"
                                     "                  emissiveColor 0 1 0\n"
                                     "                }\n"
                                     "              }\n"
                                     "              geometry Text {\n"
                                     "                string [ \"A\" ]\n"
                                     "                fontStyle FontStyle {\n"
                                     "                  size 2.5\n"
                                     "                  justify [ \"MIDDLE\", \"MIDDLE\" ]\n"
                                     "                }\n"
                                     "              }\n"
                                     "            }\n"
                                     "          ]\n"
                                     "        }\n"
                                     "        Transform {\n"
                                     "          translation 0 0 10\n"
                                     "          rotation 0 0 1 0\n"
                                     "          scale 1 1 1\n"
                                     "          children [\n"
                                     "            Shape {\n"
                                     "              appearance USE kivoTextColor3\n"
                                     "              geometry Text {\n"
                                     "                string [ \"B\", \"C\" ]\n"
                                     "                fontStyle FontStyle {\n"
                                     "                  size 1.25\n"
                                     "                  spacing 1.3333334\n"
                                     "                  justify [ \"END\", \"BEGIN\" ]\n"
                                     "                }\n"
                                     "              }\n"
                                     "            }\n"
                                     "          ]\n"
                                     "        }\n"
                                     "      ]\n"
                                     "    }\n"
                                     "  ]\n"
                                     "}\n");
}

// AsciiText justifies only along the line, so the vertical part goes into the matrix, whose last
// row is the translation. "A" is 2 high, its baseline 1 below the centre; turned by 90 degrees,
// down in the text is +x, so (1, 2) becomes (2, 2). "B" hangs from its top with height 1, so y
// goes from 0 to -1 while z stays 10.
TEST(kivoTextGroup, WritesVrml1AsciiTextsWithTheBaselineMoved)
{
    kivoTextGroup group;
    EXPECT_EQ(written(group, true), "");
    addTwoTexts(group);
    // the middle text's baseline 1 below the anchor, across the rotated
    // lines; the top-attached one 1 below its top
    EXPECT_EQ(written(group, true), "DEF kivoText Separator {\n"
                                    "  Separator {\n"
                                    "    MatrixTransform {\n"
                                    "      matrix 0 1 0 0\n"
                                    "             -1 0 0 0\n"
                                    "             0 0 1 0\n"
                                    "             2 2 0 1\n"
                                    "    }\n"
                                    "    DEF kivoTextColor3 Material {\n"
                                    "      diffuseColor 0 1 0\n"
                                    "      emissiveColor 0 1 0\n"
                                    "    }\n"
                                    "    FontStyle {\n"
                                    "      size 2.5\n"
                                    "    }\n"
                                    "    AsciiText {\n"
                                    "      string [ \"A\" ]\n"
                                    "      justification CENTER\n"
                                    "    }\n"
                                    "  }\n"
                                    "  Separator {\n"
                                    "    MatrixTransform {\n"
                                    "      matrix 1 0 0 0\n"
                                    "             0 1 0 0\n"
                                    "             0 0 1 0\n"
                                    "             0 -1 10 1\n"
                                    "    }\n"
                                    "    USE kivoTextColor3\n"
                                    "    FontStyle {\n"
                                    "      size 1.25\n"
                                    "    }\n"
                                    "    AsciiText {\n"
                                    "      string [ \"B\", \"C\" ]\n"
                                    "      spacing 1.3333334\n"
                                    "      justification RIGHT\n"
                                    "    }\n"
                                    "  }\n"
                                    "}\n");
}

// Only the second text can show the flattening, as the first lies in z = 0 already: its z of 10
// must become 0 in the translation of VRML 2.0 and in the last matrix row of VRML 1.0, where the
// baseline's -1 in y stays.
TEST(kivoTextGroup, LaysTextsIntoThePlaneByFlattening)
{
    kivoTextGroup group;
    addTwoTexts(group);
    std::string vrml2 = written(group, false, true);
    EXPECT_NE(vrml2.find("translation 0 0 0\n"), std::string::npos);
    std::string vrml1 = written(group, true, true);
    EXPECT_NE(vrml1.find("             0 -1 0 1\n"), std::string::npos);
    // Clearing drops the stored string bytes along with the texts, and the group then writes
    // nothing, like a new one.
    group.clear();
    EXPECT_EQ(group.count(), 0);
    EXPECT_EQ(group.textBytes(), 0);
    EXPECT_EQ(written(group, false), "");
}

TEST(kivoTextGroup, BoundsTheLinesAboutTheirAnchors)
{
    // "ABCD" of height 1 on the baseline at (10, 0): 4 glyphs of 0.6 of
    // its font size of 1.25; "B\nC" of height 1 hanging right from
    // (0, 0, 10), two lines 5/3 apart
    kivoTextGroup group;
    kivoTextGroups t;
    t.insertion = kivoVec3(10, 0, 0);
    kivoTextPlacement p;
    ASSERT_TRUE(p.placeText(kivoMatrix4(), t, 1));
    group.add(p, 1, "AB\xC3\x9C" "D", 5);
    kivoBounds box;
    group.extendBounds(box, FLT_MAX);
    EXPECT_FLOAT_EQ(box.min.x, 10);
    EXPECT_FLOAT_EQ(box.max.x, 13);
    EXPECT_FLOAT_EQ(box.min.y, 0);
    EXPECT_FLOAT_EQ(box.max.y, 1);
    addTwoTexts(group);
    // The box is not reset and only grows, so each value checked below lies outside the first one
    // and must come from the new texts. "B" and "C" set all three: one glyph of 0.75 left of x =
    // 0, the second baseline 5/3 below the first at -1, and z = 10. The rotated "A" stays within
    // these limits.
    group.extendBounds(box, FLT_MAX);
    EXPECT_FLOAT_EQ(box.min.x, -0.75f);
    EXPECT_FLOAT_EQ(box.min.y, -1 - 5.0f / 3);
    EXPECT_FLOAT_EQ(box.max.z, 10);
}

// VRML 2.0 keeps UTF-8 and escapes only quotes and backslashes. VRML 1.0 gets ASCII, where one
// character may become several, as the degree sign becomes deg, and one without a spelling becomes
// a single ?, however many bytes it had.
TEST(kivoTextGroup, EscapesStringsAsEachVersionNeeds)
{
    struct stringCase {
        const char* line;
        const char* vrml2;
        const char* vrml1;
    };
    // Spelling must come before escaping: the curly quotes turn into plain ones in VRML 1.0, and
    // these would end the string early if they were not escaped afterwards. An empty line still
    // gives a pair of quotes, so it keeps its place among the strings.
    const stringCase cases[] = {
        {"plain", "\"plain\"", "\"plain\""},
        {"say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\"", "\"say \\\"hi\\\" \\\\o/\""},
        {"Gr\u00FC\u00DFe", "\"Gr\u00FC\u00DFe\"", "\"Grusse\""},
        {"45\u00B0 \u00B10.1 \u00D820", "\"45\u00B0 \u00B10.1 \u00D820\"", "\"45deg +/-0.1 O20\""},
        {"\u041F\u0440\u0438\u0432\u0435\u0442", "\"\u041F\u0440\u0438\u0432\u0435\u0442\"", "\"Privet\""},
        {"\u8868\u5B57 \uFF21\uFF11", "\"\u8868\u5B57 \uFF21\uFF11\"", "\"?? A1\""},
        {"\u201Cq\u201D \u2013 \u20AC \u2026", "\"\u201Cq\u201D \u2013 \u20AC \u2026\"", "\"\\\"q\\\" - EUR ...\""},
        {"\U0001F600", "\"\U0001F600\"", "\"?\""},
        {"", "\"\"", "\"\""},
    };
    for (const stringCase& c : cases) {
        EXPECT_EQ(quoted(c.line, false), c.vrml2) << c.line;
        EXPECT_EQ(quoted(c.line, true), c.vrml1) << c.line;
    }
}

} // namespace
