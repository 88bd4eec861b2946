// Helpers of the entity, BLOCK and INSERT tests: values for takeRecord, DXF
// text built from lines, reading entities from such text into a drawing,
// what a write emits, and a traversal callback that records every visit.
#ifndef KIVO_ENTITY_TEST_SUPPORT_H
#define KIVO_ENTITY_TEST_SUPPORT_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "entities/kivoEntity.h"
#include "io/kivoReader.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"
#include "model/kivoInsert.h"

namespace entitytest {

inline kivoValue real(double v)
{
    kivoValue value;
    value.doubleValue = v;
    return value;
}

inline kivoValue int16(int16_t v)
{
    kivoValue value;
    value.int16Value = v;
    return value;
}

inline kivoValue text(const char* v)
{
    kivoValue value;
    value.stringValue = v;
    return value;
}

// ASCII DXF: every item on a line of its own.
inline std::string dxf(std::initializer_list<const char*> lines)
{
    std::string out;
    for (const char* line : lines) {
        out += line;
        out += '\n';
    }
    return out;
}

// What an entity's write() emits, as text.
inline std::string written(const kivoEntity& entity, bool* result = nullptr)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    bool ok;
    {
        kivoWriter writer(stream);
        ok = entity.write(writer);
    }
    std::fclose(stream);
    std::string out(buffer, size);
    std::free(buffer);
    if (result)
        *result = ok;
    return out;
}

// Pairs in a written text: every pair is two lines.
inline int pairCount(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines / 2;
}

// A reader over DXF text, reading into a drawing.
class TextReader {
public:
    TextReader(const std::string& dxfText, kivoDrawing& drawing) : bytes(dxfText)
    {
        stream = fmemopen(&bytes[0], bytes.size(), "rb");
        reader.openStream(stream);
        reader.attachDrawing(&drawing, drawing.arena());
    }
    ~TextReader() { std::fclose(stream); }
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    kivoReader reader;

private:
    std::string bytes;
    FILE* stream;
};

// Reads the entities of dxfText (a run of 0/name entities ended by 0/EOF)
// into list with readEntities; the result is readEntities'.
inline bool readAll(const std::string& dxfText, kivoDrawing& drawing, kivoList<kivoEntity*>& list)
{
    TextReader input(dxfText + "0\nEOF\n", drawing);
    return readEntities(input.reader, list, "EOF");
}

// Owns the entities read by readAll and destroys them (unless in an arena).
struct EntityList {
    explicit EntityList(kivoDrawing& owner) : drawing(owner) {}
    ~EntityList()
    {
        for (int i = 0; i < list.count(); ++i)
            destroyEntity(list[i], drawing.arena());
    }
    bool read(const std::string& dxfText) { return readAll(dxfText, drawing, list); }
    kivoEntity* operator[](int i) { return list[i]; }
    int count() const { return list.count(); }

    kivoDrawing& drawing;
    kivoList<kivoEntity*> list;
};

// One visit of a traversal: what was visited, from where, under which matrix.
struct Visit {
    kivoEntity* entity;
    kivoInsert* currentInsert;
    kivoMatrix4 matrix;
};

struct Recorder {
    std::vector<Visit> visits;
    // Entities (by pointer) for which the callback answers false.
    std::vector<const kivoEntity*> refuse;

    static bool callback(const kivoTraversalState& state, kivoEntity* entity, void* userData)
    {
        Recorder* self = static_cast<Recorder*>(userData);
        self->visits.push_back(Visit{entity, state.currentInsert, state.matrix});
        for (const kivoEntity* refused : self->refuse)
            if (refused == entity)
                return false;
        return true;
    }

    // Where the visit's matrix takes p.
    kivoVec3 place(size_t visit, const kivoVec3& p) const
    {
        kivoVec3 out;
        visits[visit].matrix.transformPoint(p, out);
        return out;
    }
};

} // namespace entitytest

#endif
