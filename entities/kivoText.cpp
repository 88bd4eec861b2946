// kivoText: TEXT entities. The text box width follows the string length,
// the height and the width factor as the groups arrive.
#include "entities/kivoText.h"

#include <cstring>

#include "base/kivoDiagnostics.h"

namespace {

// The width of a text of length characters at height: computed in double
// and rounded to float, as every text box of the drawing is.
float textWidth(const char* text, float height)
{
    return static_cast<float>(static_cast<double>(std::strlen(text)) * height * 0.82);
}

} // namespace

kivoTextGroups::kivoTextGroups()
    : hasAlignment(false), extrusion(0, 0, 1), height(1), rotation(0), widthFactor(1), oblique(0), generation(0),
      horizontal(0), vertical(0)
{
}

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
    // a factor of 0 means none was read
    if (groupCode == 41 && widthFactor == 0)
        return false;
    return kivoMapped::findRecord(groupCode, out, index);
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
        width = textWidth(text, kivoToFloat(height));
        if (kivoToFloat(widthFactor) != 0)
            width *= kivoToFloat(widthFactor);
        return true;
    }
    case 40:
        height = value.doubleValue;
        if (text)
            width = textWidth(text, kivoToFloat(height));
        if (kivoToFloat(widthFactor) != 0)
            width *= kivoToFloat(widthFactor);
        return true;
    case 41:
        widthFactor = value.doubleValue;
        if (width != 0)
            width *= kivoToFloat(widthFactor);
        return true;
    default:
        return kivoMapped::takeRecord(groupCode, value, valueArena);
    }
}

kivoEntity* kivoText::clone(kivoDrawing* targetDrawing) const
{
    kivoText* copy = static_cast<kivoText*>(kivoMapped::clone(targetDrawing));
    if (!copy)
        return nullptr;
    copy->width = width;
    if (text) {
        copy->arena = drawingArena(targetDrawing);
        copy->text = kivoCopyString(text, copy->arena);
        if (!copy->text) {
            destroyEntity(copy, copy->arena);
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
    thicknessOut = kivoToFloat(thickness);
    extrusion = extrusionDir.toFloat();
    // The text box, unrotated; the three generated corners lie at z = 0.
    const kivoVec3 at = origin.toFloat();
    const float h = kivoToFloat(height);
    vertices.append(at);
    vertices.append(kivoVec3(at.x + width, at.y, 0));
    vertices.append(kivoVec3(at.x + width, at.y + h, 0));
    vertices.append(kivoVec3(at.x, at.y + h, 0));
    vertices.append(at);
    return thicknessOut != 0 ? GEOMETRY_FACES : GEOMETRY_LINE_STRIP;
}

kivoTextGroups kivoText::placementGroups() const
{
    kivoTextGroups t;
    t.insertion = origin.toFloat();
    t.alignment = second.toFloat();
    t.hasAlignment = hasSecond;
    t.extrusion = extrusionDir.toFloat();
    t.height = kivoToFloat(height);
    t.rotation = kivoToFloat(rotation);
    t.widthFactor = widthFactor != 0 ? kivoToFloat(widthFactor) : 1;
    t.horizontal = horizJust;
    t.vertical = vertJust;
    kivoValue v;
    if (findRecord(51, v, 0))
        t.oblique = kivoToFloat(v.doubleValue);
    if (findRecord(71, v, 0))
        t.generation = v.int16Value;
    return t;
}
