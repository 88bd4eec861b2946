// kivoWriter: group codes and values as ASCII DXF text. Group codes take
// three columns, integers six; reals print one decimal when integral and
// below a million, otherwise the shortest text that reads back unchanged.
#include "io/kivoWriter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/kivoDiagnostics.h"

kivoWriter::kivoWriter(FILE* target)
    : stream(target), progress(nullptr), userData(nullptr), total(0), written(0), pairs(0), lastGroupCode(0),
      objectName(), aborted(false), failed(false)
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

bool kivoWriter::wrote(int printed)
{
    if (printed <= 0)
        failed = true;
    return printed > 0;
}

bool kivoWriter::writeGroupCode(int code)
{
    if (hasFailed())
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
    lastGroupCode = code;
    if (pairs < INT32_MAX)
        ++pairs;
    if (!stream)
        return true;
    return wrote(fprintf(stream, "%3d\n", code));
}

bool kivoWriter::writeInt8(int8_t value)
{
    return writeInt32(value);
}

bool kivoWriter::writeInt16(int16_t value)
{
    return writeInt32(value);
}

bool kivoWriter::writeInt32(int32_t value)
{
    if (failed)
        return false;
    if (!stream)
        return true;
    return wrote(fprintf(stream, "%6d\n", static_cast<int>(value)));
}

bool kivoWriter::writeFloat(double value)
{
    return writeDouble(value);
}

bool kivoWriter::writeDouble(double value)
{
    return writeReal(value, std::fabs(value) < 1000000.0 && value == std::floor(value));
}

bool kivoWriter::writeReal(double value, bool integral)
{
    if (failed)
        return false;
    if (!std::isfinite(value)) {
        // A counting writer says nothing: only a real write detects the failure.
        if (!stream)
            return true;
        kivoDiagnostics::print("Cannot write the non-finite value of group code: %d\n", lastGroupCode);
        failed = true;
        return false;
    }
    if (!stream)
        return true;
    if (integral)
        return wrote(fprintf(stream, "%.1f\n", value));
    // The first precision whose text the reader takes back as the same
    // double is the shortest; seventeen significant digits always do.
    char text[32];
    for (int digits = 1; digits < 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            return wrote(fprintf(stream, "%s\n", text));
    }
    return wrote(fprintf(stream, "%.17g\n", value));
}

bool kivoWriter::writeString(const char* text)
{
    if (failed)
        return false;
    if (!text)
        text = "";
    if (lastGroupCode == 0) {
        // the object the groups up to the next group 0 belong to
        std::strncpy(objectName, text, sizeof objectName - 1);
        objectName[sizeof objectName - 1] = '\0';
    }
    if (!stream)
        return true;
    if (std::strpbrk(text, "\r\n")) {
        // the reader would end the value at the line end and take the rest as groups
        kivoDiagnostics::print("Cannot write a line end in the string of group code: %d in %s\n", lastGroupCode,
                               objectName);
        failed = true;
        return false;
    }
    return wrote(fprintf(stream, "%s\n", text));
}
