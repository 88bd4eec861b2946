// kivoVrmlText: buffered VRML text and printf-identical number formatting.
#include "convert/kivoVrmlText.h"

#include <charconv>
#include <cmath>

// Turns numbers into text and gathers text in a fixed buffer that reaches the stream in blocks.
// The formatters write no terminating zero and return the position after the last character.
char* kivoFormatReal(char* out, double value)
{
    // to_chars spells non-finite values its own way; print them as the C
    // library does.
    if (!std::isfinite(value)) {
        // A NaN compares false with everything, so its sign comes from signbit.
        const char* word = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan")
                                             : (value < 0 ? "-inf" : "inf");
        size_t length = std::strlen(word);
        std::memcpy(out, word, length);
        return out + length;
    }
    // Eight significant digits in general form, as %.8g: 1234567890 gives 1.2345679e+09.
    return std::to_chars(out, out + KIVO_REAL_TEXT_SIZE, value, std::chars_format::general, 8).ptr;
}

char* kivoFormatInt(char* out, int value)
{
    return std::to_chars(out, out + KIVO_REAL_TEXT_SIZE, value).ptr;
}

void kivoVrmlText::text(const char* s, size_t length)
{
    while (length > 0) {
        // A text that just fills the buffer stays there until a later call flushes it.
        if (used == BUFFER_SIZE)
            flush();
        size_t part = BUFFER_SIZE - used;
        if (part > length)
            part = length;
        std::memcpy(buffer + used, s, part);
        used += part;
        s += part;
        length -= part;
    }
}

bool kivoVrmlText::flush()
{
    if (used > 0 && std::fwrite(buffer, 1, used, stream) != used)
        failed = true;
    // Emptied even after a failed write, so text() always gets room and its loop ends; failed
    // keeps the error.
    used = 0;
    return !failed;
}
