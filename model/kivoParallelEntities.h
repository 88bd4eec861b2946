// kivoParallelEntities: the ENTITIES section of a file, ASCII or binary, read
// on several threads. Its bytes are cut at entity starts into chunks that workers parse
// into scratch drawings of their own; the calling thread moves each entity
// into the drawing read and offers it to the drawing's sink in file order.
#ifndef KIVO_PARALLEL_ENTITIES_H
#define KIVO_PARALLEL_ENTITIES_H

#include <cstddef>

#include "base/kivoList.h"

class kivoDrawing;
class kivoEntity;
class kivoEntitySink;
class kivoReader;

class kivoParallelEntities {
public:
    // Reads entities of the section that reader (a file opened with
    // openFile, ASCII or binary, just past 2/"ENTITIES", holding nothing) reads into
    // drawing (without an arena), on threads workers: each entity is bound
    // to drawing's layers and blocks as its read there would have bound it
    // and offered to sink after the entities before it, and those the sink
    // leaves are appended to kept. The drawing, the sink and the order of
    // everything they see are those of reading the section on one thread.
    // True when it read the section up to its 0/"ENDSEC", and reader goes
    // on after it. Else it stopped before the first chunk that a worker did
    // not read exactly as the one-thread read would (a message printed, a
    // failed read, a BLOCK, a chunk not ending where the next begins, no
    // ENDSEC) and reader goes on there, at the group 0 of that chunk's first
    // entity with its line number or byte count (where it was when nothing
    // was offered):
    // the caller's own read goes on from there and prints every message in
    // its place. Prints nothing.
    static bool read(kivoReader& reader, kivoDrawing& drawing, kivoEntitySink& sink, int threads,
                     kivoList<kivoEntity*>& kept);

    // A chunk holds the entities that start in this many bytes of the file
    // (one larger entity whole; binary: and the first entity after them);
    // tests make it small to cut tiny drawings.
    static size_t chunkBytes;
};

#endif
