// The strings of texts as CAD shows them: code pages, escapes, special
// characters, MTEXT formatting codes, and malformed input read to its end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "convert/text/kivoCodePage.h"
#include "convert/text/kivoTextContent.h"

namespace {

std::string shown(const std::string& raw, bool mtext, const kivoCodePage& page = kivoCodePage::utf8())
{
    kivoTextContent content(page);
    kivoList<char> out;
    if (mtext)
        content.appendMText(raw.data(), raw.size(), out);
    else
        content.appendText(raw.data(), raw.size(), out);
    return std::string(out.items() ? out.items() : "", static_cast<size_t>(out.count()));
}

struct shownCase {
    const char* raw;
    const char* expected;
};

TEST(kivoTextContent, ShowsTextSpecialCharactersAndDropsToggles)
{
    const shownCase cases[] = {
        {"45%%d", "45\u00B0"},
        {"%%p0.1 %%C20 %%D", "\u00B10.1 \u00D820 \u00B0"},
        {"100%%%", "100%"},
        {"%%uunder%%u %%oover%%O %%kstrike", "under over strike"},
        {"%%176 %%65", "\u00B0 A"},       // %%nnn in the page (here ANSI_1252 by the Latin-1 fallback)
        {"50% off, %%x", "50% off, %%x"}, // no code: as written
        {"ends with %%", "ends with %%"},
        {"C:\\dir\\file", "C:\\dir\\file"}, // a TEXT has no backslash codes
        {"\\U+00C4rger \\u+20ac", "\u00C4rger \u20AC"},
        {"\\U+D83D\\U+DE00", "\U0001F600"}, // a surrogate pair in two escapes
        {"\\U+D83D alone", "\uFFFD alone"},
        {"\\U+12G4 \\U+12", "\\U+12G4 \\U+12"},
        {"x^2 a^ b tab^Iend^J", "x^2 a^b tab end"},
        {"\\M+18341", "\u30A2"}, // Shift-JIS 0x8341, katakana A
        {"\\M+28341", "\uFFFD"}, // Big5: no table
    };
    for (const shownCase& c : cases)
        EXPECT_EQ(shown(c.raw, false), c.expected) << c.raw;
}

TEST(kivoTextContent, RemovesMTextFormattingCodes)
{
    const shownCase cases[] = {
        {"\\fArial|b1|i0|c0|p34;Hello\\PWorld", "Hello\nWorld"},
        {"{\\H2x;big} {\\H3.5;abs} \\C1;red\\c16711680;\\~x", "big abs red x"},
        {"\\W0.8;w\\Q15;q\\T1.1x;t\\H1e-2x;e \\H.5x;f", "wqte f"},
        {"\\A1;mid \\A2top \\A-;x", "mid top x"},
        {"\\L under\\l \\Ooo\\o \\Kk\\k", " under oo k"},
        {"a\\\\b \\{c\\} {d}", "a\\b {c} d"},
        {"\\S1/2; \\S3#4; \\S+0.1^ -0.2; \\S1\\;2/x;", "1/2 3/4 +0.1 -0.2 1;2/x"},
        {"\\S1/2/3;", "1/2/3"},
        {"one\\ntwo\\Xthree\\Nfour^Jfive^Msix", "one\ntwo\nthree\nfour\nfivesix"},
        {"\\pxi-3,l4t4;1.^Ifirst", "1. first"},
        {"\\U+00E9t\\U+00E9 %%d %%u", "\u00E9t\u00E9 \u00B0 %%u"},
        {"\\Zx \\", "\\Zx \\"},
        {"\\P\\P", "\n\n"},
    };
    for (const shownCase& c : cases)
        EXPECT_EQ(shown(c.raw, true), c.expected) << c.raw;
}

TEST(kivoTextContent, ReadsMalformedMTextToItsEnd)
{
    const shownCase cases[] = {
        {"{\\fArial unterminated", ""},
        {"{{{{{{{{{{ deep", " deep"},
        {"}}} closed", " closed"},
        {"\\S1/2 no end", "1/2 no end"},
        {"\\H", ""},
        {"\\H;x", "x"},
        {"\\Hxyz", "yz"},
        {"\\C", ""},
        {"\\U+", "\\U+"},
        {"\\M+9ABCD", "\\M+9ABCD"},
        {"^", "^"},
        {"\\S\\", ""},
        {"%%", "%%"},
    };
    for (const shownCase& c : cases)
        EXPECT_EQ(shown(c.raw, true), c.expected) << c.raw;
}

struct pageCase {
    const char* page;
    const char* raw;
    const char* expected;
};

TEST(kivoTextContent, DecodesTheDrawingsCodePage)
{
    const pageCase cases[] = {
        {"ANSI_1252", "Gr\xFC\xDF" "e \x80", "Gr\u00FC\u00DFe \u20AC"},
        {"ansi_1252", "\x81", "\uFFFD"}, // undefined in 1252
        {"ANSI_1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "\u041F\u0440\u0438\u0432\u0435\u0442"},
        {"DOS850", "\x84\x94\x81", "\u00E4\u00F6\u00FC"},
        {"DOS866", "\x8C\xA8\xE0", "\u041C\u0438\u0440"},
        {"ANSI_1253", "\xE1", "\u03B1"},
        {"ISO8859-2", "\xB1", "\u0105"},
        {"MACINTOSH", "\x8A", "\u00E4"},
        // Shift-JIS: a pair whose trail byte is a backslash, half-width katakana, broken pairs
        {"DOS_932", "\x95\x5C\x8E\x9A", "\u8868\u5B57"},
        {"ANSI_932", "\xB1\xB2", "\uFF71\uFF72"},
        {"DOS932", "\x81\x22x", "\uFFFD\"x"},
        {"DOS932", "\x81", "\uFFFD"},
        {"DOS932", "\xFD\x41", "\uFFFDA"},
        // Chinese and Korean pages: one unknown character per pair
        {"ANSI_936", "\xC4\xE3" "a", "\uFFFDa"},
        {"UTF-8", "\xC3\xA4", "\u00E4"},
        {"no such page", "\xE4", "\u00E4"}, // ANSI_1252
    };
    for (const pageCase& c : cases)
        EXPECT_EQ(shown(c.raw, false, kivoCodePage::named(c.page)), c.expected) << c.page << " " << c.raw;
}

TEST(kivoTextContent, ReplacesInvalidUtf8ByteByByte)
{
    const shownCase cases[] = {
        {"\xC3", "\uFFFD"},                     // truncated
        {"\xC0\xAF", "\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"}, // a surrogate
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", "\u20AC\U0001F600"},
        {"a\x01\x7F" "b", "ab"}, // controls show nothing
    };
    for (const shownCase& c : cases)
        EXPECT_EQ(shown(c.raw, false), c.expected) << c.raw;
}

TEST(kivoTextContent, ReadsLongStringsOnce)
{
    // each code that reads ahead, unterminated and repeated over a megabyte:
    // a scan that started again after each failed look-ahead would take hours
    const char* const units[] = {"\\f{", "\\S1/", "\\H1.", "\\U+12", "\\M+1AB", "%%", "^", "\\", "\x95", "{\\C1;"};
    for (const char* unit : units) {
        std::string raw;
        while (raw.size() < 1u << 20)
            raw += unit;
        kivoTextContent content(kivoCodePage::named("DOS932"));
        kivoList<char> out;
        content.appendMText(raw.data(), raw.size(), out);
        EXPECT_LE(out.count(), static_cast<int>(raw.size()) * 3) << unit;
        // and with its runs, whose open groups are bounded
        out.clear();
        kivoList<kivoTextRun> runs;
        content.appendMText(raw.data(), raw.size(), out, &runs, 1);
        EXPECT_LE(runs.count(), static_cast<int>(raw.size())) << unit;
        out.clear();
        content.appendText(raw.data(), raw.size(), out);
        EXPECT_LE(out.count(), static_cast<int>(raw.size()) * 3) << unit;
    }
}

TEST(kivoTextContent, SetsMTextRunsApartByTheirColourAndHeight)
{
    // each run as "start:colour:height"; the first in the MTEXT's own
    // colour (-1) and height (2 here)
    const struct {
        const char* raw;
        const char* shown;
        const char* runs;
    } cases[] = {
        {"plain", "plain", "0:-1:2"},
        // a group keeps its change; the state before it comes back after it
        {"a{\\C1;b}c", "abc", "0:-1:2 1:1:2 2:-1:2"},
        // an absolute and a relative height; a change with no text before
        // it replaces the run that would be empty
        {"\\H3;x\\H0.5x;y", "xy", "0:-1:3 1:-1:1.5"},
        // a true colour as the nearest colour number (green 3), BYLAYER
        {"\\c65280;g\\C256;l", "gl", "0:3:2 1:256:2"},
        // a change back to the same state makes no run
        {"a\\C1;\\C-5;b{c}", "abc", "0:-1:2 1:1:2"},
    };
    for (const auto& c : cases) {
        kivoTextContent content(kivoCodePage::named("ANSI_1252"));
        kivoList<char> out;
        kivoList<kivoTextRun> runs;
        std::string raw = c.raw;
        content.appendMText(raw.data(), raw.size(), out, &runs, 2);
        EXPECT_EQ(std::string(out.items(), static_cast<size_t>(out.count())), c.shown) << c.raw;
        std::string got;
        for (int i = 0; i < runs.count(); ++i) {
            char run[64];
            std::snprintf(run, sizeof run, "%s%d:%d:%g", got.empty() ? "" : " ", runs[i].start, runs[i].color,
                          runs[i].height);
            got += run;
        }
        EXPECT_EQ(got, c.runs) << c.raw;
    }
}

} // namespace
