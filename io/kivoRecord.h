// kivoRecord: one group code with its value, held as an object. The model
// keeps as records every group a class does not interpret, and whole sections
// it does not understand. Seven concrete classes, one per value kind.
#ifndef KIVO_RECORD_H
#define KIVO_RECORD_H

#include <cstddef>
#include <cstdint>

#include "base/kivoBase.h"
#include "io/kivoValue.h"

class kivoArena;
class kivoReader;
class kivoWriter;

class kivoRecord : public kivoBase {
public:
    explicit kivoRecord(int code) : groupCode(code) {}
    ~kivoRecord() override {}
    // True only for the record's own class identifier and KIVO_BASE_ID.
    bool isKindOf(int id) const override;
    // Takes the value (string kinds copy the text into the arena or heap).
    virtual void setValue(const kivoValue& value, kivoArena* arena) = 0;
    // Hands the value out; string kinds give the record's own text.
    virtual void getValue(kivoValue& out) const = 0;
    // A new record of the same class, code and value; null when out of arena.
    virtual kivoRecord* copy(kivoArena* arena) const = 0;
    // A group 0 string record whose text is exactly "ENDSEC" / "EOF".
    virtual bool isEndOfSection() const { return false; }
    virtual bool isEndOfFile() const { return false; }
    // Reads the value with the reader operation of the kind (binary input:
    // the bytes as the binary format encodes groupCode, held in the record's
    // kind); string kinds copy the text into the reader's arena (or the
    // heap). False on failure.
    virtual bool read(kivoReader& reader) = 0;
    // Writes the group code, then the value (derived classes).
    virtual bool write(kivoWriter& writer) const;
    // "rec: %d\n" with the group code, to standard error.
    virtual void print() const;

    int groupCode;
};

class kivoStringRecord : public kivoRecord {
private:
    // Declared first, so that it takes the room after groupCode and a
    // record is three words, not four (there are millions of them).
    bool ownsText; // text is a heap block of its own, freed with the record;
                   // false for a text in an arena or in the owner's block

public:
    explicit kivoStringRecord(int code) : kivoRecord(code), ownsText(false), text(nullptr) {}
    // Frees the text when the record owns it.
    ~kivoStringRecord() override;
    int classId() const override { return KIVO_STRING; }
    void setValue(const kivoValue& value, kivoArena* arena) override;
    void getValue(kivoValue& out) const override;
    kivoRecord* copy(kivoArena* arena) const override;
    bool isEndOfSection() const override;
    bool isEndOfFile() const override;
    bool read(kivoReader& reader) override;
    bool write(kivoWriter& writer) const override;

    char* text; // owned; null until set

protected:
    // Gives record (fresh, of this class) a copy of the text; record, or null
    // when the arena cannot hold the text.
    kivoRecord* copyTextInto(kivoStringRecord* record, kivoArena* arena) const;

private:
    // Releases an owned text and takes copy (a heap block of its own when owned).
    void replaceText(char* copy, bool owned);
    // A placed record's text lies in its owner's block.
    friend kivoRecord* placeRecord(void* storage, int groupCode, const kivoValue& value, char* text);
};

// Hexadecimal text (handles, binary chunks), kept undecoded.
class kivoHexRecord : public kivoStringRecord {
public:
    explicit kivoHexRecord(int code) : kivoStringRecord(code) {}
    int classId() const override { return KIVO_HEX; }
    kivoRecord* copy(kivoArena* arena) const override;
};

class kivoFloatRecord : public kivoRecord {
public:
    explicit kivoFloatRecord(int code) : kivoRecord(code), value(0) {}
    int classId() const override { return KIVO_FLOAT; }
    void setValue(const kivoValue& v, kivoArena* arena) override;
    void getValue(kivoValue& out) const override;
    kivoRecord* copy(kivoArena* arena) const override;
    bool read(kivoReader& reader) override;
    bool write(kivoWriter& writer) const override;

    double value; // the float kind is read and held as the double kind is
};

class kivoDoubleRecord : public kivoRecord {
public:
    explicit kivoDoubleRecord(int code) : kivoRecord(code), value(0) {}
    int classId() const override { return KIVO_DOUBLE; }
    void setValue(const kivoValue& v, kivoArena* arena) override;
    void getValue(kivoValue& out) const override;
    kivoRecord* copy(kivoArena* arena) const override;
    bool read(kivoReader& reader) override;
    bool write(kivoWriter& writer) const override;

    double value;
};

class kivoInt8Record : public kivoRecord {
public:
    explicit kivoInt8Record(int code) : kivoRecord(code), value(0) {}
    int classId() const override { return KIVO_INT8; }
    void setValue(const kivoValue& v, kivoArena* arena) override;
    void getValue(kivoValue& out) const override;
    kivoRecord* copy(kivoArena* arena) const override;
    bool read(kivoReader& reader) override;
    bool write(kivoWriter& writer) const override;

    int8_t value;
};

class kivoInt16Record : public kivoRecord {
public:
    explicit kivoInt16Record(int code) : kivoRecord(code), value(0) {}
    int classId() const override { return KIVO_INT16; }
    void setValue(const kivoValue& v, kivoArena* arena) override;
    void getValue(kivoValue& out) const override;
    kivoRecord* copy(kivoArena* arena) const override;
    bool read(kivoReader& reader) override;
    bool write(kivoWriter& writer) const override;

    int16_t value;
};

class kivoInt32Record : public kivoRecord {
public:
    explicit kivoInt32Record(int code) : kivoRecord(code), value(0) {}
    int classId() const override { return KIVO_INT32; }
    void setValue(const kivoValue& v, kivoArena* arena) override;
    void getValue(kivoValue& out) const override;
    kivoRecord* copy(kivoArena* arena) const override;
    bool read(kivoReader& reader) override;
    bool write(kivoWriter& writer) const override;

    int32_t value;
};

// A new record of the group code's kind with a zero value (null text),
// from the arena when given, else the heap; null when the arena is exhausted.
kivoRecord* createRecord(int groupCode, kivoArena* arena);
// The same, then setValue(value, arena).
kivoRecord* createRecord(int groupCode, const kivoValue& value, kivoArena* arena);
// Destroys a record unless it lives in an arena (arena given).
void destroyRecord(kivoRecord* record, kivoArena* arena);

// Records placed side by side in one block of their owner's (a record
// holder keeps the records of one read so, with one allocation).
// placedRecordSize is the room a record of groupCode takes there, a multiple
// of 8; placeRecord constructs it at storage (8-aligned, that large) with
// value, and for the string kinds with text, a copy of the value's text
// that the owner keeps in the same block (null for a null text). A placed
// record is never deleted: its owner calls its destructor and releases the
// block.
size_t placedRecordSize(int groupCode);
kivoRecord* placeRecord(void* storage, int groupCode, const kivoValue& value, char* text);

#endif
