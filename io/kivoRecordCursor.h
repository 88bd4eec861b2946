// kivoRecordCursor: walks the stored records of a record holder one by one,
// in file order. The entity kinds whose groups repeat or nest (HATCH
// boundary paths, MESH and LEADER vertices, MTEXT's text chunks) keep them
// as stored records and read them back through it; nothing else does.
#ifndef KIVO_RECORD_CURSOR_H
#define KIVO_RECORD_CURSOR_H

#include "base/kivoVec3.h"
#include "io/kivoRecordHolder.h"
#include "io/kivoValue.h"

class kivoRecordCursor {
public:
    // Starts at the first stored record of holder, which must outlive the cursor.
    explicit kivoRecordCursor(const kivoRecordHolder& holder) : holder(holder), next(0) {}

    bool done() const { return next >= holder.storedCount; }
    // The group code of the next record; not when done().
    int code() const;
    // Whether the next record has groupCode (false when done()).
    bool at(int groupCode) const { return !done() && code() == groupCode; }
    // Whether the record after the next one has groupCode.
    bool followedBy(int groupCode) const;
    // Moves past the next record; not when done().
    void skip() { ++next; }
    // The index among the holder's stored records of the next record.
    int position() const { return next; }

    // The next value as stored, moving past it; not when done().
    kivoValue value();
    // The next value as a number, whatever its kind, moving past it; not
    // when done(). The group codes from 420 on (true colours and the like)
    // are held as texts: a text is read as the number it spells, 0 when it
    // spells none.
    double number();
    // The number of groupCode when it is next (moving past it), else fallback.
    double take(int groupCode, double fallback) { return at(groupCode) ? number() : fallback; }
    // take as an integer; fallback also for a number outside the int range.
    int takeInt(int groupCode, int fallback);
    // The point whose x is the next record: groups x, x + 10 and an optional
    // x + 20 in a row, moving past them. False, nothing taken, when the y
    // does not follow the x.
    bool takePoint(kivoVec3& point);

    // The point of the first stored groups code, code + 10 and code + 20 of
    // holder, each found on its own (findRecord), z 0 when absent; false,
    // point unchanged, without its x or y.
    static bool firstPoint(const kivoRecordHolder& holder, int code, kivoVec3& point);

private:
    const kivoRecordHolder& holder;
    int next; // index of the next record
};

#endif
