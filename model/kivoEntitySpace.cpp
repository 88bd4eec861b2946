// kivoEntitySpace: iteration, selection and removal over a space's list, and
// the groups of every kind of entity a program adds, read into the drawing
// through kivoFragment.
#include "model/kivoEntitySpace.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "base/kivoArena.h"
#include "base/kivoDiagnostics.h"
#include "base/kivoMath.h"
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
#include "model/kivoBlock.h"
#include "model/kivoBlocksSection.h"
#include "model/kivoDrawing.h"
#include "model/kivoEntitiesSection.h"
#include "model/kivoEntityFactory.h"
#include "model/kivoFragment.h"
#include "model/kivoHandles.h"
#include "model/kivoInsert.h"
#include "model/kivoLayer.h"
#include "model/kivoNewDrawing.h"
#include "model/kivoSymbolTables.h"
#include "model/kivoTableEntry.h"

namespace {

// Whether an entity belongs to the space of kind (the ENTITIES list holds
// both model and paper space).
bool inSpace(const kivoEntity* entity, kivoEntitySpace::Kind kind)
{
    // Deleted entities belong to no space, so iteration, select and remove all pass them by.
    if (entity->isDeleted())
        return false;
    bool paper = (entity->entityFlags & kivoEntity::PAPER_SPACE) != 0;
    // A block's list holds one space, so the flag is ignored there. For the other two kinds the
    // flag must agree with the kind: an entity with PAPER_SPACE set gives paper true, which
    // matches kind PAPER_SPACE and fails for MODEL_SPACE.
    return kind == kivoEntitySpace::BLOCK || paper == (kind == kivoEntitySpace::PAPER_SPACE);
}

// The section of that name, made before the first of later when missing.
kivoSection* sectionFor(kivoDrawing& drawing, const char* name, const char* const* later, int laterCount)
{
    // An existing section is returned wherever it stands; later matters just for placing a new
    // one.
    kivoSection* section = drawing.findSection(name);
    if (section)
        return section;
    section = createSection(name, drawing.arena());
    if (!section)
        return nullptr;
    // The section count serves as "not found yet": the outer loop stops once place differs from
    // it, so the first match in file order wins. With HEADER, TABLES, OBJECTS and a missing
    // ENTITIES, place goes from 3 to 2 and the new section lands before OBJECTS. Without a match
    // it stays 3, the end.
    int place = drawing.sectionCount();
    for (int i = 0; i < drawing.sectionCount() && place == drawing.sectionCount(); ++i)
        for (int k = 0; k < laterCount; ++k)
            if (std::strcmp(drawing.sectionAt(i)->sectionName(), later[k]) == 0)
                place = i;
    drawing.insertSection(place, section);
    return section;
}

// The name of a space's BLOCK_RECORD.
const char* recordName(kivoEntitySpace::Kind kind, const kivoBlock* block)
{
    // beginEntity looks up the owner handle under this name, so it has to match the BLOCK_RECORD
    // entry's name.
    if (kind == kivoEntitySpace::MODEL_SPACE)
        return "*Model_Space";
    if (kind == kivoEntitySpace::PAPER_SPACE)
        return "*Paper_Space";
    return block ? block->blockName : nullptr;
}

} // namespace

// Moves at forward to the next entity of this space, or to end. Model and paper space share one
// list, so a run of the other space's entities is stepped over here; an iterator already at end
// stays there.
void kivoEntitySpace::iterator::skip()
{
    while (at != end && !inSpace(*at, kind))
        ++at;
}

// A null or unknown name still gives a space, one without a block: it iterates as empty and the
// add methods refuse to work on it.
kivoEntitySpace kivoEntitySpace::block(kivoDrawing& drawing, const char* name)
{
    return kivoEntitySpace(drawing, BLOCK, name ? drawing.findBlock(name) : nullptr);
}

// Finds the list behind the space: the block's own, or that of the ENTITIES section, which model
// and paper space share. make lets a missing ENTITIES section be created; reading callers pass
// false so that looking at a drawing does not change it. A missing block is never made, whatever
// make says.
kivoList<kivoEntity*>* kivoEntitySpace::entityList(bool make) const
{
    if (kind == BLOCK)
        return blockEntity ? &blockEntity->entities : nullptr;
    kivoSection* section = drawing->findSection("ENTITIES");
    if (!section && make) {
        static const char* const later[] = {"OBJECTS", "THUMBNAILIMAGE", "ACDSDATA"};
        section = sectionFor(*drawing, "ENTITIES", later, 3);
    }
    // The section was found by name, so its class is checked before the cast below.
    if (!section || section->classId() != KIVO_ENTITIES_SECTION_ID)
        return nullptr;
    return &static_cast<kivoEntitiesSection*>(section)->entities;
}

// The iterator points straight into the list's storage. Adding to the space or removing from it
// while iterating moves items under it, so collect the entities with select first and change the
// space afterwards.
kivoEntitySpace::iterator kivoEntitySpace::begin() const
{
    kivoList<kivoEntity*>* list = entityList(false);
    if (!list)
        return iterator(nullptr, nullptr, kind);
    return iterator(list->items(), list->items() + list->count(), kind);
}

kivoEntitySpace::iterator kivoEntitySpace::end() const
{
    kivoList<kivoEntity*>* list = entityList(false);
    if (!list)
        return iterator(nullptr, nullptr, kind);
    kivoEntity* const* last = list->items() + list->count();
    // Position and limit are the same pointer, so skip has nothing to pass over and the end
    // compares equal to a finished iteration.
    return iterator(last, last, kind);
}

// Null for entityKind or layer means no condition. Kinds are compared exactly, layer names without
// regard to case. Matches are appended to out, which is not cleared, so several calls can gather
// into one list; the pointers remain owned by the drawing.
void kivoEntitySpace::select(const char* entityKind, const char* layer, kivoList<kivoEntity*>& out) const
{
    for (kivoEntity* entity : *this) {
        if (entityKind && std::strcmp(entity->entityName(), entityKind) != 0)
            continue;
        if (layer && strcasecmp(entity->layerName(), layer) != 0)
            continue;
        out.append(entity);
    }
}

// Takes the entity out of the list and releases it, so the caller's pointer is dead after true. An
// entity that is in the shared list but in the other space, or already marked deleted, counts as
// not found, and the list is left alone.
bool kivoEntitySpace::remove(kivoEntity* entity)
{
    kivoList<kivoEntity*>* list = entityList(false);
    int count = list ? list->count() : 0;
    int index = 0;
    // The pointer is compared first, so inSpace looks at the entity just when the list really
    // holds it.
    while (index < count && ((*list)[index] != entity || !inSpace(entity, kind)))
        ++index;
    if (index == count) {
        kivoDiagnostics::print("The entity is not in this space: %s\n", entity ? entity->entityName() : "");
        return false;
    }
    // Closes the gap one place at a time to keep file order: removing B from A B C D gives A C D
    // D, and removeLast drops the second D.
    for (int i = index + 1; i < count; ++i)
        (*list)[i - 1] = (*list)[i];
    list->removeLast();
    // an arena entity keeps only its lists on the heap
    if (drawing->arena())
        releaseArenaLists(&entity, 1);
    else
        destroyEntity(entity, nullptr);
    return true;
}

// Takes over an existing entity that belongs to no list yet. On true the space's list holds it; on
// false it is still the caller's. Unlike the other add methods it goes through no kivoFragment, so
// the conditions a read would establish (storage, layer, space flags) are tested or set here.
bool kivoEntitySpace::add(kivoEntity* entity)
{
    if (!entity)
        return false;
    kivoArena* arena = drawing->arena();
    // In an arena drawing the entity must lie in that same arena, since the drawing releases its
    // entities by arena. Without an arena there is nothing to test it against, and the caller must
    // pass a heap entity.
    bool storage = arena ? arena->holds(entity) : true;
    const kivoLayer* layer = entity->layer;
    // The layer has to be the very object this drawing knows, not just one of the same name: a
    // layer of another drawing would leave a pointer into that drawing. A null layer fails as
    // well, unless defaultLayer() is null.
    bool layerHere = layer == defaultLayer() || (layer && drawing->findLayer(layer->name) == layer);
    // The list is asked for last, so a refused entity does not cause an ENTITIES section to be
    // made.
    kivoList<kivoEntity*>* list = storage && layerHere && isValid() ? entityList(true) : nullptr;
    if (!list) {
        kivoDiagnostics::print("Cannot take an entity of other storage: %s\n", entity->entityName());
        return false;
    }
    // the layer is written with the entity: a reader wants its LAYER entry
    if (layer != defaultLayer() && !kivoSymbolTables(*drawing).findLayer(layer->name)) {
        // A color number outside 1 to 255 is replaced by 7 for the new entry: 30 stays 30, while
        // 0, 256 or a negative number becomes 7.
        int16_t color = layer->colorNumber >= 1 && layer->colorNumber <= 255 ? layer->colorNumber : 7;
        if (!kivoSymbolTables(*drawing).addLayer(layer->name, color))
            return false;
    }
    // The flags decide which space the entity shows up in, because the list is shared; they are
    // set from this space whatever the entity carried before. Entities put into a block lose the
    // paper flag.
    if (kind == PAPER_SPACE)
        entity->entityFlags = static_cast<uint16_t>((entity->entityFlags & ~kivoEntity::MODEL_SPACE) |
                                                    kivoEntity::PAPER_SPACE);
    else
        entity->entityFlags = static_cast<uint16_t>(entity->entityFlags & ~kivoEntity::PAPER_SPACE);
    list->append(entity);
    return true;
}

// Returns nullptr_t, which converts to any entity pointer, so each add method can report and
// return null in one statement.
std::nullptr_t kivoEntitySpace::refuse(const char* entityKind, const char* reason)
{
    kivoDiagnostics::print("Cannot add the %s: %s\n", entityKind, reason);
    return nullptr;
}

// Starts an entity's groups: name, handle, owner, layer and style, up to the subclass markers. The
// add methods append their own groups and call finish. It leaves the new handle in lastHandle and
// the layer name in lastLayer, which methods that write child entities read right afterwards. It
// can also add a layer entry and use up a handle, so callers test their arguments before calling
// it.
bool kivoEntitySpace::beginEntity(kivoFragment& groups, const char* entityKind, const kivoEntityStyle& style,
                                  const char* marker, const char* secondMarker, bool r2000Only)
{
    bool subclasses = kivoHasSubclasses(*drawing);
    if (r2000Only && !subclasses) {
        kivoDiagnostics::print("%s cannot be added to an R12 drawing\n", entityKind);
        return false;
    }
    // Making the list here means finish can append without a further check, and a BLOCK space is
    // known to have its block from here on.
    if (!isValid() || !entityList(true)) {
        refuse(entityKind, "the space has no entity list");
        return false;
    }
    kivoSymbolTables tables(*drawing);
    // a reader takes a linetype the table lacks as an error of the drawing
    if (style.linetype && strcasecmp(style.linetype, "BYLAYER") != 0 && strcasecmp(style.linetype, "BYBLOCK") != 0 &&
        !tables.findEntry("LTYPE", style.linetype)) {
        refuse(entityKind, "its linetype is not in the LTYPE table");
        return false;
    }
    // A null or empty layer name means layer 0. The entry is created when the table lacks it,
    // where a missing linetype is refused.
    kivoLayerTable* layer = tables.addLayer(style.layer && style.layer[0] ? style.layer : "0");
    if (!layer || !kivoNewHandle(*drawing, lastHandle))
        return false;
    // the entry's spelling, so that the entity shares the entry's layer
    lastLayer = layer->layerName;
    groups.add(0, entityKind);
    groups.add(5, lastHandle);
    // Owner and subclass markers go into drawings with subclasses and are left out for R12. An
    // owner whose record is not found is written as "0".
    if (subclasses) {
        const char* owner = tables.blockRecordHandle(recordName(kind, blockEntity));
        groups.add(330, owner ? owner : "0");
        groups.add(100, "AcDbEntity");
    }
    // Group 67 is written for paper space alone; its absence means model space or a block.
    if (kind == PAPER_SPACE)
        groups.addInt(67, 1);
    groups.add(8, lastLayer);
    if (style.linetype)
        groups.add(6, style.linetype);
    // 256 is BYLAYER, which a reader assumes when group 62 is absent, so it is not written. The
    // same goes for lineweight -1 below, which R12 drawings do not get at all.
    if (style.color != 256)
        groups.addInt(62, style.color);
    if (subclasses && style.lineweight != -1)
        groups.addInt(370, style.lineweight);
    if (subclasses && marker)
        groups.add(100, marker);
    // The second marker follows the first with no groups between them.
    if (subclasses && secondMarker)
        groups.add(100, secondMarker);
    return true;
}

// Starts a dependent entity (VERTEX, ATTRIB or SEQEND) in the same fragment as its parent. It
// draws its own handle into a local buffer, so lastHandle keeps naming the parent. The owner is
// the parent's handle, not the block record, and the parent's layer is repeated.
bool kivoEntitySpace::beginChild(kivoFragment& groups, const char* entityKind, const char* owner, const char* layer)
{
    char handle[KIVO_HANDLE_SIZE];
    if (!kivoNewHandle(*drawing, handle))
        return false;
    groups.add(0, entityKind);
    groups.add(5, handle);
    if (kivoHasSubclasses(*drawing)) {
        groups.add(330, owner);
        groups.add(100, "AcDbEntity");
    }
    if (kind == PAPER_SPACE)
        groups.addInt(67, 1);
    groups.add(8, layer);
    return true;
}

void kivoEntitySpace::addThickness(kivoFragment& groups, const kivoEntityStyle& style) const
{
    if (style.thickness != 0)
        groups.addReal(39, style.thickness);
}

// Leaves out the DXF default (0, 0, 1), so flat drawings carry no group 210.
void kivoEntitySpace::addExtrusion(kivoFragment& groups, const kivoEntityStyle& style) const
{
    if (style.extrusion.x != 0 || style.extrusion.y != 0 || style.extrusion.z != 1)
        groups.addPoint(210, style.extrusion);
}

// Has the drawing read the collected groups like file content, then puts the result into the
// space's list. A failed read returns null and appends nothing. Call it once, after a successful
// beginEntity, when the groups are complete.
kivoEntity* kivoEntitySpace::finish(kivoFragment& groups)
{
    kivoEntity* entity = groups.readEntity(*drawing);
    if (entity)
        entityList(true)->append(entity);
    return entity;
}

kivoLine* kivoEntitySpace::addLine(const kivoVec3d& start, const kivoVec3d& end, const kivoEntityStyle& style)
{
    kivoFragment groups;
    if (!beginEntity(groups, "LINE", style, "AcDbLine"))
        return nullptr;
    addThickness(groups, style);
    groups.addPoint(10, start);
    groups.addPoint(11, end);
    addExtrusion(groups, style);
    // The cast here and in the other add methods is unchecked, so the name given to beginEntity
    // and the class in the return type must be changed together.
    return static_cast<kivoLine*>(finish(groups));
}

kivoPoint* kivoEntitySpace::addPoint(const kivoVec3d& location, const kivoEntityStyle& style)
{
    kivoFragment groups;
    if (!beginEntity(groups, "POINT", style, "AcDbPoint"))
        return nullptr;
    groups.addPoint(10, location);
    addThickness(groups, style);
    addExtrusion(groups, style);
    return static_cast<kivoPoint*>(finish(groups));
}

kivoCircle* kivoEntitySpace::addCircle(const kivoVec3d& center, double radius, const kivoEntityStyle& style)
{
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(radius > 0))
        return refuse("CIRCLE", "the radius is not positive");
    kivoFragment groups;
    if (!beginEntity(groups, "CIRCLE", style, "AcDbCircle"))
        return nullptr;
    addThickness(groups, style);
    groups.addPoint(10, center);
    groups.addReal(40, radius);
    addExtrusion(groups, style);
    return static_cast<kivoCircle*>(finish(groups));
}

kivoArc* kivoEntitySpace::addArc(const kivoVec3d& center, double radius, double startAngle, double endAngle,
                                 const kivoEntityStyle& style)
{
    if (!(radius > 0))
        return refuse("ARC", "the radius is not positive");
    kivoFragment groups;
    if (!beginEntity(groups, "ARC", style, "AcDbCircle"))
        return nullptr;
    addThickness(groups, style);
    groups.addPoint(10, center);
    groups.addReal(40, radius);
    addExtrusion(groups, style);
    // The center and radius belong to the AcDbCircle part and the angles to AcDbArc, so the second
    // marker has to stand between them, after the extrusion. R12 has the same groups without
    // markers.
    if (kivoHasSubclasses(*drawing))
        groups.add(100, "AcDbArc");
    groups.addReal(50, startAngle);
    groups.addReal(51, endAngle);
    return static_cast<kivoArc*>(finish(groups));
}

kivoEllipse* kivoEntitySpace::addEllipse(const kivoVec3d& center, const kivoVec3d& majorAxis, double ratio,
                                         double startParam, double endParam, const kivoEntityStyle& style)
{
    // The negated range also refuses NaN. A ratio above 1 would make the minor axis the longer
    // one.
    if (!(ratio > 0 && ratio <= 1))
        return refuse("ELLIPSE", "the axis ratio is not in (0, 1]");
    if (majorAxis.x == 0 && majorAxis.y == 0 && majorAxis.z == 0)
        return refuse("ELLIPSE", "the major axis is zero");
    kivoFragment groups;
    if (!beginEntity(groups, "ELLIPSE", style, "AcDbEllipse", nullptr, true))
        return nullptr;
    groups.addPoint(10, center);
    // Group 11 is the end of the major axis relative to the center, so a center of (5, 5, 0) with
    // axis (2, 0, 0) reaches x = 7.
    groups.addPoint(11, majorAxis);
    addExtrusion(groups, style);
    groups.addReal(40, ratio);
    groups.addReal(41, startParam);
    groups.addReal(42, endParam);
    return static_cast<kivoEllipse*>(finish(groups));
}

kivoLWPolyline* kivoEntitySpace::addLWPolyline(const kivoPolylinePoint* points, int count, bool closed,
                                               double elevation, const kivoEntityStyle& style)
{
    if (!points || count < 2)
        return refuse("LWPOLYLINE", "fewer than 2 points");
    kivoFragment groups;
    if (!beginEntity(groups, "LWPOLYLINE", style, "AcDbPolyline", nullptr, true))
        return nullptr;
    // Widths are all or nothing: one vertex with a width makes each vertex write 40 and 41, zeros
    // included. Bulges are written per vertex, where they are not zero.
    bool widths = false;
    for (int i = 0; i < count; ++i)
        widths = widths || points[i].startWidth != 0 || points[i].endWidth != 0;
    // The vertex count goes out ahead of the vertices.
    groups.addInt(90, count);
    groups.addInt(70, closed ? kivoLWPolyline::LWPOLYLINE_CLOSED : 0);
    if (elevation != 0)
        groups.addReal(38, elevation);
    addThickness(groups, style);
    for (int i = 0; i < count; ++i) {
        // Vertices are two-dimensional, so x and y are written singly and no group 30 follows; the
        // height is the one elevation in group 38.
        groups.addReal(10, points[i].x);
        groups.addReal(20, points[i].y);
        if (widths) {
            groups.addReal(40, points[i].startWidth);
            groups.addReal(41, points[i].endWidth);
        }
        if (points[i].bulge != 0)
            groups.addReal(42, points[i].bulge);
    }
    addExtrusion(groups, style);
    return static_cast<kivoLWPolyline*>(finish(groups));
}

// Writes the old-style polyline shared by 2D, 3D and mesh: the POLYLINE, count VERTEX entities and
// a closing SEQEND, in one fragment so that a single read builds the whole. addVertex supplies the
// location and other groups of vertex i. If a child cannot get its handle the method returns
// before finish, and the drawing's list gains no half-built polyline.
template <class AddVertex>
kivoPolyline* kivoEntitySpace::addPolyline(const char* marker, const char* vertexMarker, int16_t flags,
                                           int16_t vertexFlags, int count, double elevation, int16_t m, int16_t n,
                                           const kivoEntityStyle& style, AddVertex addVertex)
{
    kivoFragment groups;
    if (!beginEntity(groups, "POLYLINE", style, marker))
        return nullptr;
    char owner[KIVO_HANDLE_SIZE];
    std::memcpy(owner, lastHandle, sizeof owner);
    const char* layer = lastLayer;
    // Group 66 announces that vertices follow, up to the SEQEND.
    groups.addInt(66, 1);
    // The point of the POLYLINE itself carries just the elevation, in z; x and y are zero.
    groups.addPoint(10, kivoVec3d(0, 0, elevation));
    addThickness(groups, style);
    groups.addInt(70, flags);
    // m and n are sizes of a mesh; the 2D and 3D callers pass 0 and write neither group.
    if (m > 0) {
        groups.addInt(71, m);
        groups.addInt(72, n);
    }
    addExtrusion(groups, style);
    bool subclasses = kivoHasSubclasses(*drawing);
    for (int i = 0; i < count; ++i) {
        if (!beginChild(groups, "VERTEX", owner, layer))
            return nullptr;
        if (subclasses) {
            groups.add(100, "AcDbVertex");
            groups.add(100, vertexMarker);
        }
        addVertex(groups, i);
        groups.addInt(70, vertexFlags);
    }
    if (!beginChild(groups, "SEQEND", owner, layer))
        return nullptr;
    return static_cast<kivoPolyline*>(finish(groups));
}

kivoPolyline* kivoEntitySpace::addPolyline2D(const kivoPolylinePoint* points, int count, bool closed,
                                             double elevation, const kivoEntityStyle& style)
{
    if (!points || count < 2)
        return refuse("POLYLINE", "fewer than 2 points");
    // The elevation is repeated as z of each vertex. Widths are written where a vertex has one, so
    // here, unlike in addLWPolyline, vertices may differ in their groups.
    auto vertex = [points, elevation](kivoFragment& groups, int i) {
        groups.addPoint(10, kivoVec3d(points[i].x, points[i].y, elevation));
        if (points[i].startWidth != 0 || points[i].endWidth != 0) {
            groups.addReal(40, points[i].startWidth);
            groups.addReal(41, points[i].endWidth);
        }
        if (points[i].bulge != 0)
            groups.addReal(42, points[i].bulge);
    };
    int16_t flags = closed ? kivoPolyline::POLYLINE_CLOSED : 0;
    return addPolyline("AcDb2dPolyline", "AcDb2dVertex", flags, 0, count, elevation, 0, 0, style, vertex);
}

kivoPolyline* kivoEntitySpace::addPolyline3D(const kivoVec3d* points, int count, bool closed,
                                             const kivoEntityStyle& style)
{
    if (!points || count < 2)
        return refuse("POLYLINE", "fewer than 2 points");
    auto vertex = [points](kivoFragment& groups, int i) { groups.addPoint(10, points[i]); };
    int16_t flags = static_cast<int16_t>(kivoPolyline::POLYLINE_3D | (closed ? kivoPolyline::POLYLINE_CLOSED : 0));
    // Vertex flag 32 marks a vertex of a 3D polyline, in step with POLYLINE_3D on the parent;
    // addMesh pairs POLYLINE_MESH with 64 in the same way.
    return addPolyline("AcDb3dPolyline", "AcDb3dPolylineVertex", flags, 32, count, 0, 0, 0, style, vertex);
}

kivoPolyline* kivoEntitySpace::addMesh(const kivoVec3d* points, int m, int n, bool closedM, bool closedN,
                                       const kivoEntityStyle& style)
{
    // The limit of 32767 lets m and n pass the casts to int16_t below unchanged. The product is
    // formed in long long and held to 1000000000 so that m * n fits an int: 32767 by 32767 gives
    // 1073676289 and is refused, although each size alone would do.
    if (!points || m < 2 || n < 2 || m > 32767 || n > 32767 || m * static_cast<long long>(n) > 1000000000)
        return refuse("POLYLINE", "a mesh needs m and n from 2 to 32767");
    auto vertex = [points](kivoFragment& groups, int i) { groups.addPoint(10, points[i]); };
    int flags = kivoPolyline::POLYLINE_MESH | (closedM ? kivoPolyline::POLYLINE_CLOSED : 0) |
                (closedN ? kivoPolyline::POLYLINE_CLOSED_N : 0);
    // points holds m * n locations, and they become vertices in array order.
    return addPolyline("AcDbPolygonMesh", "AcDbPolygonMeshVertex", static_cast<int16_t>(flags), 64, m * n, 0,
                       static_cast<int16_t>(m), static_cast<int16_t>(n), style, vertex);
}

kivo3DFace* kivoEntitySpace::add3DFace(const kivoVec3d corners[4], const kivoEntityStyle& style)
{
    kivoFragment groups;
    if (!beginEntity(groups, "3DFACE", style, "AcDbFace"))
        return nullptr;
    for (int i = 0; i < 4; ++i)
        groups.addPoint(10 + i, corners[i]);
    return static_cast<kivo3DFace*>(finish(groups));
}

kivoSolid* kivoEntitySpace::addSolid(const kivoVec3d corners[4], const kivoEntityStyle& style)
{
    kivoFragment groups;
    // SOLID uses the marker AcDbTrace, which it shares with TRACE.
    if (!beginEntity(groups, "SOLID", style, "AcDbTrace"))
        return nullptr;
    // Corners go out in the order given, without sorting. DXF joins a SOLID's corners as 1, 2, 4,
    // 3, so a square passed in walking order comes out as a bow tie.
    for (int i = 0; i < 4; ++i)
        groups.addPoint(10 + i, corners[i]);
    addThickness(groups, style);
    addExtrusion(groups, style);
    return static_cast<kivoSolid*>(finish(groups));
}

kivoText* kivoEntitySpace::addText(const char* text, const kivoVec3d& location, double height, double rotation,
                                   const kivoEntityStyle& style)
{
    if (!(height > 0))
        return refuse("TEXT", "the height is not positive");
    kivoFragment groups;
    if (!beginEntity(groups, "TEXT", style, "AcDbText"))
        return nullptr;
    addThickness(groups, style);
    groups.addPoint(10, location);
    groups.addReal(40, height);
    groups.add(1, text ? text : "");
    if (rotation != 0)
        groups.addReal(50, rotation);
    addExtrusion(groups, style);
    // TEXT carries the same marker twice; the second opens the part for vertical alignment, which
    // has no groups here.
    if (kivoHasSubclasses(*drawing))
        groups.add(100, "AcDbText");
    return static_cast<kivoText*>(finish(groups));
}

kivoMText* kivoEntitySpace::addMText(const char* text, const kivoVec3d& location, double height, double width,
                                     const kivoEntityStyle& style)
{
    // A width of 0 is allowed; a height of 0 is not.
    if (!(height > 0) || width < 0)
        return refuse("MTEXT", "the height is not positive or the width negative");
    kivoFragment groups;
    if (!beginEntity(groups, "MTEXT", style, "AcDbMText", nullptr, true))
        return nullptr;
    groups.addPoint(10, location);
    groups.addReal(40, height);
    groups.addReal(41, width);
    groups.addInt(71, 1); // attached at the top left
    groups.addInt(72, 1); // left to right
    // DXF carries a long text in pieces of 250 characters: 3s, then the last in 1
    const char* rest = text ? text : "";
    size_t length = std::strlen(rest);
    const size_t PIECE = 250;
    char piece[PIECE + 1];
    // A text of 600 characters gives two 3s of 250 and a 1 with the last 100. The test is "greater
    // than", so exactly 250 characters go into the 1 alone, and the 1 is written even for a null
    // or empty text.
    while (length > PIECE) {
        std::memcpy(piece, rest, PIECE);
        piece[PIECE] = '\0';
        groups.add(3, piece);
        rest += PIECE;
        length -= PIECE;
    }
    groups.add(1, rest);
    addExtrusion(groups, style);
    return static_cast<kivoMText*>(finish(groups));
}

kivoSpline* kivoEntitySpace::addSpline(const kivoVec3d* controlPoints, int count, int degree,
                                       const kivoEntityStyle& style)
{
    // A curve of degree 3 needs at least 4 control points. The upper limits keep the knot count in
    // group 72, at most 32000 + 10 + 1 = 32011, within the 16 bits such a group holds.
    if (!controlPoints || degree < 1 || degree > 10 || count <= degree || count > 32000)
        return refuse("SPLINE", "it needs more control points than its degree (1 to 10)");
    kivoFragment groups;
    if (!beginEntity(groups, "SPLINE", style, "AcDbSpline", nullptr, true))
        return nullptr;
    // Planar is judged by z alone: all control points must have exactly the z of the first.
    bool planar = true;
    for (int i = 1; i < count; ++i)
        planar = planar && controlPoints[i].z == controlPoints[0].z;
    addExtrusion(groups, style);
    groups.addInt(70, planar ? 8 : 0);
    groups.addInt(71, degree);
    // The counts must agree with the two loops below, which write count + degree + 1 knots and
    // then count points.
    groups.addInt(72, count + degree + 1);
    groups.addInt(73, count);
    groups.addInt(74, 0);
    groups.addReal(42, 1e-10);
    groups.addReal(43, 1e-10);
    // clamped: degree + 1 equal knots at each end, uniform between
    for (int i = 0; i < count + degree + 1; ++i) {
        // With 5 points of degree 3 the 9 knots are 0 0 0 0 1 2 2 2 2: i up to 3 gives 0, i = 4
        // gives 4 - 3 = 1, and from i = 5 on the value stays 5 - 3 = 2. With 4 points there is no
        // middle part: 0 0 0 0 1 1 1 1.
        int knot = i <= degree ? 0 : i >= count ? count - degree : i - degree;
        groups.addReal(40, knot);
    }
    for (int i = 0; i < count; ++i)
        groups.addPoint(10, controlPoints[i]);
    return static_cast<kivoSpline*>(finish(groups));
}

kivoEntity* kivoEntitySpace::addAttributeDefinition(const char* tag, const char* defaultValue,
                                                    const kivoVec3d& location, double height, const char* prompt,
                                                    const kivoEntityStyle& style)
{
    // The tag is the key under which addInsert matches values to this definition.
    if (!tag || !tag[0] || std::strchr(tag, ' '))
        return refuse("ATTDEF", "the tag is empty or holds a blank");
    if (!(height > 0))
        return refuse("ATTDEF", "the height is not positive");
    kivoFragment groups;
    if (!beginEntity(groups, "ATTDEF", style, "AcDbText"))
        return nullptr;
    groups.addPoint(10, location);
    groups.addReal(40, height);
    groups.add(1, defaultValue ? defaultValue : "");
    bool subclasses = kivoHasSubclasses(*drawing);
    if (subclasses)
        groups.add(100, "AcDbAttributeDefinition");
    // Without a prompt the tag serves as one.
    groups.add(3, prompt ? prompt : tag);
    groups.add(2, tag);
    groups.addInt(70, 0);
    kivoEntity* definition = finish(groups);
    // a block with attribute definitions says so in its flags
    if (definition && blockEntity)
        blockEntity->blockFlags = static_cast<int16_t>(blockEntity->blockFlags | 2);
    return definition;
}

namespace {

// The text of group code of entity, or null.
const char* textOf(const kivoEntity* entity, int groupCode)
{
    kivoValue value;
    return entity->findRecord(groupCode, value, 0) ? value.stringValue : nullptr;
}

double realOf(const kivoEntity* entity, int groupCode, double fallback)
{
    kivoValue value;
    return entity->findRecord(groupCode, value, 0) ? value.doubleValue : fallback;
}

} // namespace

// Adds a reference to a block and, for each of the block's attribute definitions, an ATTRIB with
// the caller's value or the default. Values whose tag matches no definition are ignored. The
// reference, its ATTRIBs and the SEQEND form one fragment, so a failure on the way adds nothing to
// the space.
kivoInsert* kivoEntitySpace::addInsert(const char* blockName, const kivoVec3d& location,
                                       const kivoAttributeValue* values, int valueCount, const kivoVec3d& scale,
                                       double rotation, const kivoEntityStyle& style)
{
    kivoBlock* target = blockName ? drawing->findBlock(blockName) : nullptr;
    if (!target)
        return refuse("INSERT", "the block does not exist");
    // Such a block would contain itself without end. The test covers a direct reference to the
    // block being filled.
    if (target == blockEntity)
        return refuse("INSERT", "a block cannot hold a reference to itself");
    // the block's ATTDEFs, which the reference gives values
    kivoList<kivoEntity*> definitions;
    // The definitions are gathered before any group is written, because group 66 must say at the
    // head of the INSERT whether attributes follow. Deleted definitions and those without a tag
    // are left out.
    for (int i = 0; i < target->entities.count(); ++i) {
        kivoEntity* entity = target->entities[i];
        if (!entity->isDeleted() && std::strcmp(entity->entityName(), "ATTDEF") == 0 && textOf(entity, 2))
            definitions.append(entity);
    }
    kivoFragment groups;
    if (!beginEntity(groups, "INSERT", style, "AcDbBlockReference"))
        return nullptr;
    char owner[KIVO_HANDLE_SIZE];
    std::memcpy(owner, lastHandle, sizeof owner);
    const char* layer = lastLayer;
    if (definitions.count() > 0)
        groups.addInt(66, 1);
    // The block's own spelling of the name is written, not the caller's.
    groups.add(2, target->blockName);
    groups.addPoint(10, location);
    // The three factors are written together as soon as one differs from 1.
    if (scale.x != 1 || scale.y != 1 || scale.z != 1) {
        groups.addReal(41, scale.x);
        groups.addReal(42, scale.y);
        groups.addReal(43, scale.z);
    }
    if (rotation != 0)
        groups.addReal(50, rotation);
    addExtrusion(groups, style);
    bool subclasses = kivoHasSubclasses(*drawing);
    // Group 50 takes the rotation in degrees, while cos and sin below need radians.
    double turn = rotation * kivoMath::DEGREE;
    for (int d = 0; d < definitions.count(); ++d) {
        const kivoEntity* definition = definitions[d];
        const char* tag = textOf(definition, 2);
        const char* value = textOf(definition, 1);
        // There is no break, so with a tag given twice the last value wins. A match with a null
        // value replaces the default and ends up as an empty text.
        for (int v = 0; v < valueCount; ++v)
            if (values[v].tag && strcasecmp(values[v].tag, tag) == 0)
                value = values[v].value;
        // where the reference puts the ATTDEF: scaled, turned, moved
        double x = (realOf(definition, 10, 0) - target->basePoint.x) * scale.x;
        double y = (realOf(definition, 20, 0) - target->basePoint.y) * scale.y;
        double z = (realOf(definition, 30, 0) - target->basePoint.z) * scale.z;
        kivoVec3d placed(location.x + x * std::cos(turn) - y * std::sin(turn),
                         location.y + x * std::sin(turn) + y * std::cos(turn), location.z + z);
        if (!beginChild(groups, "ATTRIB", owner, layer))
            return nullptr;
        if (subclasses)
            groups.add(100, "AcDbText");
        groups.addPoint(10, placed);
        // The height follows the y scale without its sign, so a mirrored reference still gets a
        // positive height. A definition without a height counts as 1.
        groups.addReal(40, realOf(definition, 40, 1) * std::fabs(scale.y));
        groups.add(1, value ? value : "");
        if (rotation != 0)
            groups.addReal(50, rotation);
        if (subclasses)
            groups.add(100, "AcDbAttribute");
        groups.add(2, tag);
        groups.addInt(70, 0);
    }
    // SEQEND ends the attributes and is written just when group 66 announced them.
    if (definitions.count() > 0 && !beginChild(groups, "SEQEND", owner, layer))
        return nullptr;
    return static_cast<kivoInsert*>(finish(groups));
}

kivoHatch* kivoEntitySpace::addHatch(const kivoHatchLoop* loops, int loopCount, const kivoEntityStyle& style)
{
    if (!loops || loopCount < 1)
        return refuse("HATCH", "it has no boundary");
    // Each loop is checked before the first group is written, so one bad loop refuses the hatch as
    // a whole.
    for (int l = 0; l < loopCount; ++l)
        if (!loops[l].points || loops[l].count < 3)
            return refuse("HATCH", "a boundary has fewer than 3 points");
    kivoFragment groups;
    if (!beginEntity(groups, "HATCH", style, "AcDbHatch", nullptr, true))
        return nullptr;
    groups.addPoint(10, kivoVec3d(0, 0, 0));
    // Written even at its default, unlike in addExtrusion.
    groups.addPoint(210, style.extrusion);
    groups.add(2, "SOLID");
    groups.addInt(70, 1); // solid fill
    groups.addInt(71, 0); // not associative
    groups.addInt(91, loopCount);
    for (int l = 0; l < loopCount; ++l) {
        const kivoHatchLoop& loop = loops[l];
        bool bulges = false;
        for (int i = 0; i < loop.count; ++i)
            bulges = bulges || loop.points[i].bulge != 0;
        // a polyline boundary; the first is the outer one
        groups.addInt(92, l == 0 ? 2 | 1 | 16 : 2);
        // Group 72 tells the reader whether each vertex is followed by a 42, so with one bulge in
        // the loop zeros are written for the other vertices as well.
        groups.addInt(72, bulges ? 1 : 0);
        groups.addInt(73, 1);
        groups.addInt(93, loop.count);
        for (int i = 0; i < loop.count; ++i) {
            groups.addReal(10, loop.points[i].x);
            groups.addReal(20, loop.points[i].y);
            if (bulges)
                groups.addReal(42, loop.points[i].bulge);
        }
        // No source entities are listed for the boundary, in keeping with the 0 for "not
        // associative" above.
        groups.addInt(97, 0);
    }
    groups.addInt(75, 1); // outermost: holes stay open
    groups.addInt(76, 1);
    groups.addInt(98, 0);
    return static_cast<kivoHatch*>(finish(groups));
}

// Creates an empty block and returns the space that fills it. A failure is reported and returns a
// space without a block. The name must be new to the drawing.
kivoEntitySpace kivoEntitySpace::addBlock(kivoDrawing& drawing, const char* name, const kivoVec3d& basePoint)
{
    kivoEntitySpace failed(drawing, BLOCK, nullptr);
    if (!name || !name[0] || drawing.findBlock(name)) {
        kivoDiagnostics::print("Cannot add the BLOCK %s\n", name ? name : "");
        return failed;
    }
    // ENTITIES leads this list because BLOCKS has to come before it in the file: a reference is
    // read after the block it names.
    static const char* const later[] = {"ENTITIES", "OBJECTS", "THUMBNAILIMAGE", "ACDSDATA"};
    kivoSection* section = sectionFor(drawing, "BLOCKS", later, 4);
    if (!section || section->classId() != KIVO_BLOCKS_SECTION_ID) {
        kivoDiagnostics::print("Cannot add the BLOCK %s\n", name);
        return failed;
    }
    bool subclasses = kivoHasSubclasses(drawing);
    kivoSymbolTables tables(drawing);
    // The record is the block's owner, and beginEntity later finds it by the block name as owner
    // of the entities added to the space. R12 drawings have no such record, and "0" merely keeps
    // the null test below satisfied.
    const char* owner = subclasses ? tables.addBlockRecord(name) : "0";
    char blockHandle[KIVO_HANDLE_SIZE];
    char endHandle[KIVO_HANDLE_SIZE];
    kivoLayerTable* layer = tables.addLayer("0");
    if (!owner || !layer || !kivoNewHandle(drawing, blockHandle) || !kivoNewHandle(drawing, endHandle)) {
        kivoDiagnostics::print("Cannot add the BLOCK %s\n", name);
        return failed;
    }
    kivoFragment groups;
    groups.add(0, "BLOCK");
    groups.add(5, blockHandle);
    if (subclasses) {
        groups.add(330, owner);
        groups.add(100, "AcDbEntity");
    }
    groups.add(8, layer->layerName);
    if (subclasses)
        groups.add(100, "AcDbBlockBegin");
    groups.add(2, name);
    groups.addInt(70, 0);
    groups.addPoint(10, basePoint);
    groups.add(3, name);
    groups.add(1, "");
    // BLOCK and ENDBLK go into one fragment so that a single read takes in the complete, still
    // empty block; each has its own handle, and both have the same owner and layer.
    groups.add(0, "ENDBLK");
    groups.add(5, endHandle);
    if (subclasses) {
        groups.add(330, owner);
        groups.add(100, "AcDbEntity");
    }
    groups.add(8, layer->layerName);
    if (subclasses)
        groups.add(100, "AcDbBlockEnd");
    kivoEntity* block = groups.readEntity(drawing);
    if (!block || block->classId() != KIVO_BLOCK_ID) {
        kivoDiagnostics::print("Cannot add the BLOCK %s\n", name);
        // No list holds the entity yet, so it has to be destroyed here.
        destroyEntity(block, drawing.arena());
        return failed;
    }
    // From here on the block belongs to the section, and the space returned below merely refers to
    // it.
    static_cast<kivoBlocksSection*>(section)->blocks.append(static_cast<kivoBlock*>(block));
    return kivoEntitySpace(drawing, BLOCK, static_cast<kivoBlock*>(block));
}
