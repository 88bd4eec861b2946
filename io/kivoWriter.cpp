// kivoWriter: group codes and values as ASCII DXF text. Group codes take
// three columns, integers six; reals print one decimal when integral and
// below a million, otherwise the shortest text that reads back unchanged.
#include "io/kivoWriter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/kivoDiagnostics.h"

kivoWriter::kivoWriter(FILE* target)
    : stream(target), textOut(nullptr), progress(nullptr), userData(nullptr), total(0), written(0), pairs(0),
      lastGroupCode(0), objectName(), aborted(false), failed(false)
{
}

kivoWriter::kivoWriter(std::string& out)
    : stream(nullptr), textOut(&out), progress(nullptr), userData(nullptr), total(0), written(0), pairs(0),
      lastGroupCode(0), objectName(), aborted(false), failed(false)
{
}

bool kivoWriter::writeLine(const char* text, size_t length)
{
    if (textOut) {
        textOut->append(text, length);
        textOut->push_back('\n');
        return true;
    }
    bool ok = std::fwrite(text, 1, length, stream) == length && std::fputc('\n', stream) != EOF;
    if (!ok)
        failed = true;
    return ok;
}

template <class T>
bool kivoWriter::writeNumber(const char* format, T value)
{
    char text[32];
    int length = std::snprintf(text, sizeof text, format, value);
    if (length <= 0 || length >= static_cast<int>(sizeof text)) {
        failed = true;
        return false;
    }
    return writeLine(text, static_cast<size_t>(length));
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
    if (counting())
        return true;
    return writeNumber("%3d", code);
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
    if (counting())
        return true;
    return writeNumber("%6d", static_cast<int>(value));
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
        if (counting())
            return true;
        kivoDiagnostics::print("Cannot write the non-finite value of group code: %d\n", lastGroupCode);
        failed = true;
        return false;
    }
    if (counting())
        return true;
    if (integral)
        return writeNumber("%.1f", value);
    // The first precision whose text the reader takes back as the same
    // double is the shortest; seventeen significant digits always do.
    char text[32];
    for (int digits = 1; digits < 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            return writeLine(text, std::strlen(text));
    }
    return writeNumber("%.17g", value);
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
    if (counting())
        return true;
    if (std::strpbrk(text, "\r\n")) {
        // the reader would end the value at the line end and take the rest as groups
        kivoDiagnostics::print("Cannot write a line end in the string of group code: %d in %s\n", lastGroupCode,
                               objectName);
        failed = true;
        return false;
    }
    return writeLine(text, std::strlen(text));
}
