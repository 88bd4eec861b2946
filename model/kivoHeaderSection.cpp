// kivoHeaderSection: the HEADER section kept as a flat list of records, read
// up to 0/"ENDSEC", and the lookup of a variable's value records.
#include "model/kivoHeaderSection.h"

#include <cassert>
#include <cstring>

#include "base/kivoMemory.h"
#include "io/kivoReader.h"
#include "io/kivoRecord.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"

namespace {

// Header reads preallocate this many record slots, then trim.
const int HEADER_READ_CAPACITY = 512;

} // namespace

kivoHeaderSection::kivoHeaderSection(kivoArena* sectionArena) : kivoSection(sectionArena), records(4) {}

kivoHeaderSection::~kivoHeaderSection()
{
    // The list holds bare pointers, so the records must be destroyed here, before the member list
    // frees its own array.
    kivoDestroyEach(records.items(), records.count(), arena);
}

bool kivoHeaderSection::read(kivoReader& reader)
{
    assert(reader.arena() == arena);
    assert(records.count() == 0);
    records.reserveEmpty(HEADER_READ_CAPACITY);
    bool result = false;
    for (;;) {
        // A null record, from the end of the input or a bad group, ends the loop with result still
        // false. The records read before it stay in the list and go with the section.
        kivoRecord* record = reader.readRecord();
        if (!record)
            break;
        // The closing record is used up and destroyed, not stored, because write adds its own
        // ENDSEC; keeping it would end the section twice.
        if (record->isEndOfSection()) {
            destroyRecord(record, arena);
            result = true;
            break;
        }
        records.append(record);
    }
    records.trim();
    return result;
}

bool kivoHeaderSection::write(kivoWriter& writer) const
{
    if (!writer.writeGroupCode(2) || !writer.writeString("HEADER"))
        return false;
    for (int i = 0; i < records.count(); ++i)
        if (!records[i]->write(writer))
            return false;
    writer.writeGroupCode(0);
    return writer.writeString("ENDSEC");
}

kivoSection* kivoHeaderSection::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivoArena* targetArena = targetDrawing->arena();
    kivoHeaderSection* copy = new kivoHeaderSection(targetArena);
    copy->records.reserveEmpty(records.count());
    for (int i = 0; i < records.count(); ++i) {
        kivoRecord* record = records[i]->copy(targetArena);
        if (!record) {
            // The destructor also destroys the records copied so far, so a failed copy leaves
            // nothing behind.
            delete copy;
            return nullptr;
        }
        copy->records.append(record);
    }
    return copy;
}

// The search is linear and compares exactly, with the leading $ and letter case; when a name
// occurs twice, the first one wins.
int kivoHeaderSection::findVariable(const char* name) const
{
    for (int i = 0; i < records.count(); ++i) {
        const kivoRecord* record = records[i];
        if (record->groupCode != 9 || (record->classId() != KIVO_STRING && record->classId() != KIVO_HEX))
            continue;
        kivoValue value;
        record->getValue(value);
        if (value.stringValue && std::strcmp(value.stringValue, name) == 0)
            return i;
    }
    return -1;
}

int kivoHeaderSection::getVariable(const char* name, int* groupCodes, kivoValue* values, int maxCount) const
{
    int index = findVariable(name);
    // An absent variable gives -1, while one that is present but has no value records gives 0.
    if (index < 0)
        return -1;
    int copied = 0;
    // the value records run up to the next variable's group 9
    for (int i = index + 1; i < records.count() && copied < maxCount; ++i) {
        const kivoRecord* record = records[i];
        if (record->groupCode == 9)
            break;
        // For a variable with groups 10, 20 and 30 and a maxCount of 2, groups 10 and 20 are
        // copied and the result is 2; the caller can't tell that 30 was left out.
        groupCodes[copied] = record->groupCode;
        record->getValue(values[copied]);
        ++copied;
    }
    return copied;
}
