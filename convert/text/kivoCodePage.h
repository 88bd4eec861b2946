// kivoCodePage: the character encoding of a drawing's strings, decoded into
// Unicode code points one character at a time. Drawings before R2007
// (AC1021) are in the code page their $DWGCODEPAGE names; from R2007 on
// they are UTF-8. kivoTextContent reads TEXT and MTEXT strings through it.
#ifndef KIVO_CODE_PAGE_H
#define KIVO_CODE_PAGE_H

#include <cstddef>
#include <cstdint>

class kivoDrawing;

// What a byte sequence that encodes no character becomes.
const uint32_t KIVO_REPLACEMENT_CHARACTER = 0xFFFD;

class kivoCodePage {
public:
    enum Kind {
        UTF8,        // R2007 and later
        SINGLE_BYTE, // the Windows, DOS, ISO 8859 and Macintosh pages: one table of 128
        SHIFT_JIS,   // 932, Japanese
        DOUBLE_BYTE  // 936, 949, 950, 1361 (Chinese, Korean): pairs are read but not mapped
    };

    // ANSI_1252, the page of drawings that name none.
    kivoCodePage();

    // The page a $DWGCODEPAGE value names: "ANSI_1251", "DOS850", "dos_932",
    // "ISO8859-1", "MACINTOSH", ... (case, '_', '-' and blanks do not
    // matter). Null or an unknown name gives ANSI_1252.
    static kivoCodePage named(const char* name);
    // The encoding of the drawing's strings, from its HEADER's $ACADVER
    // (AC1021 and later: UTF-8) and $DWGCODEPAGE; ANSI_1252 without them.
    static kivoCodePage ofDrawing(const kivoDrawing& drawing);
    static kivoCodePage utf8();

    // The character that starts at text[pos] (pos < length): its code point,
    // and pos advanced past its bytes (at least one). Bytes that encode no
    // character give KIVO_REPLACEMENT_CHARACTER; an invalid second byte of a
    // pair is left for the next call, so that a broken pair never swallows
    // an ASCII quote or backslash.
    uint32_t next(const unsigned char* text, size_t length, size_t& pos) const;

    // The character of an MTEXT escape \M+nXXXX: the pair lead, trail of the
    // Asian page n (1 Japanese, 2 traditional Chinese, 3 Korean, 4 Johab,
    // 5 simplified Chinese). Pages without a table give
    // KIVO_REPLACEMENT_CHARACTER.
    static uint32_t pairOfPage(int page, unsigned lead, unsigned trail);

    Kind kind;
    const uint16_t* table; // SINGLE_BYTE: code points of 0x80 to 0xFF (0: undefined); else null

private:
    kivoCodePage(Kind k, const uint16_t* t) : kind(k), table(t) {}
    // The Shift-JIS pair lead, trail, or KIVO_REPLACEMENT_CHARACTER.
    static uint32_t shiftJisPair(unsigned lead, unsigned trail);
};

#endif
