// glTF writer on scenes built in the test: a quadrilateral becomes two
// triangles, indices are 16-bit up to 65535 vertices and 32-bit past them,
// the bounds are the written positions, the root turns Z up into Y up and
// scales $INSUNITS to metres, a scene without geometry is one empty node,
// and a texts' strokes stand where the text is.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "convert/gltf/kivoGltfWriter.h"
#include "convert/scene/kivoColorBucket.h"
#include "convert/scene/kivoScene.h"
#include "convert/text/kivoStrokeText.h"

namespace {

// The .glb of scene: its JSON chunk and its binary chunk.
struct Glb {
    std::string json, bin;
};

Glb writeGlb(kivoScene& scene, bool flatten2d = false)
{
    FILE* f = std::tmpfile();
    EXPECT_TRUE(kivoGltfWriter(f, true, flatten2d, "a \"b\".dxf").write(scene));
    long size = std::ftell(f);
    std::rewind(f);
    std::string bytes(static_cast<size_t>(size), '\0');
    EXPECT_EQ(std::fread(&bytes[0], 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    Glb glb;
    uint32_t total, jsonLength;
    std::memcpy(&total, bytes.data() + 8, 4);
    std::memcpy(&jsonLength, bytes.data() + 12, 4);
    EXPECT_EQ(bytes.compare(0, 4, "glTF"), 0);
    EXPECT_EQ(total, bytes.size());
    EXPECT_EQ(jsonLength % 4, 0u);
    glb.json = bytes.substr(20, jsonLength);
    if (bytes.size() > 20 + jsonLength)
        glb.bin = bytes.substr(28 + jsonLength);
    return glb;
}

// A text placed upright at the origin in the drawing's own axes.
kivoTextPlacement upright()
{
    kivoTextPlacement p;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.matrix[r][c] = r == c ? 1 : 0;
    return p;
}

bool has(const std::string& json, const std::string& part)
{
    return json.find(part) != std::string::npos;
}

TEST(GltfWriter, SplitsQuadrilateralsAndBoundsThePositions)
{
    kivoScene scene;
    scene.groupOf(1)->addQuad(kivoVec3(0, 0, 1), kivoVec3(2, 0, 1), kivoVec3(2, 3, 1), kivoVec3(0, 3, 1), nullptr);
    Glb glb = writeGlb(scene);
    EXPECT_TRUE(has(glb.json, "\"count\":4,\"type\":\"VEC3\",\"min\":[0,0,1],\"max\":[2,3,1]")) << glb.json;
    EXPECT_TRUE(has(glb.json, "\"componentType\":5123,\"count\":6,\"type\":\"SCALAR\"")) << glb.json;
    uint16_t indices[6];
    std::memcpy(indices, glb.bin.data() + 48, sizeof indices);
    const uint16_t expected[6] = {0, 1, 2, 0, 2, 3};
    EXPECT_EQ(std::memcmp(indices, expected, sizeof indices), 0);
    EXPECT_FALSE(has(glb.json, "KHR_materials_unlit")); // faces only: lit
    EXPECT_TRUE(has(glb.json, "\"source\":\"a \\\"b\\\".dxf\""));
    EXPECT_EQ(scene.group(1), nullptr); // released once written
}

TEST(GltfWriter, IndicesWidenPastSixtyFiveThousandVertices)
{
    for (int vertices : {65535, 65536}) {
        kivoScene scene;
        kivoColorBucket* group = scene.groupOf(2);
        for (int i = 0; i + 1 < vertices; ++i)
            group->addLine(kivoVec3(static_cast<float>(i), 0, 0), kivoVec3(static_cast<float>(i + 1), 0, 0), nullptr);
        Glb glb = writeGlb(scene);
        EXPECT_TRUE(has(glb.json, "\"count\":" + std::to_string(vertices) + ",\"type\":\"VEC3\""));
        EXPECT_EQ(has(glb.json, "\"componentType\":5125"), vertices > 65535) << vertices;
        EXPECT_TRUE(has(glb.json, "KHR_materials_unlit"));
    }
}

TEST(GltfWriter, RootTurnsZUpAndScalesTheUnitsToMetres)
{
    struct Case {
        int units;
        const char* scale; // the root's scale, or null for none
    } cases[] = {{0, nullptr}, {6, nullptr}, {4, "\"scale\":[0.001,0.001,0.001]"}, {1, "\"scale\":[0.0254,"},
                 {99, nullptr}};
    for (const Case& c : cases) {
        kivoScene scene;
        scene.units = c.units;
        scene.groupOf(3)->addLine(kivoVec3(0, 0, 0), kivoVec3(1, 1, 5), nullptr);
        Glb glb = writeGlb(scene, true);
        EXPECT_TRUE(has(glb.json, "\"rotation\":[-0.70710678118654757,0,0,0.70710678118654757]"));
        EXPECT_EQ(has(glb.json, "\"scale\""), c.scale != nullptr) << c.units;
        if (c.scale) {
            EXPECT_TRUE(has(glb.json, c.scale)) << glb.json;
        }
        // -2d: every z written as 0, the bounds too
        EXPECT_TRUE(has(glb.json, "\"max\":[1,1,0]")) << glb.json;
        float z;
        std::memcpy(&z, glb.bin.data() + 20, 4);
        EXPECT_EQ(z, 0.0f);
    }
}

TEST(GltfWriter, TheOriginGoesIntoTheRootAndTheExtras)
{
    kivoScene scene;
    scene.origin[0] = 512000;
    scene.origin[1] = 5612000.5;
    scene.groupOf(3)->addLine(kivoVec3(0, 0, 0), kivoVec3(1, 1, 0), nullptr);
    Glb glb = writeGlb(scene);
    EXPECT_TRUE(has(glb.json, "\"origin\":[512000,5612000.5,0]"));
    EXPECT_TRUE(has(glb.json, "\"translation\":[512000,0,-5612000.5]")) << glb.json;

    // flattened, the origin's z is 0 as every z of the positions: glTF's y
    scene.origin[2] = 250.5;
    scene.groupOf(3)->addLine(kivoVec3(0, 0, 0), kivoVec3(1, 1, 0), nullptr);
    glb = writeGlb(scene, true);
    EXPECT_TRUE(has(glb.json, "\"origin\":[512000,5612000.5,0]")) << glb.json;
    EXPECT_TRUE(has(glb.json, "\"translation\":[512000,0,-5612000.5]")) << glb.json;
    scene.groupOf(3)->addLine(kivoVec3(0, 0, 0), kivoVec3(1, 1, 0), nullptr);
    glb = writeGlb(scene);
    EXPECT_TRUE(has(glb.json, "\"translation\":[512000,250.5,-5612000.5]")) << glb.json;
}

TEST(GltfWriter, AnEmptySceneIsOneEmptyNode)
{
    kivoScene scene;
    scene.groupOf(4)->addPoint(kivoVec3(1, 2, 3), nullptr); // not shown: nothing drawn
    Glb glb = writeGlb(scene);
    EXPECT_TRUE(has(glb.json, "\"nodes\":[{\"name\":\"kivoDrawing\",\"rotation\""));
    EXPECT_FALSE(has(glb.json, "\"meshes\""));
    EXPECT_FALSE(has(glb.json, "\"buffers\""));
    EXPECT_EQ(glb.bin, "");
}

TEST(GltfWriter, ShownPointsArePointsWithoutIndices)
{
    kivoScene scene;
    scene.pointsShown = true;
    kivoColorBucket* group = scene.groupOf(5);
    group->addPoint(kivoVec3(1, 2, 3), nullptr);
    group->addPoint(kivoVec3(1, 2, 3), nullptr);
    group->addPoint(kivoVec3(4, 5, 6), nullptr);
    Glb glb = writeGlb(scene);
    EXPECT_TRUE(has(glb.json, "{\"attributes\":{\"POSITION\":0},\"material\":0,\"mode\":0}")) << glb.json;
    EXPECT_TRUE(has(glb.json, "\"count\":2,\"type\":\"VEC3\",\"min\":[1,2,3],\"max\":[4,5,6]"));
}

TEST(GltfWriter, TextStrokesOfAColourAreOnePrimitiveOfTheirIndexWidth)
{
    // 900 texts of colour 3 pass 65535 stroke points, the two of colour 5 do not
    kivoScene scene;
    kivoTextPlacement p = upright();
    p.size = 1;
    kivoStrokeExtent wide, narrow;
    for (int i = 0; i < 902; ++i) {
        p.matrix[1][3] = 2 * i;
        const int color = i < 900 ? 3 : 5;
        scene.texts.add(p, color, "WMWMWMWMWMWMW", 13);
        kivoStrokeText::measure(scene.texts, scene.texts.node(i), false, color == 3 ? wide : narrow);
    }
    ASSERT_GT(wide.points, 65535);
    Glb glb = writeGlb(scene);
    EXPECT_TRUE(has(glb.json, "\"count\":" + std::to_string(wide.points) + ",\"type\":\"VEC3\"")) << glb.json;
    EXPECT_TRUE(has(glb.json, "\"componentType\":5125,\"count\":" + std::to_string(wide.indices) + ","));
    EXPECT_TRUE(has(glb.json, "\"count\":" + std::to_string(narrow.points) + ",\"type\":\"VEC3\""));
    EXPECT_TRUE(has(glb.json, "\"componentType\":5123,\"count\":" + std::to_string(narrow.indices) + ","));
    // the buffer holds exactly the positions and the 4-aligned indices of both
    auto aligned = [](long long bytes) { return (bytes + 3) / 4 * 4; };
    EXPECT_EQ(static_cast<long long>(glb.bin.size()),
              12LL * (wide.points + narrow.points) + 4LL * wide.indices + aligned(2LL * narrow.indices));
    // the wide primitive's last index is its last point
    uint32_t last;
    std::memcpy(&last, glb.bin.data() + 12LL * wide.points + 4LL * wide.indices - 4, 4);
    EXPECT_EQ(last, static_cast<uint32_t>(wide.points - 1));
}

TEST(GltfWriter, TextStrokesStandInTheTextsFrame)
{
    kivoScene scene;
    kivoTextPlacement p = upright();
    p.matrix[0][3] = 100; // the anchor at (100, 50)
    p.matrix[1][3] = 50;
    p.size = 2;
    p.major = kivoTextPlacement::MIDDLE;
    scene.texts.add(p, 1, "HI", 2);
    Glb glb = writeGlb(scene);
    EXPECT_TRUE(has(glb.json, "\"name\":\"kivoText\""));
    // capitals from the baseline up to the font size, centred on the anchor
    size_t bounds = glb.json.find("\"min\":[");
    ASSERT_NE(bounds, std::string::npos);
    float minX, minY, maxX, maxY;
    ASSERT_EQ(std::sscanf(glb.json.c_str() + bounds, "\"min\":[%f,%f,%*f],\"max\":[%f,%f", &minX, &minY, &maxX, &maxY),
              4);
    EXPECT_FLOAT_EQ(minY, 50);
    EXPECT_FLOAT_EQ(maxY, 52);
    EXPECT_NEAR((minX + maxX) / 2, 100, 0.2);
}

} // namespace
