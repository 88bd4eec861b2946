// kivoCodePage: code page names, and the decoding of UTF-8, single-byte
// pages and Shift-JIS.
#include "convert/text/kivoCodePage.h"

#include <cctype>
#include <cstring>

#include "convert/tables/kivoCodePageTables.h"
#include "io/kivoValue.h"
#include "model/kivoDrawing.h"
#include "model/kivoHeaderSection.h"

namespace {

// Turns a drawing's encoded bytes into Unicode code points. ofDrawing picks the encoding from the
// header: UTF-8 by version, otherwise the page that named finds in the list below, with cp1252 as
// the fallback when nothing fits. The resulting object is just a kind and, for single-byte pages,
// a table. next branches on that kind and moves the caller's position on by at least one byte per
// call, so broken input yields replacement characters but cannot stall a loop.
struct NamedPage {
    const char* name; // upper case, without '_', '-' and blanks
    kivoCodePage::Kind kind;
    const uint16_t* table;
};

using namespace kivoCodePageTables;

const NamedPage pages[] = {
    {"ANSI1250", kivoCodePage::SINGLE_BYTE, cp1250},   {"ANSI1251", kivoCodePage::SINGLE_BYTE, cp1251},
    {"ANSI1252", kivoCodePage::SINGLE_BYTE, cp1252},   {"ANSI1253", kivoCodePage::SINGLE_BYTE, cp1253},
    {"ANSI1254", kivoCodePage::SINGLE_BYTE, cp1254},   {"ANSI1255", kivoCodePage::SINGLE_BYTE, cp1255},
    {"ANSI1256", kivoCodePage::SINGLE_BYTE, cp1256},   {"ANSI1257", kivoCodePage::SINGLE_BYTE, cp1257},
    {"ANSI1258", kivoCodePage::SINGLE_BYTE, cp1258},   {"ANSI874", kivoCodePage::SINGLE_BYTE, cp874},
    {"ANSI932", kivoCodePage::SHIFT_JIS, nullptr},     {"ANSI936", kivoCodePage::DOUBLE_BYTE, nullptr},
    {"ANSI949", kivoCodePage::DOUBLE_BYTE, nullptr},   {"ANSI950", kivoCodePage::DOUBLE_BYTE, nullptr},
    {"ANSI1361", kivoCodePage::DOUBLE_BYTE, nullptr},  {"DOS437", kivoCodePage::SINGLE_BYTE, cp437},
    {"DOS850", kivoCodePage::SINGLE_BYTE, cp850},      {"DOS852", kivoCodePage::SINGLE_BYTE, cp852},
    {"DOS855", kivoCodePage::SINGLE_BYTE, cp855},      {"DOS857", kivoCodePage::SINGLE_BYTE, cp857},
    {"DOS860", kivoCodePage::SINGLE_BYTE, cp860},      {"DOS861", kivoCodePage::SINGLE_BYTE, cp861},
    {"DOS863", kivoCodePage::SINGLE_BYTE, cp863},      {"DOS864", kivoCodePage::SINGLE_BYTE, cp864},
    {"DOS865", kivoCodePage::SINGLE_BYTE, cp865},      {"DOS866", kivoCodePage::SINGLE_BYTE, cp866},
    {"DOS869", kivoCodePage::SINGLE_BYTE, cp869},      {"DOS932", kivoCodePage::SHIFT_JIS, nullptr},
    {"MACINTOSH", kivoCodePage::SINGLE_BYTE, macRoman}, {"ISO88591", kivoCodePage::SINGLE_BYTE, iso8859_1},
    {"ISO88592", kivoCodePage::SINGLE_BYTE, iso8859_2}, {"ISO88593", kivoCodePage::SINGLE_BYTE, iso8859_3},
    {"ISO88594", kivoCodePage::SINGLE_BYTE, iso8859_4}, {"ISO88595", kivoCodePage::SINGLE_BYTE, iso8859_5},
    {"ISO88596", kivoCodePage::SINGLE_BYTE, iso8859_6}, {"ISO88597", kivoCodePage::SINGLE_BYTE, iso8859_7},
    {"ISO88598", kivoCodePage::SINGLE_BYTE, iso8859_8}, {"ISO88599", kivoCodePage::SINGLE_BYTE, iso8859_9},
    {"ISO885910", kivoCodePage::SINGLE_BYTE, iso8859_10}, {"ISO885915", kivoCodePage::SINGLE_BYTE, iso8859_15},
    {"BIG5", kivoCodePage::DOUBLE_BYTE, nullptr},      {"GB2312", kivoCodePage::DOUBLE_BYTE, nullptr},
    {"KSC5601", kivoCodePage::DOUBLE_BYTE, nullptr},   {"JOHAB", kivoCodePage::DOUBLE_BYTE, nullptr},
    {"UTF8", kivoCodePage::UTF8, nullptr},
};

// The string value of a header variable, or null.
const char* headerString(const kivoHeaderSection& header, const char* name)
{
    int groupCode = 0;
    kivoValue value;
    if (header.getVariable(name, &groupCode, &value, 1) != 1 || groupCodeType(groupCode) != KIVO_STRING)
        return nullptr;
    return value.stringValue;
}

// The continuation bytes of a UTF-8 sequence: true and the code point when
// text[pos + 1 ..] completes a character of count bytes at least minimum.
bool utf8Tail(const unsigned char* text, size_t length, size_t pos, int count, uint32_t first, uint32_t minimum,
              uint32_t& out)
{
    // Tested first, so a sequence cut off by the end of the text is refused before a byte past it
    // is read; pos lies below length, so the subtraction cannot wrap.
    if (length - pos < static_cast<size_t>(count))
        return false;
    uint32_t c = first;
    for (int i = 1; i < count; ++i) {
        unsigned b = text[pos + i];
        if ((b & 0xC0) != 0x80)
            return false;
        // Each continuation byte adds six bits: E2 82 AC starts with c = 0x2, becomes 0x82, then
        // 0x20AC, the euro sign.
        c = (c << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 gives 0, below the minimum 0x800), values past the end of
    // Unicode, and surrogates, which are not characters.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    out = c;
    return true;
}

} // namespace

kivoCodePage::kivoCodePage() : kind(SINGLE_BYTE), table(cp1252) {}

kivoCodePage kivoCodePage::utf8()
{
    return kivoCodePage(UTF8, nullptr);
}

kivoCodePage kivoCodePage::named(const char* name)
{
    if (!name)
        return kivoCodePage();
    char key[16];
    size_t n = 0;
    for (const char* p = name; *p; ++p) {
        if (*p == '_' || *p == '-' || *p == ' ')
            continue;
        // Fifteen characters and the terminator fill key. Giving up on a longer name loses no
        // match, as the longest names in the list have nine.
        if (n + 1 == sizeof key)
            return kivoCodePage();
        // The cast matters because toupper is undefined for the negative values a signed char can
        // hold.
        key[n++] = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    }
    key[n] = '\0';
    for (const NamedPage& page : pages)
        if (std::strcmp(page.name, key) == 0)
            return kivoCodePage(page.kind, page.table);
    return kivoCodePage();
}

kivoCodePage kivoCodePage::ofDrawing(const kivoDrawing& drawing)
{
    const kivoSection* section = drawing.findSection("HEADER");
    if (!section || section->classId() != KIVO_HEADER_SECTION_ID)
        return kivoCodePage();
    const kivoHeaderSection* header = static_cast<const kivoHeaderSection*>(section);
    // "AC1021" and later sort after "AC1021" as text
    const char* version = headerString(*header, "$ACADVER");
    // Prefix and length are checked so that text of equal width is compared: AC1015 falls through
    // to the code page, AC1027 returns UTF-8.
    if (version && std::strncmp(version, "AC", 2) == 0 && std::strlen(version) == 6 &&
        std::strcmp(version, "AC1021") >= 0)
        return utf8();
    return named(headerString(*header, "$DWGCODEPAGE"));
}

uint32_t kivoCodePage::shiftJisPair(unsigned lead, unsigned trail)
{
    int row;
    // The two lead ranges are packed into consecutive rows: 0x81 to 0x9F give 0 to 30, 0xE0 to
    // 0xFC give 31 to 59.
    if (lead >= 0x81 && lead <= 0x9F)
        row = static_cast<int>(lead - 0x81);
    else if (lead >= 0xE0 && lead <= 0xFC)
        row = static_cast<int>(lead - 0xE0) + 31;
    else
        return KIVO_REPLACEMENT_CHARACTER;
    if (trail < 0x40 || trail > 0xFC)
        return KIVO_REPLACEMENT_CHARACTER;
    // For the pair 82 A0 this reads row 1, column 0x60. A zero entry marks a pair without a
    // character.
    uint32_t c = cp932Pairs[row * CP932_TRAIL_BYTES + static_cast<int>(trail - 0x40)];
    return c != 0 ? c : KIVO_REPLACEMENT_CHARACTER;
}

uint32_t kivoCodePage::pairOfPage(int page, unsigned lead, unsigned trail)
{
    return page == 1 ? shiftJisPair(lead, trail) : KIVO_REPLACEMENT_CHARACTER;
}

uint32_t kivoCodePage::next(const unsigned char* text, size_t length, size_t& pos) const
{
    unsigned b = text[pos++];
    // ASCII is taken alike in every kind, so a lone 0x5C is a backslash even in Shift-JIS.
    if (b < 0x80)
        return b;
    switch (kind) {
    case SINGLE_BYTE: {
        uint32_t c = table[b - 0x80];
        return c != 0 ? c : KIVO_REPLACEMENT_CHARACTER;
    }
    case SHIFT_JIS: {
        if (b >= 0xA1 && b <= 0xDF) // half-width katakana
            return 0xFF61 + (b - 0xA1);
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        // The trail is examined before it is consumed, and the end of the text before the trail.
        // In 82 22 the quote stays for the next call, while in 83 5C the second byte belongs to
        // the pair and is not seen as a backslash.
        if (!lead || pos == length || text[pos] < 0x40 || text[pos] == 0x7F || text[pos] > 0xFC)
            return KIVO_REPLACEMENT_CHARACTER;
        return shiftJisPair(b, text[pos++]);
    }
    case DOUBLE_BYTE:
        // a lead byte and the trail byte it takes, one unknown character
        if (b >= 0x81 && b <= 0xFE && pos < length && text[pos] >= 0x40 && text[pos] != 0x7F && text[pos] <= 0xFE)
            ++pos;
        return KIVO_REPLACEMENT_CHARACTER;
    case UTF8:
        break;
    }
    uint32_t c = 0;
    // pos is already past the lead byte, but utf8Tail counts from it.
    size_t start = pos - 1;
    bool ok = false;
    // The leads C0, C1 and F5 upwards can only begin overlong or too large values, and 80 to BF
    // are continuation bytes, so none of them reaches utf8Tail.
    if (b >= 0xC2 && b <= 0xDF)
        ok = utf8Tail(text, length, start, 2, b & 0x1F, 0x80, c);
    else if (b >= 0xE0 && b <= 0xEF)
        ok = utf8Tail(text, length, start, 3, b & 0x0F, 0x800, c);
    else if (b >= 0xF0 && b <= 0xF4)
        ok = utf8Tail(text, length, start, 4, b & 0x07, 0x10000, c);
    // pos still stands just after the lead, so the bytes behind a broken one are decoded afresh.
    if (!ok)
        return KIVO_REPLACEMENT_CHARACTER;
    // The code point alone tells the byte count, because utf8Tail has refused overlong forms.
    pos = start + (c < 0x800 ? 2 : c < 0x10000 ? 3 : 4);
    return c;
}
