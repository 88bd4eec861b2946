// kivoEntitySpace, kivoNewDrawing, kivoHandles and kivoSymbolTables: new
// drawings, every kind added (what it reads back as, its handle, owner and
// layer), iteration, selection, removal, the ownership refusal and memory
// input and output.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "base/kivoArena.h"
#include "entities/kivoAttrib.h"
#include "entities/kivoCircle.h"
#include "entities/kivoEntity.h"
#include "entities/kivoFaceEntity.h"
#include "entities/kivoHatch.h"
#include "entities/kivoLWPolyline.h"
#include "entities/kivoLine.h"
#include "entities/kivoMText.h"
#include "entities/kivoPolyline.h"
#include "entities/kivoSpline.h"
#include "entities/kivoText.h"
#include "io/kivoRecord.h"
#include "kivoDrawingReading.h"
#include "model/kivoBlock.h"
#include "model/kivoDrawing.h"
#include "model/kivoEntityFactory.h"
#include "model/kivoEntitySpace.h"
#include "model/kivoHandles.h"
#include "model/kivoHeaderSection.h"
#include "model/kivoInsert.h"
#include "model/kivoLayer.h"
#include "model/kivoNewDrawing.h"
#include "model/kivoSymbolTables.h"
#include "model/kivoTableEntry.h"

namespace {

// A failed write is recorded as a test failure but does not stop the test, so the text returned
// may then be incomplete. The tests compare two of these texts to show that a drawing read back
// holds the same as the one written.
std::string textOf(const kivoDrawing& drawing)
{
    std::string text;
    EXPECT_TRUE(drawing.writeText(text));
    return text;
}

// Takes the first record with the group code (index 0) and gives null when there is none.
// EXPECT_STREQ then reports a missing group as a difference from the expected string instead of
// reading through a null pointer. Only for groups whose value is a string.
const char* stored(const kivoEntity* entity, int groupCode)
{
    kivoValue value;
    return entity->findRecord(groupCode, value, 0) ? value.stringValue : nullptr;
}

// The value of $HANDSEED.
unsigned long long handleSeed(kivoDrawing& drawing)
{
    // The drawing must have a HEADER by now, as the result is used without a check. A new drawing
    // has one, and kivoNewHandle makes one where it is absent.
    kivoHeaderSection* header = static_cast<kivoHeaderSection*>(drawing.findSection("HEADER"));
    int code = 0;
    kivoValue value;
    EXPECT_EQ(header->getVariable("$HANDSEED", &code, &value, 1), 1);
    // Handles are hexadecimal text, so the seed is parsed in base 16 to compare as a number: as
    // strings, "FF" would sort after "100".
    return std::strtoull(value.stringValue, nullptr, 16);
}

// Runs each TEST_P twice, on a new R2000 drawing that keeps its entities either on the heap
// (false) or in an arena (true). Where the two differ in ownership, a test asks drawing.arena(),
// which is null for the heap drawing.
class EntitySpace : public testing::TestWithParam<bool> {
protected:
    // EXPECT and not ASSERT, because ASSERT returns from the enclosing function and cannot be used
    // in a constructor.
    EntitySpace() : drawing(GetParam()) { EXPECT_TRUE(kivoNewDrawing(drawing, KIVO_DXF_R2000)); }
    kivoDrawing drawing;
};

INSTANTIATE_TEST_SUITE_P(HeapAndArena, EntitySpace, testing::Bool());

} // namespace

TEST(NewDrawing, EveryVersionReadsBackAsWritten)
{
    // R12 is the exception among these: it has no subclass markers, no block records and no
    // OBJECTS section. The checks below therefore compare with version != KIVO_DXF_R12 and do not
    // simply expect presence.
    const kivoDxfVersion versions[] = {KIVO_DXF_R12,  KIVO_DXF_R2000, KIVO_DXF_R2004, KIVO_DXF_R2007,
                                       KIVO_DXF_R2010, KIVO_DXF_R2013, KIVO_DXF_R2018};
    for (kivoDxfVersion version : versions) {
        kivoDrawing drawing;
        ASSERT_TRUE(kivoNewDrawing(drawing, version, 4));
        EXPECT_EQ(kivoHasSubclasses(drawing), version != KIVO_DXF_R12);
        kivoSymbolTables tables(drawing);
        EXPECT_NE(tables.findLayer("0"), nullptr);
        // The names looked up here and in the other tests differ in case (*MODEL_SPACE here,
        // *Model_Space further down), since table names are found whatever their case.
        EXPECT_NE(tables.findEntry("LTYPE", "continuous"), nullptr);
        EXPECT_NE(tables.findEntry("STYLE", "STANDARD"), nullptr);
        EXPECT_NE(tables.findEntry("APPID", "ACAD"), nullptr);
        EXPECT_EQ(tables.blockRecordHandle("*MODEL_SPACE") != nullptr, version != KIVO_DXF_R12);
        EXPECT_EQ(drawing.findSection("OBJECTS") != nullptr, version != KIVO_DXF_R12);
        std::string text = textOf(drawing);
        kivoDrawing again;
        ASSERT_TRUE(again.readMemory(text.data(), text.size()));
        // Comparing text with text covers every group that is written, including those no typed
        // member shows. A group lost or reformatted by the read would make the second text differ.
        EXPECT_EQ(textOf(again), text);
    }
}

TEST_P(EntitySpace, EveryKindReadsBackWithItsGroups)
{
    kivoEntitySpace model = kivoEntitySpace::modelSpace(drawing);
    kivoEntityStyle style;
    style.layer = "PARTS";
    style.color = 3;
    // A linetype must already be in the LTYPE table or the add is refused. CONTINUOUS is there in
    // every new drawing. A layer needs no such preparation: PARTS gets its entry when the line is
    // added.
    style.linetype = "CONTINUOUS";
    style.lineweight = 25;
    kivoLine* line = model.addLine(kivoVec3d(0, 0, 0), kivoVec3d(1.5, 2, 0.1), style);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->coords[1].y, 2);
    EXPECT_EQ(line->colorNumber, 3);
    EXPECT_STREQ(line->layerName(), "PARTS");
    // The linetype is looked up as the raw group 6, where the colour and layer above are read from
    // members of the line.
    EXPECT_STREQ(stored(line, 6), "CONTINUOUS");

    kivoEntityStyle thick;
    thick.thickness = 2;
    thick.extrusion = kivoVec3d(0, 0, -1);
    kivoCircle* circle = model.addCircle(kivoVec3d(5, 2.5, 0), 1, thick);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->radius, 1);
    EXPECT_EQ(circle->thickness, 2);
    EXPECT_EQ(circle->extrusionDir.z, -1);
    kivoArc* arc = model.addArc(kivoVec3d(1, 1, 0), 2, 10, 80);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->end, 80);
    kivoPoint* point = model.addPoint(kivoVec3d(0.1, 0.2, 0.3));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->coords.z, 0.3);
    kivoEllipse* ellipse = model.addEllipse(kivoVec3d(0, 0, 0), kivoVec3d(3, 0, 0), 0.5);
    ASSERT_NE(ellipse, nullptr);
    EXPECT_EQ(ellipse->ratio, 0.5);
    EXPECT_EQ(ellipse->majorAxisEnd.z, 0);

    // One array serves the LWPOLYLINE, the 2D POLYLINE and the outer HATCH boundary below, so a
    // change to these three points changes what all of them are checked for. Members not set here
    // keep their defaults.
    kivoPolylinePoint points[3];
    points[0].x = 0, points[1].x = 10, points[2].x = 10, points[2].y = 5;
    points[1].startWidth = 0.5, points[1].endWidth = 0.25;
    points[2].bulge = 0.5;
    kivoLWPolyline* lw = model.addLWPolyline(points, 3, true, 1.5);
    ASSERT_NE(lw, nullptr);
    EXPECT_EQ(lw->numVertices, 3);
    // Masked, so that other flag bits do not matter. The 3D polyline further down is compared with
    // its complete flags instead.
    EXPECT_EQ(lw->flags & kivoLWPolyline::LWPOLYLINE_CLOSED, kivoLWPolyline::LWPOLYLINE_CLOSED);
    EXPECT_EQ(lw->bulges[2], 0.5);
    EXPECT_EQ(lw->startWidths[1], 0.5);
    EXPECT_EQ(lw->elevation, 1.5);

    kivoPolyline* flat = model.addPolyline2D(points, 3, false);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->numCoordVertices, 3);
    ASSERT_NE(flat->seqend, nullptr);
    kivoValue bulge;
    // In a POLYLINE the bulge belongs to the VERTEX as its group 42, while the LWPOLYLINE above
    // holds its bulges in one array indexed by vertex.
    EXPECT_TRUE(flat->coordVertices[2]->findRecord(42, bulge, 0));
    EXPECT_EQ(bulge.doubleValue, 0.5);
    kivoVec3d path[3] = {kivoVec3d(0, 0, 0), kivoVec3d(1, 0, 1), kivoVec3d(1, 1, 2)};
    kivoPolyline* spatial = model.addPolyline3D(path, 3, true);
    ASSERT_NE(spatial, nullptr);
    EXPECT_EQ(spatial->flags, kivoPolyline::POLYLINE_3D | kivoPolyline::POLYLINE_CLOSED);
    // Two rows of three points, row after row, so N runs fastest: with countM 2 and countN 3, the
    // point (m, n) is grid[m * 3 + n], and grid[4] is (1, 1, 1).
    kivoVec3d grid[6] = {kivoVec3d(0, 0, 0), kivoVec3d(1, 0, 0), kivoVec3d(2, 0, 1),
                         kivoVec3d(0, 1, 0), kivoVec3d(1, 1, 1), kivoVec3d(2, 1, 0)};
    kivoPolyline* mesh = model.addMesh(grid, 2, 3);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->countM, 2);
    EXPECT_EQ(mesh->countN, 3);
    EXPECT_EQ(mesh->numCoordVertices, 6);

    kivoVec3d corners[4] = {kivoVec3d(0, 0, 0), kivoVec3d(1, 0, 0), kivoVec3d(1, 1, 0), kivoVec3d(0, 1, 0)};
    kivo3DFace* face = model.add3DFace(corners);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->coords[2].y, 1);
    kivoSolid* solid = model.addSolid(corners, thick);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->thickness, 2);
    kivoText* text = model.addText("kivo", kivoVec3d(1, 1, 0), 0.5, 30);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->text, "kivo");
    EXPECT_EQ(text->rotation, 30);
    // Long enough to need three pieces: an MTEXT string is stored as group 3 pieces of 250
    // characters with the rest in group 1. 600 characters give 250 + 250 + 100, so the second
    // group 3 (index 1) is still full and group 1 holds 100.
    std::string longText(600, 'x');
    kivoMText* mtext = model.addMText(longText.c_str(), kivoVec3d(0, 9, 0), 0.25, 8);
    ASSERT_NE(mtext, nullptr);
    EXPECT_EQ(mtext->classId(), KIVO_MTEXT_ID);
    kivoValue piece;
    EXPECT_TRUE(mtext->findRecord(3, piece, 1));
    EXPECT_EQ(std::strlen(piece.stringValue), 250u);
    EXPECT_TRUE(mtext->findRecord(1, piece, 0));
    EXPECT_EQ(std::strlen(piece.stringValue), 100u);
    kivoVec3d controls[4] = {kivoVec3d(0, 0, 0), kivoVec3d(1, 2, 0), kivoVec3d(3, 2, 0), kivoVec3d(4, 0, 0)};
    kivoSpline* spline = model.addSpline(controls, 4, 3);
    ASSERT_NE(spline, nullptr);
    // A spline has control points + degree + 1 knots, here 4 + 3 + 1 = 8, so knots[7] is the last
    // one.
    EXPECT_EQ(spline->numKnots, 8);
    EXPECT_EQ(spline->knots[7], 1);
    kivoHatchLoop loops[2];
    kivoPolylinePoint hole[3];
    hole[0].x = 1, hole[0].y = 1, hole[1].x = 2, hole[1].y = 1, hole[2].x = 2, hole[2].y = 2;
    // A loop only points at the caller's array and holds its count, so points and hole must both
    // still exist when addHatch is called.
    loops[0].points = points, loops[0].count = 3;
    loops[1].points = hole, loops[1].count = 3;
    kivoHatch* hatch = model.addHatch(loops, 2);
    ASSERT_NE(hatch, nullptr);
    EXPECT_EQ(hatch->classId(), KIVO_HATCH_ID);

    // read back, the drawing holds the same text
    std::string written = textOf(drawing);
    kivoDrawing again;
    ASSERT_TRUE(again.readMemory(written.data(), written.size()));
    EXPECT_EQ(textOf(again), written);
    int kinds = 0;
    for (kivoEntity* entity : kivoEntitySpace::modelSpace(again)) {
        (void)entity;
        ++kinds;
    }
    // One for each successful add above: LINE, CIRCLE, ARC, POINT, ELLIPSE, LWPOLYLINE, three
    // POLYLINEs, 3DFACE, SOLID, TEXT, MTEXT, SPLINE and HATCH. The VERTEX and SEQEND entities
    // belong to their POLYLINE and are not met by the iteration.
    EXPECT_EQ(kinds, 15);
}

TEST_P(EntitySpace, HandlesAreUniqueBelowTheSeedAndOwnersAreTheSpaces)
{
    kivoEntitySpace model = kivoEntitySpace::modelSpace(drawing);
    // The base point (1, 1, 0) is the block's point that lands on the insertion point, so it is
    // subtracted from a position in the block before scale and rotation apply.
    kivoEntitySpace bolt = kivoEntitySpace::addBlock(drawing, "BOLT", kivoVec3d(1, 1, 0));
    ASSERT_TRUE(bolt.isValid());
    ASSERT_NE(bolt.addCircle(kivoVec3d(1, 1, 0), 0.25), nullptr);
    ASSERT_NE(bolt.addAttributeDefinition("SIZE", "M4", kivoVec3d(1.5, 1, 0), 0.2), nullptr);
    EXPECT_EQ(bolt.blockOf()->blockFlags, 2); // the block has attribute definitions
    kivoPolylinePoint points[2];
    points[1].x = 1;
    kivoPolyline* polyline = model.addPolyline2D(points, 2, false);
    kivoAttributeValue size;
    // Lower case on purpose: the tag has to match the definition's SIZE without regard to case for
    // the ATTRIB to hold M6 and not the default M4.
    size.tag = "size";
    size.value = "M6";
    kivoInsert* insert = model.addInsert("BOLT", kivoVec3d(10, 0, 0), &size, 1, kivoVec3d(2, 2, 1), 90);
    kivoEntity* paper = kivoEntitySpace::paperSpace(drawing).addLine(kivoVec3d(0, 0, 0), kivoVec3d(1, 1, 0));
    ASSERT_TRUE(polyline && insert && paper);

    // the insert is bound and its ATTRIB holds the value at the turned place
    EXPECT_EQ(insert->block, bolt.blockOf());
    ASSERT_EQ(insert->attributeCount, 1);
    ASSERT_EQ(insert->attributes[0]->classId(), KIVO_ATTRIB_ID);
    EXPECT_STREQ(static_cast<kivoAttrib*>(insert->attributes[0])->value(), "M6");
    kivoValue x, y;
    insert->attributes[0]->findRecord(10, x, 0);
    insert->attributes[0]->findRecord(20, y, 0);
    // The definition stands at (1.5, 1) in the block. Less the base point that is (0.5, 0), scaled
    // by 2 it is (1, 0), turned by 90 degrees (0, 1), and moved to the insertion point (10, 1).
    // The tolerance is for the rounding of the sine and cosine.
    EXPECT_NEAR(x.doubleValue, 10, 1e-12);
    EXPECT_NEAR(y.doubleValue, 1, 1e-12);

    kivoSymbolTables tables(drawing);
    const char* modelRecord = tables.blockRecordHandle("*Model_Space");
    const char* paperRecord = tables.blockRecordHandle("*Paper_Space");
    const char* boltRecord = tables.blockRecordHandle("BOLT");
    ASSERT_TRUE(modelRecord && paperRecord && boltRecord);
    // Group 330 names the owner one level up. An entity of a space or block, and the BLOCK itself,
    // is owned by the block record; a VERTEX or SEQEND by its POLYLINE; an ATTRIB by its INSERT,
    // not by the space.
    EXPECT_STREQ(stored(polyline, 330), modelRecord);
    EXPECT_STREQ(stored(paper, 330), paperRecord);
    EXPECT_STREQ(stored(bolt.blockOf(), 330), boltRecord);
    EXPECT_STREQ(stored(bolt.blockOf()->entities[0], 330), boltRecord);
    EXPECT_STREQ(stored(polyline->coordVertices[0], 330), kivoHandleOf(*polyline));
    EXPECT_STREQ(stored(polyline->seqend, 330), kivoHandleOf(*polyline));
    EXPECT_STREQ(stored(insert->attributes[0], 330), kivoHandleOf(*insert));

    // every handle of the written file once, each below $HANDSEED
    std::string text = textOf(drawing);
    // Read after the write, so that the seed compared is the one the drawing has once its text is
    // complete.
    unsigned long long seed = handleSeed(drawing);
    std::set<std::string> seen;
    // after the HEADER, whose 5 is $HANDSEED itself
    size_t at = text.find("ENDSEC");
    while ((at = text.find("\n  5\n", at)) != std::string::npos) {
        // The searched string is five characters long, so this moves to the start of the handle,
        // which runs up to the next line end. That line end is not consumed and can begin the next
        // match.
        at += 5;
        std::string handle = text.substr(at, text.find('\n', at) - at);
        // The second member of insert's result is false when the handle was already in the set,
        // which is how a duplicate shows.
        EXPECT_TRUE(seen.insert(handle).second) << handle;
        EXPECT_LT(std::strtoull(handle.c_str(), nullptr, 16), seed) << handle;
    }
    // Keeps the loop from passing without testing anything, as it would if the search string no
    // longer matched the way group codes are written.
    EXPECT_GT(seen.size(), 30u);
    // The lookup by handle has to reach below the top level: first an ATTRIB held by an INSERT,
    // then an entity inside a block. An unused handle gives null.
    EXPECT_EQ(kivoFindEntity(drawing, kivoHandleOf(*insert->attributes[0])), insert->attributes[0]);
    EXPECT_EQ(kivoFindEntity(drawing, kivoHandleOf(*bolt.blockOf()->entities[1])), bolt.blockOf()->entities[1]);
    EXPECT_EQ(kivoFindEntity(drawing, "FFFFFF"), nullptr);
}

TEST(EntitySpaceHandles, ANewHandleIsAboveEveryHandleRead)
{
    kivoDrawing drawing;
    // The second LINE's handle, zz, is not hexadecimal and must not disturb the count. The highest
    // handle read is therefore 1F0, the next one given out is 1F1, and the seed moves on to 1F2.
    ASSERT_TRUE(kivotest::readDrawingText(drawing, "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n1F0\n8\nA\n"
                                                   "0\nLINE\n5\nzz\n8\nA\n0\nENDSEC\n0\nEOF\n")
                    .ok);
    char handle[KIVO_HANDLE_SIZE];
    ASSERT_TRUE(kivoNewHandle(drawing, handle));
    EXPECT_STREQ(handle, "1F1");
    // a drawing without a HEADER gets one for $HANDSEED
    EXPECT_EQ(handleSeed(drawing), 0x1F2u);
    EXPECT_EQ(std::strcmp(drawing.sectionAt(0)->sectionName(), "HEADER"), 0);
    // Handles are compared by value, not by spelling: 01f0 finds the entity whose file handle is
    // 1F0, despite the leading zero and the lower case.
    EXPECT_EQ(kivoFindEntity(drawing, "01f0"), kivoEntitySpace::modelSpace(drawing).begin().operator*());
}

TEST_P(EntitySpace, SelectsByKindAndLayerAndRemovesWithChildren)
{
    kivoEntitySpace model = kivoEntitySpace::modelSpace(drawing);
    kivoEntityStyle walls;
    walls.layer = "Walls";
    model.addCircle(kivoVec3d(0, 0, 0), 1, walls);
    model.addCircle(kivoVec3d(0, 0, 0), 2);
    model.addLine(kivoVec3d(0, 0, 0), kivoVec3d(1, 0, 0), walls);
    kivoPolylinePoint points[2];
    points[1].x = 1;
    model.addPolyline2D(points, 2, false, 0, walls);
    kivoEntitySpace::paperSpace(drawing).addCircle(kivoVec3d(0, 0, 0), 3, walls);

    // A null kind or layer means any. Layer names match in any case, but a kind must be spelled as
    // in DXF, so "circle" finds nothing. With both null the count is 4: two circles, a line and a
    // polyline, without the polyline's vertices or the paper space circle.
    struct Case {
        const char* kind;
        const char* layer;
        int count;
    } cases[] = {{"CIRCLE", nullptr, 2}, {"CIRCLE", "WALLS", 1}, {nullptr, "walls", 3},
                 {nullptr, nullptr, 4},  {"ARC", nullptr, 0},    {"circle", nullptr, 0}};
    for (const Case& c : cases) {
        kivoList<kivoEntity*> found;
        model.select(c.kind, c.layer, found);
        EXPECT_EQ(found.count(), c.count) << (c.kind ? c.kind : "any") << " on " << (c.layer ? c.layer : "any");
    }
    kivoList<kivoEntity*> paper;
    kivoEntitySpace::paperSpace(drawing).select(nullptr, nullptr, paper);
    ASSERT_EQ(paper.count(), 1);

    // a paper space entity is not model space's to remove
    testing::internal::CaptureStderr();
    EXPECT_FALSE(model.remove(paper[0]));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "The entity is not in this space: CIRCLE\n");

    // The second select appends to the list, which then holds the polyline and both circles.
    // Entities are collected first and removed afterwards, so nothing is removed while the space
    // is being iterated.
    kivoList<kivoEntity*> gone;
    model.select("POLYLINE", nullptr, gone);
    model.select("CIRCLE", nullptr, gone);
    for (int i = 0; i < gone.count(); ++i)
        EXPECT_TRUE(model.remove(gone[i]));
    std::string text = textOf(drawing);
    EXPECT_EQ(text.find("VERTEX"), std::string::npos);
    EXPECT_EQ(text.find("SEQEND"), std::string::npos);
    // The line ends around the name make it match a whole line of the text, not the tail of a
    // longer name such as POLYLINE.
    EXPECT_NE(text.find("\nLINE\n"), std::string::npos);
    // the paper space circle stays
    EXPECT_NE(text.find("CIRCLE"), std::string::npos);
}

TEST_P(EntitySpace, RefusesEntitiesOfOtherStorage)
{
    // An arena drawing in both runs, so its line is foreign to the heap drawing as well as to the
    // arena drawing, which has an arena of its own.
    kivoDrawing other(true);
    ASSERT_TRUE(kivoNewDrawing(other, KIVO_DXF_R2000));
    kivoEntityStyle style;
    style.layer = "ELSEWHERE";
    kivoLine* foreign = kivoEntitySpace::modelSpace(other).addLine(kivoVec3d(0, 0, 0), kivoVec3d(1, 0, 0), style);
    ASSERT_NE(foreign, nullptr);
    kivoEntity* heapLine = createEntity("LINE", nullptr);
    // For the heap drawing arena() is null, so this line comes from the heap just like heapLine
    // and both are accepted. For the arena drawing it lies in the drawing's own arena and is the
    // only one of the two that is accepted.
    kivoEntity* ownLine = createEntity("LINE", drawing.arena());

    kivoEntitySpace model = kivoEntitySpace::modelSpace(drawing);
    testing::internal::CaptureStderr();
    // another drawing's arena and layer
    EXPECT_FALSE(model.add(foreign));
    // a heap entity for an arena drawing, which never destroys its entities
    EXPECT_EQ(model.add(heapLine), !drawing.arena());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, drawing.arena() ? "Cannot take an entity of other storage: LINE\n"
                                     "Cannot take an entity of other storage: LINE\n"
                                   : "Cannot take an entity of other storage: LINE\n");
    EXPECT_TRUE(model.add(ownLine));
    // Ownership passes only when add succeeds. The heap drawing has taken heapLine and will
    // destroy it, so destroying it here as well would free it twice.
    if (drawing.arena())
        destroyEntity(heapLine, nullptr); // refused: still the caller's

    // adopted as a copy made for this drawing, its layer with an entry
    kivoEntity* copy = foreign->clone(&drawing);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(model.add(copy));
    EXPECT_NE(kivoSymbolTables(drawing).findLayer("ELSEWHERE"), nullptr);
    EXPECT_NE(textOf(drawing).find("\nELSEWHERE\n"), std::string::npos);
}

TEST_P(EntitySpace, RefusesWhatAKindCannotHave)
{
    kivoEntitySpace model = kivoEntitySpace::modelSpace(drawing);
    kivoPolylinePoint one[1];
    kivoHatchLoop open;
    open.points = one, open.count = 1;
    struct Case {
        // A plain function pointer, which a lambda converts to only when it captures nothing. The
        // one-point loop is therefore passed as an argument.
        bool (*add)(kivoEntitySpace& space, const kivoHatchLoop& loop);
        const char* message;
    } cases[] = {
        {[](kivoEntitySpace& m, const kivoHatchLoop&) { return m.addCircle(kivoVec3d(), 0) != nullptr; },
         "Cannot add the CIRCLE: the radius is not positive\n"},
        {[](kivoEntitySpace& m, const kivoHatchLoop& l) { return m.addLWPolyline(l.points, 1, false) != nullptr; },
         "Cannot add the LWPOLYLINE: fewer than 2 points\n"},
        {[](kivoEntitySpace& m, const kivoHatchLoop&) { return m.addInsert("NONE", kivoVec3d()) != nullptr; },
         "Cannot add the INSERT: the block does not exist\n"},
        {[](kivoEntitySpace& m, const kivoHatchLoop& l) { return m.addHatch(&l, 1) != nullptr; },
         "Cannot add the HATCH: a boundary has fewer than 3 points\n"},
        {[](kivoEntitySpace& m, const kivoHatchLoop&) { return m.addText("x\ny", kivoVec3d(), 1) != nullptr; },
         "Cannot write a line end in the string of group code: 1 in TEXT\n"},
        {[](kivoEntitySpace& m, const kivoHatchLoop&) {
             kivoEntityStyle style;
             style.layer = "A\nB";
             // Two messages are expected, because the layer entry is made before the point:
             // writing the name into the LAYER entry fails first, then adding the layer is
             // reported, with the name's own line end in the message. The point is never added.
             return m.addPoint(kivoVec3d(), style) != nullptr;
         },
         "Cannot write a line end in the string of group code: 2 in LAYER\nCannot add the LAYER A\nB\n"},
        {[](kivoEntitySpace& m, const kivoHatchLoop&) {
             kivoEntityStyle style;
             style.linetype = "DASHDOT";
             return m.addLine(kivoVec3d(), kivoVec3d(1, 0, 0), style) != nullptr;
         },
         "Cannot add the LINE: its linetype is not in the LTYPE table\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.add(model, open));
        // The whole captured output is compared, so an additional message fails the case just as a
        // missing one does.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
    // nothing was added
    EXPECT_FALSE(model.begin() != model.end());
}

TEST(EntitySpaceR12, HasNoR2000KindsAndNoOwnersOrMarkers)
{
    kivoDrawing drawing;
    ASSERT_TRUE(kivoNewDrawing(drawing, KIVO_DXF_R12));
    kivoEntitySpace model = kivoEntitySpace::modelSpace(drawing);
    kivoPolylinePoint points[2];
    points[1].x = 1;
    testing::internal::CaptureStderr();
    // These kinds do not exist in R12 and are refused with null and a message. The old-style
    // POLYLINE added below is the form R12 does have.
    EXPECT_EQ(model.addLWPolyline(points, 2, false), nullptr);
    EXPECT_EQ(model.addEllipse(kivoVec3d(), kivoVec3d(1, 0, 0), 1), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "LWPOLYLINE cannot be added to an R12 drawing\nELLIPSE cannot be added to an R12 drawing\n");
    kivoEntitySpace block = kivoEntitySpace::addBlock(drawing, "B");
    ASSERT_TRUE(block.isValid());
    ASSERT_NE(block.addLine(kivoVec3d(), kivoVec3d(1, 1, 0)), nullptr);
    ASSERT_NE(model.addPolyline2D(points, 2, true), nullptr);
    ASSERT_NE(model.addInsert("B", kivoVec3d()), nullptr);
    std::string text = textOf(drawing);
    // Groups 100 and 330 are the subclass markers and owners of the later versions. The search
    // includes the line ends on both sides, so only a complete line matches, not digits within a
    // longer number.
    EXPECT_EQ(text.find("\n100\n"), std::string::npos);
    EXPECT_EQ(text.find("\n330\n"), std::string::npos);
    EXPECT_EQ(text.find("BLOCK_RECORD"), std::string::npos);
}

TEST_P(EntitySpace, ALayerIsOneStateForTheWriteAndTheConversion)
{
    kivoSymbolTables tables(drawing);
    kivoEntityStyle style;
    style.layer = "WALLS";
    // the entity first: its layer gets an entry in colour 7
    kivoLine* line = kivoEntitySpace::modelSpace(drawing).addLine(kivoVec3d(), kivoVec3d(1, 0, 0), style);
    ASSERT_NE(line, nullptr);
    kivoLayerTable* walls = tables.findLayer("walls");
    ASSERT_NE(walls, nullptr);
    // The table entry and the entity share one layer object, which is why the colour set through
    // the entry below is seen through the line without any further step.
    EXPECT_EQ(walls->layer, line->layer);
    EXPECT_EQ(tables.addLayer("Walls", 1), walls); // found, unchanged
    EXPECT_EQ(walls->color(), 7);

    EXPECT_TRUE(walls->setColor(5));
    EXPECT_TRUE(walls->setOn(false));
    EXPECT_TRUE(walls->setFrozen(true));
    EXPECT_TRUE(walls->setLinetype("DASHED"));
    // 256 is outside the colours a layer can have. The refusal must leave the state alone, which
    // the next two checks show by still finding 5.
    EXPECT_FALSE(walls->setColor(256));
    EXPECT_EQ(line->layer->colorNumber, 5);
    // An entry that is off stores its colour as a negative number, as the file does, while the
    // shared layer keeps the plain 5. Turning the layer on again brings the entry back to 5, so
    // the colour is not lost while it is off.
    EXPECT_EQ(walls->colorNumber, -5);
    EXPECT_TRUE(walls->isFrozen());
    EXPECT_FALSE(walls->isOn());
    EXPECT_STREQ(walls->linetype(), "DASHED");

    // as a file holds it: read back, the same state
    std::string text = textOf(drawing);
    kivoDrawing again;
    ASSERT_TRUE(again.readMemory(text.data(), text.size()));
    kivoLayerTable* read = kivoSymbolTables(again).findLayer("WALLS");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->color(), 5);
    EXPECT_FALSE(read->isOn());
    EXPECT_TRUE(read->isFrozen());
    EXPECT_STREQ(read->linetype(), "DASHED");
    EXPECT_EQ(again.findLayer("WALLS")->colorNumber, 5);

    EXPECT_TRUE(walls->setOn(true));
    EXPECT_TRUE(walls->setFrozen(false));
    EXPECT_EQ(walls->colorNumber, 5);
    EXPECT_FALSE(walls->isFrozen());

    // linetypes and text styles
    double dashes[2] = {0.5, -0.25};
    kivoTableEntry* dashed = tables.addLinetype("DASHED", "__ __", dashes, 2);
    ASSERT_NE(dashed, nullptr);
    EXPECT_EQ(tables.findEntry("LTYPE", "dashed"), dashed);
    kivoValue length;
    EXPECT_TRUE(dashed->findRecord(40, length, 0));
    // The pattern length in group 40 is the sum of the absolute values, as a gap is given as a
    // negative number: 0.5 + 0.25 = 0.75, not 0.25.
    EXPECT_EQ(length.doubleValue, 0.75);
    kivoTableEntry* style2 = tables.addTextStyle("NOTES", "arial.ttf");
    ASSERT_NE(style2, nullptr);
    // Adding a text style whose name is already there, in any case, returns the existing entry and
    // makes no second one.
    EXPECT_EQ(tables.addTextStyle("notes"), style2);
}

TEST(DrawingMemory, ReadsAndWritesInMemoryAsInFiles)
{
    kivoDrawing drawing;
    ASSERT_TRUE(kivoNewDrawing(drawing, KIVO_DXF_R2000));
    // Coordinates with many digits before and after the point show whether numbers keep their
    // precision on the way through text.
    kivoEntitySpace::modelSpace(drawing).addLine(kivoVec3d(512345.678, 5612345.123, 0), kivoVec3d(1, 2, 3));
    std::string text;
    ASSERT_TRUE(drawing.writeText(text));
    std::string path = testing::TempDir() + "kivo_memory.dxf";
    ASSERT_TRUE(drawing.writeFile(path.c_str()));
    kivoDrawing fromFile, fromMemory;
    ASSERT_TRUE(fromFile.readFile(path.c_str()));
    ASSERT_TRUE(fromMemory.readMemory(text.data(), text.size()));
    EXPECT_EQ(textOf(fromFile), text);
    EXPECT_EQ(textOf(fromMemory), text);
    std::remove(path.c_str());

    // a buffer larger than the reader's: read in blocks like a file
    kivoEntitySpace model = kivoEntitySpace::modelSpace(drawing);
    for (int i = 0; i < 3000; ++i)
        model.addPoint(kivoVec3d(i, i * 0.1, 0));
    std::string large;
    ASSERT_TRUE(drawing.writeText(large));
    // Makes sure the text really spans several blocks: 3 * 65536 is 196608 bytes, so the 3000
    // points must come to about 66 bytes each.
    ASSERT_GT(large.size(), 3u * 65536);
    kivoDrawing big;
    ASSERT_TRUE(big.readMemory(large.data(), large.size()));
    EXPECT_EQ(textOf(big), large);

    // The line in the message is the last one read: 0 for an empty buffer, and 6 for the second
    // text, whose six lines are complete but are not followed by an EOF.
    struct Case {
        const char* bytes;
        const char* message;
    } cases[] = {{"", "DXF read error in line: 0\n"},
                 {"0\nSECTION\n2\nENTITIES\n0\nENDSEC\n", "DXF read error in line: 6\n"}};
    for (const Case& c : cases) {
        kivoDrawing broken;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(broken.readMemory(c.bytes, std::strlen(c.bytes)));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
    testing::internal::CaptureStderr();
    // The directory does not exist, so opening fails for the write as well as for the read, and
    // each reports its own message with the path.
    EXPECT_FALSE(drawing.readFile("/nonexistent/kivo.dxf"));
    EXPECT_FALSE(drawing.writeFile("/nonexistent/kivo.dxf"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot open the drawing /nonexistent/kivo.dxf\nCannot write the drawing /nonexistent/kivo.dxf\n");
}
