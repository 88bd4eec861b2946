// kivoRecordHolder: the generic read loop, lookups and write of stored records.
#include "io/kivoRecordHolder.h"

kivoRecordHolder::~kivoRecordHolder() {}
bool kivoRecordHolder::isKindOf(int id) const { return id == KIVO_RECORD_HOLDER_ID || kivoBase::isKindOf(id); }
bool kivoRecordHolder::findRecord(int, kivoValue&, int) const { return false; }
bool kivoRecordHolder::read(kivoReader&) { return false; }
bool kivoRecordHolder::write(kivoWriter&) const { return false; }
bool kivoRecordHolder::takeRecord(int, const kivoValue&, kivoArena*) { return false; }
bool kivoRecordHolder::writesStoredRecord(int) const { return true; }
bool kivoRecordHolder::copyRecords(kivoRecordHolder&, kivoArena*) const { return false; }
