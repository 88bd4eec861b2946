// Helpers of the polyline conversion tests: entities read from small DXF
// texts (so that widths, bulges and colours become stored records exactly
// as from a file), and the faces and line strips a colour bucket collected,
// as lists of points.
#ifndef KIVO_POLYLINE_TEST_HELPERS_H
#define KIVO_POLYLINE_TEST_HELPERS_H

#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "convert/scene/kivoColorBucket.h"
#include "entities/kivoEntity.h"
#include "io/kivoReader.h"
#include "model/kivoDrawing.h"

namespace polylinetest {

typedef std::vector<kivoVec3> Shape;

// Lets entity read the pairs of text (the groups after its 0/name line, and
// for a POLYLINE its VERTEX and SEQEND entities), as part of drawing.
inline bool readEntityText(kivoEntity& entity, const std::string& text, kivoDrawing& drawing)
{
    std::string bytes = text + "0\nEOF\n";
    FILE* stream = fmemopen(&bytes[0], bytes.size(), "rb");
    if (!stream)
        return false;
    kivoReader reader;
    bool ok = reader.openStream(stream);
    if (ok) {
        reader.attachDrawing(&drawing, nullptr);
        ok = entity.read(reader);
    }
    std::fclose(stream);
    return ok;
}

// One group-code/value pair as DXF text.
inline std::string pair(int code, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d\n%.9g\n", code, value);
    return text;
}

// A VERTEX entity at (x, y, z) with further groups.
inline std::string vertex(double x, double y, double z = 0, const std::string& groups = "")
{
    return "0\nVERTEX\n" + pair(10, x) + pair(20, y) + pair(30, z) + groups;
}

// The groups of a POLYLINE (its own groups, then the vertices and SEQEND).
inline std::string polyline(const std::string& groups, const std::string& vertices)
{
    return groups + "66\n1\n" + vertices + "0\nSEQEND\n";
}

// The faces of a bucket, each as its corner points.
inline std::vector<Shape> faces(kivoColorBucket& bucket)
{
    std::vector<Shape> result(1);
    for (int i = 0; i < bucket.faceIndices().count(); ++i) {
        int index = bucket.faceIndices()[i];
        if (index < 0)
            result.emplace_back();
        else
            result.back().push_back(bucket.faceVertices().vertex(index));
    }
    result.pop_back();
    return result;
}

// The line strips of a bucket, each as its points in order.
inline std::vector<Shape> strips(kivoColorBucket& bucket)
{
    std::vector<Shape> result;
    if (bucket.lineIndices().count() > 0)
        result.emplace_back();
    for (int i = 0; i < bucket.lineIndices().count(); ++i) {
        int index = bucket.lineIndices()[i];
        if (index < 0)
            result.emplace_back();
        else
            result.back().push_back(bucket.lineVertices().vertex(index));
    }
    if (!result.empty() && result.back().empty())
        result.pop_back();
    return result;
}

inline Shape shape(std::initializer_list<kivoVec3> points) { return Shape(points); }

} // namespace polylinetest

// Readable failure output for points (internal to each test file).
static inline std::ostream& operator<<(std::ostream& out, const kivoVec3& p)
{
    return out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

#endif
