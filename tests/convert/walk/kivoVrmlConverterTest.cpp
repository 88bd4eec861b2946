// The converter: colour resolution (by layer, by block through INSERTs, layer
// colours only, negative and out-of-range numbers), the bucket of every
// entity, the header setting and the VRML file around the groups.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "convert/geometry/kivoTessellation.h"
#include "convert/scene/kivoColorBucket.h"
#include "convert/kivoStreamText.h"
#include "convert/walk/kivoConversion.h"
#include "entities/kivoLine.h"
#include "entities/kivoPolyline.h"
#include "entities/kivoText.h"
#include "io/kivoReader.h"
#include "kivoTestSupport.h"
#include "model/kivoDrawing.h"
#include "model/kivoInsert.h"
#include "model/kivoLayer.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// The colour number of the bucket the converter picks, and what it printed.
struct Resolution {
    int color;
    std::string message;
};

Resolution resolve(kivoConversion& converter, const kivoEntity& entity)
{
    CaptureStderr();
    kivoColorBucket* bucket = converter.bucketFor(&entity);
    Resolution result{bucket ? bucket->colorNumber : -1, GetCapturedStderr()};
    EXPECT_EQ(bucket, converter.scene.group(result.color));
    return result;
}

// Hands entity to the callback as the traversal would, inside insert when given.
Resolution visit(kivoConversion& converter, kivoEntity& entity, kivoInsert* insert)
{
    kivoTraversalState state(false, true);
    state.currentInsert = insert;
    converter.scene.clear();
    CaptureStderr();
    EXPECT_TRUE(kivoConversion::entityCallback(state, &entity, &converter));
    Resolution result{-1, GetCapturedStderr()};
    for (int n = 1; n <= kivoScene::COLORS; ++n)
        if (converter.scene.group(n))
            result.color = n;
    return result;
}

const char* illegal(int n)
{
    static char text[80];
    std::snprintf(text, sizeof text, "Illegal color number %d. Changed to 7 (white)\n", n);
    return text;
}

} // namespace

TEST(kivoConversion, StartsWithItsDefaults)
{
    kivoConversion converter;
    for (int n = 1; n <= kivoScene::COLORS; ++n)
        EXPECT_EQ(converter.scene.group(n), nullptr);
    EXPECT_EQ(converter.maxError, 0.1f);
    EXPECT_EQ(converter.currentColor, 7);
    EXPECT_EQ(converter.currentPolyline, nullptr);
    EXPECT_EQ(converter.numSubdivisions, -1);
    EXPECT_TRUE(converter.fillMode);
    EXPECT_FALSE(converter.useLayerColor);
}

TEST(kivoConversion, ResolvesEntityAndLayerColours)
{
    const struct {
        int entityColor;
        int layerColor;
        bool useLayerColor;
        int expected;
        int reported; // 0: no message
    } cases[] = {
        {256, 3, false, 3, 0},     // by layer
        {5, 3, false, 5, 0},       // its own colour
        {-3, 2, false, 3, 0},      // negative: its magnitude
        {300, 2, false, 7, 300},   // out of range
        {256, -4, false, 4, 0},    // a layer switched off
        {256, 0, false, 7, 0},     // layer colour 0 means by block: currentColor
        {1, 2, true, 2, 0},        // layer colours only
        {0, 2, false, 7, 0},       // by block outside any INSERT
        {-32768, 2, false, 7, 32768},
        {256, 999, false, 7, 999},
        {255, 1, false, 255, 0},
    };
    for (const auto& c : cases) {
        kivoConversion converter;
        converter.useLayerColor = c.useLayerColor;
        kivoLayer layer("L", 1, static_cast<int16_t>(c.layerColor), 0);
        kivoLine line;
        line.layer = &layer;
        line.colorNumber = static_cast<int16_t>(c.entityColor);
        Resolution r = resolve(converter, line);
        EXPECT_EQ(r.color, c.expected) << c.entityColor << " on " << c.layerColor;
        EXPECT_EQ(r.message, c.reported ? illegal(c.reported) : "") << c.entityColor;
    }
}

TEST(kivoConversion, ByBlockTakesTheInnermostInsertsColour)
{
    const struct {
        int insertColor;
        int insertLayerColor;
        bool useLayerColor;
        int expected;
        const char* message;
    } cases[] = {
        {5, 3, false, 5, ""},
        {256, 3, false, 3, ""},          // the INSERT's layer
        {5, 3, true, 3, ""},             // layer colours only: the INSERT's layer
        {0, 3, false, 7, illegal(0)},    // an INSERT by block has nothing to give
        {-6, 3, false, 6, ""},
    };
    for (const auto& c : cases) {
        kivoConversion converter;
        converter.useLayerColor = c.useLayerColor;
        kivoLayer insertLayer("I", 1, static_cast<int16_t>(c.insertLayerColor), 0);
        kivoLayer entityLayer("E", 2, 0, 0); // by block, also under -l
        kivoInsert insert;
        insert.layer = &insertLayer;
        insert.colorNumber = static_cast<int16_t>(c.insertColor);
        kivoText text; // no geometry: only the bucket is made
        text.layer = &entityLayer;
        text.colorNumber = 0;
        std::string expectedMessage = c.message;
        Resolution r = visit(converter, text, &insert);
        EXPECT_EQ(r.color, c.expected) << c.insertColor;
        EXPECT_EQ(r.message, expectedMessage) << c.insertColor;
    }
}

TEST(kivoConversion, ByBlockOutsideAnyInsertIsWhite)
{
    kivoConversion converter;
    converter.currentColor = 3;
    kivoText text;
    text.colorNumber = 0;
    Resolution r = visit(converter, text, nullptr);
    EXPECT_EQ(r.color, 7);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(converter.currentColor, 7);
}

TEST(kivoConversion, VertexWithoutOwnColourTakesThePolylines)
{
    kivoConversion converter;
    kivoLayer layer("L", 1, 4, 0);
    kivoPolyline polyline;
    polyline.colorNumber = 2;
    kivoVertex plain;
    plain.layer = &layer;
    kivoVertex coloured;
    coloured.colorNumber = 6;
    coloured.entityFlags |= kivoEntity::COLOR_SET;

    // no polyline seen yet: its own (by layer) colour
    EXPECT_EQ(resolve(converter, plain).color, 4);
    converter.currentPolyline = &polyline;
    EXPECT_EQ(resolve(converter, plain).color, 2);
    EXPECT_EQ(resolve(converter, coloured).color, 6);
    // only vertices borrow the polyline's colour
    kivoLine line;
    line.layer = &layer;
    EXPECT_EQ(resolve(converter, line).color, 4);
}

TEST(kivoConversion, CallbackMakesTheBucketOfEveryKindAndResetsFilled)
{
    kivoConversion converter;
    kivoText text;
    text.colorNumber = 9;
    kivoColorBucket* bucket = converter.bucketFor(&text);
    bucket->setFilled(false);
    Resolution r = visit(converter, text, nullptr);
    EXPECT_EQ(r.color, 9);
    ASSERT_NE(converter.scene.group(9), nullptr);
    EXPECT_TRUE(converter.scene.group(9)->isFilled());
    EXPECT_EQ(converter.scene.group(9)->indexCount(), 0);
}

TEST(kivoConversion, WritesTheHeaderAndTheGroupsInColourOrder)
{
    kivoConversion converter;
    kivoLine blue, red;
    blue.colorNumber = 5;
    red.colorNumber = 1;
    blue.coords[1] = kivoVec3d(0, 5, 0);
    red.coords[1] = kivoVec3d(1, 0, 0);
    kivoText empty;
    empty.colorNumber = 3;
    visit(converter, blue, nullptr); // visit() empties the buckets: fill them by hand
    kivoTraversalState state(false, true);
    kivoConversion::entityCallback(state, &red, &converter);
    kivoConversion::entityCallback(state, &empty, &converter);

    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(converter.writeVrml(stream, false, false));
    for (int n = 1; n <= kivoScene::COLORS; ++n)
        EXPECT_EQ(converter.scene.group(n), nullptr);
    std::string text = streamText(stream);
    EXPECT_EQ(text.substr(0, 17), "#VRML V2.0 utf8\n\n");
    size_t redAt = text.find("emissiveColor 1 0 0\n");
    size_t blueAt = text.find("emissiveColor 0 0 1\n");
    EXPECT_NE(redAt, std::string::npos);
    EXPECT_NE(blueAt, std::string::npos);
    EXPECT_LT(redAt, blueAt);
    EXPECT_EQ(text.find("0 1 1"), std::string::npos); // bucket 3 held nothing

    // a second write has no buckets left
    std::fclose(stream);
    stream = std::tmpfile();
    EXPECT_TRUE(converter.writeVrml(stream, true, false));
    EXPECT_EQ(streamText(stream), "#VRML V1.0 ascii\n\n");
    std::fclose(stream);
}

TEST(kivoConversion, ReportsAFailedWriteAndStillEmptiesItsBuckets)
{
    FILE* full = std::fopen("/dev/full", "wb");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    std::setvbuf(full, nullptr, _IONBF, 0);
    kivoConversion converter;
    kivoLine a, b;
    a.colorNumber = 1;
    b.colorNumber = 2;
    converter.bucketFor(&a)->addLine(kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), nullptr);
    converter.bucketFor(&b)->addLine(kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), nullptr);
    EXPECT_FALSE(converter.writeVrml(full, true, false));
    for (int n = 1; n <= kivoScene::COLORS; ++n)
        EXPECT_EQ(converter.scene.group(n), nullptr);
    std::fclose(full);
}

namespace {

// Reads a fixture drawing; false when it does not read.
bool readDrawing(const char* name, kivoDrawing& drawing, kivoReader& reader)
{
    return reader.openFile(kivotest::dataPath(name).c_str()) && drawing.read(reader);
}

} // namespace

TEST(kivoConversion, ReadsFillModeFromTheHeader)
{
    const struct {
        const char* file;
        bool initial;
        bool expected;
    } cases[] = {
        {"convert_fillmode_0.dxf", true, false},
        {"convert_fillmode_1.dxf", false, true},
        {"convert_fillmode_wrong_code.dxf", true, true}, // group 71 is not the value
        {"convert_fillmode_wrong_code.dxf", false, false},
        {"convert_no_header.dxf", false, false},
    };
    for (const auto& c : cases) {
        kivoReader reader;
        kivoDrawing drawing(false);
        ASSERT_TRUE(readDrawing(c.file, drawing, reader)) << c.file;
        kivoConversion converter;
        converter.fillMode = c.initial;
        converter.readHeaderSettings(drawing);
        EXPECT_EQ(converter.fillMode, c.expected) << c.file;
    }
}

TEST(kivoConversion, ConvertStartsFromEmptyBuckets)
{
    kivoReader reader;
    kivoDrawing drawing(false);
    ASSERT_TRUE(readDrawing("convert_no_header.dxf", drawing, reader));
    kivoConversion converter;
    kivoLine stray;
    stray.colorNumber = 200;
    converter.bucketFor(&stray)->addLine(kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), nullptr);
    EXPECT_TRUE(converter.convert(drawing));
    EXPECT_EQ(converter.scene.group(200), nullptr);
    ASSERT_NE(converter.scene.group(1), nullptr); // the drawing's red LINE
    EXPECT_EQ(converter.scene.group(1)->lineIndices().count(), 2);
}

TEST(kivoConversion, ReadsTheDrawingsExtentFromTheHeader)
{
    const struct {
        const char* file;
        double extent;
    } cases[] = {
        {"shown_curve_scale.dxf", 100},  // $EXTMIN 0,0 to $EXTMAX 100,50
        {"convert_fillmode_0.dxf", 0},   // a header without extents
        {"convert_no_header.dxf", 0},
    };
    for (const auto& c : cases) {
        kivoReader reader;
        kivoDrawing drawing(false);
        ASSERT_TRUE(readDrawing(c.file, drawing, reader)) << c.file;
        kivoConversion converter;
        converter.readHeaderSettings(drawing);
        EXPECT_EQ(converter.drawingExtent, c.extent) << c.file;
    }
}

TEST(kivoConversion, CutsShownCurvesInWorldTerms)
{
    // the tolerance an entity's curves are cut to, in its own units, under
    // its matrix's scale
    const struct {
        bool shown;
        bool given;       // -e
        int subdivisions; // -s
        double extent;    // the header's
        float scale;      // of the entity's matrix, along x
        float maxError;
        int floor;
    } cases[] = {
        {false, false, -1, 100, 36, 0.1f, 0},        // classic: -e as it is, in the block's units
        {true, false, -1, 100, 1, 0.05f, 16},        // a two-thousandth of the extent
        {true, false, -1, 100, 36, 0.05f / 36, 16},  // through the INSERT's scale
        {true, false, -1, 100, 0.5f, 0.1f, 16},      // a scale below 1 allows more in the block
        {true, false, -1, 0, 36, 0.1f / 36, 16},     // no extents: -e's default as a world distance
        {true, true, -1, 100, 36, 0.1f / 36, 0},     // -e given: a world distance, no floor
        {true, false, 12, 100, 36, 0.1f, 0},         // -s fixes the counts
    };
    for (const auto& c : cases) {
        kivoConversion converter;
        converter.drawShown = c.shown;
        converter.maxErrorGiven = c.given;
        converter.numSubdivisions = c.subdivisions;
        converter.drawingExtent = c.extent;
        kivoTraversalState state(false, true);
        // a non-uniform scale counts by its largest axis
        state.matrix.m[0][0] = c.scale;
        state.matrix.m[1][1] = c.scale / 2;
        state.matrix.m[2][2] = c.scale / 2;
        kivoTessellation tessellation = converter.tessellationAt(state);
        EXPECT_FLOAT_EQ(tessellation.maxError, c.maxError) << c.scale;
        EXPECT_EQ(tessellation.minTurnSegments, c.floor);
        EXPECT_EQ(tessellation.numSubdivisions, c.subdivisions);
    }
}
