// kivoNumberText: the text forms of DXF numbers in ASCII input. The integer
// and real grammars, scanned through a cursor (straight over a buffered line
// or byte by byte through the reader), and their conversion exactly as the
// C library's strtol (base detection) and strtod give it.
// One route per kind: scanInteger, and scanReal with convertReal. Each has
// one short path in front of it, for the lines nearly every drawing is made
// of; the bench measured what each saves (callgrind instructions, one-tenth
// line drawing):
// - parseShortIntegerLine, a short decimal line (every group code): without
//   it the reader benchmark takes 27 % more instructions, the conversion 11 %.
// - parseShortReal, a real of at most 15 digits without exponent (every
//   coordinate): without it from_chars takes every real, the reader
//   benchmark 50 % more instructions, the conversion 20 % (measured since
//   reals are held as doubles).
// - plainLineEnd, a CR LF taken in the buffer as a line feed is, by every
//   short path and the string copy: without it the conversion of the line
//   drawing with CR LF line ends takes 1.54 times the instructions of its LF
//   copy (833 M against 541 M), with it 1.02 (553 M); the plant 1.02 (479 M
//   against 471 M).
#ifndef KIVO_NUMBER_TEXT_H
#define KIVO_NUMBER_TEXT_H

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "io/kivoReader.h"

namespace kivoNumberText {

inline bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Blanks inside a line: space, tab, vertical tab, form feed.
inline bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

inline bool isLineEnd(int c) { return c == '\n' || c == '\r'; }

inline int hexDigit(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Integer magnitudes stop growing here: anything above 2^31 saturates anyway.
const uint64_t MAGNITUDE_CAP = uint64_t(1) << 40;

inline uint64_t accumulate(uint64_t magnitude, int base, int digit)
{
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    return magnitude > MAGNITUDE_CAP ? MAGNITUDE_CAP : magnitude;
}

// The C library's string-to-long result, saturated to 32 bits.
inline int32_t saturate(bool negative, uint64_t magnitude)
{
    if (negative)
        return magnitude >= uint64_t(1) << 31 ? INT32_MIN : -static_cast<int32_t>(magnitude);
    return magnitude > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(magnitude);
}

// A double as the model holds it: infinities clamp to the largest finite
// double; NaN stays NaN. Narrowed to float (kivoToFloat) it is the float the
// text has always given, FLT_MAX for every magnitude past it.
inline double holdableReal(double value)
{
    if (value > DBL_MAX)
        return DBL_MAX;
    if (value < -DBL_MAX)
        return -DBL_MAX;
    return value;
}

// A real token (already checked against the real grammar) as the C
// library's text-to-double gives it. from_chars rounds the same way; only
// its range errors (overflow, underflow to zero) take the strtod road.
inline double convertReal(const char* token, int length)
{
    const char* first = token;
    const char* last = token + length;
    if (*first == '+')
        ++first;
    double value = 0;
    std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last) {
        char copy[kivoReader::TOKEN_SIZE + 1];
        std::memcpy(copy, token, static_cast<size_t>(length));
        copy[length] = '\0';
        value = std::strtod(copy, nullptr);
    }
    return holdableReal(value);
}

// The one- or two-byte line end at p, inside the buffer whose valid bytes
// end at end: a line feed, or a carriage return and a line feed, both before
// end. The last byte of that line end, or null for every other byte (a lone
// carriage return, CR CR, a carriage return whose follower is still in the
// stream), which the byte-by-byte line end takes.
inline const unsigned char* plainLineEnd(const unsigned char* p, const unsigned char* end)
{
    if (p >= end)
        return nullptr;
    if (*p == '\n')
        return p;
    // p[1] is at worst the sentinel, which p + 1 < end turns away
    if (*p == '\r' && p[1] == '\n' && p + 1 < end)
        return p + 1;
    return nullptr;
}

// The short integer line at p, inside the buffer whose valid bytes end at
// end (a sentinel line feed follows them, so no scan needs a bounds test):
// blanks, a lone 0 or one to nine digits without a leading zero, a line feed
// or CR LF before end. Every group code and nearly every integer value is
// written so. True with the value and feed at the line's last byte (its line
// feed); false, nothing read, for every other line, which scanInteger takes.
inline bool parseShortIntegerLine(const unsigned char* p, const unsigned char* end, const unsigned char*& feed,
                                  int32_t& out)
{
    while (*p == ' ')
        ++p;
    unsigned value = static_cast<unsigned>(*p) - '0';
    if (value > 9)
        return false;
    const unsigned char* first = p++;
    if (value != 0) {
        unsigned digit;
        while ((digit = static_cast<unsigned>(*p) - '0') <= 9 && p - first < 9) {
            value = value * 10 + digit;
            ++p;
        }
    }
    const unsigned char* last = plainLineEnd(p, end);
    if (last == nullptr)
        return false;
    feed = last;
    out = static_cast<int32_t>(value);
    return true;
}

// Exact powers of ten as doubles: 10^15 is the largest a short real needs.
const double EXACT_POWERS[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The short real token at p, inside a buffered line (its line feed stops
// every scan): a sign, at most 15 digits around an optional point, no
// exponent; every coordinate a drawing program writes has that form. Its
// digits are one exact integer, divided by an exact power of ten, so a
// single rounding gives what strtod gives. True with the value and next
// where the token stops; false, and nothing read, for every other text,
// which scanReal and convertReal take.
inline bool parseShortReal(const char* p, const char*& next, double& out)
{
    const char* q = p;
    bool negative = *q == '-';
    if (*q == '-' || *q == '+')
        ++q;
    uint64_t mantissa = 0; // wraps beyond 19 digits, which the count turns away
    const char* first = q;
    for (; isDigit(*q); ++q)
        mantissa = mantissa * 10 + static_cast<uint64_t>(*q - '0');
    int count = static_cast<int>(q - first);
    int fraction = 0;
    if (*q == '.') {
        const char* point = ++q;
        for (; isDigit(*q); ++q)
            mantissa = mantissa * 10 + static_cast<uint64_t>(*q - '0');
        fraction = static_cast<int>(q - point);
        count += fraction;
    }
    if (count == 0 || count > 15 || *q == 'e' || *q == 'E')
        return false;
    double value = static_cast<double>(mantissa);
    if (fraction > 0)
        value /= EXACT_POWERS[fraction];
    next = q;
    out = negative ? -value : value;
    return true;
}

// A cursor is what the scanners read through: peek (the next byte, -1 at
// the end), take (consume it as part of the token), untake (give the last
// one back), beginToken and tokenLength.

// Reads tokens from a whole line inside the buffer, which ends in a line
// feed (the sentinel at worst), so no scan needs a bounds test.
class kivoPointerCursor {
public:
    explicit kivoPointerCursor(const unsigned char* start) : p(start), tokenStart(start) {}
    int peek() const { return *p; }
    void take(int) { ++p; }
    void untake(int) { --p; }
    void beginToken() { tokenStart = p; }
    int tokenLength() const { return static_cast<int>(p - tokenStart); }

    const unsigned char* p;

private:
    const unsigned char* tokenStart;
};

// Integer token: sign, then 0x and hex digits, 0 and decimal digits (octal up
// to the first 8 or 9), or decimal digits. False without digits or when the
// token is longer than TOKEN_SIZE.
template <class Cursor>
inline bool scanInteger(Cursor& cursor, int32_t& out)
{
    cursor.beginToken();
    int c = cursor.peek();
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        cursor.take(c);
        c = cursor.peek();
    }
    uint64_t magnitude = 0;
    if (c == '0') {
        cursor.take(c);
        c = cursor.peek();
        if (c == 'x' || c == 'X') {
            cursor.take(c);
            if (hexDigit(cursor.peek()) < 0) {
                // "0x" without digits is the number 0 followed by other text
                cursor.untake(c);
            } else {
                int digit;
                while ((digit = hexDigit(c = cursor.peek())) >= 0) {
                    magnitude = accumulate(magnitude, 16, digit);
                    cursor.take(c);
                }
            }
        } else {
            bool octal = true;
            while (isDigit(c)) {
                if (octal && c < '8')
                    magnitude = accumulate(magnitude, 8, c - '0');
                else
                    octal = false;
                cursor.take(c);
                c = cursor.peek();
            }
        }
    } else if (isDigit(c)) {
        while (isDigit(c)) {
            magnitude = accumulate(magnitude, 10, c - '0');
            cursor.take(c);
            c = cursor.peek();
        }
    } else {
        return false;
    }
    if (cursor.tokenLength() > kivoReader::TOKEN_SIZE)
        return false;
    out = saturate(negative, magnitude);
    return true;
}

// Real token: sign, digits, optionally a point and digits (a digit on either
// side), optionally e or E, a sign and at least one digit. Leaves the token
// in the cursor; false when it does not have that form or is too long.
template <class Cursor>
inline bool scanReal(Cursor& cursor)
{
    cursor.beginToken();
    int c = cursor.peek();
    if (c == '-' || c == '+') {
        cursor.take(c);
        c = cursor.peek();
    }
    bool digits = false;
    while (isDigit(c)) {
        digits = true;
        cursor.take(c);
        c = cursor.peek();
    }
    if (c == '.') {
        cursor.take(c);
        c = cursor.peek();
        while (isDigit(c)) {
            digits = true;
            cursor.take(c);
            c = cursor.peek();
        }
    }
    if (!digits)
        return false;
    if (c == 'e' || c == 'E') {
        cursor.take(c);
        c = cursor.peek();
        if (c == '-' || c == '+') {
            cursor.take(c);
            c = cursor.peek();
        }
        if (!isDigit(c))
            return false;
        while (isDigit(c)) {
            cursor.take(c);
            c = cursor.peek();
        }
    }
    return cursor.tokenLength() <= kivoReader::TOKEN_SIZE;
}

} // namespace kivoNumberText

#endif
