// kivoTextContent: decoding, escapes and MTEXT codes of the strings of texts.
#include "convert/text/kivoTextContent.h"

#include <cmath>
#include <cstdlib>

#include "convert/scene/kivoColorBucket.h"

namespace {

// Turns the raw bytes of a drawing's string into displayable UTF-8 in two steps: decode fills
// chars with code points, then appendText or appendMText walks them once and appends to out. The
// parsing helpers work on indices into chars and report the index just past what they consumed, so
// the walk never goes back. A character of 0 means that nothing is shown. Since chars is
// overwritten for each string, the helpers are valid only after decode has run on the string being
// read.
const uint32_t DEGREE_SIGN = 0x00B0;
const uint32_t PLUS_MINUS_SIGN = 0x00B1;
const uint32_t DIAMETER_SIGN = 0x00D8; // AutoCAD's %%c, in the glyph every Latin font has

bool isDigit(uint32_t c)
{
    return c >= '0' && c <= '9';
}

// Folds only A to Z and passes other code points through, so decoded characters beyond ASCII can
// be compared with code letters unchanged.
uint32_t lower(uint32_t c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

} // namespace

kivoTextContent::kivoTextContent(const kivoCodePage& textPage) : page(textPage), chars(0) {}

void kivoTextContent::appendUtf8(uint32_t c, kivoList<char>& out)
{
    // A line feed is dropped here as well, which is why appendMText appends its '\n' to out
    // directly.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return;
    // Done before the length is chosen, so that no surrogate or out-of-range value reaches the
    // encoding below.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = KIVO_REPLACEMENT_CHARACTER;
    if (c < 0x80) {
        out.append(static_cast<char>(c));
    } else if (c < 0x800) {
        out.append(static_cast<char>(0xC0 | (c >> 6)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // Four, six and six bits go into three bytes: U+20AC becomes E2 82 AC.
        out.append(static_cast<char>(0xE0 | (c >> 12)));
        out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (c >> 18)));
        out.append(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void kivoTextContent::decode(const char* raw, size_t length)
{
    chars.clear();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(raw);
    size_t pos = 0;
    // page.next moves pos past the bytes of the character it returns; the loop ends only through
    // that.
    while (pos < length)
        chars.append(page.next(bytes, length, pos));
}

long kivoTextContent::hexValue(int i, int count) const
{
    // The whole span is checked first, so an escape cut off by the end of the string is refused
    // before a digit is read.
    if (i + count > chars.count())
        return -1;
    long value = 0;
    for (int k = 0; k < count; ++k) {
        uint32_t c = lower(chars[i + k]);
        int digit;
        if (isDigit(c))
            digit = static_cast<int>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<int>(c - 'a') + 10;
        else
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// On false, c and end are left as they were; both are written only once the digits have proved
// valid.
bool kivoTextContent::escape(int i, uint32_t& c, int& end) const
{
    int n = chars.count();
    if (i + 2 >= n || chars[i + 2] != '+')
        return false;
    uint32_t kind = lower(chars[i + 1]);
    if (kind == 'u') {
        long value = hexValue(i + 3, 4);
        if (value < 0)
            return false;
        c = static_cast<uint32_t>(value);
        // The backslash, the letter, the plus and four digits make seven characters.
        end = i + 7;
        // a high surrogate followed by the escape of a low one: one character
        if (c >= 0xD800 && c <= 0xDBFF && end + 2 < n && chars[end] == '\\' && lower(chars[end + 1]) == 'u' &&
            chars[end + 2] == '+') {
            // If no low surrogate follows, c stays the lone high one and end stays behind the
            // first escape; appendUtf8 then shows the replacement character, and the second escape
            // is read on its own.
            long low = hexValue(end + 3, 4);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // U+1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + static_cast<uint32_t>(low - 0xDC00);
                end += 7;
            }
        }
        return true;
    }
    if (kind == 'm') {
        if (i + 3 >= n || chars[i + 3] < '1' || chars[i + 3] > '5')
            return false;
        long value = hexValue(i + 4, 4);
        if (value < 0)
            return false;
        // The four hex digits are two bytes, high one first: \M+182A0 asks for the pair 0x82, 0xA0
        // of page 1.
        c = kivoCodePage::pairOfPage(static_cast<int>(chars[i + 3] - '0'), static_cast<unsigned>(value >> 8),
                                     static_cast<unsigned>(value & 0xFF));
        end = i + 8;
        return true;
    }
    return false;
}

// Reads chars[i + 1] unchecked, so the caller must make sure it exists. For "^ " c is not
// assigned: the caller must already hold '^' in it.
bool kivoTextContent::caretCode(int i, uint32_t& c, int& end) const
{
    uint32_t e = chars[i + 1];
    if (e == ' ') {
        end = i + 2;
        return true;
    }
    if (e < '@' || e > '_')
        return false;
    // ^J also gives 0 here; appendMText adds the line break itself, while in appendText it simply
    // vanishes.
    c = e == 'I' ? ' ' : 0;
    end = i + 2;
    return true;
}

bool kivoTextContent::percentCode(int i, bool toggles, uint32_t& c, int& end) const
{
    int n = chars.count();
    // A "%%" that ends the string is no code; the callers then show a single '%' and step one
    // character, so both signs appear.
    if (i + 2 >= n)
        return false;
    uint32_t code = lower(chars[i + 2]);
    switch (code) {
    case 'd': c = DEGREE_SIGN; end = i + 3; return true;
    case 'p': c = PLUS_MINUS_SIGN; end = i + 3; return true;
    case 'c': c = DIAMETER_SIGN; end = i + 3; return true;
    case '%': c = '%'; end = i + 3; return true;
    case 'u':
    case 'o':
    case 'k':
        // Without toggles the code is refused, and an MTEXT shows "%%u" literally.
        if (!toggles)
            return false;
        c = 0;
        end = i + 3;
        return true;
    default:
        break;
    }
    if (!isDigit(code))
        return false;
    // %%nnn: the character of number nnn in the drawing's page
    uint32_t number = 0;
    int k = i + 2;
    // Takes three digits at most, so "%%1765" is character 176 followed by the text "5", and
    // number cannot exceed 999.
    while (k < n && k < i + 5 && isDigit(chars[k]))
        number = number * 10 + (chars[k++] - '0');
    end = k;
    // Only 128 to 255 depend on the page; smaller and larger numbers are used as code points
    // directly.
    if (number < 0x80 || number > 0xFF) {
        c = number;
    } else if (page.kind == kivoCodePage::SINGLE_BYTE) {
        unsigned char byte = static_cast<unsigned char>(number);
        size_t pos = 0;
        c = page.next(&byte, 1, pos);
    } else {
        c = number; // Latin-1 where the page has no single-byte table
    }
    return true;
}

void kivoTextContent::appendText(const char* raw, size_t length, kivoList<char>& out)
{
    decode(raw, length);
    int n = chars.count();
    for (int i = 0; i < n;) {
        uint32_t c = chars[i];
        int end = i + 1;
        if (c == '\\') {
            // When no escape starts here, only the backslash is consumed and the character after
            // it is read as ordinary text.
            if (!escape(i, c, end))
                c = '\\';
        } else if (c == '%' && i + 1 < n && chars[i + 1] == '%') {
            if (!percentCode(i, true, c, end))
                c = '%';
        } else if (c == '^' && i + 1 < n) {
            // The result can be ignored: on false, c is still '^' and end still i + 1, so the
            // caret shows.
            caretCode(i, c, end);
        }
        if (c != 0)
            appendUtf8(c, out);
        i = end;
    }
}

// Finds only the extent and does not validate: "1.2.3" is passed over whole. With no number at i
// it returns i, or i + 1 past a ';', and a missing ';' is accepted.
int kivoTextContent::skipNumber(int i, bool relative) const
{
    int n = chars.count();
    if (i < n && (chars[i] == '+' || chars[i] == '-'))
        ++i;
    while (i < n && (isDigit(chars[i]) || chars[i] == '.'))
        ++i;
    if (!relative) // colour numbers: no exponent
        return i < n && chars[i] == ';' ? i + 1 : i;
    // An 'e' counts as an exponent only before a digit or sign, so in "\H2em" the letters "em"
    // remain text.
    if (i + 1 < n && lower(chars[i]) == 'e' && (isDigit(chars[i + 1]) || chars[i + 1] == '-' || chars[i + 1] == '+')) {
        i += 2;
        while (i < n && isDigit(chars[i]))
            ++i;
    }
    if (i < n && chars[i] == 'x')
        ++i;
    return i < n && chars[i] == ';' ? i + 1 : i;
}

int kivoTextContent::appendStack(int i, kivoList<char>& out) const
{
    int n = chars.count();
    bool divided = false;
    // Only an unescaped ';' ends the stack; an escaped one is jumped over together with its
    // backslash. Without a terminator the rest of the string belongs to the stack.
    while (i < n && chars[i] != ';') {
        uint32_t c = chars[i];
        int end = i + 1;
        if (c == '\\') {
            // backslashes inside a stack are dropped, "\;" is the semicolon
            if (!escape(i, c, end)) {
                if (i + 1 < n) {
                    c = chars[i + 1];
                    end = i + 2;
                } else {
                    c = 0;
                }
            }
        } else if (c == '^' && i + 1 < n && chars[i + 1] >= '@' && chars[i + 1] <= '_') {
            c = ' '; // a caret-encoded control character
            // Tested before the divider, so a caret pair such as "^J" gives a blank and leaves
            // divided unset.
            end = i + 2;
        } else if (!divided && (c == '/' || c == '#' || c == '^')) {
            // Only the first divider is converted: "1#2#3" becomes "1/2#3".
            divided = true;
            if (c == '^') {
                // "a^ b": numerator over denominator, the blank after the caret required
                c = ' ';
                // Swallows the blank after the caret, so that "a^ b" shows one blank and not two.
                if (i + 1 < n && chars[i + 1] == ' ')
                    end = i + 2;
            } else {
                c = '/';
            }
        }
        if (c != 0)
            appendUtf8(c, out);
        i = end;
    }
    return i < n ? i + 1 : i;
}

double kivoTextContent::numberValue(int i, int end) const
{
    char text[64];
    int length = 0;
    // Keeps at most 63 characters, leaving room for the terminator; further ones are ignored.
    for (int k = i; k < end && length < 63; ++k)
        if (chars[k] != ';' && chars[k] != 'x' && chars[k] < 0x80)
            text[length++] = static_cast<char>(chars[k]);
    text[length] = '\0';
    double value = std::strtod(text, nullptr);
    // An overflowing number such as 1e999 becomes infinity in strtod and counts as 0, which \H
    // then ignores.
    return std::isfinite(value) ? value : 0;
}

// The start held in state is not used; at takes its place.
void kivoTextContent::setRun(kivoList<kivoTextRun>& runs, const kivoTextRun& state, int at)
{
    kivoTextRun run = state;
    run.start = at;
    // Codes with no text between them share one run: "\C1;\H2;" changes the same entry twice.
    // Otherwise a run is added only if colour or height differs from the last.
    if (runs.count() > 0 && runs.last().start == at)
        runs.last() = run;
    else if (runs.count() == 0 || runs.last().color != run.color || runs.last().height != run.height)
        runs.append(run);
}

void kivoTextContent::appendMText(const char* raw, size_t length, kivoList<char>& out, kivoList<kivoTextRun>* runs,
                                  double height)
{
    decode(raw, length);
    int n = chars.count();
    // the colour and height in force, and those of the groups opened around it
    kivoTextRun state = {out.count(), -1, height};
    // the states of the open groups, up to a depth no drawing needs: the
    // groups within those keep the state of the deepest kept
    const int MAX_GROUPS = 64;
    kivoList<kivoTextRun> groups(runs ? 4 : 0);
    int open = 0;
    // Set before any text is read, so that an empty list of runs gets an entry covering the first
    // byte, even if no code follows.
    if (runs)
        setRun(*runs, state, out.count());
    for (int i = 0; i < n;) {
        uint32_t c = chars[i];
        int end = i + 1;
        if (c == '{' || c == '}') {
            if (runs && c == '{') {
                // open counts every group, but groups holds only the first 64 states.
                if (open++ < MAX_GROUPS)
                    groups.append(state);
            } else if (runs && open > 0) {
                // With 66 groups open, the first two closings leave open at 65 and 64 and restore
                // nothing; the third makes it 63 and takes back the 64th state. A '}' with no
                // group open is just dropped.
                if (--open < groups.count()) {
                    state = groups.last();
                    groups.removeLast();
                    setRun(*runs, state, out.count());
                }
            }
            c = 0;
        } else if (c == '%' && i + 1 < n && chars[i + 1] == '%') {
            if (!percentCode(i, false, c, end))
                c = '%';
        } else if (c == '^' && i + 1 < n) {
            // in a laid-out text ^J (a line feed) breaks the line
            if (caretCode(i, c, end) && chars[i + 1] == 'J')
                out.append('\n');
        } else if (c == '\\' && i + 1 < n && !escape(i, c, end)) {
            // A valid escape has already set c and end in the condition above and skips this
            // branch. A backslash that ends the string matches no branch and shows as itself.
            uint32_t code = chars[i + 1];
            end = i + 2;
            c = 0;
            switch (code) {
            case 'P':
            case 'n':
            case 'X':
            case 'N':
                out.append('\n');
                break;
            case '~': c = ' '; break;
            case 'L':
            case 'l':
            case 'O':
            case 'o':
            case 'K':
            case 'k':
                break;
            case 'f':
            case 'F':
            case 'p':
                // arguments up to the ';' that ends them
                while (end < n && chars[end] != ';')
                    ++end;
                // Without a ';' the argument runs to the end of the string, and nothing more is
                // shown.
                if (end < n)
                    ++end;
                break;
            case 'H':
                end = skipNumber(end, true);
                if (runs) {
                    double value = numberValue(i + 2, end);
                    // skipNumber has also passed a closing ';', so the 'x' is the last or the last
                    // but one character consumed.
                    bool relative = chars[end - 1] == 'x' || (end - 2 > i && chars[end - 1] == ';' && chars[end - 2] == 'x');
                    if (value > 0) {
                        // A relative height multiplies the one in force, so repeats compound: from
                        // 10, "\H0.5x;" gives 5 and a second one 2.5. A value of 0 or below
                        // changes nothing.
                        state.height = relative ? state.height * value : value;
                        setRun(*runs, state, out.count());
                    }
                }
                break;
            case 'W':
            case 'Q':
            case 'T':
                end = skipNumber(end, true);
                break;
            case 'C':
            case 'c':
                end = skipNumber(end, false);
                if (runs) {
                    double value = numberValue(i + 2, end);
                    // A number outside its range leaves the colour in force as it is.
                    if (code == 'C' && value >= 0 && value <= 256)
                        state.color = static_cast<int>(value);
                    else if (code == 'c' && value >= 0 && value <= 0xFFFFFF)
                        state.color = kivoColorBucket::nearestColor(static_cast<int>(value));
                    setRun(*runs, state, out.count());
                }
                break;
            case 'A':
                // Takes one character of argument at most, so in "\A12" the "2" is shown as text.
                if (end < n && (isDigit(chars[end]) || chars[end] == '-'))
                    ++end;
                if (end < n && chars[end] == ';')
                    ++end;
                break;
            case 'S':
                // appendStack writes to out itself; c stays 0 so that nothing is added after it.
                end = appendStack(end, out);
                break;
            case '\\':
            case '{':
            case '}':
                c = code;
                break;
            default:
                // no code: the backslash shows, and the character after it
                appendUtf8('\\', out);
                c = code;
                break;
            }
        }
        if (c != 0)
            appendUtf8(c, out);
        i = end;
    }
}
