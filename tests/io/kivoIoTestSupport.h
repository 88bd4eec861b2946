// Helpers of the io tests: a reader over bytes held in memory, and a builder
// of binary DXF files byte by byte (sentinel, group codes of one or two
// bytes, little-endian values) or from the pairs of ASCII DXF text.
#ifndef KIVO_IO_TEST_SUPPORT_H
#define KIVO_IO_TEST_SUPPORT_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/kivoReader.h"

namespace kivotest {

// A kivoReader on a copy of bytes, through a memory stream.
class MemoryReader {
public:
    explicit MemoryReader(const std::string& input) : bytes(input), stream(nullptr)
    {
        // fmemopen refuses size 0; an empty input is a stream at its end
        stream = bytes.empty() ? std::tmpfile() : fmemopen(&bytes[0], bytes.size(), "rb");
        opened = stream != nullptr && reader.openStream(stream);
    }
    ~MemoryReader()
    {
        if (stream != nullptr)
            std::fclose(stream);
    }
    MemoryReader(const MemoryReader&) = delete;
    MemoryReader& operator=(const MemoryReader&) = delete;

    std::string bytes;
    FILE* stream;
    kivoReader reader;
    bool opened;
};

// Binary DXF bytes: the sentinel, then group codes and values appended in order.
class BinaryDxf {
public:
    explicit BinaryDxf(bool twoByteCodes) : wide(twoByteCodes)
    {
        bytes.assign("AutoCAD Binary DXF\r\n\x1a", 21);
        bytes.push_back('\0');
    }
    BinaryDxf& code(int groupCode)
    {
        if (wide)
            return le(static_cast<uint64_t>(groupCode), 2);
        if (groupCode >= 0 && groupCode < 255)
            return le(static_cast<uint64_t>(groupCode), 1);
        // escaped: 255, then the code as a signed 16-bit word
        le(255, 1);
        return le(static_cast<uint64_t>(static_cast<uint16_t>(groupCode)), 2);
    }
    BinaryDxf& str(const std::string& text)
    {
        bytes += text;
        bytes.push_back('\0');
        return *this;
    }
    BinaryDxf& int8(int value) { return le(static_cast<uint64_t>(value), 1); }
    BinaryDxf& int16(int value) { return le(static_cast<uint64_t>(value), 2); }
    BinaryDxf& int32(int64_t value) { return le(static_cast<uint64_t>(value), 4); }
    BinaryDxf& int64(int64_t value) { return le(static_cast<uint64_t>(value), 8); }
    BinaryDxf& real(double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return le(bits, 8);
    }
    BinaryDxf& chunk(const std::string& data)
    {
        bytes.push_back(static_cast<char>(data.size()));
        bytes += data;
        return *this;
    }
    BinaryDxf& pair(int groupCode, const std::string& text) { return code(groupCode).str(text); }

    std::string bytes;

private:
    BinaryDxf& le(uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return *this;
    }

    bool wide; // 16-bit group codes (release 13 and later)
};

// The binary file of the pairs in ascii (lines ended by "\n" or "\r\n"):
// each value stored as kivoReader reads its code's (reals and integers from
// their text, chunks from hexadecimal). Text that ends after a group code
// ends the file there.
inline std::string binaryDxfOf(const std::string& ascii, bool twoByteCodes)
{
    BinaryDxf dxf(twoByteCodes);
    size_t at = 0;
    auto line = [&]() {
        size_t feed = ascii.find('\n', at);
        std::string text = ascii.substr(at, feed == std::string::npos ? std::string::npos : feed - at);
        at = feed == std::string::npos ? ascii.size() : feed + 1;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        return text;
    };
    while (at < ascii.size()) {
        int code = std::atoi(line().c_str());
        dxf.code(code);
        if (at >= ascii.size())
            break;
        std::string value = line();
        switch (kivoReader::binaryValueSize(code)) {
        case 0: dxf.str(value); break;
        case 1: dxf.int8(std::atoi(value.c_str())); break;
        case 2: dxf.int16(std::atoi(value.c_str())); break;
        case 4: dxf.int32(std::strtoll(value.c_str(), nullptr, 10)); break;
        case 8:
            if (code >= 160 && code <= 169)
                dxf.int64(std::strtoll(value.c_str(), nullptr, 10));
            else
                dxf.real(std::strtod(value.c_str(), nullptr));
            break;
        default: {
            std::string data;
            for (size_t i = 0; i + 1 < value.size(); i += 2)
                data += static_cast<char>(std::strtol(value.substr(i, 2).c_str(), nullptr, 16));
            dxf.chunk(data);
        }
        }
    }
    return dxf.bytes;
}

} // namespace kivotest

#endif
