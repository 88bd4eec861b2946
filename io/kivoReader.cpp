// kivoReader: group codes and typed values from ASCII or binary DXF. ASCII
// numbers are scanned straight from the 64 KiB buffer while their whole line
// is in it (a line feed after the valid bytes stops every scan there); the
// byte-by-byte path serves lines that cross a refill and pushed-back bytes.
#include "io/kivoReader.h"

#include <sys/types.h>

#include <cassert>
#include <charconv>
#include <cstring>
#include <limits>

#include "io/kivoNumberText.h"
#include "io/kivoRecord.h"

using namespace kivoNumberText;

// Reads tokens byte by byte through the reader, keeping up to TOKEN_SIZE
// characters; longer tokens are consumed to their end and then rejected.
class kivoStreamCursor {
public:
    explicit kivoStreamCursor(kivoReader& source) : reader(source), length(0) {}
    int peek() { return reader.peekByte(); }
    void take(int c)
    {
        if (length < kivoReader::TOKEN_SIZE)
            token_[length] = static_cast<char>(c);
        if (length <= kivoReader::TOKEN_SIZE)
            ++length;
        reader.dropByte();
    }
    void untake(int c)
    {
        reader.putBackByte(c);
        if (length <= kivoReader::TOKEN_SIZE)
            --length;
    }
    void beginToken() { length = 0; }
    int tokenLength() const { return length; }
    const char* token() const { return token_; }

private:
    kivoReader& reader;
    int length; // characters taken, stopping at TOKEN_SIZE + 1
    char token_[kivoReader::TOKEN_SIZE];
};

namespace {

// How binary DXF encodes the value of each group code. It differs from the
// value kinds for several codes added since release 13.
enum kivoBinaryEncoding {
    BINARY_STRING, // zero-terminated text
    BINARY_INT16,
    BINARY_INT32,
    BINARY_INT64,
    BINARY_DOUBLE,
    BINARY_BOOL,   // one byte
    BINARY_CHUNK   // a length byte, then that many bytes
};

constexpr kivoBinaryEncoding encodingByRange(int code)
{
    if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
        (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 1060 && code <= 1070))
        return BINARY_INT16;
    if ((code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) ||
        code == 1071)
        return BINARY_INT32;
    if (code >= 160 && code <= 169)
        return BINARY_INT64;
    if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
        (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
        return BINARY_DOUBLE;
    if (code >= 290 && code <= 299)
        return BINARY_BOOL;
    if ((code >= 310 && code <= 319) || code == 1004)
        return BINARY_CHUNK;
    return BINARY_STRING;
}

// The encodings of codes 0 to 1071, looked up once per value; every range
// above lies inside them.
struct BinaryEncodingTable {
    unsigned char encodings[KIVO_GROUP_CODE_TABLE_SIZE];
    constexpr BinaryEncodingTable() : encodings()
    {
        for (int code = 0; code < KIVO_GROUP_CODE_TABLE_SIZE; ++code)
            encodings[code] = static_cast<unsigned char>(encodingByRange(code));
    }
};
constexpr BinaryEncodingTable binaryEncodings;

inline kivoBinaryEncoding binaryEncoding(int code)
{
    if (static_cast<unsigned>(code) >= static_cast<unsigned>(KIVO_GROUP_CODE_TABLE_SIZE))
        return BINARY_STRING;
    return static_cast<kivoBinaryEncoding>(binaryEncodings.encodings[code]);
}

bool isBigEndianHost()
{
    uint16_t one = 1;
    unsigned char lowByte;
    std::memcpy(&lowByte, &one, 1);
    return lowByte == 0;
}

// An integer read in binary input, held in kind.
bool holdInteger(int64_t wide, kivoValueType kind, char* text, kivoValue& out)
{
    switch (kind) {
    case KIVO_INT8:
        if (wide < INT8_MIN || wide > INT8_MAX)
            return false;
        out.int8Value = static_cast<int8_t>(wide);
        return true;
    case KIVO_INT16:
        if (wide < INT16_MIN || wide > INT16_MAX)
            return false;
        out.int16Value = static_cast<int16_t>(wide);
        return true;
    case KIVO_INT32:
        if (wide < INT32_MIN || wide > INT32_MAX)
            return false;
        out.int32Value = static_cast<int32_t>(wide);
        return true;
    case KIVO_FLOAT:
        out.realValue = static_cast<double>(wide);
        return true;
    case KIVO_DOUBLE:
        out.doubleValue = static_cast<double>(wide);
        return true;
    case KIVO_STRING:
    case KIVO_HEX:
        *std::to_chars(text, text + kivoReader::TEXT_SIZE, wide).ptr = '\0';
        out.stringValue = text;
        return true;
    }
    return false;
}

// A real read in binary input, held in kind; integer kinds never carry one.
bool holdReal(double value, kivoValueType kind, char* text, kivoValue& out)
{
    switch (kind) {
    case KIVO_FLOAT:
        out.realValue = holdableReal(value);
        return true;
    case KIVO_DOUBLE:
        out.doubleValue = holdableReal(value);
        return true;
    case KIVO_STRING:
    case KIVO_HEX:
        // the shortest text that reads back as the same double
        *std::to_chars(text, text + kivoReader::TEXT_SIZE, value).ptr = '\0';
        out.stringValue = text;
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- life cycle

kivoReader::kivoReader()
    : drawing_(nullptr), arena_(nullptr), counter(0), binary(false), twoByteGroupCodes(false),
      stream(nullptr), memory(nullptr), memorySize(0), memoryTaken(0), ownsStream(false), buffer(nullptr),
      position(0), filled(0), bytesRead(0),
      readProgress(nullptr), readProgressData(nullptr), endOfInput(false), leadingLength(0),
      pushedBack(4), pendingGroupCode(0), hasPendingGroupCode(false), swapBytes(false), nesting(0),
      keepsComments(false), heldComments(4), firstComment(0), givenComment(nullptr)
{
    text[0] = '\0';
}

kivoReader::~kivoReader()
{
    if (ownsStream && stream != nullptr)
        std::fclose(stream);
    kivoFree(buffer);
    releaseComments();
}

void kivoReader::releaseComments()
{
    for (int i = firstComment; i < heldComments.count(); ++i)
        kivoFreeString(heldComments[i], nullptr);
    heldComments.clear();
    firstComment = 0;
    kivoFreeString(givenComment, nullptr);
    givenComment = nullptr;
}

bool kivoReader::takeComment(kivoValue& out)
{
    if (!hasComment())
        return false;
    kivoFreeString(givenComment, nullptr);
    givenComment = heldComments[firstComment++];
    if (firstComment == heldComments.count()) {
        heldComments.clear();
        firstComment = 0;
    }
    out.stringValue = givenComment;
    return true;
}

void kivoReader::reset()
{
    if (ownsStream && stream != nullptr)
        std::fclose(stream);
    stream = nullptr;
    memory = nullptr;
    memorySize = 0;
    memoryTaken = 0;
    ownsStream = false;
    counter = 0;
    binary = false;
    twoByteGroupCodes = false;
    hasPendingGroupCode = false;
    pendingGroupCode = 0;
    pushedBack.clear();
    position = 0;
    filled = 0;
    bytesRead = 0;
    endOfInput = false;
    leadingLength = 0;
    nesting = 0;
    releaseComments();
    text[0] = '\0';
    if (buffer == nullptr) {
        // Twice the room the buffer needs, so that the C library gives it a
        // mapping of its own: released at the end of a run, after the whole
        // drawing, a block of the heap would first make the library sweep
        // every small block the drawing freed. Only the pages used count.
        buffer = static_cast<unsigned char*>(kivoMalloc(2 * BUFFER_SIZE));
        // findTextEnd reads whole words, up to seven bytes past the
        // sentinel: those bytes hold something defined
        std::memset(buffer, 0, BUFFER_SIZE + 8);
    }
    buffer[0] = '\n'; // the sentinel after no valid bytes
}

bool kivoReader::openFile(const char* path)
{
    reset();
    stream = std::fopen(path, "rb");
    if (stream == nullptr)
        return false;
    ownsStream = true;
    detectBinary();
    // an empty input is no drawing; the first fill has shown whether it is
    return filled > 0;
}

bool kivoReader::openStream(FILE* source)
{
    reset();
    stream = source;
    detectBinary();
    return true;
}

bool kivoReader::openMemory(const void* data, size_t size)
{
    reset();
    memory = static_cast<const unsigned char*>(data);
    memorySize = data ? size : 0;
    detectBinary();
    return filled > 0;
}

bool kivoReader::openBinaryMemory(const void* data, size_t size, bool twoByteCodes)
{
    reset();
    memory = static_cast<const unsigned char*>(data);
    memorySize = data ? size : 0;
    peekByte();
    leadingLength = filled < LEADING_SIZE ? filled : LEADING_SIZE;
    std::memcpy(leading, buffer, static_cast<size_t>(leadingLength));
    binary = true;
    twoByteGroupCodes = twoByteCodes;
    swapBytes = isBigEndianHost();
    return filled > 0;
}

bool kivoReader::detectBinary()
{
    static const char sentinel[] = "AutoCAD Binary DXF";
    const int length = 18;
    // the first fill: its leading bytes tell what a file that is no DXF is
    peekByte();
    leadingLength = filled < LEADING_SIZE ? filled : LEADING_SIZE;
    std::memcpy(leading, buffer, static_cast<size_t>(leadingLength));
    int matched = 0;
    while (matched < length && peekByte() == static_cast<unsigned char>(sentinel[matched])) {
        dropByte();
        ++matched;
    }
    swapBytes = isBigEndianHost();
    if (matched < length) {
        // ASCII: the bytes examined are read again as text
        while (matched > 0)
            putBackByte(static_cast<unsigned char>(sentinel[--matched]));
        counter = 0;
        // a UTF-8 byte-order mark, which some editors write, is no part of
        // the first group code
        if (leadingLength >= 3 && leading[0] == 0xEF && leading[1] == 0xBB && leading[2] == 0xBF)
            position = 3;
        return false;
    }
    // carriage return, line feed, 0x1A and a zero byte end the sentinel
    for (int i = 0; i < 4 && peekByte() >= 0; ++i)
        dropByte();
    counter = 22;
    binary = true;
    // The first group code is 0 (SECTION) or 999 (a comment). As a 16-bit
    // word a small code has a zero second byte and 999 is E7 03; as one
    // byte, 0 is followed by the first letter of its text and 999 by the
    // escape FF E7 03.
    int first = peekByte();
    if (first >= 0) {
        dropByte();
        int second = peekByte();
        twoByteGroupCodes = second == 0 || (first == 0xE7 && second == 0x03);
        putBackByte(first);
    }
    return true;
}

int kivoReader::binaryValueSize(int groupCode)
{
    switch (binaryEncoding(groupCode)) {
    case BINARY_INT16: return 2;
    case BINARY_INT32: return 4;
    case BINARY_INT64:
    case BINARY_DOUBLE: return 8;
    case BINARY_BOOL: return 1;
    case BINARY_CHUNK: return -1;
    case BINARY_STRING: break;
    }
    return 0;
}

long long kivoReader::nextOffset() const
{
    if (pushedBack.count() > 0)
        return -1;
    return bytesRead - (filled - position);
}

int kivoReader::fileDescriptor() const
{
    return stream ? fileno(stream) : -1;
}

bool kivoReader::continueAt(long long offset, int line)
{
    assert(holdsNothing());
    position = 0;
    filled = 0;
    buffer[0] = '\n';
    bytesRead = offset;
    counter = line;
    endOfInput = !stream || fseeko(stream, static_cast<off_t>(offset), SEEK_SET) != 0;
    return !endOfInput;
}

// ---- bytes

bool kivoReader::refill()
{
    if (endOfInput || (stream == nullptr && memory == nullptr))
        return false;
    size_t count = 0;
    if (memory) {
        // memory input is buffered like a stream, so that every read sees
        // the sentinel after the valid bytes
        count = memorySize - memoryTaken < BUFFER_SIZE ? memorySize - memoryTaken : BUFFER_SIZE;
        std::memcpy(buffer, memory + memoryTaken, count);
        memoryTaken += count;
    } else {
        count = std::fread(buffer, 1, BUFFER_SIZE, stream);
    }
    if (count == 0) {
        endOfInput = true;
        return false;
    }
    position = 0;
    filled = static_cast<int>(count);
    buffer[filled] = '\n';
    bytesRead += static_cast<long long>(count);
    if (readProgress)
        readProgress(bytesRead, readProgressData);
    return true;
}

int kivoReader::peekByteSlow()
{
    if (pushedBack.count() > 0)
        return static_cast<unsigned char>(pushedBack.last());
    if (position < filled || refill())
        return buffer[position];
    return -1;
}

void kivoReader::putBackByte(int byte)
{
    // bytes go back in reverse order of taking, so with nothing pushed back
    // the byte before position is the one returned
    if (pushedBack.count() == 0 && position > 0) {
        --position;
        if (binary && counter > 0)
            --counter;
        return;
    }
    pushedBack.append(static_cast<char>(byte));
}

bool kivoReader::takeBytes(unsigned char* out, int count)
{
    if (pushedBack.count() == 0 && filled - position >= count) {
        std::memcpy(out, buffer + position, static_cast<size_t>(count));
        position += count;
        advanceCounter(count);
        return true;
    }
    for (int i = 0; i < count; ++i) {
        int c = peekByte();
        if (c < 0)
            return false;
        out[i] = static_cast<unsigned char>(c);
        dropByte();
    }
    return true;
}

// ---- ASCII building blocks

bool kivoReader::skipBlanks()
{
    for (;;) {
        int c = peekByte();
        if (c < 0)
            return false;
        if (!isBlank(c))
            return true;
        dropByte();
    }
}

bool kivoReader::endLine()
{
    for (;;) {
        int c = peekByte();
        if (c < 0)
            return false;
        dropByte();
        if (c == '\n')
            break;
        if (c == '\r') {
            // CR, CR LF and CR CR ... LF are each one line end
            while ((c = peekByte()) == '\r')
                dropByte();
            if (c == '\n')
                dropByte();
            break;
        }
    }
    advanceCounter(1);
    return true;
}

inline kivoReader::NumberLine kivoReader::finishNumberLine(const unsigned char* tokenEnd, bool scanned)
{
    const unsigned char* lineEnd = tokenEnd;
    while (!isLineEnd(*lineEnd))
        ++lineEnd;
    if (lineEnd == buffer + filled)
        return NUMBER_LINE_PAST_BUFFER; // the sentinel: the line goes on in the stream
    if (!scanned) {
        position = static_cast<int>(tokenEnd - buffer);
        return NUMBER_LINE_BAD;
    }
    if (const unsigned char* last = plainLineEnd(lineEnd, buffer + filled)) {
        position = static_cast<int>(last + 1 - buffer);
        advanceCounter(1);
    } else {
        // a carriage return alone, before more of them or at the buffer's
        // end: endLine takes CR, CR LF and CR CR ... LF
        position = static_cast<int>(lineEnd - buffer);
        endLine();
    }
    return NUMBER_LINE_READ;
}

bool kivoReader::readIntegerLine(int32_t& out)
{
    if (pushedBack.count() == 0 && position < filled) {
        const unsigned char* feed = nullptr;
        if (parseShortIntegerLine(buffer + position, buffer + filled, feed, out)) {
            position = static_cast<int>(feed + 1 - buffer);
            advanceCounter(1);
            return true;
        }
        kivoPointerCursor cursor(buffer + position);
        while (isBlank(*cursor.p))
            ++cursor.p;
        int32_t value = 0;
        bool scanned = scanInteger(cursor, value);
        NumberLine line = finishNumberLine(cursor.p, scanned);
        if (line == NUMBER_LINE_READ)
            out = value;
        if (line != NUMBER_LINE_PAST_BUFFER)
            return line == NUMBER_LINE_READ;
    }
    return readIntegerBytes(out);
}

bool kivoReader::readIntegerBytes(int32_t& out)
{
    kivoStreamCursor cursor(*this);
    if (!skipBlanks() || !scanInteger(cursor, out))
        return false;
    return endLine();
}

bool kivoReader::readRealLine(double& out)
{
    if (pushedBack.count() == 0 && position < filled) {
        const char* p = reinterpret_cast<const char*>(buffer + position);
        while (isBlank(*p))
            ++p;
        const char* next = p;
        double value = 0;
        bool scanned = true;
        if (!parseShortReal(p, next, value)) {
            kivoPointerCursor cursor(reinterpret_cast<const unsigned char*>(p));
            scanned = scanReal(cursor);
            next = reinterpret_cast<const char*>(cursor.p);
            if (scanned)
                value = convertReal(p, cursor.tokenLength());
        }
        NumberLine line = finishNumberLine(reinterpret_cast<const unsigned char*>(next), scanned);
        if (line == NUMBER_LINE_READ)
            out = value;
        if (line != NUMBER_LINE_PAST_BUFFER)
            return line == NUMBER_LINE_READ;
    }
    return readRealBytes(out);
}

bool kivoReader::readRealBytes(double& out)
{
    kivoStreamCursor cursor(*this);
    if (!skipBlanks() || !scanReal(cursor))
        return false;
    out = convertReal(cursor.token(), cursor.tokenLength());
    return endLine();
}

// ---- text

namespace {

// The first line feed, carriage return or zero byte at or after p, in the
// buffer, whose sentinel line feed stops the search. Eight bytes are looked
// at in one step: a byte b of word w is 0 exactly when (w - ones) & ~w has
// its top bit set, and the lowest such bit marks the first such byte.
inline const unsigned char* findTextEnd(const unsigned char* p)
{
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const uint64_t ones = 0x0101010101010101ull, tops = 0x8080808080808080ull;
    for (;; p += 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        uint64_t lf = w ^ (ones * '\n'), cr = w ^ (ones * '\r');
        uint64_t ends = (((lf - ones) & ~lf) | ((cr - ones) & ~cr) | ((w - ones) & ~w)) & tops;
        if (ends != 0)
            return p + __builtin_ctzll(ends) / 8;
    }
#else
    while (*p != '\n' && *p != '\r' && *p != '\0')
        ++p;
    return p;
#endif
}

} // namespace

bool kivoReader::readText(int& length)
{
    int n = 0;
    bool cut = false;
    for (;;) {
        if (pushedBack.count() == 0 && position < filled) {
            // the run of plain characters inside the buffer
            const unsigned char* start = buffer + position;
            const unsigned char* p = start;
            const unsigned char* end = buffer + filled;
            int room = TEXT_SIZE - n;
            if (binary) {
                // a binary string ends at its zero byte only: it may hold line ends
                while (p < end && room > 0 && *p != '\0') {
                    ++p;
                    --room;
                }
            } else {
                while (p < end && room > 0 && *p != '\n' && *p != '\r' && *p != '\0') {
                    ++p;
                    --room;
                }
            }
            int run = static_cast<int>(p - start);
            std::memcpy(text + n, start, static_cast<size_t>(run));
            n += run;
            position += run;
            if (binary)
                advanceCounter(run);
        }
        int c = peekByte();
        if (c < 0 || (!binary && (c == '\n' || c == '\r')))
            break; // an ASCII line end stays in the input
        dropByte();
        if (c == '\0')
            break;
        if (n == TEXT_SIZE) {
            cut = true; // the character past the limit is dropped
            break;
        }
        text[n++] = static_cast<char>(c);
    }
    text[n] = '\0';
    length = n;
    return cut;
}

void kivoReader::dropTextRest()
{
    for (;;) {
        int c = peekByte();
        if (c < 0 || (!binary && (c == '\n' || c == '\r')))
            return;
        dropByte();
        if (c == '\0')
            return;
    }
}

const char* kivoReader::finishString(bool skipLeadingBlanks)
{
    if (binary && pushedBack.count() == 0 && position < filled) {
        // the whole string in the buffer, ended by its zero byte: copy it at once
        const unsigned char* start = buffer + position;
        const unsigned char* p =
            static_cast<const unsigned char*>(std::memchr(start, '\0', static_cast<size_t>(filled - position)));
        size_t length = p ? static_cast<size_t>(p - start) : 0;
        if (p && length <= static_cast<size_t>(TEXT_SIZE)) {
            std::memcpy(text, start, length);
            text[length] = '\0';
            position = static_cast<int>(p + 1 - buffer);
            advanceCounter(static_cast<int>(length) + 1);
            return text;
        }
    }
    if (!binary && pushedBack.count() == 0 && position < filled) {
        // the whole line in the buffer, ended by LF or CR LF: copy it at once
        const unsigned char* p = buffer + position;
        if (skipLeadingBlanks) {
            while (isBlank(*p))
                ++p;
        }
        const unsigned char* start = p;
        p = findTextEnd(p);
        size_t length = static_cast<size_t>(p - start);
        const unsigned char* last = plainLineEnd(p, buffer + filled);
        if (last != nullptr && length <= static_cast<size_t>(TEXT_SIZE)) {
            std::memcpy(text, start, length);
            text[length] = '\0';
            position = static_cast<int>(last + 1 - buffer);
            advanceCounter(1);
            return text;
        }
    }
    if (!binary && skipLeadingBlanks && !skipBlanks())
        return nullptr;
    int length = 0;
    bool cut = readText(length);
    if (!binary) {
        endLine(); // the rest of the line; the end of input is no error here
    } else if (cut) {
        // a binary string longer than the text storage is dropped to its end,
        // so the next group code is read from the right place
        dropTextRest();
    }
    return text;
}

const char* kivoReader::readString()
{
    return finishString(true);
}

const char* kivoReader::readRawString()
{
    return finishString(false);
}

// ---- group codes

bool kivoReader::readGroupCode(int& code)
{
    if (!hasPendingGroupCode && !binary && pushedBack.count() == 0) {
        // the common line, taken straight from the buffer (999 opens a comment)
        const unsigned char* feed = nullptr;
        int32_t value = 0;
        if (parseShortIntegerLine(buffer + position, buffer + filled, feed, value) && value != 999) {
            position = static_cast<int>(feed + 1 - buffer);
            advanceCounter(1);
            code = value;
            return true;
        }
    } else if (!hasPendingGroupCode && binary && twoByteGroupCodes && pushedBack.count() == 0 &&
               filled - position >= 2) {
        // a 16-bit little-endian code in the buffer, other than the escape
        int value = buffer[position] | buffer[position + 1] << 8;
        if (value != 255) {
            position += 2;
            advanceCounter(2);
            code = value;
            return true;
        }
    }
    return readGroupCodeSlow(code);
}

bool kivoReader::readGroupCodeSlow(int& code)
{
    if (hasPendingGroupCode) {
        hasPendingGroupCode = false;
        code = pendingGroupCode;
        return true;
    }
    if (binary) {
        unsigned char bytes[2];
        if (twoByteGroupCodes) {
            if (!takeBytes(bytes, 2))
                return false;
            code = bytes[0] | bytes[1] << 8;
        } else {
            if (!takeBytes(bytes, 1))
                return false;
            code = bytes[0];
        }
        if (code == 255) {
            // an escaped code: a signed 16-bit word follows
            if (!takeBytes(bytes, 2))
                return false;
            code = static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
        }
        return true;
    }
    for (;;) {
        int32_t value = 0;
        if (!readIntegerLine(value))
            return false;
        if (value != 999) {
            code = value;
            return true;
        }
        // a comment: its line vanishes (the text storage is left alone)
        if (keepsComments) {
            if (!holdComment())
                return false;
            continue;
        }
        if (!skipBlanks())
            return false;
        dropTextRest();
        endLine();
    }
}

bool kivoReader::holdComment()
{
    // read through the text storage, which is given back as it was
    char* saved = kivoCopyString(text, nullptr);
    bool ok = peekByte() >= 0; // the comment keeps its leading blanks
    if (ok)
        heldComments.append(kivoCopyString(finishString(false), nullptr));
    std::memcpy(text, saved, std::strlen(saved) + 1);
    kivoFreeString(saved, nullptr);
    return ok;
}

void kivoReader::putBackGroupCode(int code)
{
    pendingGroupCode = code;
    hasPendingGroupCode = true;
}

// ---- numeric values

const unsigned char* kivoReader::takeBinaryValue(unsigned char* scratch, int count)
{
    if (pushedBack.count() == 0 && filled - position >= count) {
        // in the buffer: read in place
        const unsigned char* bytes = buffer + position;
        position += count;
        advanceCounter(count);
        return bytes;
    }
    return takeBytes(scratch, count) ? scratch : nullptr;
}

bool kivoReader::readBinaryInteger(int size, int64_t& out)
{
    unsigned char scratch[8];
    const unsigned char* bytes = takeBinaryValue(scratch, size);
    if (bytes == nullptr)
        return false;
    uint64_t bits = 0;
    for (int i = size - 1; i >= 0; --i)
        bits = bits << 8 | bytes[i];
    // sign-extend from size bytes
    uint64_t signBit = uint64_t(1) << (size * 8 - 1);
    if (size < 8 && (bits & signBit) != 0)
        bits |= ~((signBit << 1) - 1);
    std::memcpy(&out, &bits, sizeof out);
    return true;
}

bool kivoReader::readBinaryReal(double& out)
{
    unsigned char scratch[8];
    const unsigned char* bytes = takeBinaryValue(scratch, 8);
    if (bytes == nullptr)
        return false;
    if (swapBytes) {
        unsigned char swapped[8];
        for (int i = 0; i < 8; ++i)
            swapped[i] = bytes[7 - i];
        std::memcpy(&out, swapped, sizeof out);
        return true;
    }
    std::memcpy(&out, bytes, sizeof out);
    return true;
}

bool kivoReader::readFloat(double& out)
{
    if (!binary)
        return readRealLine(out);
    double value = 0;
    if (!readBinaryReal(value))
        return false;
    out = holdableReal(value);
    return true;
}

bool kivoReader::readDouble(double& out)
{
    return readFloat(out);
}

template <class T>
bool kivoReader::readNarrowInteger(T& out)
{
    int32_t value = 0;
    if (binary) {
        int64_t wide = 0;
        if (!readBinaryInteger(static_cast<int>(sizeof(T)), wide))
            return false;
        value = static_cast<int32_t>(wide);
    } else if (!readIntegerLine(value)) {
        return false;
    }
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return false;
    out = static_cast<T>(value);
    return true;
}

bool kivoReader::readInt8(int8_t& out)
{
    return readNarrowInteger(out);
}

bool kivoReader::readInt16(int16_t& out)
{
    return readNarrowInteger(out);
}

bool kivoReader::readInt32(int32_t& out)
{
    if (!binary)
        return readIntegerLine(out);
    int64_t wide = 0;
    if (!readBinaryInteger(4, wide))
        return false;
    out = static_cast<int32_t>(wide);
    return true;
}

// ---- values by group code

bool kivoReader::readAsciiValue(kivoValueType kind, bool keepBlanks, kivoValue& out)
{
    switch (kind) {
    case KIVO_STRING:
    case KIVO_HEX:
        if (keepBlanks && kind == KIVO_STRING) {
            // a value cut off by the end of input fails as a blank-skipping read does
            if ((pushedBack.count() != 0 || position >= filled) && peekByte() < 0)
                return false;
            out.stringValue = finishString(false);
        } else {
            out.stringValue = finishString(true);
        }
        return out.stringValue != nullptr;
    case KIVO_FLOAT: return readRealLine(out.realValue);
    case KIVO_DOUBLE: return readRealLine(out.doubleValue);
    case KIVO_INT8: return readInt8(out.int8Value);
    case KIVO_INT16: return readInt16(out.int16Value);
    case KIVO_INT32: return readIntegerLine(out.int32Value);
    }
    return false;
}

bool kivoReader::readValueAs(int groupCode, kivoValueType kind, bool keepBlanks, kivoValue& out)
{
    if (!binary)
        return readAsciiValue(kind, keepBlanks, out);

    // binary: the bytes as the format encodes the code, held in kind
    int64_t wide = 0;
    switch (binaryEncoding(groupCode)) {
    case BINARY_INT16:
        return readBinaryInteger(2, wide) && holdInteger(wide, kind, text, out);
    case BINARY_INT32:
        return readBinaryInteger(4, wide) && holdInteger(wide, kind, text, out);
    case BINARY_INT64:
        return readBinaryInteger(8, wide) && holdInteger(wide, kind, text, out);
    case BINARY_BOOL: {
        unsigned char byte;
        return takeBytes(&byte, 1) && holdInteger(byte, kind, text, out);
    }
    case BINARY_DOUBLE: {
        double value = 0;
        return readBinaryReal(value) && holdReal(value, kind, text, out);
    }
    case BINARY_CHUNK: {
        // upper-case hexadecimal text, as ASCII DXF writes a chunk
        static const char digits[] = "0123456789ABCDEF";
        unsigned char size;
        unsigned char bytes[255];
        if (!takeBytes(&size, 1) || !takeBytes(bytes, size))
            return false;
        for (int i = 0; i < size; ++i) {
            text[2 * i] = digits[bytes[i] >> 4];
            text[2 * i + 1] = digits[bytes[i] & 15];
        }
        text[2 * size] = '\0';
        if (kind != KIVO_STRING && kind != KIVO_HEX)
            return false;
        out.stringValue = text;
        return true;
    }
    case BINARY_STRING:
        break;
    }
    const char* value = readRawString();
    if (kind != KIVO_STRING && kind != KIVO_HEX)
        return false; // no numeric code is written as text in binary input
    out.stringValue = value;
    return true;
}

bool kivoReader::readValue(int groupCode, kivoValue& out)
{
    // a string value keeps its leading blanks; a group 0 names an object
    kivoValueType kind = groupCodeType(groupCode);
    if (!binary)
        return readAsciiValue(kind, groupCode != 0, out);
    if (pushedBack.count() == 0 && !swapBytes) {
        // the common binary values, whole in the buffer: a real held as a
        // real, a 16-bit integer held as one (what readValueAs does, in place)
        kivoBinaryEncoding encoding = binaryEncoding(groupCode);
        if (encoding == BINARY_DOUBLE && (kind == KIVO_FLOAT || kind == KIVO_DOUBLE) && filled - position >= 8) {
            double value;
            std::memcpy(&value, buffer + position, sizeof value);
            position += 8;
            advanceCounter(8);
            if (kind == KIVO_FLOAT)
                out.realValue = holdableReal(value);
            else
                out.doubleValue = holdableReal(value);
            return true;
        }
        if (encoding == BINARY_INT16 && kind == KIVO_INT16 && filled - position >= 2) {
            out.int16Value = static_cast<int16_t>(static_cast<uint16_t>(buffer[position] | buffer[position + 1] << 8));
            position += 2;
            advanceCounter(2);
            return true;
        }
    }
    return readValueAs(groupCode, kind, groupCode != 0, out);
}

kivoRecord* kivoReader::readRecord()
{
    int code = 0;
    if (!readGroupCode(code))
        return nullptr;
    if (hasComment()) {
        // an ASCII comment read before this group code comes first
        putBackGroupCode(code);
        kivoValue comment;
        takeComment(comment);
        return createRecord(999, comment, arena_);
    }
    kivoRecord* record = createRecord(code, arena_);
    if (record == nullptr)
        return nullptr;
    if (!record->read(*this)) {
        destroyRecord(record, arena_);
        return nullptr;
    }
    return record;
}

// ---- model links and nesting

void kivoReader::attachDrawing(kivoDrawing* target, kivoArena* targetArena)
{
    drawing_ = target;
    arena_ = targetArena;
}

bool kivoReader::enterNesting()
{
    if (nesting >= MAX_NESTING)
        return false;
    ++nesting;
    return true;
}

void kivoReader::leaveNesting()
{
    if (nesting > 0)
        --nesting;
}
