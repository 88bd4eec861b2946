// kivoRecordHolder: the generic read loop that offers every pair to the
// derived class and keeps the rest as records, the lookup of stored values,
// the write of stored records and their copy into another holder.
#include "io/kivoRecordHolder.h"

#include <cstring>

#include "base/kivoDiagnostics.h"
#include "base/kivoList.h"
#include "base/kivoMemory.h"
#include "io/kivoReader.h"
#include "io/kivoRecord.h"
#include "io/kivoWriter.h"

namespace {

// A growable array of plain values that keeps its first N in place (on the
// reader's stack), so that short runs cost no allocation.
template <class T, int N>
class kivoScratch {
public:
    kivoScratch() : items_(local), count_(0), capacity_(N) {}
    ~kivoScratch()
    {
        if (items_ != local)
            kivoFree(items_);
    }
    kivoScratch(const kivoScratch&) = delete;
    kivoScratch& operator=(const kivoScratch&) = delete;

    void append(const T* run, int n)
    {
        if (n > capacity_ - count_)
            grow(static_cast<long long>(count_) + n);
        std::memcpy(items_ + count_, run, sizeof(T) * static_cast<size_t>(n));
        count_ += n;
    }
    void append(const T& item) { append(&item, 1); }
    int count() const { return count_; }
    T& operator[](int i) { return items_[i]; }
    const T* items() const { return items_; }

private:
    void grow(long long needed)
    {
        long long capacity = capacity_;
        while (capacity < needed)
            capacity *= 2;
        if (capacity >= (1LL << 30))
            kivoListTooLarge();
        T* storage = static_cast<T*>(kivoMalloc(sizeof(T) * static_cast<size_t>(capacity)));
        std::memcpy(storage, items_, sizeof(T) * static_cast<size_t>(count_));
        if (items_ != local)
            kivoFree(items_);
        items_ = storage;
        capacity_ = static_cast<int>(capacity);
    }

    T local[N];
    T* items_;
    int count_;
    int capacity_;
};

// The refused pairs of one heap read, in reading order, with copies of
// their texts side by side (the reader's text storage is reused by the next
// value): the records are made at the end, all in one block, the texts
// packed after them.
class kivoGatheredPairs {
public:
    void append(int groupCode, const kivoValue& value)
    {
        Pair pair;
        pair.groupCode = groupCode;
        pair.value = value;
        pair.textOffset = -1;
        kivoValueType kind = groupCodeType(groupCode);
        if ((kind == KIVO_STRING || kind == KIVO_HEX) && value.stringValue != nullptr) {
            pair.textOffset = textStorage.count();
            textStorage.append(value.stringValue, static_cast<int>(std::strlen(value.stringValue)) + 1);
        }
        pairs.append(pair);
    }
    int count() const { return pairs.count(); }
    int groupCode(int i) { return pairs[i].groupCode; }
    const kivoValue& value(int i) { return pairs[i].value; }
    // The copy of pair i's text within copiedTexts (a copy of texts()), or
    // null for a pair without text.
    char* text(int i, char* copiedTexts) { return pairs[i].textOffset < 0 ? nullptr : copiedTexts + pairs[i].textOffset; }
    // Every text with its terminator, in reading order.
    const char* texts() const { return textStorage.items(); }
    size_t textsSize() const { return static_cast<size_t>(textStorage.count()); }

private:
    struct Pair {
        int groupCode;
        kivoValue value;
        int textOffset; // into textStorage, or -1 (no text)
    };
    kivoScratch<Pair, 32> pairs;
    kivoScratch<char, 512> textStorage;
};

// The records of one arena read, in reading order: the first LOCAL_RECORDS in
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
    if (recordsPlaced) {
        // one block: the array, then the records
        for (int i = 0; i < storedCount; ++i)
            records[i]->~kivoRecord();
        kivoFree(records);
    } else if (!recordsInArena) {
        for (int i = 0; i < storedCount; ++i)
            destroyRecord(records[i], nullptr);
        kivoFreeArray(records, nullptr);
    }
    records = nullptr;
    storedCount = 0;
    recordsInArena = false;
    recordsPlaced = false;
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
    // Heap records are made at the end, all in one block; arena records as
    // they come, so that an exhausted arena stops the read at its pair.
    kivoGatheredPairs pairs;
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
            kivoDiagnostics::print("Unable to read record data for groupcode: %d\n", groupCode);
            gathered.destroyAll(arena);
            return false;
        }
        if (takeRecord(groupCode, value, arena))
            continue;
        if (arena == nullptr) {
            pairs.append(groupCode, value);
            continue;
        }
        kivoRecord* record = createRecord(groupCode, value, arena);
        if (record == nullptr) {
            kivoDiagnostics::print("Could not create record for group code: %d\n", groupCode);
            gathered.destroyAll(arena);
            return false;
        }
        gathered.append(record);
    }

    if (arena == nullptr) {
        // one block: the array of exactly count slots, the records, their texts
        int count = pairs.count();
        if (count == 0)
            return true;
        size_t size = sizeof(kivoRecord*) * static_cast<size_t>(count);
        for (int i = 0; i < count; ++i)
            size += placedRecordSize(pairs.groupCode(i));
        char* block = static_cast<char*>(kivoMalloc(size + pairs.textsSize()));
        char* texts = block + size;
        std::memcpy(texts, pairs.texts(), pairs.textsSize());
        kivoRecord** kept = reinterpret_cast<kivoRecord**>(block);
        char* next = block + sizeof(kivoRecord*) * static_cast<size_t>(count);
        for (int i = 0; i < count; ++i) {
            kept[i] = placeRecord(next, pairs.groupCode(i), pairs.value(i), pairs.text(i, texts));
            next += placedRecordSize(pairs.groupCode(i));
        }
        releaseRecords();
        records = kept;
        storedCount = count;
        recordsPlaced = true;
        return true;
    }

    // keep exactly what was gathered, in reading order
    int count = gathered.count();
    if (count == 0)
        return true;
    kivoRecord** kept = static_cast<kivoRecord**>(
        kivoAllocArray(sizeof(kivoRecord*) * static_cast<size_t>(count), arena));
    if (kept == nullptr) {
        kivoDiagnostics::print("Could not create record for group code: %d\n", gathered.last()->groupCode);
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

int kivoRecordHolder::recordCount() const
{
    kivoWriter counter(nullptr);
    write(counter);
    return counter.pairCount();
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
