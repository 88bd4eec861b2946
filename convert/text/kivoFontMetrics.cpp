// kivoFontMetrics: lookups in the generated table of advance widths.
#include "convert/text/kivoFontMetrics.h"

namespace kivoFontMetrics {

// Measures UTF-8 text in multiples of capHeight: width decodes the characters and sums what
// advance looks up, where one without a table entry counts as a full em from 0x2E80 on and as wide
// as 'n' below.
double advance(uint32_t c)
{
    using namespace kivoFontMetricsTable;
    const double unit = 1.0 / capHeight;
    if (c >= first && c <= last && advances[c - first] != 0)
        return advances[c - first] * unit;
    if (c >= 0x2E80)
        return unitsPerEm * unit;
    return advances['n' - first] * unit;
}

double width(const char* text, size_t length)
{
    double total = 0;
    for (size_t i = 0; i < length;) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        uint32_t c = lead;
        size_t size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (size > 1 && i + size <= length) {
            // Keeps the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for two, three or four
            // bytes.
            c = lead & (0x3F >> (size - 1));
            for (size_t k = 1; k < size; ++k)
                c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        } else {
            size = 1;
        }
        total += advance(c);
        i += size;
    }
    return total;
}

} // namespace kivoFontMetrics
