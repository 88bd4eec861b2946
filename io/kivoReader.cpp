// kivoReader: group codes and typed values from ASCII or binary DXF.
#include "io/kivoReader.h"

kivoReader::kivoReader()
    : drawing_(nullptr), arena_(nullptr), counter(0), binary(false), twoByteGroupCodes(false),
      stream(nullptr), ownsStream(false), buffer(nullptr), position(0), filled(0), pushedBack(4),
      pendingGroupCode(0), hasPendingGroupCode(false), swapBytes(false), nesting(0)
{
    text[0] = '\0';
}
kivoReader::~kivoReader()
{
    (void)twoByteGroupCodes; (void)stream; (void)ownsStream; (void)buffer;
    (void)position; (void)filled; (void)swapBytes; (void)nesting;
}
bool kivoReader::openFile(const char*) { return false; }
bool kivoReader::openStream(FILE*) { return false; }
bool kivoReader::readGroupCode(int&) { return false; }
void kivoReader::putBackGroupCode(int code) { pendingGroupCode = code; hasPendingGroupCode = true; }
const char* kivoReader::readString() { return nullptr; }
const char* kivoReader::readRawString() { return nullptr; }
bool kivoReader::readFloat(float&) { return false; }
bool kivoReader::readDouble(float&) { return false; }
bool kivoReader::readInt8(int8_t&) { return false; }
bool kivoReader::readInt16(int16_t&) { return false; }
bool kivoReader::readInt32(int32_t&) { return false; }
bool kivoReader::readValue(int, kivoValue&) { return false; }
kivoRecord* kivoReader::readRecord() { return nullptr; }
void kivoReader::attachDrawing(kivoDrawing* target, kivoArena* targetArena) { drawing_ = target; arena_ = targetArena; }
bool kivoReader::enterNesting() { return false; }
void kivoReader::leaveNesting() {}
void kivoReader::reset() {}
bool kivoReader::detectBinary() { return false; }
