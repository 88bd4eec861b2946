// kivoHandles: the handles (group 5, a DIMSTYLE's 105) that name a drawing's
// objects. Every object a program adds gets a new one, above every handle
// the drawing holds, and $HANDSEED moves past it; an entity is found by its
// handle wherever it lies (a section, a block, a polyline, an INSERT).
#ifndef KIVO_HANDLES_H
#define KIVO_HANDLES_H

class kivoDrawing;
class kivoEntity;
class kivoRecordHolder;

// Room for a handle's text: up to 16 hexadecimal digits and the terminator.
const int KIVO_HANDLE_SIZE = 17;

// Writes into text (upper-case hexadecimal, no leading zeros) a handle that
// no object of drawing has and none got before, and keeps the one after it
// in the HEADER's $HANDSEED (added when the HEADER has none). The first call
// on a drawing looks at every handle it holds; the drawing remembers where
// it stands (kivoDrawing::nextHandle) until it is read again. False when
// the handles are used up or $HANDSEED cannot be stored.
bool kivoNewHandle(kivoDrawing& drawing, char text[KIVO_HANDLE_SIZE]);

// The entity, not deleted, whose handle is handle (compared without regard
// to letter case and leading zeros): in ENTITIES, in the BLOCKS section (the
// BLOCK, its entities and ENDBLK), among the VERTEXes and SEQEND of a
// POLYLINE and the ATTRIBs and SEQEND of an INSERT. Null when none has it.
kivoEntity* kivoFindEntity(kivoDrawing& drawing, const char* handle);

// The handle text of an entity or a table entry (its stored 5, or 105 for a
// DIMSTYLE entry), or null when it has none.
const char* kivoHandleOf(const kivoRecordHolder& object);

#endif
