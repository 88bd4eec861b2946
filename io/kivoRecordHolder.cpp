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
class Scratch {
public:
    Scratch() : items_(local), count_(0), capacity_(N) {}
    ~Scratch()
    {
        if (items_ != local)
            kivoFree(items_);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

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

// The refused pairs of one read (or the records of one copy), in order, with
// copies of their texts side by side (the reader's text storage is reused by
// the next value). place() makes all of them records in one block.
class GatheredPairs {
public:
    void append(int groupCode, const kivoValue& value)
    {
        Pair pair;
        pair.groupCode = groupCode;
        pair.value = value;
        pair.textOffset = -1;
        kivoValueType kind = groupCodeType(groupCode);
        if ((kind == KIVO_STRING || kind == KIVO_HEX) && value.stringValue != nullptr) {
            pair.textOffset = texts.count();
            texts.append(value.stringValue, static_cast<int>(std::strlen(value.stringValue)) + 1);
        }
        pairs.append(pair);
    }
    int count() const { return pairs.count(); }
    int lastGroupCode() { return pairs[pairs.count() - 1].groupCode; }
    // One block from the arena or the heap: the array of exactly count()
    // slots, the records, their texts packed after them. Null when the
    // arena is exhausted.
    kivoRecord** place(kivoArena* arena)
    {
        int count = pairs.count();
        size_t size = sizeof(kivoRecord*) * static_cast<size_t>(count);
        for (int i = 0; i < count; ++i)
            size += placedRecordSize(pairs[i].groupCode);
        char* block = static_cast<char*>(kivoAllocArray(size + static_cast<size_t>(texts.count()), arena));
        if (block == nullptr)
            return nullptr;
        char* placedTexts = block + size;
        std::memcpy(placedTexts, texts.items(), static_cast<size_t>(texts.count()));
        kivoRecord** kept = reinterpret_cast<kivoRecord**>(block);
        char* next = block + sizeof(kivoRecord*) * static_cast<size_t>(count);
        for (int i = 0; i < count; ++i) {
            const Pair& pair = pairs[i];
            char* text = pair.textOffset < 0 ? nullptr : placedTexts + pair.textOffset;
            kept[i] = placeRecord(next, pair.groupCode, pair.value, text);
            next += placedRecordSize(pair.groupCode);
        }
        return kept;
    }

private:
    struct Pair {
        int groupCode;
        kivoValue value;
        int textOffset; // into texts, or -1 (no text)
    };
    Scratch<Pair, 32> pairs;
    Scratch<char, 512> texts;
};

} // namespace

kivoRecordHolder::~kivoRecordHolder()
{
    releaseRecords();
}

void kivoRecordHolder::releaseRecords()
{
    // one block (the array, the records, their texts), from the heap or
    // left to the arena
    if (!recordsInArena) {
        for (int i = 0; i < storedCount; ++i)
            records[i]->~kivoRecord();
        kivoFree(records);
    }
    records = nullptr;
    storedCount = 0;
    recordsInArena = false;
}

void kivoRecordHolder::keepRecords(kivoRecord** kept, int count, kivoArena* arena)
{
    releaseRecords();
    records = kept;
    storedCount = count;
    recordsInArena = arena != nullptr;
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
    // the records are made at the end, all in one block
    GatheredPairs pairs;
    for (;;) {
        int groupCode = 0;
        if (!reader.readGroupCode(groupCode))
            return false;
        // ASCII comments read before this group code, kept where they stood
        while (reader.hasComment()) {
            kivoValue comment;
            reader.takeComment(comment);
            if (!takeRecord(999, comment, arena))
                pairs.append(999, comment);
        }
        if (groupCode == 0) {
            // the next object's start belongs to the caller
            reader.putBackGroupCode(0);
            break;
        }
        kivoValue value;
        if (!reader.readValue(groupCode, value)) {
            kivoDiagnostics::print("Unable to read record data for groupcode: %d\n", groupCode);
            return false;
        }
        if (!takeRecord(groupCode, value, arena))
            pairs.append(groupCode, value);
    }
    if (pairs.count() == 0)
        return true;
    kivoRecord** kept = pairs.place(arena);
    if (kept == nullptr) {
        kivoDiagnostics::print("Could not create record for group code: %d\n", pairs.lastGroupCode());
        return false;
    }
    keepRecords(kept, pairs.count(), arena);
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
    GatheredPairs pairs;
    for (int i = 0; i < storedCount; ++i) {
        kivoValue value;
        records[i]->getValue(value);
        pairs.append(records[i]->groupCode, value);
    }
    kivoRecord** copies = pairs.place(arena);
    if (copies == nullptr)
        return false;
    target.keepRecords(copies, storedCount, arena);
    return true;
}

int kivoRecordHolder::setRecord(int groupCode, const kivoValue& value, kivoArena* arena)
{
    for (int i = 0; i < storedCount; ++i) {
        if (records[i]->groupCode == groupCode) {
            records[i]->setValue(value, arena);
            return i;
        }
    }
    int place = 0;
    while (place < storedCount && records[place]->groupCode != 1001)
        ++place;
    // the records are one block: a new block holds them with the new one
    GatheredPairs pairs;
    for (int i = 0; i <= storedCount; ++i) {
        if (i == place)
            pairs.append(groupCode, value);
        if (i < storedCount) {
            kivoValue kept;
            records[i]->getValue(kept);
            pairs.append(records[i]->groupCode, kept);
        }
    }
    kivoRecord** kept = pairs.place(arena);
    if (kept == nullptr)
        return -1;
    keepRecords(kept, pairs.count(), arena);
    return place;
}
