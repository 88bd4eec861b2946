// The VRML text buffer: numbers formatted exactly as printf formats them,
// long texts passed through whole, and write failures reported.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "convert/kivoStreamText.h"
#include "convert/vrml/kivoVrmlText.h"

namespace {

// The result of kivoFormatReal bounds the string, so the comparison covers just the characters
// produced and does not rely on a terminating zero.
std::string formatted(double value)
{
    char out[KIVO_REAL_TEXT_SIZE];
    return std::string(out, kivoFormatReal(out, value));
}

std::string printed(const char* format, double value)
{
    char out[64];
    std::snprintf(out, sizeof out, format, value);
    return out;
}

// Copying the bytes avoids the undefined behaviour of reading an integer through a float pointer.
// A pattern may stand for an infinity or a NaN, so the caller filters the result.
float floatFromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double doubleFromBits(uint64_t bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The floats the writer meets: integers, tiny and huge values, zeros of
// both signs, the neighbours of powers of ten and of the rounding points.
std::vector<float> floatCases()
{
    std::vector<float> cases;
    for (int i = -1000; i <= 1000; ++i)
        cases.push_back(static_cast<float>(i));
    const float specials[] = {0.0f, -0.0f, 0.1f, 0.65f, 0.5f, 1e8f, 99999999.0f, 123456789.0f,
                              std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::epsilon(), 16777216.0f, 16777217.0f,
                              // exact ties at the ninth digit: halves go to the even neighbour
                              1234567.5f, 1234568.5f, 9999999.5f, -2345678.5f, 0.125f, 1.5f};
    for (float f : specials)
        cases.push_back(f);
    // 1e-45 rounds to the smallest denormal and 1e38 is still below the largest float, so p is
    // neither zero nor infinite anywhere in this range.
    for (int e = -45; e <= 38; ++e) {
        float p = static_cast<float>(std::pow(10.0, e));
        float below = std::nextafter(p, 0.0f), above = std::nextafter(p, std::numeric_limits<float>::max());
        for (float f : {p, below, above, std::nextafter(below, 0.0f), std::nextafter(above, std::numeric_limits<float>::infinity())}) {
            cases.push_back(f);
            cases.push_back(-f);
        }
        // a 9th significant digit of 5: the rounding point of eight digits
        float half = static_cast<float>(1.00000005 * std::pow(10.0, e));
        // The neighbours make the cases straddle the decimal rounding point. For e = 0, 1.00000005
        // becomes the float 1, between 0.99999994 and 1.0000001.
        cases.push_back(half);
        cases.push_back(std::nextafter(half, 0.0f));
        cases.push_back(std::nextafter(half, std::numeric_limits<float>::infinity()));
    }
    // powers of two and their neighbours, across the binades where the
    // writer changes its way of scaling
    for (int e = -16; e <= 26; ++e) {
        // The range crosses 0.0001, where %g leaves fixed notation: 2^-13 prints as 0.00012207031,
        // but 2^-14 as 6.1035156e-05.
        float p = std::ldexp(1.0f, e);
        for (float f : {p, std::nextafter(p, 0.0f), std::nextafter(p, 2 * p)}) {
            cases.push_back(f);
            cases.push_back(-f);
        }
    }
    // a deterministic spread over every exponent
    uint32_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        // Unsigned arithmetic wraps modulo 2^32 and the start is fixed, so each run visits the
        // same bit patterns and a mismatch can be reproduced.
        state = state * 1664525u + 1013904223u;
        float f = floatFromBits(state);
        if (std::isfinite(f))
            cases.push_back(f);
    }
    return cases;
}

} // namespace

TEST(kivoVrmlText, FormatsEveryFloatKindAsPrintfDoes)
{
    int mismatches = 0;
    for (float f : floatCases()) {
        double value = f;
        // The count rises only on a mismatch, since && skips it otherwise. The first ten are
        // spelled out, with the exact value in %a; later ones are just counted, to keep the log
        // readable.
        if (formatted(value) != printed("%.8g", value) && ++mismatches <= 10)
            ADD_FAILURE() << printed("%a", value) << ": " << formatted(value) << " vs " << printed("%.8g", value);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(kivoVrmlText, FormatsDoublesAsPrintfDoes)
{
    uint64_t state = 987654321;
    int mismatches = 0;
    for (int i = 0; i < 100000; ++i) {
        // 64-bit patterns reach exponents far outside a float's range and use all 53 significant
        // bits, so this covers doubles that no widened float can give.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        double value = doubleFromBits(state);
        if (!std::isfinite(value))
            continue;
        if (formatted(value) != printed("%.8g", value) && ++mismatches <= 10)
            ADD_FAILURE() << formatted(value) << " vs " << printed("%.8g", value);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(kivoVrmlText, SpellsNonFiniteValuesAsTheCLibrary)
{
    double nan = std::numeric_limits<double>::quiet_NaN();
    double inf = std::numeric_limits<double>::infinity();
    // The sign of a NaN counts too. It has to come from the sign bit, because a NaN compares false
    // with zero.
    for (double value : {nan, -nan, inf, -inf, std::copysign(nan, -1.0)})
        EXPECT_EQ(formatted(value), printed("%.8g", value));
    EXPECT_EQ(formatted(inf), "inf");
    EXPECT_EQ(formatted(std::copysign(nan, -1.0)), "-nan");
}

TEST(kivoVrmlText, KnownSpellings)
{
    // The float nearest 0.65 is about 0.649999976, which shows at eight digits; the one nearest
    // 0.1 is about 0.1000000015, whose zeros %g drops. 1e8 takes an exponent because 8 reaches the
    // precision.
    EXPECT_EQ(formatted(0.65f), "0.64999998");
    EXPECT_EQ(formatted(0.1f), "0.1");
    EXPECT_EQ(formatted(1e8f), "1e+08");
    EXPECT_EQ(formatted(-0.0f), "-0");
    EXPECT_EQ(formatted(1e-5f), "9.9999997e-06");
}

TEST(kivoVrmlText, FormatsIntegersAsPrintfDoes)
{
    // The minimum is the edge case: its magnitude 2147483648 does not fit in an int, so negating
    // it as an int would overflow.
    for (int value : {0, 1, -1, 7, 8, 123456, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        char out[KIVO_REAL_TEXT_SIZE];
        char expected[32];
        std::snprintf(expected, sizeof expected, "%d", value);
        EXPECT_EQ(std::string(out, kivoFormatInt(out, value)), expected);
    }
}

TEST(kivoVrmlText, PassesTextLongerThanItsBufferThroughWhole)
{
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    std::string expected;
    {
        kivoVrmlText text(stream);
        std::string chunk(5000, 'x');
        for (int i = 0; i < 20; ++i) {
            // A different first letter for each chunk, a to t, makes a lost, repeated or swapped
            // chunk visible.
            chunk[0] = static_cast<char>('a' + i);
            text.text(chunk.c_str());
            text.real(i * 0.25);
            expected += chunk + printed("%.8g", i * 0.25);
        }
        text.text(std::string(40000, 'y').c_str());
        expected += std::string(40000, 'y');
        EXPECT_TRUE(text.flush());
    }
    std::string got = streamText(stream);
    std::fclose(stream);
    EXPECT_EQ(got, expected);
}

TEST(kivoVrmlText, ReportsAFailedWrite)
{
    FILE* full = std::fopen("/dev/full", "wb");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    // With stdio's own buffer off, bytes go to the device as they are written; otherwise they
    // could wait in memory and the error surface only at fclose.
    std::setvbuf(full, nullptr, _IONBF, 0);
    kivoVrmlText text(full);
    text.text("Separator {\n");
    EXPECT_FALSE(text.flush());
    // the failure is remembered
    EXPECT_FALSE(text.flush());
    std::fclose(full);
}
