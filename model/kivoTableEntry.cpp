// kivoTableEntry: the table entry base, the entry kept verbatim, the LAYER
// entry that registers its layer with the drawing, and the entry factory.
#include "model/kivoTableEntry.h"

#include <cstring>

#include "io/kivoReader.h"
#include "io/kivoRecord.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"
#include "model/kivoLayer.h"

namespace {


// The layer colour of an entry colour: a negative group 62 marks a layer
// switched off, its colour is the absolute value.
int16_t layerColor(int16_t colorNumber)
{
    int color = colorNumber < 0 ? -static_cast<int>(colorNumber) : colorNumber;
    return static_cast<int16_t>(color > INT16_MAX ? INT16_MAX : color);
}

} // namespace

// kivoTableEntry

bool kivoTableEntry::isKindOf(int id) const
{
    return id == KIVO_TABLE_ENTRY_ID || kivoRecordHolder::isKindOf(id);
}

bool kivoTableEntry::write(kivoWriter& writer) const
{
    (void)writer;
    return true;
}

bool kivoTableEntry::writeEntryHeader(kivoWriter& writer) const
{
    if (!writer.writeGroupCode(0) || !writer.writeString(tableName()))
        return false;
    return kivoRecordHolder::write(writer);
}

// kivoUnknownTable

kivoUnknownTable::kivoUnknownTable(const char* name, kivoArena* entryArena)
    : typeName(kivoCopyString(name ? name : "", entryArena)), arena(entryArena)
{
}

kivoUnknownTable::~kivoUnknownTable()
{
    kivoFreeString(typeName, arena);
}

kivoTableEntry* kivoUnknownTable::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivoArena* targetArena = targetDrawing->arena();
    kivoTableEntry* copy = createTableEntry(typeName, targetArena);
    if (!copy)
        return nullptr;
    if (!copyRecords(*copy, targetArena)) {
        if (!targetArena)
            delete copy;
        return nullptr;
    }
    return copy;
}

// kivoLayerTable

kivoLayerTable::kivoLayerTable(kivoArena* entryArena)
    : colorNumber(0), layerName(nullptr), layer(nullptr), arena(entryArena), namePosition(-1), colorPosition(-1),
      refused(0)
{
}

kivoLayerTable::~kivoLayerTable()
{
    kivoFreeString(layerName, arena);
}

bool kivoLayerTable::findRecord(int groupCode, kivoValue& out, int index) const
{
    if (groupCode == 2 && layerName) {
        out.stringValue = layerName;
        return true;
    }
    if (groupCode == 62) {
        out.int16Value = colorNumber;
        return true;
    }
    return kivoTableEntry::findRecord(groupCode, out, index);
}

bool kivoLayerTable::takeRecord(int groupCode, const kivoValue& value, kivoArena* valueArena)
{
    (void)valueArena; // the entry keeps its strings where it lives itself
    if (groupCode == 2) {
        char* copy = kivoCopyString(value.stringValue ? value.stringValue : "", arena);
        if (!copy)
            return false;
        kivoFreeString(layerName, arena);
        layerName = copy;
        namePosition = refused;
        return true;
    }
    if (groupCode == 62) {
        colorNumber = value.int16Value;
        colorPosition = refused;
        return true;
    }
    ++refused;
    return false;
}

bool kivoLayerTable::read(kivoReader& reader)
{
    refused = storedCount;
    if (!kivoTableEntry::read(reader))
        return false;
    // The first registration of a name fixes the layer's colour: an entity
    // or an earlier entry may have made the layer already.
    if (!layer && layerName && reader.drawing())
        layer = reader.drawing()->addLayer(layerName, layerColor(colorNumber), 0);
    return true;
}

bool kivoLayerTable::write(kivoWriter& writer) const
{
    // groups not read go before the extended data, which ends an object
    int fallback = 0;
    while (fallback < storedCount && records[fallback]->groupCode != 1001)
        ++fallback;
    int name = !layerName ? -1 : namePosition >= 0 && namePosition <= storedCount ? namePosition : fallback;
    int color = colorPosition >= 0 && colorPosition <= storedCount ? colorPosition
                : colorNumber != 0                                  ? fallback
                                                                     : -1;
    writer.writeGroupCode(0);
    writer.writeString(tableName());
    for (int i = 0; i <= storedCount; ++i) {
        if (i == name) {
            writer.writeGroupCode(2);
            writer.writeString(layerName);
        }
        if (i == color) {
            writer.writeGroupCode(62);
            writer.writeInt16(colorNumber);
        }
        if (i < storedCount && writesStoredRecord(records[i]->groupCode) && !records[i]->write(writer))
            return false;
    }
    return !writer.hasFailed();
}

kivoTableEntry* kivoLayerTable::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivoArena* targetArena = targetDrawing->arena();
    kivoLayerTable* copy = new (targetArena) kivoLayerTable(targetArena);
    if (!copy)
        return nullptr;
    copy->colorNumber = colorNumber;
    copy->namePosition = namePosition;
    copy->colorPosition = colorPosition;
    bool ok = true;
    if (layerName) {
        copy->layerName = kivoCopyString(layerName, targetArena);
        ok = copy->layerName != nullptr;
    }
    if (ok && layer)
        copy->layer = targetDrawing->addLayer(layer->name, layerColor(colorNumber), 0);
    if (ok)
        ok = copyRecords(*copy, targetArena);
    if (!ok) {
        if (!targetArena)
            delete copy;
        return nullptr;
    }
    return copy;
}

int16_t kivoLayerTable::color() const
{
    return layerColor(colorNumber);
}

bool kivoLayerTable::setColor(int16_t color)
{
    if (color < 1 || color > 255)
        return false;
    // an entry read without 62 gets one before its extended data
    colorNumber = isOn() ? color : static_cast<int16_t>(-color);
    if (layer)
        layer->colorNumber = color;
    return true;
}

bool kivoLayerTable::setOn(bool on)
{
    int16_t shown = color();
    if (shown < 1)
        shown = 7; // an entry without a colour of its own takes the default one
    colorNumber = on ? shown : static_cast<int16_t>(-shown);
    if (layer)
        layer->colorNumber = shown;
    return true;
}

bool kivoLayerTable::isFrozen() const
{
    kivoValue flags;
    return findRecord(70, flags, 0) && (flags.int16Value & 1) != 0;
}

bool kivoLayerTable::setFrozen(bool frozen)
{
    kivoValue flags;
    if (!findRecord(70, flags, 0))
        flags.int16Value = 0;
    flags.int16Value = static_cast<int16_t>(frozen ? (flags.int16Value | 1) : (flags.int16Value & ~1));
    return setEntryRecord(70, flags);
}

const char* kivoLayerTable::linetype() const
{
    kivoValue name;
    return findRecord(6, name, 0) ? name.stringValue : nullptr;
}

bool kivoLayerTable::setLinetype(const char* name)
{
    if (!name)
        return false;
    kivoValue value;
    value.stringValue = name;
    return setEntryRecord(6, value);
}

bool kivoLayerTable::setEntryRecord(int groupCode, const kivoValue& value)
{
    int before = storedCount;
    int place = setRecord(groupCode, value, arena);
    if (place < 0)
        return false;
    if (storedCount > before) {
        // 2 and 62 stay before the records they were read before
        if (namePosition > place)
            ++namePosition;
        if (colorPosition > place)
            ++colorPosition;
    }
    return true;
}

kivoTableEntry* createTableEntry(const char* name, kivoArena* arena)
{
    if (name && std::strcmp(name, "LAYER") == 0)
        return new (arena) kivoLayerTable(arena);
    kivoUnknownTable* entry = new (arena) kivoUnknownTable(name, arena);
    if (entry && !entry->typeName) {
        // only an exhausted arena fails the copy of the name
        return nullptr;
    }
    return entry;
}
