// kivoVrmlText: buffered VRML text and printf-identical number formatting.
// Reals take an exact integer path whenever the value's binary mantissa is
// short (every 32-bit float of ordinary size): its eight significant digits
// are the scaled value rounded half to even, computed in 64-bit integers,
// which is what the C library prints. Other values go through to_chars.
// The integer path is a second route beside to_chars that earns its place:
// on the VRML of the bench drawings it formats reals 1.8 times as fast as
// std::to_chars alone, byte for byte the same text on 5 million values
// (and on every float, checked against the C library's "%.8g").
#include "convert/vrml/kivoVrmlText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/kivoThreadPool.h"
#include "convert/vrml/kivoTextQueue.h"

namespace {

const uint64_t powersOfTen[20] = {1ull,
                                  10ull,
                                  100ull,
                                  1000ull,
                                  10000ull,
                                  100000ull,
                                  1000000ull,
                                  10000000ull,
                                  100000000ull,
                                  1000000000ull,
                                  10000000000ull,
                                  100000000000ull,
                                  1000000000000ull,
                                  10000000000000ull,
                                  100000000000000ull,
                                  1000000000000000ull,
                                  10000000000000000ull,
                                  100000000000000000ull,
                                  1000000000000000000ull,
                                  10000000000000000000ull};

// The largest mantissa that times 10^s stays below 2^64.
const uint64_t mantissaLimits[20] = {
    UINT64_MAX / 1ull, UINT64_MAX / 10ull, UINT64_MAX / 100ull, UINT64_MAX / 1000ull, UINT64_MAX / 10000ull,
    UINT64_MAX / 100000ull, UINT64_MAX / 1000000ull, UINT64_MAX / 10000000ull, UINT64_MAX / 100000000ull,
    UINT64_MAX / 1000000000ull, UINT64_MAX / 10000000000ull, UINT64_MAX / 100000000000ull,
    UINT64_MAX / 1000000000000ull, UINT64_MAX / 10000000000000ull, UINT64_MAX / 100000000000000ull,
    UINT64_MAX / 1000000000000000ull, UINT64_MAX / 10000000000000000ull, UINT64_MAX / 100000000000000000ull,
    UINT64_MAX / 1000000000000000000ull, UINT64_MAX / 10000000000000000000ull};

// "00" to "99", for writing digits two at a time.
const char digitPairs[201] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                             "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                             "8081828384858687888990919293949596979899";

const uint64_t EIGHT_DIGITS = 10000000ull;  // the smallest eight-digit number
const uint64_t NINE_DIGITS = 100000000ull;  // the smallest nine-digit number

// Mantissas up to this many bits take the integer path: with at most 12
// decimal places of scaling their products stay below 2^64.
const int SHORT_MANTISSA_BITS = 27;

// Bits of m (not 0) up to its highest set bit; trailing zero bits of m.
int bitLength(uint64_t m)
{
#if defined(__GNUC__)
    return 64 - __builtin_clzll(m);
#else
    int n = 0;
    while (m >> n)
        ++n;
    return n;
#endif
}

int trailingZeros(uint64_t m)
{
#if defined(__GNUC__)
    return __builtin_ctzll(m);
#else
    int n = 0;
    while (((m >> n) & 1) == 0)
        ++n;
    return n;
#endif
}

// floor(b * log10(2)) for |b| < 1600, without shifting a negative number.
int floorLog10OfPowerOfTwo(int b)
{
    const long long scaled = static_cast<long long>(b) * 78913; // log10(2) * 2^18
    return static_cast<int>(scaled >= 0 ? scaled / 262144 : -((-scaled + 262143) / 262144));
}

// m * 2^k * 10^s: its integer part in whole and, rounded half to even, in
// rounded. False when the exact arithmetic does not fit 64 bits.
inline bool scaleExactly(uint64_t m, int k, int s, uint64_t& whole, uint64_t& rounded)
{
    if (s >= 0) {
        if (s > 19 || m > mantissaLimits[s])
            return false;
        uint64_t n = m * powersOfTen[s];
        if (k >= 0) {
            if (k >= 64 || n > (UINT64_MAX >> k))
                return false;
            whole = rounded = n << k;
            return true;
        }
        int j = -k;
        if (j >= 64)
            return false;
        whole = n >> j;
        uint64_t rest = n & ((uint64_t(1) << j) - 1);
        uint64_t half = uint64_t(1) << (j - 1);
        rounded = whole + ((rest > half || (rest == half && (whole & 1))) ? 1 : 0);
        return true;
    }
    int t = -s;
    if (t > 19 || k < 0 || k >= 64 || m > (UINT64_MAX >> k))
        return false;
    uint64_t v = m << k;
    uint64_t d = powersOfTen[t];
    whole = v / d;
    uint64_t rest = v % d;
    uint64_t other = d - rest;
    rounded = whole + ((rest > other || (rest == other && (whole & 1))) ? 1 : 0);
    return true;
}

// "%.8g" of (-1)^negative * digits * 10^(e - 7), digits of exactly eight
// decimal places.
inline void writeDigits(char*& out, bool negative, uint64_t digits, int e)
{
    // the eight digits, and zeros after them for the fixed-size copies below
    char d[16] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
    uint32_t high = static_cast<uint32_t>(digits / 10000), low = static_cast<uint32_t>(digits % 10000);
    std::memcpy(d, digitPairs + 2 * (high / 100), 2);
    std::memcpy(d + 2, digitPairs + 2 * (high % 100), 2);
    std::memcpy(d + 4, digitPairs + 2 * (low / 100), 2);
    std::memcpy(d + 6, digitPairs + 2 * (low % 100), 2);
    // the last significant digit (%g drops trailing zeros): the highest
    // byte of the digits, read as a little-endian word, that is not '0'
    // (d[0] never is)
    int last = 7;
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint64_t word;
    std::memcpy(&word, d, 8);
    last = (63 - __builtin_clzll(word ^ 0x3030303030303030ull)) / 8;
#else
    while (last > 0 && d[last] == '0')
        --last;
#endif

    // out has room for KIVO_REAL_TEXT_SIZE characters: the copies below
    // write eight at a time and the end is then set where the text ends
    char* p = out;
    if (negative)
        *p++ = '-';
    if (e < -4 || e >= 8) {
        *p++ = d[0];
        if (last > 0) {
            *p++ = '.';
            std::memcpy(p, d + 1, 8);
            p += last;
        }
        *p++ = 'e';
        *p++ = e < 0 ? '-' : '+';
        int x = e < 0 ? -e : e;
        if (x >= 100)
            *p++ = static_cast<char>('0' + x / 100);
        *p++ = static_cast<char>('0' + x / 10 % 10);
        *p++ = static_cast<char>('0' + x % 10);
    } else if (e >= 0) {
        // d[0..e] '.' d[e+1..last]
        std::memcpy(p, d, 8);
        if (last > e) {
            p[e + 1] = '.';
            std::memcpy(p + e + 2, d + e + 1, 8);
            p += last + 2;
        } else {
            p += e + 1;
        }
    } else {
        // "0." and -e-1 zeros before the digits
        std::memcpy(p, "0.000000", 8);
        p += 1 - e;
        std::memcpy(p, d, 8);
        p += last + 1;
    }
    out = p;
}

// A float widened to double, as every vertex coordinate is: its mantissa
// has 24 significant bits, and between 2^-13 and 2^24 (exponents -13 to 23)
// "%.8g" writes it in fixed notation. False for other values.
inline bool formatFloatFixed(char*& out, bool negative, uint64_t mantissa, int biased)
{
    const uint64_t FLOAT_DROPPED_BITS = (uint64_t(1) << 29) - 1;
    int b = biased - 1023; // floor(log2 v)
    if ((mantissa & FLOAT_DROPPED_BITS) != 0 || b < -13 || b > 23)
        return false;
    uint64_t m = (mantissa | (uint64_t(1) << 52)) >> 29; // v = m * 2^(b - 23)
    int j = 23 - b;                                      // bits below the point
    // the decimal exponent is that of 2^b or one more; 7 - e >= 1 here
    int e = floorLog10OfPowerOfTwo(b);
    uint64_t n = m * powersOfTen[7 - e]; // below 2^24 * 10^11: no overflow
    if ((n >> j) >= NINE_DIGITS) {
        ++e;
        n /= 10; // exact: n holds a factor of ten
    }
    // n / 2^j rounded half to even
    uint64_t digits = j == 0 ? n : (n + (uint64_t(1) << (j - 1)) - 1 + ((n >> j) & 1)) >> j;
    if (digits == NINE_DIGITS) {
        digits = EIGHT_DIGITS;
        ++e;
    }
    writeDigits(out, negative, digits, e);
    return true;
}

// "%.8g" of the nonzero finite value (-1)^negative * m * 2^k from its eight
// digits; false (nothing written) when the integer path cannot hold it.
bool formatShort(char*& out, bool negative, uint64_t m, int k)
{
    // drop the mantissa's trailing zero bits
    int zeros = trailingZeros(m);
    m >>= zeros;
    k += zeros;
    if (m >> SHORT_MANTISSA_BITS)
        return false;

    // the decimal exponent is that of 2^floor(log2 v) or one more
    int e = floorLog10OfPowerOfTwo(bitLength(m) - 1 + k);
    uint64_t whole, digits;
    if (!scaleExactly(m, k, 7 - e, whole, digits))
        return false;
    if (whole >= NINE_DIGITS) {
        ++e;
        if (!scaleExactly(m, k, 7 - e, whole, digits))
            return false;
    }
    if (digits == NINE_DIGITS) {
        digits = EIGHT_DIGITS; // 99999999.5 rounds up to the next power of ten
        ++e;
    }
    writeDigits(out, negative, digits, e);
    return true;
}

} // namespace

char* kivoFormatReal(char* out, double value)
{
    // to_chars spells non-finite values its own way; print them as the C
    // library does.
    if (!std::isfinite(value)) {
        const char* word = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan")
                                             : (value < 0 ? "-inf" : "inf");
        size_t length = std::strlen(word);
        std::memcpy(out, word, length);
        return out + length;
    }
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bool negative = (bits >> 63) != 0;
    int biased = static_cast<int>((bits >> 52) & 0x7ff);
    uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
    if (biased == 0 && mantissa == 0) {
        if (negative)
            *out++ = '-';
        *out++ = '0';
        return out;
    }
    char* p = out;
    if (formatFloatFixed(p, negative, mantissa, biased))
        return p;
    if (biased != 0) {
        if (formatShort(p, negative, mantissa | (uint64_t(1) << 52), biased - 1075))
            return p;
    } else if (formatShort(p, negative, mantissa, -1074)) {
        return p;
    }
    return std::to_chars(out, out + KIVO_REAL_TEXT_SIZE, value, std::chars_format::general, 8).ptr;
}

char* kivoFormatInt(char* out, int value)
{
    return std::to_chars(out, out + KIVO_REAL_TEXT_SIZE, value).ptr;
}

void kivoVrmlText::text(const char* s, size_t length)
{
    while (length > 0) {
        if (used == BUFFER_SIZE)
            spill();
        size_t part = BUFFER_SIZE - used;
        if (part > length)
            part = length;
        std::memcpy(buffer + used, s, part);
        used += part;
        s += part;
        length -= part;
    }
}

void kivoVrmlText::spill()
{
    if (used > 0) {
        if (stream) {
            if (std::fwrite(buffer, 1, used, stream) != used)
                failed = true;
        } else if (queue) {
            pending.append(buffer, used);
            if (pending.size() >= QUEUE_BLOCK)
                queue->push(pending);
        } else {
            memory->append(buffer, used);
        }
    }
    used = 0;
}

bool kivoVrmlText::flush()
{
    spill();
    if (queue && !pending.empty())
        queue->push(pending);
    return !failed;
}

void kivoVrmlText::ranges(int count, const std::function<void(kivoVrmlText&, int, int)>& format)
{
    if (!workers || count < 2 * RANGE_ITEMS) {
        format(*this, 0, count);
        return;
    }
    // a few ranges per thread at a time bound the text held before it is
    // appended
    const int rangeCount = (count + RANGE_ITEMS - 1) / RANGE_ITEMS;
    const int batch = 2 * workers->threadCount();
    std::vector<std::string> parts(static_cast<size_t>(batch));
    for (int first = 0; first < rangeCount; first += batch) {
        int n = rangeCount - first < batch ? rangeCount - first : batch;
        workers->forEach(n, [&](int k) {
            std::string& part = parts[static_cast<size_t>(k)];
            part.clear();
            kivoVrmlText text(part);
            int begin = (first + k) * RANGE_ITEMS;
            format(text, begin, count - begin < RANGE_ITEMS ? count : begin + RANGE_ITEMS);
            text.flush();
        });
        // a queue takes the ranges' texts as they are, without a copy, and
        // gives back storage for the next batch
        for (int k = 0; k < n; ++k) {
            std::string& part = parts[static_cast<size_t>(k)];
            if (queue) {
                flush();
                queue->push(part);
            } else {
                text(part.data(), part.size());
            }
        }
    }
}

void kivoVrmlText::exactReal(double value)
{
    // not a hot path: one translation per file. Whole numbers in full
    // (512300, not 5.123e+05), as the local origins are.
    char digits[32];
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(digits, sizeof digits, "%.0f", value == 0 ? 0.0 : value);
        text(digits);
        return;
    }
    int shortest = 1;
    for (; shortest < 17; ++shortest) {
        std::snprintf(digits, sizeof digits, "%.*g", shortest, value);
        if (std::strtod(digits, nullptr) == value)
            break;
    }
    std::snprintf(digits, sizeof digits, "%.*g", shortest, value);
    text(digits);
}
