// kivoLWPolyline: the vertex arrays are created with the first vertex value
// and grow by doubling as values arrive, up to the declared count; a vertex
// ends when one of its values repeats. Written back with the declared count
// followed by the vertices actually given.
#include "entities/kivoLWPolyline.h"

#include <cstring>

#include "base/kivoDiagnostics.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"

namespace {

// Entries of the first allocation: small, since declared counts are not trusted.
const int32_t FIRST_CAPACITY = 16;

// A new array of count doubles holding the first kept entries of old and 0
// after them; null when the arena is exhausted. old is released.
double* regrow(double* old, int32_t kept, int32_t count, kivoArena* arena)
{
    double* grown = static_cast<double*>(kivoAllocArray(sizeof(double) * static_cast<size_t>(count), arena));
    if (!grown)
        return nullptr;
    if (kept > 0)
        std::memcpy(grown, old, sizeof(double) * static_cast<size_t>(kept));
    std::memset(grown + kept, 0, sizeof(double) * static_cast<size_t>(count - kept));
    kivoFreeArray(old, arena);
    return grown;
}

// Copy of the first count entries, or null (none to copy, or arena exhausted).
double* copyEntries(const double* source, int32_t count, kivoArena* arena)
{
    if (!source || count <= 0)
        return nullptr;
    double* copy = static_cast<double*>(kivoAllocArray(sizeof(double) * static_cast<size_t>(count), arena));
    if (copy)
        std::memcpy(copy, source, sizeof(double) * static_cast<size_t>(count));
    return copy;
}

bool writeReal(kivoWriter& writer, int groupCode, double value)
{
    bool codeWritten = writer.writeGroupCode(groupCode);
    return writer.writeDouble(value) && codeWritten;
}

} // namespace

kivoLWPolyline::kivoLWPolyline()
    : constantWidth(0), elevation(0), flags(0), numVertices(0), fillIndex(0), fillMask(0),
      xCoords(nullptr), yCoords(nullptr), startWidths(nullptr), endWidths(nullptr), bulges(nullptr),
      capacity(0), arena(nullptr), filledCount(0)
{
}

kivoLWPolyline::~kivoLWPolyline()
{
    kivoFreeArray(xCoords, arena);
    kivoFreeArray(yCoords, arena);
    kivoFreeArray(startWidths, arena);
    kivoFreeArray(endWidths, arena);
    kivoFreeArray(bulges, arena);
}

int kivoLWPolyline::filledVertices() const
{
    if (!xCoords || numVertices <= 0)
        return 0;
    if (capacity == 0)
        return numVertices;
    // A later 90 may have declared fewer vertices than were given.
    return filledCount < numVertices ? filledCount : numVertices;
}

bool kivoLWPolyline::reserve(int32_t needed)
{
    long long size = capacity > 0 ? 2LL * capacity : FIRST_CAPACITY;
    if (size < needed)
        size = needed;
    if (size > numVertices)
        size = numVertices;
    const int32_t count = static_cast<int32_t>(size);
    // The width arrays exist only when no constant width was given before
    // the first vertex value.
    const bool widths = capacity > 0 ? startWidths != nullptr : constantWidth == 0;
    double* x = regrow(xCoords, capacity, count, arena);
    double* y = x ? regrow(yCoords, capacity, count, arena) : nullptr;
    double* b = y ? regrow(bulges, capacity, count, arena) : nullptr;
    double* s = b && widths ? regrow(startWidths, capacity, count, arena) : nullptr;
    double* e = s ? regrow(endWidths, capacity, count, arena) : nullptr;
    if (!b || (widths && !e))
        return false; // only an arena fails, and arena memory is not released singly
    xCoords = x;
    yCoords = y;
    bulges = b;
    startWidths = s;
    endWidths = e;
    capacity = count;
    return true;
}

bool kivoLWPolyline::takeVertexValue(int groupCode, double value, kivoArena* valueArena)
{
    // the arrays appear with the first vertex value
    if (!xCoords) {
        if (numVertices <= 0) {
            kivoDiagnostics::print("LWPOLYLINE shouldn't have any vertices, but still found one!\n");
            return true;
        }
        arena = valueArena;
        capacity = 0;
        if (!reserve(1))
            return false;
        fillIndex = 0;
        fillMask = 0;
        filledCount = 0;
    }

    double** array;
    int16_t bit;
    switch (groupCode) {
    case 10: array = &xCoords; bit = 1; break;
    case 20: array = &yCoords; bit = 2; break;
    case 40: array = &startWidths; bit = 4; break;
    case 41: array = &endWidths; bit = 8; break;
    default: array = &bulges; bit = 16; break;
    }
    // a value already given for this vertex starts the next one
    if (fillMask & bit) {
        ++fillIndex;
        fillMask = 0;
    }
    if (fillIndex >= numVertices) {
        kivoDiagnostics::print("too many vertices in LWPOLYLINE!\n");
        return true;
    }
    if (!*array) {
        kivoDiagnostics::print("illegal data found in LWPOLYLINE.\n");
        return true;
    }
    if (fillIndex >= capacity && !reserve(fillIndex + 1))
        return false;
    fillMask = static_cast<int16_t>(fillMask | bit);
    (*array)[fillIndex] = value;
    if (fillIndex >= filledCount)
        filledCount = fillIndex + 1;
    return true;
}

bool kivoLWPolyline::takeRecord(int groupCode, const kivoValue& value, kivoArena* valueArena)
{
    switch (groupCode) {
    case 10: case 20: case 40: case 41: case 42:
        return takeVertexValue(groupCode, value.doubleValue, valueArena);
    default:
        return kivoMapped::takeRecord(groupCode, value, valueArena);
    }
}

bool kivoLWPolyline::findRecord(int groupCode, kivoValue& out, int index) const
{
    const double* array;
    switch (groupCode) {
    case 10: array = xCoords; break;
    case 20: array = yCoords; break;
    case 40: array = startWidths; break;
    case 41: array = endWidths; break;
    case 42: array = bulges; break;
    default: return kivoMapped::findRecord(groupCode, out, index);
    }
    if (!array || index < 0 || index >= filledVertices())
        return false;
    out.doubleValue = array[index];
    return true;
}

bool kivoLWPolyline::write(kivoWriter& writer) const
{
    if (isDeleted())
        return true;
    writeEntityData(writer);
    writeMembers(writer);
    if (writer.hasFailed())
        return false;
    // the stored records come before the vertices
    if (!writeStoredRecords(writer))
        return false;
    const int32_t n = filledVertices();
    for (int32_t i = 0; i < n; ++i) {
        writeReal(writer, 10, xCoords[i]);
        if (!writeReal(writer, 20, yCoords[i]))
            return false;
        if (startWidths && startWidths[i] != 0)
            writeReal(writer, 40, startWidths[i]);
        if (endWidths && endWidths[i] != 0 && !writeReal(writer, 41, endWidths[i]))
            return false;
        if (bulges && bulges[i] != 0 && !writeReal(writer, 42, bulges[i]))
            return false;
    }
    return true;
}

kivoEntity* kivoLWPolyline::clone(kivoDrawing* targetDrawing) const
{
    kivoLWPolyline* copy = static_cast<kivoLWPolyline*>(kivoMapped::clone(targetDrawing));
    if (!copy)
        return nullptr;
    // only the vertices the file gave: a copy holds what its source holds
    kivoArena* targetArena = drawingArena(targetDrawing);
    const int32_t n = filledVertices();
    if (n > 0 && yCoords) {
        copy->arena = targetArena;
        copy->xCoords = copyEntries(xCoords, n, targetArena);
        copy->yCoords = copyEntries(yCoords, n, targetArena);
        copy->bulges = copyEntries(bulges, n, targetArena);
        copy->startWidths = copyEntries(startWidths, n, targetArena);
        copy->endWidths = copyEntries(endWidths, n, targetArena);
        bool complete = copy->xCoords && copy->yCoords && (copy->bulges || !bulges) &&
                        (copy->startWidths || !startWidths) && (copy->endWidths || !endWidths);
        if (!complete) {
            destroyEntity(copy, targetArena);
            return nullptr;
        }
        copy->capacity = n;
        copy->filledCount = n;
    }
    return copy;
}

void kivoLWPolyline::print() const
{
    kivoDiagnostics::print("LWPOLYLINE:\n");
    const int32_t n = yCoords ? filledVertices() : 0;
    for (int32_t i = 0; i < n; ++i)
        kivoDiagnostics::print("coord: %f %f\n", xCoords[i], yCoords[i]);
}

int kivoLWPolyline::collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                                    kivoVec3& extrusion, float& outThickness) const
{
    (void)indices;
    outThickness = kivoToFloat(thickness);
    extrusion = extrusionDir.toFloat();
    const int32_t n = yCoords ? filledVertices() : 0;
    const float z = kivoToFloat(elevation);
    for (int32_t i = 0; i < n; ++i)
        vertices.append(kivoVec3(kivoToFloat(xCoords[i]), kivoToFloat(yCoords[i]), z));
    if (n > 0 && (flags & LWPOLYLINE_CLOSED))
        vertices.append(kivoVec3(kivoToFloat(xCoords[0]), kivoToFloat(yCoords[0]), z));
    return GEOMETRY_LINE_STRIP;
}
