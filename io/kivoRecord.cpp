// Records: one group code with its value as an object, one class per value
// kind, and their creation by group code in the arena or on the heap.
#include "io/kivoRecord.h"

bool kivoRecord::isKindOf(int id) const { return id == classId() || id == KIVO_BASE_ID; }
bool kivoRecord::write(kivoWriter&) const { return false; }
void kivoRecord::print() const {}

kivoStringRecord::~kivoStringRecord() {}
void kivoStringRecord::setValue(const kivoValue&, kivoArena*) {}
void kivoStringRecord::getValue(kivoValue& out) const { out.stringValue = text; }
kivoRecord* kivoStringRecord::copy(kivoArena*) const { return nullptr; }
bool kivoStringRecord::isEndOfSection() const { return false; }
bool kivoStringRecord::isEndOfFile() const { return false; }
bool kivoStringRecord::read(kivoReader&) { return false; }
bool kivoStringRecord::write(kivoWriter&) const { return false; }

kivoRecord* kivoHexRecord::copy(kivoArena*) const { return nullptr; }

#define KIVO_STUB_RECORD(Class)                                              \
    void Class::setValue(const kivoValue&, kivoArena*) {}                    \
    void Class::getValue(kivoValue&) const {}                                \
    kivoRecord* Class::copy(kivoArena*) const { return nullptr; }            \
    bool Class::read(kivoReader&) { return false; }                          \
    bool Class::write(kivoWriter&) const { return false; }
KIVO_STUB_RECORD(kivoFloatRecord)
KIVO_STUB_RECORD(kivoDoubleRecord)
KIVO_STUB_RECORD(kivoInt8Record)
KIVO_STUB_RECORD(kivoInt16Record)
KIVO_STUB_RECORD(kivoInt32Record)

kivoRecord* createRecord(int, kivoArena*) { return nullptr; }
kivoRecord* createRecord(int, const kivoValue&, kivoArena*) { return nullptr; }
void destroyRecord(kivoRecord*, kivoArena*) {}
