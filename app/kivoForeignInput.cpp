// kivoForeignInput: the signatures are the leading bytes each format begins
// with; a DWG file begins with its version text, "AC" and four characters
// (AC1032 for the 2018 format, AC1.50 for the oldest).
#include "app/kivoForeignInput.h"

#include <cctype>
#include <cstring>

#include "base/kivoDiagnostics.h"
#include "io/kivoReader.h"

namespace {

struct Archive {
    const char* name;
    const char* signature;
    size_t length;
};

const Archive archives[] = {
    {"gzip", "\x1f\x8b", 2},
    {"zip", "PK\x03\x04", 4},
    {"zip", "PK\x05\x06", 4}, // an empty one
    {"bzip2", "BZh", 3},
    {"xz", "\xfd" "7zXZ\x00", 6},
    {"zstd", "\x28\xb5\x2f\xfd", 4},
    {"7-Zip", "7z\xbc\xaf\x27\x1c", 6},
    {"RAR", "Rar!\x1a\x07", 6},
};

bool isDwgVersion(const unsigned char* bytes, int count)
{
    if (count < 6 || bytes[0] != 'A' || bytes[1] != 'C')
        return false;
    for (int i = 2; i < 6; ++i)
        if (!std::isdigit(bytes[i]) && bytes[i] != '.')
            return false;
    return true;
}

} // namespace

void explainForeignInput(const kivoReader& reader)
{
    const unsigned char* bytes = reader.leadingBytes();
    int count = reader.leadingByteCount();
    if (isDwgVersion(bytes, count)) {
        char version[7];
        std::memcpy(version, bytes, 6);
        version[6] = '\0';
        kivoDiagnostics::print("This is a DWG drawing (%s): kivo2vrml reads DXF; save it as DXF first\n", version);
        return;
    }
    for (const Archive& archive : archives) {
        if (static_cast<size_t>(count) >= archive.length && std::memcmp(bytes, archive.signature, archive.length) == 0) {
            kivoDiagnostics::print("This is a %s archive: kivo2vrml reads DXF; unpack it first\n", archive.name);
            return;
        }
    }
}
