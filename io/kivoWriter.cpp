// kivoWriter: group codes and values as ASCII DXF text. Group codes take
// three columns, integers six; reals print one decimal when integral and
// below a million, six significant digits otherwise.
#include "io/kivoWriter.h"

#include <cmath>

kivoWriter::kivoWriter(FILE* target)
    : stream(target), progress(nullptr), userData(nullptr), total(0), written(0), aborted(false)
{
}

void kivoWriter::setProgress(kivoProgressFunction function, void* data, int count)
{
    progress = function;
    userData = data;
    total = count;
    written = 0;
    aborted = false;
}

bool kivoWriter::writeGroupCode(int code)
{
    if (aborted)
        return false;
    if (progress && total != 0) {
        // report before the 1st, 257th, 513th ... group code
        if ((written & 0xFF) == 0) {
            float fraction = static_cast<float>(written) / static_cast<float>(total);
            if (fraction > 1.0f)
                fraction = 1.0f;
            if (progress(fraction, userData) == 0)
                aborted = true;
        }
        if (written < INT32_MAX)
            ++written;
    }
    return fprintf(stream, "%3d\n", code) > 0;
}

bool kivoWriter::writeInt8(int8_t value)
{
    return fprintf(stream, "%6d\n", static_cast<int>(value)) > 0;
}

bool kivoWriter::writeInt16(int16_t value)
{
    return fprintf(stream, "%6d\n", static_cast<int>(value)) > 0;
}

bool kivoWriter::writeInt32(int32_t value)
{
    return fprintf(stream, "%6d\n", static_cast<int>(value)) > 0;
}

bool kivoWriter::writeFloat(float value)
{
    // the integral test in float arithmetic
    if (std::fabs(value) < 1000000.0f && value == std::floor(value))
        return fprintf(stream, "%.1f\n", static_cast<double>(value)) > 0;
    return fprintf(stream, "%g\n", static_cast<double>(value)) > 0;
}

bool kivoWriter::writeDouble(float value)
{
    // the integral test made on the widened value
    double wide = value;
    if (std::fabs(wide) < 1000000.0 && wide == std::floor(wide))
        return fprintf(stream, "%.1f\n", wide) > 0;
    return fprintf(stream, "%g\n", wide) > 0;
}

bool kivoWriter::writeString(const char* text)
{
    return fprintf(stream, "%s\n", text ? text : "") > 0;
}
