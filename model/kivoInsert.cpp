// kivoInsert: reading an INSERT with its attributes up to SEQEND, binding it
// to its BLOCK by name, the block-to-parent matrix, writing and copying, and
// the expansion of the block (per array cell) during a traversal.
#include "model/kivoInsert.h"

#include <cmath>

#include "base/kivoDiagnostics.h"
#include "base/kivoMath.h"
#include "entities/kivoExtrusionEntity.h"
#include "io/kivoReader.h"
#include "io/kivoWriter.h"
#include "model/kivoBlock.h"
#include "model/kivoDrawing.h"
#include "model/kivoEntityFactory.h"

// These values double as the DXF defaults: a group missing from the input leaves its member as set
// here, and write omits the scale, rotation, counts, spacings and extrusion when they still equal
// them. Changing one means changing the matching test in write.
kivoInsert::kivoInsert()
    : attributesFollow(0), blockName(nullptr), extrusionDir(0, 0, 1), scale(1, 1, 1), rotation(0),
      attributes(nullptr), attributeCount(0), rowCount(1), columnCount(1), rowSpacing(0), columnSpacing(0),
      seqEnd(nullptr), block(nullptr), arena(nullptr), pendingName(nullptr)
{
}

kivoInsert::~kivoInsert()
{
    // The entities go before the array that points to them. The bound block is left alone, since
    // it belongs to the drawing.
    destroyEntities(attributes, attributeCount, arena);
    kivoFreeArray(attributes, arena);
    destroyEntity(seqEnd, arena);
    dropNameCopy(pendingName);
}

bool kivoInsert::findRecord(int groupCode, kivoValue& out, int index) const
{
    switch (groupCode) {
    case 2: return findName(blockName, out);
    case 10: out.doubleValue = insertionPoint.x; return true;
    case 20: out.doubleValue = insertionPoint.y; return true;
    case 30: out.doubleValue = insertionPoint.z; return true;
    case 41: out.doubleValue = scale.x; return true;
    case 42: out.doubleValue = scale.y; return true;
    case 43: out.doubleValue = scale.z; return true;
    case 44: out.doubleValue = columnSpacing; return true;
    case 45: out.doubleValue = rowSpacing; return true;
    case 50: out.doubleValue = rotation; return true;
    case 66: out.int16Value = attributesFollow; return true;
    case 70: out.int16Value = columnCount; return true;
    case 71: out.int16Value = rowCount; return true;
    case 210: out.doubleValue = extrusionDir.x; return true;
    case 220: out.doubleValue = extrusionDir.y; return true;
    case 230: out.doubleValue = extrusionDir.z; return true;
    default: return kivoEntity::findRecord(groupCode, out, index);
    }
}

bool kivoInsert::takeRecord(int groupCode, const kivoValue& value, kivoArena* valueArena)
{
    switch (groupCode) {
    case 2:
        // The name is only parked here, since no drawing is at hand; read binds it once all the
        // own groups are in.
        blockName = keepNameCopy(pendingName, value);
        return true;
    case 10: insertionPoint.x = value.doubleValue; return true;
    case 20: insertionPoint.y = value.doubleValue; return true;
    case 30: insertionPoint.z = value.doubleValue; return true;
    case 41: scale.x = value.doubleValue; return true;
    case 42: scale.y = value.doubleValue; return true;
    case 43: scale.z = value.doubleValue; return true;
    case 44: columnSpacing = value.doubleValue; return true;
    case 45: rowSpacing = value.doubleValue; return true;
    case 50: rotation = value.doubleValue; return true;
    case 66: attributesFollow = value.int16Value; return true;
    case 70: columnCount = value.int16Value; return true;
    case 71: rowCount = value.int16Value; return true;
    case 210: extrusionDir.x = value.doubleValue; return true;
    case 220: extrusionDir.y = value.doubleValue; return true;
    case 230: extrusionDir.z = value.doubleValue; return true;
    default: return kivoEntity::takeRecord(groupCode, value, valueArena);
    }
}

// blockName must end up pointing at the drawing's string, not at name, because read drops its
// private copy right after this call. A name known to the drawing may still have no block, as with
// a placeholder; block is then null and resolveReferences looks again later.
void kivoInsert::bindName(kivoDrawing* drawing, const char* name)
{
    const char* stored = drawing->findBlockName(name);
    if (stored) {
        blockName = stored;
        block = drawing->findBlock(stored);
    } else {
        // a placeholder that a later BLOCK of this name fills
        blockName = drawing->registerBlock(name, nullptr);
        block = nullptr;
    }
}

bool kivoInsert::read(kivoReader& reader)
{
    // own groups
    dropNameCopy(pendingName);
    // After a read without a drawing, blockName may point into the private copy just dropped, so
    // the two are cleared together.
    blockName = nullptr;
    bool ok = kivoEntity::read(reader);
    kivoDrawing* drawing = reader.drawing();
    arena = reader.arena();
    if (ok && pendingName && drawing) {
        // without a drawing the INSERT keeps its own copy of the name
        bindName(drawing, pendingName);
        dropNameCopy(pendingName);
    }
    if (!ok) {
        dropNameCopy(pendingName);
        blockName = nullptr;
        return false;
    }
    // Without group 66 nothing after the INSERT belongs to it, so the following entities are left
    // for the enclosing list.
    if (attributesFollow == 0)
        return true;

    // the attributes up to SEQEND
    kivoList<kivoEntity*> list(4);
    // An attribute list can itself hold an INSERT with attributes, so this read can recurse; the
    // reader's nesting count bounds it. leaveNesting is called only when enterNesting succeeded,
    // which keeps the count balanced.
    ok = reader.enterNesting();
    if (ok) {
        ok = readEntities(reader, list, "SEQEND");
        reader.leaveNesting();
    }
    if (ok) {
        seqEnd = createEntity("SEQEND", arena);
        if (!seqEnd || !seqEnd->read(reader)) {
            // seqEnd is reset after it is destroyed, or the destructor would destroy it a second
            // time.
            destroyEntity(seqEnd, arena);
            seqEnd = nullptr;
            ok = false;
        }
    }
    // Until this point the temporary list alone holds the attributes. They pass to the INSERT only
    // once the exact-sized array exists; with an empty list, attributes stays null and the count
    // 0.
    if (ok && list.count() > 0) {
        attributes = static_cast<kivoEntity**>(
            kivoAllocArray(sizeof(kivoEntity*) * static_cast<size_t>(list.count()), arena));
        if (attributes) {
            for (int i = 0; i < list.count(); ++i)
                attributes[i] = list[i];
            attributeCount = list.count();
        } else {
            ok = false;
        }
    }
    // The member array was not filled on this path, so destroying the entities through the list
    // can't clash with the destructor. forgetBlocks comes first because it needs the entities
    // still alive.
    if (!ok) {
        // the attributes read so far belong to no one (and a block read
        // among them leaves the drawing's names)
        kivoBlock::forgetBlocks(list.items(), list.count(), reader.drawing());
        for (int i = 0; i < list.count(); ++i)
            destroyEntity(list[i], arena);
    }
    return ok;
}

void kivoInsert::resolveReferences(kivoDrawing* drawing)
{
    // This catches an INSERT read before its BLOCK: the name was registered as a placeholder then,
    // and the block can be found now. An INSERT already bound is left as it is.
    if (!block && blockName) {
        block = drawing->findBlock(blockName);
        if (!block)
            kivoDiagnostics::print("BLOCK %s not found!\n", blockName);
    }
    for (int i = 0; i < attributeCount; ++i)
        attributes[i]->resolveReferences(drawing);
}

// m is input as well as output: callers put the parent's matrix in it first, and each step
// multiplies on the right, so the last factor acts first on a point. With base point (1, 0, 0),
// scale 2, rotation 90 and insertion point (10, 5, 0), the block point (3, 0, 0) becomes (2, 0,
// 0), (4, 0, 0), (0, 4, 0) and finally (10, 9, 0).
void kivoInsert::makeMatrix(kivoMatrix4& m) const
{
    if (!block) {
        m.makeIdentity();
        return;
    }
    // the float matrix of the members as floats
    const kivoVec3 extrusion = extrusionDir.toFloat();
    if (extrusion != kivoVec3(0, 0, 1)) {
        kivoMatrix4 axis;
        arbitraryAxis(extrusion, axis);
        m.multRight(axis);
    }
    kivoMatrix4 factor;
    factor.setTranslation(insertionPoint.toFloat());
    m.multRight(factor);
    factor.setTransform(kivoVec3(0, 0, 0), scale.toFloat(), kivoVec3(0, 0, kivoToFloat(rotation)));
    m.multRight(factor);
    // factor still holds the rotation and scale; it is cleared so that the last step only moves
    // the base point to the origin.
    factor.makeIdentity();
    const kivoVec3 base = block->basePoint.toFloat();
    factor.setTranslation(kivoVec3(-base.x, -base.y, -base.z));
    m.multRight(factor);
}

bool kivoInsert::mayExpand(const kivoTraversalState& state) const
{
    // The name serves the message. The fallback reads through block, so block must not be null
    // when blockName is; traverse tests it before calling.
    return state.mayEnter(block, blockName ? blockName : (block->blockName ? block->blockName : ""));
}

void kivoInsert::cellMatrix(const kivoMatrix4& parent, int row, int column, bool turnedOffsets,
                            kivoMatrix4& out) const
{
    out = parent;
    // The plain offset ignores the INSERT's rotation: row 1, column 2 with spacings of 3 and 5
    // moves the cell by (10, 3, 0) in the parent's axes.
    if (!turnedOffsets) {
        kivoMatrix4 offset;
        offset.setTranslation(kivoVec3(column * kivoToFloat(columnSpacing), row * kivoToFloat(rowSpacing), 0));
        out.multRight(offset);
    } else if (row != 0 || column != 0) {
        // The same cell with a rotation of 90 degrees moves by (-3, 10, 0): x is 10, y is 3, and
        // the turn gives (-y, x). The angle is converted because std::cos and std::sin take
        // radians.
        double angle = static_cast<double>(kivoToFloat(rotation)) * kivoMath::PI / 180.0;
        double cosine = std::cos(angle), sine = std::sin(angle);
        double x = column * static_cast<double>(kivoToFloat(columnSpacing));
        double y = row * static_cast<double>(kivoToFloat(rowSpacing));
        kivoVec3 turned(static_cast<float>(cosine * x - sine * y), static_cast<float>(sine * x + cosine * y), 0);
        kivoVec3 moved = turned;
        const kivoVec3 extrusion = extrusionDir.toFloat();
        // The turned offset lies in the INSERT's own plane; with another extrusion it has to be
        // carried into the parent's axes before it can be used as a translation there.
        if (extrusion != kivoVec3(0, 0, 1)) {
            kivoMatrix4 axis;
            arbitraryAxis(extrusion, axis);
            axis.transformPoint(turned, moved);
        }
        kivoMatrix4 offset;
        offset.setTranslation(moved);
        out.multRight(offset);
    }
    // The offset is already in the matrix when the scale is applied, so the scale enlarges the
    // block's contents but not the distance between cells.
    makeMatrix(out);
}

bool kivoInsert::expand(const kivoTraversalState& state, bool turnedOffsets, traversalCallback callback,
                        void* userData)
{
    // A row or column count of zero or less expands nothing and still returns true, so the
    // traversal goes on.
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            kivoMatrix4 m;
            // Each cell starts again from state.matrix, so offsets never add up from one cell to
            // the next.
            cellMatrix(state.matrix, r, c, turnedOffsets, m);
            kivoTraversalState local = state.nested(this, block, m);
            if (!block->traverse(local, callback, userData))
                return false;
        }
    }
    return true;
}

bool kivoInsert::traverse(kivoTraversalState& state, traversalCallback callback, void* userData)
{
    // True means "carry on": a deleted INSERT is passed over without stopping the walk around it.
    if (isDeleted())
        return true;

    // the block once per array cell, or the INSERT itself
    if (block && (state.flags & kivoTraversalState::EXPLODE_INSERTS) && mayExpand(state)) {
        // mayExpand comes last in the condition, so it can print its message only for a bound
        // block that was to be expanded. When it refuses, the INSERT goes to the callback instead.
        if (!expand(state, false, callback, userData))
            return false;
    } else if (!callback(state, this, userData)) {
        return false;
    }

    // the attributes, under the INSERT's transform without an array offset
    if (attributeCount == 0)
        return true;
    // A copy is changed so that the caller's state stays as it was for the entities after this
    // INSERT. The attributes are not part of the block's content, hence no expandedBlock.
    kivoTraversalState local = state;
    local.currentInsert = this;
    local.parent = &state;
    local.expandedBlock = nullptr;
    kivoMatrix4 m = state.matrix;
    makeMatrix(m);
    local.setMatrix(m);
    // The attributes are visited whether the block was expanded or the INSERT handed over, and
    // once only, however many cells the array has.
    for (int i = 0; i < attributeCount; ++i)
        if (!attributes[i]->traverse(local, callback, userData))
            return false;
    return true;
}

bool kivoInsert::write(kivoWriter& writer) const
{
    // A deleted INSERT takes its attributes and SEQEND with it; leaving nothing out is not an
    // error, so the result is true.
    if (isDeleted())
        return true;
    writeEntityData(writer);
    if (attributesFollow != 0) {
        writer.writeGroupCode(66);
        // Any nonzero flag read from the input is written as 1.
        writer.writeInt16(1);
    }
    writer.writeGroupCode(2);
    writer.writeString(blockName ? blockName : "");
    writePoint(writer, 10, insertionPoint);
    // The three factors go out together when one of them differs: a scale of (2, 1, 1) writes 41,
    // 42 and 43.
    if (scale != kivoVec3d(1, 1, 1)) {
        writer.writeGroupCode(41);
        writer.writeDouble(scale.x);
        writer.writeGroupCode(42);
        writer.writeDouble(scale.y);
        writer.writeGroupCode(43);
        writer.writeDouble(scale.z);
    }
    if (rotation != 0) {
        writer.writeGroupCode(50);
        writer.writeDouble(rotation);
    }
    if (columnCount != 1) {
        writer.writeGroupCode(70);
        writer.writeInt16(columnCount);
    }
    if (rowCount != 1) {
        writer.writeGroupCode(71);
        writer.writeInt16(rowCount);
    }
    if (columnSpacing != 0) {
        writer.writeGroupCode(44);
        writer.writeDouble(columnSpacing);
    }
    if (rowSpacing != 0) {
        writer.writeGroupCode(45);
        writer.writeDouble(rowSpacing);
    }
    // the extrusion belongs to the AcDbBlockReference part: before the stored
    // records, whose extended data ends the object
    if (extrusionDir != kivoVec3d(0, 0, 1))
        writePoint(writer, 210, extrusionDir);
    bool result = writeStoredRecords(writer);
    if (attributesFollow == 0)
        return result;

    // A 66 group promises a SEQEND: it is written even without attributes,
    // or a reader would take the entities after the INSERT as attributes.
    for (int i = 0; i < attributeCount; ++i)
        if (!attributes[i]->write(writer))
            return false;
    // A SEQEND that was read is written as an entity, with its own data; the bare one below serves
    // an INSERT that has none.
    if (seqEnd)
        return seqEnd->write(writer);
    writer.writeGroupCode(0);
    return writer.writeString("SEQEND");
}

kivoEntity* kivoInsert::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivoArena* targetArena = targetDrawing->arena();
    kivoInsert* copy = new (targetArena) kivoInsert();
    if (!copy)
        return nullptr;
    // The arena is set before any step that can fail, because the destructor releases the
    // attributes and seqEnd through it.
    copy->arena = targetArena;
    bool ok = true;
    if (attributeCount > 0)
        ok = copyEntityArray(attributes, attributeCount, targetDrawing, copy->attributes, copy->attributeCount);
    copy->attributesFollow = attributesFollow;
    copy->insertionPoint = insertionPoint;
    copy->extrusionDir = extrusionDir;
    copy->scale = scale;
    copy->rotation = rotation;
    copy->rowCount = rowCount;
    copy->columnCount = columnCount;
    copy->rowSpacing = rowSpacing;
    copy->columnSpacing = columnSpacing;
    if (ok && seqEnd) {
        copy->seqEnd = seqEnd->clone(targetDrawing);
        ok = copy->seqEnd != nullptr;
    }
    if (ok && blockName) {
        // Binding by name makes the copy refer to the target drawing's string and block, never to
        // the source's. If the target lacks the block, a placeholder is registered and block stays
        // null until it is resolved.
        copy->bindName(targetDrawing, blockName);
        ok = copy->blockName != nullptr;
    }
    if (ok)
        ok = copyEntityData(copy, targetDrawing);
    if (!ok) {
        // Destroying the partial copy also releases the attributes and SEQEND cloned so far.
        destroyEntity(copy, targetArena);
        return nullptr;
    }
    return copy;
}
