// kivoUnknownSection: a section the model does not interpret, kept record by
// record (its closing 0/"ENDSEC" included) and written back as it was read.
#include "model/kivoUnknownSection.h"

#include <cassert>

#include "base/kivoDiagnostics.h"
#include "base/kivoList.h"
#include "base/kivoMemory.h"
#include "io/kivoReader.h"
#include "io/kivoRecord.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"

namespace {

// Records are gathered in a temporary list of this capacity, then moved to
// an array of exactly their number.
const int UNKNOWN_READ_CAPACITY = 512;

} // namespace

kivoUnknownSection::kivoUnknownSection(const char* sectionName, kivoArena* sectionArena)
    : kivoSection(sectionArena), name(kivoCopyString(sectionName ? sectionName : "", nullptr)), records(nullptr),
      count(0)
{
}

kivoUnknownSection::~kivoUnknownSection()
{
    kivoFreeString(name, nullptr);
    kivoDestroyEach(records, count, arena);
    kivoFreeArray(records, arena);
}

bool kivoUnknownSection::adopt(kivoRecord* const* gathered, int gatheredCount)
{
    assert(!records && count == 0);
    if (gatheredCount == 0)
        return true;
    size_t size = sizeof(kivoRecord*) * static_cast<size_t>(gatheredCount);
    kivoRecord** array = static_cast<kivoRecord**>(kivoAllocArray(size, arena));
    if (!array)
        return false; // the arena is exhausted; the records die with it
    for (int i = 0; i < gatheredCount; ++i)
        array[i] = gathered[i];
    records = array;
    count = gatheredCount;
    return true;
}

bool kivoUnknownSection::read(kivoReader& reader)
{
    assert(reader.arena() == arena);
    kivoList<kivoRecord*> gathered(UNKNOWN_READ_CAPACITY);
    for (;;) {
        kivoRecord* record = reader.readRecord();
        if (!record) {
            kivoDiagnostics::print("could not create/read record (kivoUnknownSection)line: %d\n",
                                   reader.lineNumber());
            // what was read stays in the section, which then owns it
            adopt(gathered.items(), gathered.count());
            return false;
        }
        gathered.append(record);
        if (record->isEndOfSection())
            return adopt(gathered.items(), gathered.count());
    }
}

bool kivoUnknownSection::write(kivoWriter& writer) const
{
    if (!writer.writeGroupCode(2) || !writer.writeString(name))
        return false;
    for (int i = 0; i < count; ++i)
        if (!records[i]->write(writer))
            return false;
    return true;
}

kivoSection* kivoUnknownSection::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivoArena* targetArena = targetDrawing->arena();
    kivoUnknownSection* copy = new kivoUnknownSection(name, targetArena);
    if (count == 0)
        return copy;
    size_t size = sizeof(kivoRecord*) * static_cast<size_t>(count);
    copy->records = static_cast<kivoRecord**>(kivoAllocArray(size, targetArena));
    // a record that cannot be copied fails the whole copy: the destructor
    // releases the records copied so far
    bool copied = copy->records != nullptr;
    while (copied && copy->count < count) {
        kivoRecord* record = records[copy->count]->copy(targetArena);
        copied = record != nullptr;
        if (copied)
            copy->records[copy->count++] = record;
    }
    if (!copied) {
        delete copy;
        return nullptr;
    }
    return copy;
}
