// kivoVertex and kivoPolyline: the polyline reads its VERTEX entities up to
// the SEQEND itself, sorts them into frame vertices, face records and
// coordinate vertices, writes them back after its own groups, and outlines
// itself as a line strip, a polygon mesh or a polyface mesh.
#include "entities/kivoPolyline.h"

#include <cstdlib>
#include <cstring>

#include "base/kivoDiagnostics.h"
#include "io/kivoReader.h"
#include "model/kivoEntityFactory.h"

namespace {

// Destroys the vertices of a read that failed (none of them is attached).
void destroyVertices(kivoList<kivoVertex*>& vertices, kivoArena* arena)
{
    destroyEntities(vertices.items(), vertices.count(), arena);
    vertices.clear();
}

// Destroys one of the polyline's lists and frees its array.
void destroyVertexArray(kivoVertex**& array, int32_t& count, kivoArena* arena)
{
    destroyEntities(array, count, arena);
    kivoFreeArray(array, arena);
    array = nullptr;
    count = 0;
}

kivoVertex** newVertexArray(int32_t count, kivoArena* arena)
{
    return static_cast<kivoVertex**>(kivoAllocArray(sizeof(kivoVertex*) * static_cast<size_t>(count), arena));
}

// The vertices that are not DELETED.
int32_t liveCount(kivoVertex* const* vertices, int32_t count)
{
    int32_t live = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!vertices[i]->isDeleted())
            ++live;
    }
    return live;
}

// Appends the quadrilaterals of an m x n grid of vertex indices starting at
// offset; closedM and closedN join the last row and column to the first.
void appendGrid(kivoList<int>& indices, int offset, int m, int n, bool closedM, bool closedN)
{
    int rows = closedM ? m : m - 1;
    int columns = closedN ? n : n - 1;
    for (int i = 0; i < rows; ++i) {
        int nextRow = i + 1 == m ? 0 : i + 1;
        for (int j = 0; j < columns; ++j) {
            int nextColumn = j + 1 == n ? 0 : j + 1;
            indices.append(offset + i * n + j);
            indices.append(offset + i * n + nextColumn);
            indices.append(offset + nextRow * n + nextColumn);
            indices.append(offset + nextRow * n + j);
            indices.append(-1);
        }
    }
}

// Reconciles the mesh sizes with the n vertices held, trying in turn: both
// grids; the control grid one row short; the control grid alone; the smooth
// grid alone. False when none fits or a count is negative. Tested in 64 bits
// (16-bit products and their sums can pass 32 bits), so that a mesh that
// fits indexes only vertices that exist.
bool fitMesh(int32_t n, int& m, int& columns, int& sm, int& sn)
{
    if (m < 0 || columns < 0 || sm < 0 || sn < 0)
        return false;
    const long long held = n, grid = 1LL * m * columns, smooth = 1LL * sm * sn;
    if (held == grid + smooth)
        return true;
    if (m >= 1 && held == grid - columns + smooth) {
        m -= 1;
        return true;
    }
    if (held == grid) {
        sm = sn = 0;
        return true;
    }
    if (held == smooth) {
        m = columns = 0;
        return true;
    }
    return false;
}

// The polyline's group map written for a polyface mesh: 71 and 72 are the
// vertices and faces it holds, 73 to 75 are left out.
class PolyfaceGroupWriter : public kivoGroupWriter {
public:
    PolyfaceGroupWriter(kivoWriter& writer, int32_t vertices, int32_t faces)
        : kivoGroupWriter(writer), vertexCount(static_cast<int16_t>(vertices)), faceCount(static_cast<int16_t>(faces))
    {
    }
    bool optionalInt16(int groupCode, int16_t member)
    {
        if (groupCode == 71)
            return int16(71, vertexCount);
        if (groupCode == 72)
            return int16(72, faceCount);
        return (groupCode < 73 || groupCode > 75) && kivoGroupWriter::optionalInt16(groupCode, member);
    }

private:
    int16_t vertexCount, faceCount;
};

} // namespace

// ---- VERTEX

kivoVertex::kivoVertex() : flags(0), indices{0, 0, 0, 0} {}

int kivoVertex::numIndices() const
{
    // A face record: bit 128 without bit 64 (polyface mesh vertices carry
    // both) and a first index that is not 0.
    if ((flags & 128) == 0 || (flags & 64) != 0 || indices[0] == 0)
        return 0;
    int count = 1;
    while (count < 4 && indices[count] != 0)
        ++count;
    return count;
}

// ---- POLYLINE

kivoPolyline::kivoPolyline()
    : flags(0), countM(0), countN(0), smoothCountM(0), smoothCountN(0), surfaceType(0),
      numCoordVertices(0), numFaceRecords(0), numFrameVertices(0), coordVertices(nullptr),
      faceRecords(nullptr), frameVertices(nullptr), seqend(nullptr), vertexArena(nullptr)
{
}

kivoPolyline::~kivoPolyline()
{
    if (seqend)
        destroyEntity(seqend, vertexArena);
    destroyVertexArray(coordVertices, numCoordVertices, vertexArena);
    destroyVertexArray(faceRecords, numFaceRecords, vertexArena);
    destroyVertexArray(frameVertices, numFrameVertices, vertexArena);
}

bool kivoPolyline::findRecord(int groupCode, kivoValue& out, int index) const
{
    if (groupCode == 66) {
        out.int16Value = numCoordVertices > 0 || numFaceRecords > 0 || numFrameVertices > 0 ? 1 : 0;
        return true;
    }
    return kivoMapped::findRecord(groupCode, out, index);
}

bool kivoPolyline::takeRecord(int groupCode, const kivoValue& value, kivoArena* arena)
{
    if (groupCode == 66) {
        // Its value does not matter: the group alone says VERTEX entities follow.
        entityFlags |= ENTITIES_FOLLOW;
        return true;
    }
    return kivoMapped::takeRecord(groupCode, value, arena);
}

bool kivoPolyline::read(kivoReader& reader)
{
    // own groups; without a 66 the VERTEX entities that follow belong to the section
    bool ownRead = kivoEntity::read(reader);
    if (!ownRead || (entityFlags & ENTITIES_FOLLOW) == 0)
        return ownRead;

    // read the vertex sequence up to SEQEND
    kivoArena* arena = reader.arena();
    vertexArena = arena;
    kivoList<kivoVertex*> pending(1024);
    int32_t frames = 0, faces = 0, coordinates = 0;
    int code = 0;
    bool ended = false;
    while (reader.readGroupCode(code) && code == 0) {
        const char* name = reader.readString();
        if (!name) {
            // the input ended between the group code and its name
            kivoDiagnostics::print("Unable to read record data for groupcode: %d\n", code);
            destroyVertices(pending, arena);
            return false;
        }
        if (std::strcmp(name, "SEQEND") == 0) {
            seqend = createEntity(name, arena);
            if (!seqend || !seqend->read(reader)) {
                destroyVertices(pending, arena);
                return false;
            }
            ended = true;
            break;
        }
        if (std::strcmp(name, "VERTEX") != 0) {
            destroyVertices(pending, arena);
            return false;
        }
        kivoEntity* entity = createEntity(name, arena);
        if (!entity) {
            kivoDiagnostics::print("error creating vertex\n");
            destroyVertices(pending, arena);
            return false;
        }
        kivoVertex* vertex = static_cast<kivoVertex*>(entity);
        if (!vertex->read(reader)) {
            kivoDiagnostics::print("error reading vertex.\n");
            destroyEntity(vertex, arena);
            destroyVertices(pending, arena);
            return false;
        }
        // A frame vertex is also counted as face or coordinate vertex, so
        // those arrays may get spare room.
        if (vertex->isFrameVertex())
            ++frames;
        if (vertex->numIndices() != 0)
            ++faces;
        else
            ++coordinates;
        pending.append(vertex);
    }
    if (!ended) {
        kivoDiagnostics::print("Error reading groupcode: %d\n", code);
        destroyVertices(pending, arena);
        return false;
    }
    if (pending.count() == 0)
        return true;

    // sort the vertices into the three lists, in reading order
    kivoVertex** faceArray = faces ? newVertexArray(faces, arena) : nullptr;
    kivoVertex** coordArray = coordinates ? newVertexArray(coordinates, arena) : nullptr;
    kivoVertex** frameArray = frames ? newVertexArray(frames, arena) : nullptr;
    if ((faces && !faceArray) || (coordinates && !coordArray) || (frames && !frameArray)) {
        kivoFreeArray(faceArray, arena);
        kivoFreeArray(coordArray, arena);
        kivoFreeArray(frameArray, arena);
        destroyVertices(pending, arena);
        return false;
    }
    faceRecords = faceArray;
    coordVertices = coordArray;
    frameVertices = frameArray;
    numFaceRecords = numCoordVertices = numFrameVertices = 0;
    for (int i = 0; i < pending.count(); ++i) {
        kivoVertex* vertex = pending[i];
        if (vertex->isFrameVertex())
            frameVertices[numFrameVertices++] = vertex;
        else if (vertex->numIndices() != 0)
            faceRecords[numFaceRecords++] = vertex;
        else
            coordVertices[numCoordVertices++] = vertex;
    }
    return true;
}

bool kivoPolyline::write(kivoWriter& writer) const
{
    if (isDeleted())
        return true;
    writeEntityData(writer);
    // The 66 and the SEQEND go together: a polyline read without 66 (whose
    // VERTEX and SEQEND entities, if any, follow it in the section) writes
    // neither, so that no cycle adds a SEQEND.
    bool sequence = (entityFlags & ENTITIES_FOLLOW) || seqend || numCoordVertices > 0 || numFaceRecords > 0 ||
                    numFrameVertices > 0;
    if (sequence) {
        writer.writeGroupCode(66);
        writer.writeInt16(1);
    }
    if (flags & POLYLINE_POLYFACE) {
        // the counts of what is held, not what the file declared
        PolyfaceGroupWriter groups(writer, liveCount(coordVertices, numCoordVertices),
                                   liveCount(faceRecords, numFaceRecords));
        mapGroups(*this, groups);
    } else {
        writeMembers(writer);
    }
    if (!writeStoredRecords(writer))
        return false;
    if (!sequence)
        return true;
    for (int32_t i = 0; i < numFrameVertices; ++i)
        frameVertices[i]->write(writer);
    for (int32_t i = 0; i < numCoordVertices; ++i)
        coordVertices[i]->write(writer);
    for (int32_t i = 0; i < numFaceRecords; ++i)
        faceRecords[i]->write(writer);
    if (seqend)
        return seqend->write(writer);
    // A polyline built by program code has no SEQEND entity of its own.
    writer.writeGroupCode(0);
    writer.writeString("SEQEND");
    writer.writeGroupCode(8);
    return writer.writeString(layerName());
}

void kivoPolyline::setLayer(kivoLayer* newLayer)
{
    kivoEntity::setLayer(newLayer);
    for (int32_t i = 0; i < numFrameVertices; ++i)
        frameVertices[i]->setLayer(newLayer);
    for (int32_t i = 0; i < numCoordVertices; ++i)
        coordVertices[i]->setLayer(newLayer);
    for (int32_t i = 0; i < numFaceRecords; ++i)
        faceRecords[i]->setLayer(newLayer);
}

kivoEntity* kivoPolyline::clone(kivoDrawing* targetDrawing) const
{
    kivoPolyline* copy = static_cast<kivoPolyline*>(kivoMapped::clone(targetDrawing));
    if (!copy)
        return nullptr;
    kivoArena* targetArena = drawingArena(targetDrawing);
    copy->vertexArena = targetArena;
    // Each list is copied only after the one before it succeeded; the copy's
    // destructor releases what was made when a later step fails.
    bool copied = copyEntityArray(faceRecords, numFaceRecords, targetDrawing, copy->faceRecords,
                                  copy->numFaceRecords) &&
                  copyEntityArray(coordVertices, numCoordVertices, targetDrawing, copy->coordVertices,
                                  copy->numCoordVertices) &&
                  copyEntityArray(frameVertices, numFrameVertices, targetDrawing, copy->frameVertices,
                                  copy->numFrameVertices);
    if (copied && seqend) {
        copy->seqend = seqend->clone(targetDrawing);
        copied = copy->seqend != nullptr;
    }
    if (!copied) {
        destroyEntity(copy, targetArena);
        return nullptr;
    }
    return copy;
}

bool kivoPolyline::traverse(kivoTraversalState& state, traversalCallback callback, void* userData)
{
    if (isDeleted())
        return true;
    // The walk goes on whatever the callback answers for the polyline itself.
    callback(state, this, userData);
    if ((state.flags & kivoTraversalState::TRAVERSE_VERTICES) == 0)
        return true;
    for (int32_t i = 0; i < numFrameVertices; ++i) {
        if (!frameVertices[i]->traverse(state, callback, userData))
            return false;
    }
    for (int32_t i = 0; i < numCoordVertices; ++i) {
        if (!coordVertices[i]->traverse(state, callback, userData))
            return false;
    }
    for (int32_t i = 0; i < numFaceRecords; ++i) {
        if (!faceRecords[i]->traverse(state, callback, userData))
            return false;
    }
    return true;
}

int kivoPolyline::collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                                  kivoVec3& extrusion, float& outThickness) const
{
    vertices.clear();
    indices.clear();
    outThickness = kivoToFloat(thickness);
    extrusion = extrusionDir.toFloat();
    const int32_t n = numCoordVertices;
    for (int32_t i = 0; i < n; ++i)
        vertices.append(coordVertices[i]->coords.toFloat());

    // 2D and 3D polylines (a 3D flag wins over the mesh flags)
    bool strip = (flags & (POLYLINE_3D | POLYLINE_MESH | POLYLINE_POLYFACE)) == 0 || (flags & POLYLINE_3D) != 0;
    if (strip && n >= 2) {
        if (flags & POLYLINE_CLOSED)
            vertices.append(coordVertices[0]->coords.toFloat());
        return GEOMETRY_LINE_STRIP;
    }

    // polygon mesh: fit the M x N control grid and the smooth grid to the vertices held
    if ((flags & POLYLINE_MESH) && n >= 2) {
        int m = countM, columns = countN, sm = 0, sn = 0;
        if (surfaceType != 0 && smoothCountM != 0 && smoothCountN != 0) {
            sm = smoothCountM;
            sn = smoothCountN;
        }
        if (!fitMesh(n, m, columns, sm, sn)) {
            kivoDiagnostics::print("vertices and faces do no add up: %d * %d + %d * %d != %d.\n", m, columns, sm,
                                   sn, n);
            kivoDiagnostics::print("polyline: %d %d\n", flags, surfaceType);
            vertices.clear();
            return GEOMETRY_NONE;
        }
        bool closedM = (flags & POLYLINE_CLOSED) != 0, closedN = (flags & POLYLINE_CLOSED_N) != 0;
        appendGrid(indices, sm * sn, m, columns, closedM, closedN);
        appendGrid(indices, 0, sm, sn, closedM, closedN);
        return GEOMETRY_FACES;
    }

    // polyface mesh: each face record indexes the coordinate list from 1; a
    // negative index (an invisible edge) counts by its absolute value
    if (numFaceRecords > 0 && n > 0) {
        for (int32_t f = 0; f < numFaceRecords; ++f) {
            const kivoVertex* face = faceRecords[f];
            int corners = face->numIndices();
            if (face->isDeleted() || corners < 3)
                continue;
            bool valid = true;
            for (int k = 0; k < corners && valid; ++k) {
                int v = std::abs(face->faceIndex(k));
                valid = v >= 1 && v <= n;
            }
            if (!valid)
                continue; // a face that names no coordinate vertex is left out
            for (int k = 0; k < corners; ++k)
                indices.append(std::abs(face->faceIndex(k)) - 1);
            indices.append(-1);
        }
        // Faces kind with no face would read as one outline through every vertex.
        if (indices.count() > 0)
            return GEOMETRY_FACES;
    }
    vertices.clear();
    return GEOMETRY_NONE;
}
