// kivoText: TEXT entities. The text box width follows the string length,
// the height and the width factor as the groups arrive.
#include "entities/kivoText.h"

#include <cstring>

#include "base/kivoDiagnostics.h"
#include "entities/kivoPointGroups.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"

namespace {

// The width of a text of length characters at height: computed in double
// and rounded to float, as every text box of the drawing is.
float textWidth(const char* text, float height)
{
    return static_cast<float>(static_cast<double>(std::strlen(text)) * height * 0.82);
}

} // namespace

kivoText::kivoText()
    : hasSecond(false), height(0), width(0), rotation(0), widthFactor(0), horizJust(0), vertJust(0),
      text(nullptr), arena(nullptr)
{
}

kivoText::~kivoText()
{
    kivoFreeString(text, arena);
}

bool kivoText::findRecord(int groupCode, kivoValue& out, int index) const
{
    switch (groupCode) {
    case 1:
        if (!text)
            return false;
        out.stringValue = text;
        return true;
    case 10: out.doubleValue = origin.x; return true;
    case 20: out.doubleValue = origin.y; return true;
    case 30: out.doubleValue = origin.z; return true;
    case 11: out.doubleValue = second.x; return true;
    case 21: out.doubleValue = second.y; return true;
    case 31: out.doubleValue = second.z; return true;
    case 40: out.doubleValue = height; return true;
    case 41:
        // A factor of 0 means none was read.
        if (widthFactor == 0)
            return false;
        out.doubleValue = widthFactor;
        return true;
    case 50: out.doubleValue = rotation; return true;
    case 72: out.int16Value = horizJust; return true;
    case 73: out.int16Value = vertJust; return true;
    default:
        return kivoExtrusionEntity::findRecord(groupCode, out, index);
    }
}

bool kivoText::takeRecord(int groupCode, const kivoValue& value, kivoArena* valueArena)
{
    switch (groupCode) {
    case 1: {
        // The text lives where the entity lives: in the drawing's arena when
        // it has one, so that nothing of an arena drawing needs a destructor.
        char* copy = kivoCopyString(value.stringValue ? value.stringValue : "", valueArena);
        if (!copy)
            return false;
        kivoFreeString(text, arena);
        text = copy;
        arena = valueArena;
        width = textWidth(text, height);
        if (widthFactor != 0)
            width *= widthFactor;
        return true;
    }
    case 10: origin.x = value.doubleValue; return true;
    case 20: origin.y = value.doubleValue; return true;
    case 30: origin.z = value.doubleValue; return true;
    case 11: second.x = value.doubleValue; hasSecond = true; return true;
    case 21: second.y = value.doubleValue; hasSecond = true; return true;
    case 31: second.z = value.doubleValue; hasSecond = true; return true;
    case 40:
        height = value.doubleValue;
        if (text)
            width = textWidth(text, height);
        if (widthFactor != 0)
            width *= widthFactor;
        return true;
    case 41:
        widthFactor = value.doubleValue;
        if (width != 0)
            width *= widthFactor;
        return true;
    case 50: rotation = value.doubleValue; return true;
    case 72: horizJust = value.int16Value; return true;
    case 73: vertJust = value.int16Value; return true;
    case 100:
        // Both subclass markers of a TEXT carry "AcDbText"; write() restores them.
        if (takeClassMarker(value, "AcDbText"))
            return true;
        return kivoExtrusionEntity::takeRecord(groupCode, value, valueArena);
    default:
        return kivoExtrusionEntity::takeRecord(groupCode, value, valueArena);
    }
}

bool kivoText::write(kivoWriter& writer) const
{
    writeEntityData(writer);
    writer.writeGroupCode(100);
    writer.writeString("AcDbText");
    // A TEXT read without group 1 writes the empty text, which reads back the same.
    writer.writeGroupCode(1);
    writer.writeString(text ? text : "");
    writePointGroups(writer, 10, origin);
    writer.writeGroupCode(40);
    writer.writeDouble(height);
    if (widthFactor != 0) {
        writer.writeGroupCode(41);
        writer.writeDouble(widthFactor);
    }
    if (rotation != 0) {
        writer.writeGroupCode(50);
        writer.writeDouble(rotation);
    }
    if (horizJust != 0) {
        writer.writeGroupCode(72);
        writer.writeInt16(horizJust);
    }
    if (hasSecond) {
        writePointGroups(writer, 11, second);
    }
    writer.writeGroupCode(100);
    writer.writeString("AcDbText");
    if (vertJust != 0) {
        writer.writeGroupCode(73);
        writer.writeInt16(vertJust);
    }
    bool extrusionWritten = writeExtrusionData(writer);
    bool recordsWritten = kivoEntity::write(writer);
    return extrusionWritten && recordsWritten;
}

kivoEntity* kivoText::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivoText* copy = cloneExtrusionShell(*this, targetDrawing);
    if (!copy)
        return nullptr;
    copy->origin = origin;
    copy->second = second;
    copy->hasSecond = hasSecond;
    copy->height = height;
    copy->width = width;
    copy->rotation = rotation;
    copy->widthFactor = widthFactor;
    copy->horizJust = horizJust;
    copy->vertJust = vertJust;
    if (text) {
        kivoArena* targetArena = targetDrawing->arena();
        copy->text = kivoCopyString(text, targetArena);
        copy->arena = targetArena;
        if (!copy->text) {
            if (!targetArena)
                delete copy;
            return nullptr;
        }
    }
    return copy;
}

void kivoText::print() const
{
    kivoDiagnostics::print("Text:\n");
    kivoDiagnostics::print(" origin: %.3f %.3f %.3f\n", origin.x, origin.y, origin.z);
    if (hasSecond)
        kivoDiagnostics::print(" second: %.3f %.3f %.3f\n", second.x, second.y, second.z);
    kivoDiagnostics::print(" height: %f\n", height);
    kivoDiagnostics::print(" rotation: %f\n", rotation);
    kivoDiagnostics::print(" horizJust: %d\n", horizJust);
    kivoDiagnostics::print(" vertJust: %d\n", vertJust);
    kivoDiagnostics::print(" text: %s\n", text ? text : "");
    kivoDiagnostics::print(" extrusionDir: %f %f %f\n", extrusionDir.x, extrusionDir.y, extrusionDir.z);
    kivoDiagnostics::print(" thickness: %f\n", thickness);
}

int kivoText::collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices, kivoVec3& extrusion,
                              float& thicknessOut) const
{
    (void)indices;
    thicknessOut = thickness;
    extrusion = extrusionDir;
    // The text box, unrotated; the three generated corners lie at z = 0.
    vertices.append(origin);
    vertices.append(kivoVec3(origin.x + width, origin.y, 0));
    vertices.append(kivoVec3(origin.x + width, origin.y + height, 0));
    vertices.append(kivoVec3(origin.x, origin.y + height, 0));
    vertices.append(origin);
    return thickness != 0 ? GEOMETRY_FACES : GEOMETRY_LINE_STRIP;
}
