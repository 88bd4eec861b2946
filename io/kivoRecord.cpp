// Records: one group code with its value as an object, one class per value
// kind, and their creation by group code in the arena or on the heap. The
// string kinds own a copy of their text; the numeric kinds hold the number.
#include "io/kivoRecord.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/kivoDiagnostics.h"
#include "base/kivoMemory.h"
#include "io/kivoReader.h"
#include "io/kivoWriter.h"

namespace {

// A new record of class T in the arena (null when exhausted) or the heap.
template <class T>
T* makeRecord(int groupCode, kivoArena* arena)
{
    // The constructor gets the group code alone, so a new record starts with a zero value or null
    // text and the caller still has to set it.
    return new (arena) T(groupCode);
}

// A numeric record's copy: a new record of its class with its value.
template <class T>
kivoRecord* copyNumber(const T& source, kivoArena* arena)
{
    T* record = makeRecord<T>(source.groupCode, arena);
    // An exhausted arena is passed on to the caller as null instead of being written through.
    if (record != nullptr)
        record->value = source.value;
    return record;
}

// A numeric record's read: the value in kind, the kind of the record's class.
template <class T>
bool readNumber(T& record, kivoReader& reader, kivoValueType kind)
{
    // Reading goes through a local value, so a failed read leaves the record's old number in
    // place.
    kivoValue v;
    if (!reader.readValueAs(record.groupCode, kind, false, v))
        return false;
    // The qualified call bypasses virtual dispatch, since T is already the exact class. The null
    // arena does no harm: the numeric setValue methods ignore it. kind must be the one whose
    // member T's setValue reads.
    record.T::setValue(v, nullptr);
    return true;
}

} // namespace

// ---- kivoRecord

bool kivoRecord::isKindOf(int id) const
{
    // The match is exact, so a kivoHexRecord answers false for KIVO_STRING although it derives
    // from kivoStringRecord.
    return id == classId() || id == KIVO_BASE_ID;
}

// Derived classes call this first and join their value with &&, so a group code that could not be
// written is not followed by a value.
bool kivoRecord::write(kivoWriter& writer) const
{
    return writer.writeGroupCode(groupCode);
}

void kivoRecord::print() const
{
    kivoDiagnostics::print("rec: %d\n", groupCode);
}

// ---- kivoStringRecord and kivoHexRecord

kivoStringRecord::~kivoStringRecord()
{
    // A text in an arena or in the owner's block is left alone here; it goes with the memory that
    // holds it.
    if (ownsText)
        kivoFreeString(text, nullptr);
}

// Frees the old text before storing copy, so copy must never be the record's current text.
void kivoStringRecord::replaceText(char* copy, bool owned)
{
    if (ownsText)
        kivoFreeString(text, nullptr);
    text = copy;
    ownsText = owned;
}

void kivoStringRecord::setValue(const kivoValue& value, kivoArena* arena)
{
    // The copy is made before replaceText runs, so a value that points at this record's own text,
    // as getValue hands it out, is still readable while it is copied. A null arena means a heap
    // copy, which the record then owns.
    replaceText(kivoCopyString(value.stringValue, arena), arena == nullptr);
}

// Gives the pointer, not a copy: it may dangle after the next setValue or once the record is gone.
void kivoStringRecord::getValue(kivoValue& out) const
{
    out.stringValue = text;
}

kivoRecord* kivoStringRecord::copyTextInto(kivoStringRecord* record, kivoArena* arena) const
{
    if (record == nullptr)
        return nullptr;
    record->replaceText(kivoCopyString(text, arena), arena == nullptr);
    // A null source text copies to a null text and counts as success; null is a failure only when
    // there was a text to copy.
    if (text != nullptr && record->text == nullptr)
        return nullptr; // arena exhausted; the record stays with the arena
    return record;
}

kivoRecord* kivoStringRecord::copy(kivoArena* arena) const
{
    return copyTextInto(makeRecord<kivoStringRecord>(groupCode, arena), arena);
}

// Needs its own override: the inherited copy would create a plain string record and the KIVO_HEX
// class would be lost.
kivoRecord* kivoHexRecord::copy(kivoArena* arena) const
{
    return copyTextInto(makeRecord<kivoHexRecord>(groupCode, arena), arena);
}

// The comparison is exact and case-sensitive. Blanks before the name in a file do not matter,
// because read() has them skipped for group 0.
bool kivoStringRecord::isEndOfSection() const
{
    return groupCode == 0 && text != nullptr && std::strcmp(text, "ENDSEC") == 0;
}

bool kivoStringRecord::isEndOfFile() const
{
    return groupCode == 0 && text != nullptr && std::strcmp(text, "EOF") == 0;
}

bool kivoStringRecord::read(kivoReader& reader)
{
    // leading blanks are kept as readValue keeps them (all but group 0's)
    kivoValue value;
    // classId() selects the kind, which lets kivoHexRecord inherit this method unchanged.
    if (!reader.readValueAs(groupCode, classId() == KIVO_HEX ? KIVO_HEX : KIVO_STRING, groupCode != 0, value))
        return false;
    // The value points into the reader's text storage, which the next string read overwrites, so
    // the text is copied at once.
    setValue(value, reader.arena());
    return text != nullptr;
}

bool kivoStringRecord::write(kivoWriter& writer) const
{
    return kivoRecord::write(writer) && writer.writeString(text);
}

// ---- numeric records

void kivoFloatRecord::setValue(const kivoValue& v, kivoArena*) { value = v.realValue; }
// Each getValue fills just the member of its own kind, here realValue and not doubleValue, so
// callers pick the member by classId(), as kivoRecordCursor::number does.
void kivoFloatRecord::getValue(kivoValue& out) const { out.realValue = value; }
kivoRecord* kivoFloatRecord::copy(kivoArena* arena) const { return copyNumber(*this, arena); }
bool kivoFloatRecord::read(kivoReader& reader) { return readNumber(*this, reader, KIVO_FLOAT); }
bool kivoFloatRecord::write(kivoWriter& writer) const
{
    return kivoRecord::write(writer) && writer.writeFloat(value);
}

void kivoDoubleRecord::setValue(const kivoValue& v, kivoArena*) { value = v.doubleValue; }
void kivoDoubleRecord::getValue(kivoValue& out) const { out.doubleValue = value; }
kivoRecord* kivoDoubleRecord::copy(kivoArena* arena) const { return copyNumber(*this, arena); }
bool kivoDoubleRecord::read(kivoReader& reader) { return readNumber(*this, reader, KIVO_DOUBLE); }
bool kivoDoubleRecord::write(kivoWriter& writer) const
{
    return kivoRecord::write(writer) && writer.writeDouble(value);
}

void kivoInt8Record::setValue(const kivoValue& v, kivoArena*) { value = v.int8Value; }
void kivoInt8Record::getValue(kivoValue& out) const { out.int8Value = value; }
kivoRecord* kivoInt8Record::copy(kivoArena* arena) const { return copyNumber(*this, arena); }
// A number outside the 8-bit range, such as 300, makes the read fail and is not cut down to fit.
bool kivoInt8Record::read(kivoReader& reader) { return readNumber(*this, reader, KIVO_INT8); }
bool kivoInt8Record::write(kivoWriter& writer) const
{
    return kivoRecord::write(writer) && writer.writeInt8(value);
}

void kivoInt16Record::setValue(const kivoValue& v, kivoArena*) { value = v.int16Value; }
void kivoInt16Record::getValue(kivoValue& out) const { out.int16Value = value; }
kivoRecord* kivoInt16Record::copy(kivoArena* arena) const { return copyNumber(*this, arena); }
bool kivoInt16Record::read(kivoReader& reader) { return readNumber(*this, reader, KIVO_INT16); }
bool kivoInt16Record::write(kivoWriter& writer) const
{
    return kivoRecord::write(writer) && writer.writeInt16(value);
}

void kivoInt32Record::setValue(const kivoValue& v, kivoArena*) { value = v.int32Value; }
void kivoInt32Record::getValue(kivoValue& out) const { out.int32Value = value; }
kivoRecord* kivoInt32Record::copy(kivoArena* arena) const { return copyNumber(*this, arena); }
bool kivoInt32Record::read(kivoReader& reader) { return readNumber(*this, reader, KIVO_INT32); }
bool kivoInt32Record::write(kivoWriter& writer) const
{
    return kivoRecord::write(writer) && writer.writeInt32(value);
}

// ---- creation by group code

kivoRecord* createRecord(int groupCode, kivoArena* arena)
{
    switch (groupCodeType(groupCode)) {
    case KIVO_STRING: return makeRecord<kivoStringRecord>(groupCode, arena);
    case KIVO_HEX: return makeRecord<kivoHexRecord>(groupCode, arena);
    case KIVO_FLOAT: return makeRecord<kivoFloatRecord>(groupCode, arena);
    case KIVO_DOUBLE: return makeRecord<kivoDoubleRecord>(groupCode, arena);
    case KIVO_INT8: return makeRecord<kivoInt8Record>(groupCode, arena);
    case KIVO_INT16: return makeRecord<kivoInt16Record>(groupCode, arena);
    case KIVO_INT32: return makeRecord<kivoInt32Record>(groupCode, arena);
    }
    // Reached only for a kind without a case above; callers see the same null as for an exhausted
    // arena.
    return nullptr;
}

kivoRecord* createRecord(int groupCode, const kivoValue& value, kivoArena* arena)
{
    kivoValueType kind = groupCodeType(groupCode);
    kivoRecord* record = createRecord(groupCode, arena);
    if (record == nullptr)
        return nullptr;
    record->setValue(value, arena);
    // a text the arena could not hold fails the creation as the record would
    if ((kind == KIVO_STRING || kind == KIVO_HEX) && value.stringValue != nullptr &&
        static_cast<kivoStringRecord*>(record)->text == nullptr) {
        // Reached when a non-null text has no copy in the record. A value whose text is null
        // passes the test and yields a record with null text.
        destroyRecord(record, arena);
        return nullptr;
    }
    return record;
}

void destroyRecord(kivoRecord* record, kivoArena* arena)
{
    kivoDestroy(record, arena);
}

// ---- records placed in their owner's block

namespace {

// Rounds up to a multiple of 8, so that a record placed right behind another starts aligned: 17
// gives 24 & ~7 = 24, and 24 gives 31 & ~7 = 24.
size_t roundToEight(size_t size)
{
    return (size + 7) & ~static_cast<size_t>(7);
}

template <class T>
T* placeNumber(void* storage, int groupCode, const kivoValue& value)
{
    // The leading :: selects the global placement new, which only constructs at storage and
    // allocates nothing.
    T* record = ::new (storage) T(groupCode);
    record->setValue(value, nullptr);
    return record;
}

} // namespace

// Must name the same class for each kind as placeRecord does, or a record would be built in too
// little room.
size_t placedRecordSize(int groupCode)
{
    // Both text kinds share one size below; a field added to kivoHexRecord stops the build here.
    static_assert(sizeof(kivoHexRecord) == sizeof(kivoStringRecord), "a hex record is a string record");
    switch (groupCodeType(groupCode)) {
    case KIVO_STRING:
    case KIVO_HEX: return roundToEight(sizeof(kivoStringRecord));
    case KIVO_FLOAT: return roundToEight(sizeof(kivoFloatRecord));
    case KIVO_DOUBLE: return roundToEight(sizeof(kivoDoubleRecord));
    case KIVO_INT8: return roundToEight(sizeof(kivoInt8Record));
    case KIVO_INT16: return roundToEight(sizeof(kivoInt16Record));
    case KIVO_INT32: return roundToEight(sizeof(kivoInt32Record));
    }
    return 0;
}

// String kinds take text and ignore value; numeric kinds do the reverse. A later setValue with a
// null arena gives a placed record a heap text, so the owner must run the destructor before
// releasing the block.
kivoRecord* placeRecord(void* storage, int groupCode, const kivoValue& value, char* text)
{
    switch (groupCodeType(groupCode)) {
    case KIVO_STRING:
    case KIVO_HEX: {
        kivoStringRecord* record = groupCodeType(groupCode) == KIVO_STRING
                                       ? ::new (storage) kivoStringRecord(groupCode)
                                       : ::new (storage) kivoHexRecord(groupCode);
        record->text = text; // in the owner's block: ownsText stays false
        return record;
    }
    case KIVO_FLOAT: return placeNumber<kivoFloatRecord>(storage, groupCode, value);
    case KIVO_DOUBLE: return placeNumber<kivoDoubleRecord>(storage, groupCode, value);
    case KIVO_INT8: return placeNumber<kivoInt8Record>(storage, groupCode, value);
    case KIVO_INT16: return placeNumber<kivoInt16Record>(storage, groupCode, value);
    case KIVO_INT32: return placeNumber<kivoInt32Record>(storage, groupCode, value);
    }
    return nullptr;
}
