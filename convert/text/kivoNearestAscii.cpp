// kivoNearestAscii: a binary search of the generated spellings.
#include "convert/text/kivoNearestAscii.h"

const char* kivoNearestAscii(uint32_t c)
{
    using namespace kivoNearestAsciiTable;
    int low = 0, high = spellingCount;
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (spellings[middle].codePoint < c)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < spellingCount && spellings[low].codePoint == c)
        return spellings[low].text;
    return "?";
}

const char* kivoNearestAsciiAt(const char* line, size_t length, size_t& i)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(line);
    unsigned b = bytes[i];
    // the lead byte gives the sequence's length and the code point's top bits
    size_t count = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    uint32_t c = b & (0x3F >> (count - 1));
    size_t end = i + 1;
    for (; end < length && end < i + count; ++end)
        c = (c << 6) | (bytes[end] & 0x3F);
    i = end;
    return kivoNearestAscii(c);
}
