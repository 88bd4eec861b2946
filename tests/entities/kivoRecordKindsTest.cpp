// The entity kinds whose groups stay stored records: each reads as its
// class from one fixture of every kind, writes back byte for byte as read,
// counts and copies what it writes, and gives the groups the conversion
// asks for.
#include <gtest/gtest.h>

#include <string>

#include "entities/kivoAcadTable.h"
#include "entities/kivoAttrib.h"
#include "entities/kivoDimension.h"
#include "entities/kivoEntityTestSupport.h"
#include "entities/kivoHatch.h"
#include "entities/kivoHelix.h"
#include "entities/kivoLeader.h"
#include "entities/kivoMLine.h"
#include "entities/kivoMText.h"
#include "entities/kivoMultiLeader.h"
#include "entities/kivoMesh.h"
#include "entities/kivoSpline.h"
#include "entities/kivoText.h"
#include "entities/kivoXLine.h"
#include "kivoTestSupport.h"
#include "model/kivoDrawing.h"

using entitytest::EntityList;
using entitytest::pairCount;
using entitytest::written;

namespace {

// The entities of the fixture, in its order, and what each must be.
struct KindCase {
    const char* name;
    int classId;
    int alsoKindOf; // an abstract or base class identifier, or 0
};

const KindCase kindCases[] = {
    {"XLINE", KIVO_XLINE_ID, 0},
    {"RAY", KIVO_RAY_ID, 0},
    {"DIMENSION", KIVO_DIMENSION_ID, 0},
    {"ARC_DIMENSION", KIVO_ARC_DIMENSION_ID, KIVO_DIMENSION_ID},
    {"ACAD_TABLE", KIVO_ACAD_TABLE_ID, 0},
    {"MTEXT", KIVO_MTEXT_ID, 0},
    {"ATTRIB", KIVO_ATTRIB_ID, 0},
    {"LEADER", KIVO_LEADER_ID, 0},
    {"MESH", KIVO_MESH_ID, 0},
    {"HATCH", KIVO_HATCH_ID, 0},
    {"LARGE_RADIAL_DIMENSION", KIVO_LARGE_RADIAL_DIMENSION_ID, KIVO_DIMENSION_ID},
    {"HELIX", KIVO_HELIX_ID, 0},
    {"ATTDEF", KIVO_ATTDEF_ID, 0},
    {"MLINE", KIVO_MLINE_ID, 0},
    {"MULTILEADER", KIVO_MULTILEADER_ID, 0},
};
const int KIND_COUNT = sizeof kindCases / sizeof kindCases[0];

// The text of the fixture's entities: what follows 2/ENTITIES up to 0/ENDSEC.
std::string entitiesText()
{
    std::string file = kivotest::readFile(kivotest::dataPath("entities_record_kinds.dxf"));
    const std::string head = "  2\nENTITIES\n";
    size_t begin = file.find(head) + head.size();
    return file.substr(begin, file.find("  0\nENDSEC\n") - begin);
}

// The fixture's entities read into a drawing.
class RecordKinds : public ::testing::TestWithParam<bool> {
protected:
    RecordKinds() : drawing(GetParam()), entities(drawing) {}
    void SetUp() override
    {
        ASSERT_TRUE(entities.read(entitiesText()));
        ASSERT_EQ(entities.count(), KIND_COUNT);
    }
    template <class T>
    const T& kind(int index)
    {
        EXPECT_EQ(entities[index]->classId(), kindCases[index].classId);
        return *static_cast<const T*>(entities[index]);
    }

    kivoDrawing drawing;
    EntityList entities;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Storage, RecordKinds, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithArena" : "WithoutArena";
                         });

TEST_P(RecordKinds, EachKindReadsAsItsClassAndWritesBackAsRead)
{
    std::string all;
    for (int i = 0; i < KIND_COUNT; ++i) {
        const KindCase& c = kindCases[i];
        kivoEntity* entity = entities[i];
        EXPECT_EQ(entity->classId(), c.classId) << c.name;
        EXPECT_STREQ(entity->entityName(), c.name);
        for (int id : {c.classId, static_cast<int>(KIVO_ENTITY_ID), static_cast<int>(KIVO_RECORD_HOLDER_ID),
                       static_cast<int>(KIVO_BASE_ID)})
            EXPECT_TRUE(entity->isKindOf(id)) << c.name << " " << id;
        if (c.alsoKindOf) {
            EXPECT_TRUE(entity->isKindOf(c.alsoKindOf)) << c.name;
        }
        EXPECT_FALSE(entity->isKindOf(KIVO_UNKNOWN_ENTITY_ID)) << c.name;
        EXPECT_FALSE(entity->isKindOf(KIVO_EXTRUSION_ENTITY_ID)) << c.name;
        if (c.alsoKindOf != KIVO_DIMENSION_ID && c.classId != KIVO_DIMENSION_ID) {
            EXPECT_FALSE(entity->isKindOf(KIVO_DIMENSION_ID)) << c.name;
        }
        bool ok = false;
        std::string text = written(*entity, &ok);
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(entity->recordCount(), pairCount(text)) << c.name;
        all += text;
    }
    EXPECT_EQ(all, entitiesText());
}

TEST_P(RecordKinds, CopiesAreOfTheSameClassAndWriteTheSameText)
{
    for (bool targetArena : {false, true}) {
        kivoDrawing target(targetArena);
        for (int i = 0; i < KIND_COUNT; ++i) {
            kivoEntity* copy = entities[i]->clone(&target);
            ASSERT_NE(copy, nullptr) << kindCases[i].name;
            EXPECT_EQ(copy->classId(), kindCases[i].classId);
            EXPECT_EQ(written(*copy), written(*entities[i])) << kindCases[i].name;
            destroyEntity(copy, target.arena());
        }
        EXPECT_EQ(entities[0]->clone(nullptr), nullptr); // no drawing to own it
    }
}

TEST_P(RecordKinds, UnboundedLinesGiveTheirPointsAndNeedBothCoordinatesOfEach)
{
    kivoVec3 base, direction;
    const kivoXLine& xline = kind<kivoXLine>(0);
    ASSERT_TRUE(xline.basePoint(base) && xline.direction(direction));
    EXPECT_EQ(base, kivoVec3(1, 2, 0));
    EXPECT_EQ(direction, kivoVec3(1, 0, 0));
    const kivoRay& ray = kind<kivoRay>(1);
    ASSERT_TRUE(ray.direction(direction));
    EXPECT_EQ(direction, kivoVec3(0, 1, 0));
    EXPECT_STREQ(ray.layerName(), "RAYS");

    // an x without its y is no point; a point without its z lies at z 0
    EntityList partial(drawing);
    ASSERT_TRUE(partial.read("  0\nXLINE\n 10\n4\n 11\n1\n 21\n2\n"));
    const kivoXLine* line = static_cast<const kivoXLine*>(partial[0]);
    base = kivoVec3(9, 9, 9);
    EXPECT_FALSE(line->basePoint(base));
    EXPECT_EQ(base, kivoVec3(9, 9, 9));
    ASSERT_TRUE(line->direction(direction));
    EXPECT_EQ(direction, kivoVec3(1, 2, 0));
}

TEST_P(RecordKinds, DimensionsAndTablesNameTheirBlockAndPlaceIt)
{
    const kivoDimension& dimension = kind<kivoDimension>(2);
    EXPECT_STREQ(dimension.blockName(), "*D1");
    kivoVec3 offset(9, 9, 9);
    ASSERT_TRUE(dimension.cloneOffset(offset));
    EXPECT_EQ(offset, kivoVec3(5, 1, 0));
    EXPECT_EQ(dimension.extrusionDirection(), kivoVec3(0, 0, -1));
    // no clone offset, no extrusion
    const kivoArcDimension& arc = kind<kivoArcDimension>(3);
    EXPECT_STREQ(arc.blockName(), "*D2");
    offset = kivoVec3(9, 9, 9);
    EXPECT_FALSE(arc.cloneOffset(offset));
    EXPECT_EQ(offset, kivoVec3(9, 9, 9));
    EXPECT_EQ(arc.extrusionDirection(), kivoVec3(0, 0, 1));

    const kivoAcadTable& table = kind<kivoAcadTable>(4);
    EXPECT_STREQ(table.blockName(), "*T1");
    EXPECT_EQ(table.insertionPoint(), kivoVec3(4, 5, 0));
    EXPECT_EQ(table.horizontalDirection(), kivoVec3(0, 1, 0));
    EXPECT_EQ(table.extrusionDirection(), kivoVec3(0, 0, 1));
    // a table without its groups: no block, placed at the origin along x
    kivoAcadTable bare;
    EXPECT_EQ(bare.blockName(), nullptr);
    EXPECT_EQ(bare.insertionPoint(), kivoVec3(0, 0, 0));
    EXPECT_EQ(bare.horizontalDirection(), kivoVec3(1, 0, 0));
}

TEST_P(RecordKinds, TextsReadTheirGroupsUpToTheEmbeddedObject)
{
    // the embedded object repeats 10, 40, 1 and 70 with other values
    const kivoMText& mtext = kind<kivoMText>(5);
    kivoMTextGroups m = mtext.placementGroups();
    EXPECT_EQ(m.insertion, kivoVec3(1, 2, 3));
    EXPECT_EQ(m.height, 2.5);
    EXPECT_EQ(m.attachment, 5);
    EXPECT_EQ(m.rotation, 30);
    EXPECT_EQ(m.lineSpacing, 1.5);
    EXPECT_EQ(m.xAxis, kivoVec3(0, 0, 0));
    EXPECT_EQ(m.extrusion, kivoVec3(0, 0, 1));
    kivoList<char> raw;
    raw.append('>');
    mtext.appendText(raw);
    EXPECT_EQ(std::string(raw.items(), static_cast<size_t>(raw.count())), ">first second last");

    const kivoAttrib& attrib = kind<kivoAttrib>(6);
    kivoTextGroups t = attrib.placementGroups();
    EXPECT_EQ(t.insertion, kivoVec3(3, 4, 0));
    EXPECT_EQ(t.alignment, kivoVec3(5, 4, 0));
    EXPECT_TRUE(t.hasAlignment);
    EXPECT_EQ(t.height, 1.5);
    EXPECT_EQ(t.rotation, 45);
    EXPECT_EQ(t.widthFactor, 0.75);
    EXPECT_EQ(t.oblique, 15);
    EXPECT_EQ(t.generation, 2);
    EXPECT_EQ(t.horizontal, 1);
    EXPECT_EQ(t.vertical, 2); // 74: an ATTRIB's 73 is its field length
    EXPECT_EQ(attrib.attributeFlags(), 8); // not the embedded 1: shown
    EXPECT_STREQ(attrib.value(), "VALUE");
    kivoAttrib bare;
    EXPECT_EQ(bare.attributeFlags(), 0);
    EXPECT_EQ(bare.value(), nullptr);
    EXPECT_EQ(bare.placementGroups().height, 1);
}

TEST_P(RecordKinds, LeaderAndMeshGiveTheirPointsAndFacesInOrder)
{
    kivoList<kivoVec3> vertices;
    kind<kivoLeader>(7).vertices(vertices);
    ASSERT_EQ(vertices.count(), 3); // the 211 direction is no vertex
    EXPECT_EQ(vertices[0], kivoVec3(0, 0, 0));
    EXPECT_EQ(vertices[1], kivoVec3(1, 1, 0.5f));
    EXPECT_EQ(vertices[2], kivoVec3(2, 1, 0));

    // a quadrilateral, a triangle, and a five-corner face cut short by the
    // end of the list, which is left out
    vertices.clear();
    kivoList<int> faces;
    kind<kivoMesh>(8).cage(vertices, faces);
    ASSERT_EQ(vertices.count(), 4);
    EXPECT_EQ(vertices[3], kivoVec3(0, 1, 0));
    const int expected[] = {4, 0, 1, 2, 3, 3, 0, 1, 2};
    ASSERT_EQ(faces.count(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(faces[i], expected[i]) << i;
    // no vertex count: nothing
    vertices.clear();
    faces.clear();
    kivoMesh bare;
    bare.cage(vertices, faces);
    EXPECT_EQ(vertices.count() + faces.count(), 0);
}

TEST(kivoText, PlacementGroupsAddTheStoredObliqueAndGeneration)
{
    kivoDrawing drawing(false);
    EntityList entities(drawing);
    ASSERT_TRUE(entities.read("  0\nTEXT\n 10\n1\n 20\n2\n 40\n3\n  1\nx\n 51\n12\n 71\n4\n 72\n1\n"));
    kivoTextGroups t = static_cast<const kivoText*>(entities[0])->placementGroups();
    EXPECT_EQ(t.insertion, kivoVec3(1, 2, 0));
    EXPECT_EQ(t.height, 3);
    EXPECT_EQ(t.widthFactor, 1); // no 41
    EXPECT_EQ(t.oblique, 12);
    EXPECT_EQ(t.generation, 4);
    EXPECT_EQ(t.horizontal, 1);
    EXPECT_FALSE(t.hasAlignment);
}

TEST_P(RecordKinds, HatchReaderWalksThePathsEdgeByEdgeInFileOrder)
{
    kivoHatchReader reader(kind<kivoHatch>(9));
    kivoHatchFill fill;
    reader.readHeader(fill);
    EXPECT_TRUE(fill.solidFill);
    EXPECT_EQ(fill.elevation, 2);
    EXPECT_EQ(fill.extrusion, kivoVec3(0, 0, 1));

    // a closed polyline path of three vertices without bulges
    kivoHatchPath path;
    ASSERT_TRUE(reader.nextPath(path));
    EXPECT_TRUE(path.polyline);
    EXPECT_TRUE(path.closed);
    ASSERT_EQ(path.vertices.count(), 3);
    EXPECT_EQ(path.vertices[2], kivoVec3d(4, 3, 0));
    EXPECT_EQ(path.bulges[2], 0);
    kivoHatchEdge edge;
    EXPECT_FALSE(reader.nextEdge(edge));
    reader.endPath();

    // an edge path: a line, then a counterclockwise arc; its source object
    // (97, 330) ends it
    ASSERT_TRUE(reader.nextPath(path));
    EXPECT_FALSE(path.polyline);
    ASSERT_TRUE(reader.nextEdge(edge));
    EXPECT_EQ(edge.type, 1);
    EXPECT_EQ(edge.start, kivoVec3d(1, 1, 0));
    EXPECT_EQ(edge.end, kivoVec3d(2, 1, 0));
    ASSERT_TRUE(reader.nextEdge(edge));
    EXPECT_EQ(edge.type, 2);
    EXPECT_EQ(edge.center, kivoVec3d(2, 1.5, 0));
    EXPECT_EQ(edge.radius, 0.5);
    EXPECT_EQ(edge.startAngle, 270);
    EXPECT_EQ(edge.endAngle, 90);
    EXPECT_TRUE(edge.counterclockwise);
    EXPECT_FALSE(reader.nextEdge(edge));
    reader.endPath();
    EXPECT_FALSE(reader.nextPath(path));

    kivoList<kivoHatchPatternLine> lines;
    kivoList<double> dashes;
    reader.readStyle(fill, lines, dashes);
    EXPECT_EQ(fill.islandStyle, 1);
    EXPECT_EQ(fill.gradientColor, -1);
    EXPECT_EQ(lines.count() + dashes.count(), 0);
}

TEST_P(RecordKinds, LargeRadialDimensionHelixAndAttdefGiveWhatTheyDraw)
{
    // the dimension's block and clone offset, as any dimension's
    const kivoLargeRadialDimension& dimension = kind<kivoLargeRadialDimension>(10);
    EXPECT_STREQ(dimension.blockName(), "*D7");
    kivoVec3 offset;
    ASSERT_TRUE(dimension.cloneOffset(offset));
    EXPECT_EQ(offset, kivoVec3(1, 0.5f, 0));

    // the helix's spline: its degree, knots and two control points, not
    // the axis, start point and radius that follow its own marker
    kivoSpline spline;
    kind<kivoHelix>(11).fillSpline(spline);
    EXPECT_EQ(spline.degree, 1);
    ASSERT_EQ(spline.knotsHeld(), 4);
    EXPECT_EQ(spline.knots[2], 1.0);
    ASSERT_EQ(spline.controlPointsHeld(), 2);
    EXPECT_EQ(spline.controlIndex, 2);
    EXPECT_EQ(spline.controlPoints[1].toFloat(), kivoVec3(0, 2, 0.25f));
    EXPECT_EQ(spline.fitPointsHeld(), 0);
    kivoValue value;
    EXPECT_FALSE(spline.findRecord(12, value, 0));

    // the definition's tag, not its default value nor the embedded object's
    const kivoAttdef& attdef = kind<kivoAttdef>(12);
    EXPECT_STREQ(attdef.tag(), "ROOM_NO");
    EXPECT_STREQ(attdef.value(), "101");
    EXPECT_EQ(attdef.placementGroups().insertion, kivoVec3(1, 2, 0));
}

TEST_P(RecordKinds, MLineGivesItsVerticesWithTheOffsetsOfTheirElements)
{
    const kivoMLine& mline = kind<kivoMLine>(13);
    EXPECT_STREQ(mline.styleName(), "Standard");
    EXPECT_EQ(mline.lineFlags(), 3);
    EXPECT_NE(mline.lineFlags() & kivoMLine::CLOSED, 0);
    kivoList<kivoMLineVertex> vertices(4);
    kivoList<float> offsets(4);
    mline.vertices(vertices, offsets);
    // the start point (10) is no vertex; each vertex its miter and the
    // first parameter of each element, not the second
    ASSERT_EQ(vertices.count(), 2);
    EXPECT_EQ(vertices[1].point, kivoVec3(4, 0, 0));
    EXPECT_EQ(vertices[1].miter, kivoVec3(-0.6f, 0.8f, 0));
    EXPECT_EQ(vertices[1].firstOffset, 2);
    EXPECT_EQ(vertices[1].offsetCount, 2);
    ASSERT_EQ(offsets.count(), 4);
    EXPECT_EQ(offsets[0], 0.5f);
    EXPECT_EQ(offsets[3], -0.625f);
}

TEST_P(RecordKinds, MultiLeaderReadsEachGroupAtItsLevel)
{
    const kivoMultiLeader& leader = kind<kivoMultiLeader>(14);
    // the content: 10 and 11 of the context are not the leader's, 42 of
    // the entity gives way to the context's 140, the raw colours as read
    kivoMultiLeaderContent c = leader.content();
    EXPECT_EQ(c.leaderType, 1);
    EXPECT_EQ(c.arrowSize, 0.25);
    ASSERT_TRUE(c.hasText);
    EXPECT_STREQ(c.text, "NOTE");
    EXPECT_EQ(c.textGroups.insertion, kivoVec3(5, 5, 0));
    EXPECT_EQ(c.textGroups.height, 0.5);
    EXPECT_EQ(c.textGroups.referenceWidth, 4.0);
    EXPECT_EQ(c.textGroups.attachment, 3);
    EXPECT_FALSE(c.hasBlock);
    EXPECT_EQ(kivoMultiLeaderContent::colorIndex(c.lineColor), 256);
    EXPECT_EQ(kivoMultiLeaderContent::colorIndex(c.textColor), 5);
    EXPECT_EQ(kivoMultiLeaderContent::colorIndex(c.blockColor), 256);
    EXPECT_TRUE(c.hasDogleg);

    // two lines, each ending at the leader's last point (3, 4); the first
    // in its own colour 2; the dogleg 2 along x from there
    kivoList<kivoVec3> points(8), doglegs(2);
    kivoList<int> counts(2), colors(2);
    leader.leaders(points, counts, colors, doglegs);
    ASSERT_EQ(counts.count(), 2);
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[1], 2);
    ASSERT_EQ(points.count(), 5);
    EXPECT_EQ(points[1], kivoVec3(1, 2, 0));
    EXPECT_EQ(points[2], kivoVec3(3, 4, 0));
    EXPECT_EQ(points[3], kivoVec3(6, 0, 0));
    EXPECT_EQ(points[4], kivoVec3(3, 4, 0));
    EXPECT_EQ(kivoMultiLeaderContent::colorIndex(colors[0]), 2);
    EXPECT_EQ(kivoMultiLeaderContent::colorIndex(colors[1]), 0);
    ASSERT_EQ(doglegs.count(), 2);
    EXPECT_EQ(doglegs[1], kivoVec3(5, 4, 0));
}
