// kivoTextContent: the string of a TEXT, ATTRIB or MTEXT as CAD shows it,
// as UTF-8 lines: the drawing's code page decoded, the \U+ and \M+ escapes,
// the %% special characters and the caret-encoded control characters
// resolved, and for MTEXT the formatting codes removed and the paragraph
// breaks turned into line breaks. Every input, however malformed, is read
// once from left to right: the time is linear in its length.
#ifndef KIVO_TEXT_CONTENT_H
#define KIVO_TEXT_CONTENT_H

#include <cstddef>
#include <cstdint>

#include "base/kivoList.h"
#include "convert/text/kivoCodePage.h"

// A run of an MTEXT's shown text in one colour and height, as its inline
// codes set them (\C, \c, \H; braces keep a change to their group).
struct kivoTextRun {
    int start;     // its first byte in the lines appended
    int color;     // \C: a colour number (0 BYBLOCK, 256 BYLAYER); \c: the nearest to its true colour;
                   // -1: the MTEXT's own
    double height; // \H: its capital height in drawing units, absolute or relative ('x') to the one before
};

class kivoTextContent {
public:
    // Strings of a drawing in page.
    explicit kivoTextContent(const kivoCodePage& page);
    kivoTextContent(const kivoTextContent&) = delete;
    kivoTextContent& operator=(const kivoTextContent&) = delete;

    // The strings that follow are in newPage.
    void setPage(const kivoCodePage& newPage) { page = newPage; }

    // Appends the value of a TEXT or ATTRIB (group 1) as shown: one line;
    // %%d, %%p, %%c, %%% and %%nnn as their characters, the underline,
    // overline and strike-through toggles %%u, %%o, %%k removed; a backslash
    // is itself unless it starts \U+XXXX or \M+nXXXX.
    void appendText(const char* raw, size_t length, kivoList<char>& out);
    // Appends the content of an MTEXT (its groups 3 and 1 joined) as shown:
    // \P, \n, \X, \N and ^J break the line (a '\n' in out); \~ is a blank;
    // \\, \{, \} are the characters; braces and the codes of font (\f, \F),
    // height (\H), width (\W), oblique (\Q), tracking (\T), colour (\C, \c),
    // alignment (\A), paragraph (\p) and the toggles \L \l \O \o \K \k are
    // removed; a stacked fraction \Sa/b; becomes "a/b" (\Sa^ b; "a b").
    // With runs, the runs of the appended text are appended to it, the
    // first from the start of the text in the MTEXT's own colour and its
    // height (group 40).
    void appendMText(const char* raw, size_t length, kivoList<char>& out, kivoList<kivoTextRun>* runs = nullptr,
                     double height = 1);

    // The UTF-8 bytes of code point c appended to out; controls (below
    // U+0020, U+007F to U+009F) are left out, surrogates and values beyond
    // U+10FFFF become KIVO_REPLACEMENT_CHARACTER.
    static void appendUtf8(uint32_t c, kivoList<char>& out);

private:
    // Fills chars with the decoded characters of raw.
    void decode(const char* raw, size_t length);
    // At chars[i] == '\\': the character of a \U+XXXX or \M+nXXXX escape
    // there (two \U+ escapes of a surrogate pair make one) and its end in
    // end; false when no valid escape starts at i.
    bool escape(int i, uint32_t& c, int& end) const;
    // At chars[i] == '%' == chars[i + 1]: a special character code; the
    // character (0 for a toggle, which shows nothing) and its end. False
    // when none starts at i. Toggles count only when toggles is true.
    bool percentCode(int i, bool toggles, uint32_t& c, int& end) const;
    // At chars[i] == '^' with a character after it: a caret-encoded control
    // character (^@ to ^_) shows as nothing, ^I (a tab) as a blank, and c
    // becomes that (0 for nothing) with its end; "^ " is the caret itself
    // (c stays '^'). False when chars[i + 1] is neither.
    bool caretCode(int i, uint32_t& c, int& end) const;
    // The end of the numeric argument of an MTEXT code starting at i, with
    // its optional 'x' (when relative) and ';'.
    int skipNumber(int i, bool relative) const;
    // The stacked text of \S from chars[i] up to its ';', appended; the end.
    int appendStack(int i, kivoList<char>& out) const;
    // The hexadecimal value of the count characters at i, or -1.
    long hexValue(int i, int count) const;
    // The number in chars from i up to end (a ';' or 'x' ending it left
    // out); 0 when there is none.
    double numberValue(int i, int end) const;
    // Ends the run before out's end and starts one of state there; one
    // that would hold nothing is replaced.
    static void setRun(kivoList<kivoTextRun>& runs, const kivoTextRun& state, int at);

    kivoCodePage page;
    kivoList<uint32_t> chars; // the string being read, decoded; kept for the next string
};

#endif
