// kivoGltfWriter: the asset's JSON and its one buffer. The layout of the
// buffer is planned from the merged groups before anything is written,
// since the JSON leads the file and gives every offset; the buffer then
// goes out as the little-endian floats and integers it holds, through a
// block of its own, so that no vertex goes through number formatting.
#include "convert/gltf/kivoGltfWriter.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/kivoDiagnostics.h"
#include "base/kivoList.h"
#include "base/kivoVertexTree.h"
#include "convert/scene/kivoColorBucket.h"
#include "convert/scene/kivoScene.h"
#include "convert/text/kivoStrokeText.h"
#include "kivo/kivoVersion.h"

namespace {

// glTF's numbers for what the buffer holds.
const int MODE_POINTS = 0;
const int MODE_LINES = 1;
const int MODE_TRIANGLES = 4;
const int UNSIGNED_SHORT = 5123;
const int UNSIGNED_INT = 5125;
const int FLOAT = 5126;
const int ARRAY_BUFFER = 34962;
const int ELEMENT_ARRAY_BUFFER = 34963;
// The largest vertex count of uint16 indices: 65535 itself is the
// primitive restart value, which no index may take.
const int SHORT_INDEX_VERTICES = 65535;
// The largest buffer a .glb can address: its chunk lengths are uint32.
const unsigned long long BUFFER_LIMIT = 0xFFFFFFFFull - 1024 * 1024;

// How a primitive's indices come from the scene's lists.
enum IndexSource {
    NO_INDICES,  // points: every vertex drawn once
    FACE_RUNS,   // runs of 3 or 4 ended by -1: triangles, quadrilaterals split along their first diagonal
    LINE_STRIPS, // runs separated by -1: each pair of neighbours a segment
    STROKES      // the line strokes of texts, laid out as they are written (kivoStrokeText)
};

struct Primitive {
    int mode;                  // MODE_*
    const kivoVec3* vertices;  // vertexCount points, contiguous
    int vertexCount;
    IndexSource source;
    const kivoList<int>* list; // the indices the source reads
    const std::vector<int>* texts; // STROKES: the texts of the scene, by their index
    long long indexCount;      // indices written
    bool wide;                 // uint32 indices; otherwise uint16
    float min[3], max[3];      // POSITION's bounds as written
    int material;
};

struct Mesh {
    std::string name;
    int firstPrimitive, primitiveCount;
};

long long indicesOf(IndexSource source, const kivoList<int>& list)
{
    long long count = 0;
    int run = 0;
    for (int i = 0; i <= list.count(); ++i) {
        if (i < list.count() && list[i] != -1) {
            ++run;
            continue;
        }
        if (source == FACE_RUNS)
            count += run == 4 ? 6 : run;
        else if (run > 1)
            count += 2 * (run - 1);
        run = 0;
    }
    return count;
}

// "%.9g" gives every float back exactly; JSON has no other spelling of one.
void appendReal(std::string& json, double value)
{
    // to_chars with a precision writes what printf's "%.9g" writes, in a
    // sixth of snprintf's instructions (the bounds of a thousand primitives)
    char text[32];
    std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9);
    json.append(text, static_cast<size_t>(end.ptr - text));
}

// The shortest text that reads back as value (at most 17 digits).
void appendDouble(std::string& json, double value)
{
    char text[32];
    int length = 0;
    for (int digits = 15; digits <= 17; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*g", digits, value + 0.0);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    json.append(text, static_cast<size_t>(length));
}

void appendInt(std::string& json, long long value)
{
    json += std::to_string(value);
}

// A bufferView of the one buffer, a comma before it unless first.
void appendView(std::string& json, bool first, unsigned long long offset, unsigned long long length, int target)
{
    json += first ? "{\"buffer\":0,\"byteOffset\":" : ",{\"buffer\":0,\"byteOffset\":";
    appendInt(json, static_cast<long long>(offset));
    json += ",\"byteLength\":";
    appendInt(json, static_cast<long long>(length));
    json += ",\"target\":";
    appendInt(json, target);
    json += "}";
}

// An accessor of a whole bufferView, a comma before it unless first, left
// open for its bounds.
void appendAccessor(std::string& json, bool first, int view, int componentType, long long count, const char* type)
{
    json += first ? "{\"bufferView\":" : ",{\"bufferView\":";
    appendInt(json, view);
    json += ",\"componentType\":";
    appendInt(json, componentType);
    json += ",\"count\":";
    appendInt(json, count);
    json += ",\"type\":\"";
    json += type;
    json += "\"";
}

// A JSON array of count numbers: floats as "%.9g", doubles in their
// shortest text.
template <class Number> void appendArray(std::string& json, const Number* values, int count)
{
    json += "[";
    for (int k = 0; k < count; ++k) {
        if (k)
            json += ",";
        if (sizeof(Number) == sizeof(float))
            appendReal(json, values[k]);
        else
            appendDouble(json, values[k]);
    }
    json += "]";
}

// A JSON string: quotes, backslashes and control characters escaped.
void appendString(std::string& json, const char* s)
{
    json += '"';
    for (; *s; ++s) {
        unsigned char c = static_cast<unsigned char>(*s);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        } else {
            json += static_cast<char>(c);
        }
    }
    json += '"';
}

// A palette component (sRGB, as DXF colours are meant) in the linear space
// of glTF's colour factors.
double linear(float c)
{
    return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The bytes of the buffer on their way to the stream: as they are (.glb) or
// in base64 (.gltf's data URI). Write errors are remembered.
class ByteSink {
public:
    ByteSink(FILE* stream, bool base64) : stream(stream), base64(base64), used(0), pending(0), failed(false) {}

    // Room for length (at most CHUNK) more bytes, to be written in place;
    // commit(end) keeps them up to end.
    unsigned char* reserve(size_t length)
    {
        if (used + length > BLOCK)
            flush();
        return block + used;
    }
    void commit(const unsigned char* end) { used = static_cast<size_t>(end - block); }
    // Hands every byte to the stream; finish also writes the last partial
    // base64 group. False when a write failed.
    bool flush();
    bool finish();

    static const size_t BLOCK = 1 << 15;
    static const size_t CHUNK = BLOCK / 2; // at most two bytes of a base64 group wait in the block

private:
    void put(const char* bytes, size_t length)
    {
        if (length > 0 && std::fwrite(bytes, 1, length, stream) != length)
            failed = true;
    }

    FILE* stream;
    bool base64;
    size_t used;           // bytes waiting in block
    size_t pending;        // base64: bytes of block kept for the next group of three
    bool failed;
    unsigned char block[BLOCK];
    char text[BLOCK / 3 * 4 + 4];  // base64 of the block
};

const char BASE64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool ByteSink::flush()
{
    if (!base64) {
        put(reinterpret_cast<const char*>(block), used);
        used = 0;
        return !failed;
    }
    // whole groups of three bytes; the rest waits for the next bytes
    size_t whole = used / 3 * 3;
    size_t n = 0;
    for (size_t i = 0; i < whole; i += 3) {
        unsigned v = static_cast<unsigned>(block[i]) << 16 | static_cast<unsigned>(block[i + 1]) << 8 | block[i + 2];
        text[n++] = BASE64[v >> 18];
        text[n++] = BASE64[(v >> 12) & 63];
        text[n++] = BASE64[(v >> 6) & 63];
        text[n++] = BASE64[v & 63];
    }
    put(text, n);
    pending = used - whole;
    std::memmove(block, block + whole, pending);
    used = pending;
    return !failed;
}

bool ByteSink::finish()
{
    flush();
    if (base64 && used > 0) {
        unsigned v = static_cast<unsigned>(block[0]) << 16 | (used > 1 ? static_cast<unsigned>(block[1]) << 8 : 0);
        char last[4] = {BASE64[v >> 18], BASE64[(v >> 12) & 63], used > 1 ? BASE64[(v >> 6) & 63] : '=', '='};
        put(last, 4);
        used = 0;
    }
    return !failed;
}

inline unsigned char* putUint32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
    return p + 4;
}

inline unsigned char* putUint16(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    return p + 2;
}

inline unsigned char* putFloat(unsigned char* p, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return putUint32(p, bits);
}

// On a little-endian machine the floats of the vertices and the indices of
// the texts' strokes (never negative) are held as glTF writes them, and a
// block of them is copied as it is: the .glb of the mixed drawing's tenth
// under -a takes 3 % fewer instructions than byte by byte.
const bool COPIES_AS_STORED = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && sizeof(kivoVec3) == 12 &&
                              sizeof(int) == 4 && sizeof(float) == 4;

// Pads the bytes written since a 4-byte boundary with zeros up to the next.
void pad(ByteSink& sink, unsigned long long written)
{
    unsigned char* p = sink.reserve(4);
    for (; written % 4 != 0; ++written)
        *p++ = 0;
    sink.commit(p);
}

// The positions of count vertices, every z 0 with flatten2d.
void writeVertices(ByteSink& sink, const kivoVec3* vertices, int count, bool flatten2d)
{
    const int perBlock = static_cast<int>(ByteSink::CHUNK / 12);
    for (int i = 0; i < count; i += perBlock) {
        int end = std::min(count, i + perBlock);
        unsigned char* p = sink.reserve(static_cast<size_t>(end - i) * 12);
        if (COPIES_AS_STORED && !flatten2d) {
            std::memcpy(p, vertices + i, static_cast<size_t>(end - i) * 12);
            sink.commit(p + static_cast<size_t>(end - i) * 12);
            continue;
        }
        for (int k = i; k < end; ++k) {
            const kivoVec3& v = vertices[k];
            p = putFloat(p, v.x);
            p = putFloat(p, v.y);
            p = putFloat(p, flatten2d ? 0.0f : v.z);
        }
        sink.commit(p);
    }
}

// The strokes of one primitive's texts, laid out again as it is written:
// they are held for one colour at a time, not for the whole drawing.
struct StrokeScratch {
    kivoList<kivoVec3> points;
    kivoList<int> segments;
};

// The positions of a primitive: its vertices, or its texts laid out again
// into scratch, whose segments then give its indices.
void writePositions(ByteSink& sink, const Primitive& primitive, const kivoTextGroup& texts, bool flatten2d,
                    StrokeScratch& scratch)
{
    if (primitive.source != STROKES) {
        writeVertices(sink, primitive.vertices, primitive.vertexCount, flatten2d);
        return;
    }
    scratch.points.clear();
    scratch.segments.clear();
    scratch.points.reserve(primitive.vertexCount);
    scratch.segments.reserve(static_cast<int>(primitive.indexCount));
    for (int i : *primitive.texts)
        kivoStrokeText::add(texts, texts.node(i), flatten2d, scratch.points, scratch.segments);
    writeVertices(sink, scratch.points.items(), scratch.points.count(), flatten2d);
}

// Index writing, one index at a time into the sink's block, as uint32
// (Wide) or uint16: the width is fixed per primitive, so that the loops of
// writeIndices carry no test of it.
template <bool Wide> class IndexOut {
public:
    explicit IndexOut(ByteSink& sink) : sink(sink), p(sink.reserve(ByteSink::CHUNK)), limit(p + ByteSink::CHUNK) {}
    void put(int index)
    {
        if (p + 4 > limit)
            renew();
        p = Wide ? putUint32(p, static_cast<uint32_t>(index)) : putUint16(p, static_cast<uint32_t>(index));
    }
    // The last bytes committed, padded to 4 after count indices.
    void end(long long count)
    {
        sink.commit(p);
        pad(sink, static_cast<unsigned long long>(count) * (Wide ? 4 : 2));
    }

private:
    void renew()
    {
        sink.commit(p);
        p = sink.reserve(ByteSink::CHUNK);
        limit = p + ByteSink::CHUNK;
    }

    ByteSink& sink;
    unsigned char* p;     // where the next index goes
    unsigned char* limit; // the end of the room reserved
};

template <bool Wide>
void writeIndicesAs(ByteSink& sink, const Primitive& primitive, const kivoList<int>& strokes)
{
    IndexOut<Wide> out(sink);
    // the strokes' indices, as writePositions laid them out
    const kivoList<int>& list = primitive.source == STROKES ? strokes : *primitive.list;
    const int n = list.count();
    const int* items = list.items();
    if (primitive.source == STROKES) {
        if (Wide && COPIES_AS_STORED) {
            out.end(0);
            const int perBlock = static_cast<int>(ByteSink::CHUNK / 4);
            for (int i = 0; i < n; i += perBlock) {
                size_t length = static_cast<size_t>(std::min(n - i, perBlock)) * 4;
                unsigned char* p = sink.reserve(length);
                std::memcpy(p, items + i, length);
                sink.commit(p + length);
            }
            return;
        }
        for (int i = 0; i < n; ++i)
            out.put(items[i]);
        out.end(primitive.indexCount);
        return;
    }
    int start = 0;
    for (int i = 0; i <= n; ++i) {
        if (i < n && items[i] != -1)
            continue;
        int run = i - start;
        const int* r = items + start;
        start = i + 1;
        if (run == 0)
            continue;
        if (primitive.source == FACE_RUNS) {
            out.put(r[0]);
            out.put(r[1]);
            out.put(r[2]);
            if (run == 4) {
                out.put(r[0]);
                out.put(r[2]);
                out.put(r[3]);
            }
        } else {
            for (int k = 1; k < run; ++k) {
                out.put(r[k - 1]);
                out.put(r[k]);
            }
        }
    }
    out.end(primitive.indexCount);
}

// The indices of a primitive; those of strokes from the scratch that
// writePositions filled for it.
void writeIndices(ByteSink& sink, const Primitive& primitive, const StrokeScratch& scratch)
{
    if (primitive.source == NO_INDICES)
        return;
    if (primitive.wide)
        writeIndicesAs<true>(sink, primitive, scratch.segments);
    else
        writeIndicesAs<false>(sink, primitive, scratch.segments);
}

// The name glTF's extras give a $INSUNITS code.
const char* unitName(int units)
{
    static const char* const names[] = {"unitless", "inches", "feet", "miles", "millimetres", "centimetres",
                                        "metres", "kilometres", "microinches", "mils", "yards", "angstroms",
                                        "nanometres", "microns", "decimetres", "decametres", "hectometres",
                                        "gigametres", "astronomical units", "light years", "parsecs",
                                        "US survey feet", "US survey inches", "US survey yards", "US survey miles"};
    return units >= 0 && units < static_cast<int>(sizeof names / sizeof names[0]) ? names[units] : "unitless";
}

// What the asset holds, planned before it is written.
struct Plan {
    std::vector<Primitive> primitives;
    std::vector<Mesh> meshes;
    int materials[kivoScene::COLORS + 1][2]; // by colour and unlit: its index, or -1
    std::vector<int> materialColors;        // by index: colour number, negative when unlit
    std::vector<std::unique_ptr<kivoVertexTree>> pointTrees; // the merged single points
    std::vector<int> textsOf[kivoScene::COLORS + 1]; // by colour: the indices of its texts

    Plan()
    {
        for (auto& m : materials)
            m[0] = m[1] = -1;
    }

    int materialFor(int color, bool unlit)
    {
        int& slot = materials[color][unlit ? 1 : 0];
        if (slot < 0) {
            slot = static_cast<int>(materialColors.size());
            materialColors.push_back(unlit ? -color : color);
        }
        return slot;
    }

    void add(int mode, const kivoVec3* vertices, int vertexCount, IndexSource source, const kivoList<int>* list,
             int material, bool flatten2d)
    {
        Primitive p;
        p.mode = mode;
        p.vertices = vertices;
        p.vertexCount = vertexCount;
        p.source = source;
        p.list = list;
        p.texts = nullptr;
        p.indexCount = source == NO_INDICES ? 0 : indicesOf(source, *list);
        p.wide = vertexCount > SHORT_INDEX_VERTICES;
        p.material = material;
        // a local extent, which no store to the vertices' floats can touch
        kivoStrokeExtent bounds;
        for (int i = 0; i < vertexCount; ++i)
            bounds.take(vertices[i]);
        if (flatten2d && vertexCount > 0)
            bounds.min[2] = bounds.max[2] = 0;
        for (int k = 0; k < 3; ++k) {
            p.min[k] = bounds.min[k];
            p.max[k] = bounds.max[k];
        }
        primitives.push_back(p);
    }

    // The strokes of the texts of one colour, measured by extent (every z
    // already 0 with flatten2d); they are laid out again as they are written.
    void addStrokes(const std::vector<int>& texts, const kivoStrokeExtent& extent, int material)
    {
        Primitive p;
        p.mode = MODE_LINES;
        p.vertices = nullptr;
        // past the int range the buffer is far beyond glTF's 4 GiB: write
        // refuses it before any stroke is laid out again
        p.vertexCount = static_cast<int>(std::min<long long>(extent.points, INT_MAX));
        p.source = STROKES;
        p.list = nullptr;
        p.texts = &texts;
        p.indexCount = extent.indices;
        p.wide = extent.points > SHORT_INDEX_VERTICES;
        p.material = material;
        for (int k = 0; k < 3; ++k) {
            p.min[k] = extent.min[k];
            p.max[k] = extent.max[k];
        }
        primitives.push_back(p);
    }
};

} // namespace

kivoGltfWriter::kivoGltfWriter(FILE* stream, bool binary, bool flatten2d, const char* sourceName)
    : stream(stream), binary(binary), flatten2d(flatten2d), sourceName(sourceName)
{
}

double kivoGltfWriter::metresPerUnit(int units)
{
    static const double metres[] = {1,       0.0254,  0.3048, 1609.344, 0.001,   0.01,   1,    1000,    2.54e-8,
                                    2.54e-5, 0.9144,  1e-10,  1e-9,     1e-6,    0.1,    10,   100,     1e9,
                                    1.495978707e11,   9.4607304725808e15, 3.0856775814913673e16,
                                    1200.0 / 3937,    100.0 / 3937,       3600.0 / 3937,    6336000.0 / 3937};
    return units >= 0 && units < static_cast<int>(sizeof metres / sizeof metres[0]) ? metres[units] : 1;
}

bool kivoGltfWriter::write(kivoScene& scene)
{
    // plan: every group merged, one mesh per group with up to three primitives
    Plan plan;
    for (int n = 1; n <= kivoScene::COLORS; ++n) {
        kivoColorBucket* group = scene.group(n);
        if (!group)
            continue;
        group->mergeVertices();
        Mesh mesh;
        mesh.name = "kivoColor" + std::to_string(n);
        mesh.firstPrimitive = static_cast<int>(plan.primitives.size());
        if (group->faceIndices().count() > 0) {
            kivoVertexTree& tree = group->faceVertices();
            plan.add(MODE_TRIANGLES, &tree.vertex(0), tree.vertexCount(), FACE_RUNS, &group->faceIndices(),
                     plan.materialFor(n, false), flatten2d);
        }
        if (group->lineIndices().count() > 0) {
            kivoVertexTree& tree = group->lineVertices();
            plan.add(MODE_LINES, &tree.vertex(0), tree.vertexCount(), LINE_STRIPS, &group->lineIndices(),
                     plan.materialFor(n, true), flatten2d);
        }
        if (scene.pointsShown && group->points.count() > 0) {
            plan.pointTrees.emplace_back(new kivoVertexTree(64, group->points.count()));
            kivoVertexTree& tree = *plan.pointTrees.back();
            group->mergePoints(tree);
            plan.add(MODE_POINTS, &tree.vertex(0), tree.vertexCount(), NO_INDICES, nullptr,
                     plan.materialFor(n, true), flatten2d);
        }
        mesh.primitiveCount = static_cast<int>(plan.primitives.size()) - mesh.firstPrimitive;
        // a group of single points that are not shown draws nothing
        if (mesh.primitiveCount > 0)
            plan.meshes.push_back(mesh);
    }
    // the texts: one mesh, one primitive of strokes per colour
    if (scene.texts.count() > 0) {
        // measured now, laid out again as they are written, so that no
        // text's strokes are held: they outnumber the rest of a drawing's
        // points where it has many texts
        kivoStrokeExtent extents[kivoScene::COLORS + 1];
        for (int i = 0; i < scene.texts.count(); ++i) {
            const kivoTextGroup::Node& e = scene.texts.node(i);
            plan.textsOf[e.colorNumber].push_back(i);
            kivoStrokeText::measure(scene.texts, e, flatten2d, extents[e.colorNumber]);
        }
        Mesh mesh;
        mesh.name = "kivoText";
        mesh.firstPrimitive = static_cast<int>(plan.primitives.size());
        for (int c = 1; c <= kivoScene::COLORS; ++c)
            if (extents[c].indices > 0)
                plan.addStrokes(plan.textsOf[c], extents[c], plan.materialFor(c, true));
        mesh.primitiveCount = static_cast<int>(plan.primitives.size()) - mesh.firstPrimitive;
        if (mesh.primitiveCount > 0)
            plan.meshes.push_back(mesh);
    }

    // the buffer's layout: per primitive its positions, then its indices, each 4-aligned
    unsigned long long bufferLength = 0;
    std::string views, accessors;
    int viewCount = 0;
    std::vector<int> positionAccessor, indexAccessor;
    for (const Primitive& p : plan.primitives) {
        unsigned long long positionBytes = 12ull * static_cast<unsigned>(p.vertexCount);
        appendView(views, viewCount == 0, bufferLength, positionBytes, ARRAY_BUFFER);
        appendAccessor(accessors, viewCount == 0, viewCount, FLOAT, p.vertexCount, "VEC3");
        accessors += ",\"min\":";
        appendArray(accessors, p.min, 3);
        accessors += ",\"max\":";
        appendArray(accessors, p.max, 3);
        accessors += "}";
        positionAccessor.push_back(viewCount++);
        bufferLength += positionBytes;
        if (p.source == NO_INDICES) {
            indexAccessor.push_back(-1);
            continue;
        }
        unsigned long long indexBytes = static_cast<unsigned long long>(p.indexCount) * (p.wide ? 4 : 2);
        appendView(views, false, bufferLength, indexBytes, ELEMENT_ARRAY_BUFFER);
        appendAccessor(accessors, false, viewCount, p.wide ? UNSIGNED_INT : UNSIGNED_SHORT, p.indexCount, "SCALAR");
        accessors += "}";
        indexAccessor.push_back(viewCount++);
        bufferLength += (indexBytes + 3) / 4 * 4;
    }

    bool written = true;
    if (bufferLength > BUFFER_LIMIT) {
        kivoDiagnostics::print("Scene too large for glTF: %lld bytes\n", static_cast<long long>(bufferLength));
        written = false;
    }

    // the JSON
    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"kivo2vrml " KIVO_VERSION_STRING "\"";
    const double scale = metresPerUnit(scene.units);
    // flattened, the origin's z is 0 as every other z
    const double origin[3] = {scene.origin[0], scene.origin[1], flatten2d ? 0 : scene.origin[2]};
    json += ",\"extras\":{\"origin\":";
    appendArray(json, origin, 3);
    json += ",\"units\":";
    appendString(json, unitName(scene.units));
    json += ",\"metresPerUnit\":";
    appendDouble(json, scale);
    if (sourceName) {
        json += ",\"source\":";
        appendString(json, sourceName);
    }
    json += "}}";
    if (!plan.materialColors.empty() &&
        std::any_of(plan.materialColors.begin(), plan.materialColors.end(), [](int c) { return c < 0; }))
        json += ",\"extensionsUsed\":[\"KHR_materials_unlit\"]";
    json += ",\"scene\":0,\"scenes\":[{\"nodes\":[0]}]";
    // the root: DXF's Z up turned to glTF's Y up (-90 degrees about x), the
    // drawing's units scaled to metres, and the local origin put back
    json += ",\"nodes\":[{\"name\":\"kivoDrawing\"";
    if (!plan.meshes.empty()) {
        json += ",\"children\":[";
        for (size_t i = 0; i < plan.meshes.size(); ++i) {
            if (i)
                json += ",";
            appendInt(json, static_cast<long long>(i) + 1);
        }
        json += "]";
    }
    json += ",\"rotation\":[-0.70710678118654757,0,0,0.70710678118654757]";
    if (scale != 1) {
        const double scales[3] = {scale, scale, scale};
        json += ",\"scale\":";
        appendArray(json, scales, 3);
    }
    if (origin[0] != 0 || origin[1] != 0 || origin[2] != 0) {
        const double t[3] = {scale * origin[0], scale * origin[2], -scale * origin[1]};
        json += ",\"translation\":";
        appendArray(json, t, 3);
    }
    json += "}";
    for (size_t i = 0; i < plan.meshes.size(); ++i) {
        json += ",{\"name\":";
        appendString(json, plan.meshes[i].name.c_str());
        json += ",\"mesh\":";
        appendInt(json, static_cast<long long>(i));
        json += "}";
    }
    json += "]";
    if (!plan.meshes.empty()) {
        json += ",\"meshes\":[";
        for (size_t i = 0; i < plan.meshes.size(); ++i) {
            const Mesh& mesh = plan.meshes[i];
            json += i ? ",{\"name\":" : "{\"name\":";
            appendString(json, mesh.name.c_str());
            json += ",\"primitives\":[";
            for (int k = 0; k < mesh.primitiveCount; ++k) {
                int index = mesh.firstPrimitive + k;
                const Primitive& p = plan.primitives[static_cast<size_t>(index)];
                json += k ? ",{\"attributes\":{\"POSITION\":" : "{\"attributes\":{\"POSITION\":";
                appendInt(json, positionAccessor[static_cast<size_t>(index)]);
                json += "}";
                if (indexAccessor[static_cast<size_t>(index)] >= 0) {
                    json += ",\"indices\":";
                    appendInt(json, indexAccessor[static_cast<size_t>(index)]);
                }
                json += ",\"material\":";
                appendInt(json, p.material);
                json += ",\"mode\":";
                appendInt(json, p.mode);
                json += "}";
            }
            json += "]}";
        }
        json += "]";
        // faces are lit and seen from both sides, since CAD faces have no
        // inside; lines and points show their colour unlit
        json += ",\"materials\":[";
        for (size_t i = 0; i < plan.materialColors.size(); ++i) {
            int c = plan.materialColors[i];
            bool unlit = c < 0;
            float rgb[3];
            kivoColorBucket::paletteColor(unlit ? -c : c, rgb[0], rgb[1], rgb[2]);
            json += i ? ",{\"name\":\"kivoColor" : "{\"name\":\"kivoColor";
            appendInt(json, unlit ? -c : c);
            json += unlit ? "Unlit\"" : "\"";
            json += ",\"pbrMetallicRoughness\":{\"baseColorFactor\":[";
            for (int k = 0; k < 3; ++k) {
                appendReal(json, static_cast<float>(linear(rgb[k])));
                json += ",";
            }
            json += "1],\"metallicFactor\":0,\"roughnessFactor\":1},\"doubleSided\":true";
            if (unlit)
                json += ",\"extensions\":{\"KHR_materials_unlit\":{}}";
            json += "}";
        }
        json += "]";
        json += ",\"accessors\":[" + accessors + "],\"bufferViews\":[" + views + "]";
        json += ",\"buffers\":[{\"byteLength\":";
        appendInt(json, static_cast<long long>(bufferLength));
    }

    // the file: a .glb's header and chunks, or the JSON with the buffer as a data URI
    const bool hasBuffer = !plan.meshes.empty();
    if (written) {
        if (binary) {
            if (hasBuffer)
                json += "}]";
            json += "}";
            while (json.size() % 4 != 0)
                json += ' ';
            unsigned long long total = 12 + 8 + json.size() + (hasBuffer ? 8 + bufferLength : 0);
            unsigned char header[20];
            unsigned char* p = header;
            std::memcpy(p, "glTF", 4);
            p = putUint32(p + 4, 2);
            p = putUint32(p, static_cast<uint32_t>(total));
            p = putUint32(p, static_cast<uint32_t>(json.size()));
            std::memcpy(p, "JSON", 4);
            written = std::fwrite(header, 1, sizeof header, stream) == sizeof header &&
                      std::fwrite(json.data(), 1, json.size(), stream) == json.size();
            if (written && hasBuffer) {
                p = putUint32(header, static_cast<uint32_t>(bufferLength));
                std::memcpy(p, "BIN\0", 4);
                written = std::fwrite(header, 1, 8, stream) == 8;
            }
        } else {
            if (hasBuffer)
                json += ",\"uri\":\"data:application/octet-stream;base64,";
            written = std::fwrite(json.data(), 1, json.size(), stream) == json.size();
        }
    }
    if (written && hasBuffer) {
        ByteSink sink(stream, !binary);
        StrokeScratch scratch;
        for (const Primitive& p : plan.primitives) {
            writePositions(sink, p, scene.texts, flatten2d, scratch);
            writeIndices(sink, p, scratch);
        }
        written = sink.finish();
        if (written && !binary)
            written = std::fputs("\"}]}", stream) >= 0;
    } else if (written && !binary) {
        written = std::fputs("}", stream) >= 0;
    }
    if (written && !binary)
        written = std::fputs("\n", stream) >= 0;

    for (int n = 1; n <= kivoScene::COLORS; ++n)
        scene.releaseGroup(n);
    scene.texts.clear();
    return written;
}
