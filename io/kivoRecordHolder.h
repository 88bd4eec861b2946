// kivoRecordHolder: the base of every object read as a run of group-code/value
// pairs up to the next group 0 (entities and table entries). Each pair is
// offered to the derived class's takeRecord; what it refuses is kept as a
// record, in file order, so the object can be written back complete.
#ifndef KIVO_RECORD_HOLDER_H
#define KIVO_RECORD_HOLDER_H

#include "base/kivoBase.h"
#include "io/kivoValue.h"

class kivoArena;
class kivoReader;
class kivoRecord;
class kivoWriter;


class kivoRecordHolder : public kivoBase {
public:
    kivoRecordHolder() : records(nullptr), storedCount(0), recordsInArena(false) {}
    // Destroys every stored record and releases their block (heap holders
    // only: holders in an arena are never destroyed, and the arena releases
    // their records).
    ~kivoRecordHolder() override;
    // True for KIVO_RECORD_HOLDER_ID, otherwise as kivoBase.
    bool isKindOf(int id) const override;
    // The index-th (from 0) stored record with groupCode: true and its value
    // in out; false and out unchanged when there are fewer.
    virtual bool findRecord(int groupCode, kivoValue& out, int index) const;
    // The read loop: every pair up to the next group 0 (which is put back);
    // the refused pairs become records at the end, in one block from the
    // reader's arena or the heap. Prints "Unable to read record data for groupcode: %d\n" or
    // "Could not create record for group code: %d\n" and returns false on failure.
    virtual bool read(kivoReader& reader);
    // Writes the stored records that writesStoredRecord accepts; false at the
    // first failing record.
    virtual bool write(kivoWriter& writer) const;
    // The pairs write() emits: the count of a write to a counting writer
    // (kivoWriter without a stream), so that no class counts by hand.
    virtual int recordCount() const;
    // Offered every pair during read; true when the class took the value.
    virtual bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena);
    // Whether write() emits stored records of this group code.
    virtual bool writesStoredRecord(int groupCode) const;

    // Gives target a copy of every stored record, in order, in one block
    // (array, records, texts) from the arena or the heap. False only when
    // the arena cannot hold the block.
    bool copyRecords(kivoRecordHolder& target, kivoArena* arena) const;

    // Gives the first stored record of groupCode value, or, without one,
    // stores a new record of it before the extended data (the first 1001)
    // or last: where a program sets a group that the object was read
    // without. The index of that record; -1 when the arena cannot hold it.
    int setRecord(int groupCode, const kivoValue& value, kivoArena* arena);

    kivoRecord** records; // the records kept, in reading order; null when none
    int storedCount;      // entries in records

private:
    // Destroys the stored records and their block (heap ones) and forgets them.
    void releaseRecords();
    // Releases the stored records and keeps the count records of kept, one
    // block from arena (or the heap when null) made by placeRecord.
    void keepRecords(kivoRecord** kept, int count, kivoArena* arena);

    // The array, its records and their texts are one block: from the heap,
    // or from an arena, which releases it (recordsInArena).
    bool recordsInArena;
};

#endif
