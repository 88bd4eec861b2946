// kivoRecordHolder: the generic read loop that offers every pair to the
// derived class and keeps the rest as records, the lookup of stored values,
// the write of stored records and their copy into another holder.
#include "io/kivoRecordHolder.h"

#include <cstdio>

#include "base/kivoList.h"
#include "base/kivoMemory.h"
#include "io/kivoReader.h"
#include "io/kivoRecord.h"

namespace {

// The records of one read, in reading order: the first LOCAL_RECORDS in
// place (on the reader's stack), the rest in a heap list that starts with
// room for SPILL_CAPACITY, so that the common entity costs no allocation
// beyond its records and their array.
class kivoGatheredRecords {
public:
    kivoGatheredRecords() : localCount(0), spilled(0) {}
    kivoGatheredRecords(const kivoGatheredRecords&) = delete;
    kivoGatheredRecords& operator=(const kivoGatheredRecords&) = delete;

    void append(kivoRecord* record)
    {
        if (localCount < LOCAL_RECORDS) {
            local[localCount++] = record;
            return;
        }
        if (spilled.capacity() == 0)
            spilled.reserveEmpty(SPILL_CAPACITY);
        spilled.append(record);
    }
    int count() const { return localCount + spilled.count(); }
    kivoRecord* operator[](int i) const { return i < LOCAL_RECORDS ? local[i] : spilled[i - LOCAL_RECORDS]; }
    kivoRecord* last() const { return (*this)[count() - 1]; }
    void destroyAll(kivoArena* arena) const
    {
        for (int i = 0; i < count(); ++i)
            destroyRecord((*this)[i], arena);
    }
    // Copies every record, in order, to out (count() slots).
    void copyTo(kivoRecord** out) const
    {
        for (int i = 0; i < localCount; ++i)
            out[i] = local[i];
        for (int i = 0; i < spilled.count(); ++i)
            out[LOCAL_RECORDS + i] = spilled[i];
    }

private:
    static const int LOCAL_RECORDS = 32;
    static const int SPILL_CAPACITY = 256;
    kivoRecord* local[LOCAL_RECORDS];
    int localCount;
    kivoList<kivoRecord*> spilled;
};

} // namespace

kivoRecordHolder::~kivoRecordHolder()
{
    releaseRecords();
}

void kivoRecordHolder::releaseRecords()
{
    if (!recordsInArena) {
        for (int i = 0; i < storedCount; ++i)
            destroyRecord(records[i], nullptr);
        kivoFreeArray(records, nullptr);
    }
    records = nullptr;
    storedCount = 0;
    recordsInArena = false;
}

bool kivoRecordHolder::isKindOf(int id) const
{
    return id == KIVO_RECORD_HOLDER_ID || kivoBase::isKindOf(id);
}

bool kivoRecordHolder::findRecord(int groupCode, kivoValue& out, int index) const
{
    int seen = 0;
    for (int i = 0; i < storedCount; ++i) {
        if (records[i]->groupCode != groupCode)
            continue;
        if (seen == index) {
            records[i]->getValue(out);
            return true;
        }
        ++seen;
    }
    return false;
}

bool kivoRecordHolder::read(kivoReader& reader)
{
    kivoArena* arena = reader.arena();
    kivoGatheredRecords gathered;
    for (;;) {
        int groupCode = 0;
        if (!reader.readGroupCode(groupCode)) {
            gathered.destroyAll(arena);
            return false;
        }
        if (groupCode == 0) {
            // the next object's start belongs to the caller
            reader.putBackGroupCode(0);
            break;
        }
        kivoValue value;
        if (!reader.readValue(groupCode, value)) {
            std::fprintf(stderr, "Unable to read record data for groupcode: %d\n", groupCode);
            gathered.destroyAll(arena);
            return false;
        }
        if (takeRecord(groupCode, value, arena))
            continue;
        kivoRecord* record = createRecord(groupCode, value, arena);
        if (record == nullptr) {
            std::fprintf(stderr, "Could not create record for group code: %d\n", groupCode);
            gathered.destroyAll(arena);
            return false;
        }
        gathered.append(record);
    }

    // keep exactly what was gathered, in reading order
    int count = gathered.count();
    if (count == 0)
        return true;
    kivoRecord** kept = static_cast<kivoRecord**>(
        kivoAllocArray(sizeof(kivoRecord*) * static_cast<size_t>(count), arena));
    if (kept == nullptr) {
        std::fprintf(stderr, "Could not create record for group code: %d\n", gathered.last()->groupCode);
        gathered.destroyAll(arena);
        return false;
    }
    gathered.copyTo(kept);
    releaseRecords();
    records = kept;
    storedCount = count;
    recordsInArena = arena != nullptr;
    return true;
}

bool kivoRecordHolder::write(kivoWriter& writer) const
{
    for (int i = 0; i < storedCount; ++i) {
        if (writesStoredRecord(records[i]->groupCode) && !records[i]->write(writer))
            return false;
    }
    return true;
}

bool kivoRecordHolder::takeRecord(int, const kivoValue&, kivoArena*)
{
    return false;
}

bool kivoRecordHolder::writesStoredRecord(int) const
{
    return true;
}

bool kivoRecordHolder::copyRecords(kivoRecordHolder& target, kivoArena* arena) const
{
    target.releaseRecords();
    if (storedCount == 0)
        return true;
    kivoRecord** copies = static_cast<kivoRecord**>(
        kivoAllocArray(sizeof(kivoRecord*) * static_cast<size_t>(storedCount), arena));
    if (copies == nullptr)
        return false;
    target.records = copies;
    target.recordsInArena = arena != nullptr;
    for (int i = 0; i < storedCount; ++i) {
        kivoRecord* copy = records[i]->copy(arena);
        if (copy == nullptr)
            return false; // the target keeps the copies made so far
        copies[i] = copy;
        target.storedCount = i + 1;
    }
    return true;
}
