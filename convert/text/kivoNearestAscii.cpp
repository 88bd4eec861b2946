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
