// kivoDrawing: the storage of a drawing (arena, layers, block and layer name
// registries), the top-level read loop over sections, the binding of INSERTs
// after "EOF" and the walk over every entity.
#include "model/kivoDrawing.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "base/kivoArena.h"
#include "base/kivoDiagnostics.h"
#include "base/kivoDictionary.h"
#include "entities/kivoEntity.h"
#include "io/kivoReader.h"
#include "io/kivoRecord.h"
#include "io/kivoValue.h"
#include "io/kivoWriter.h"
#include "model/kivoBlock.h"
#include "model/kivoBlocksSection.h"
#include "model/kivoEntitiesSection.h"
#include "model/kivoLayer.h"
#include "model/kivoSection.h"

namespace {

const uint32_t BLOCK_NAME_BUCKETS = 17989;
const uint32_t LAYER_NAME_BUCKETS = 101;

} // namespace

// The choice of an arena is remembered in useArena, because clear() rebuilds the storage later and
// must make the same choice again.
kivoDrawing::kivoDrawing(bool arenaWanted)
    : skipsStrayGroups(false), acceptsMissingEof(false), entitySink(nullptr), nextHandle(0), blockNames(nullptr), layerNames(nullptr), arena_(nullptr),
      sections(4), layers(4), comments(4), commentPlaces(4), lastLayer(nullptr), useArena(arenaWanted)
{
    makeStorage();
}

kivoDrawing::~kivoDrawing()
{
    releaseContents();
}

// Expects the dictionaries and the arena to be gone or not made yet: it overwrites the three
// pointers without looking at them.
void kivoDrawing::makeStorage()
{
    blockNames = new kivoDictionary(BLOCK_NAME_BUCKETS);
    layerNames = new kivoDictionary(LAYER_NAME_BUCKETS);
    arena_ = useArena ? new kivoArena() : nullptr;
}

// Leaves null pointers and empty lists, so makeStorage can run right after it. Until then the
// drawing is unusable, since the lookups dereference the dictionaries unchecked.
void kivoDrawing::releaseContents()
{
    // The dictionaries go first: with them every shared name becomes
    // invalid, and nothing below looks at a name while it is destroyed.
    delete blockNames;
    delete layerNames;
    blockNames = nullptr;
    layerNames = nullptr;
    // addLayer compares against lastLayer->name before anything else, so a pointer kept here would
    // lead it to a deleted layer.
    lastLayer = nullptr;
    for (int i = 0; i < layers.count(); ++i)
        delete layers[i];
    layers.clear();
    // Sections are heap objects even with an arena; each destroys its
    // contents only when they did not come from the arena.
    for (int i = 0; i < sections.count(); ++i)
        delete sections[i];
    sections.clear();
    for (int i = 0; i < comments.count(); ++i)
        destroyRecord(comments[i], arena_);
    comments.clear();
    commentPlaces.clear();
    // The arena goes last: the sections and comment records destroyed above may live in it, and
    // destroyRecord is still handed its pointer.
    delete arena_;
    arena_ = nullptr;
}

// The reading options and entitySink are left alone, so what a caller sets before read() still
// holds although read() begins with this call.
void kivoDrawing::clear()
{
    // Everything removed is destroyed, so no layer, block or entity is left
    // pointing at a name of the released dictionaries.
    releaseContents();
    makeStorage();
    nextHandle = 0;
}

// With acceptsMissingEof, an input that has ended after a section began is
// a drawing read up to there; true then, after the warning.
bool kivoDrawing::endsWithoutEof(kivoReader& reader)
{
    // atEndOfInput separates an input that was cut off from one that is malformed in the middle;
    // the latter still fails the read.
    if (!acceptsMissingEof || sections.count() == 0 || !reader.atEndOfInput())
        return false;
    kivoDiagnostics::print("Input ends without EOF in line %d; the drawing read so far is kept\n", reader.lineNumber());
    return true;
}

bool kivoDrawing::read(kivoReader& reader)
{
    clear();
    // Must follow clear(), which replaces the arena: a reader attached earlier would allocate from
    // the deleted one.
    reader.attachDrawing(this, arena_);
    reader.keepComments(true);

    int code = 0;
    if (!reader.readGroupCode(code))
        return false;
    for (;;) {
        // Comments are taken over before the next section is appended, because keepComment derives
        // their place from the current section count.
        if (!keepReaderComments(reader))
            return false;
        const char* text = nullptr;
        // For any other code the value is still unread here. Unless stray groups are skipped, text
        // stays null and the read ends below.
        if (code == 0 || code == 999)
            text = reader.readString();
        else if (skipsStrayGroups)
            text = skipStrayGroups(reader, code, reader.lineNumber());
        if (!text) {
            if (endsWithoutEof(reader))
                break;
            return false;
        }
        // Text that came from skipStrayGroups is already SECTION or EOF and passes this test
        // untouched. Only a group 0 read directly can enter, for example 0/"LINE" after an ENDSEC.
        if (code != 999 && skipsStrayGroups && std::strcmp(text, "SECTION") != 0 && std::strcmp(text, "EOF") != 0) {
            // a group 0 that opens nothing, its text read on the line after its code
            text = skipStrayGroups(reader, -1, reader.isBinary() ? reader.lineNumber() : reader.lineNumber() - 1);
            if (!text)
                return false;
        }
        // After skipping, code still holds the first stray group's code, while text belongs to the
        // group 0 that ended the skip.
        if (code != 999)
            code = 0;

        if (code == 999) {
            // binary input: the ASCII reader holds its comments for keepReaderComments
            kivoValue value;
            value.stringValue = text;
            if (!keepComment(value))
                return false;
        } else if (std::strcmp(text, "SECTION") == 0) {
            if (!reader.readGroupCode(code))
                return endsWithoutEof(reader) && bindReferences();
            // Comments the reader holds between 0/"SECTION" and the name group are stored before
            // the section is appended, so write() puts them in front of its 0/"SECTION".
            if (!keepReaderComments(reader) || code != 2)
                return false;
            const char* name = reader.readString();
            if (!name)
                return endsWithoutEof(reader) && bindReferences();
            kivoSection* section = createSection(name, reader.arena());
            if (!section)
                return false;
            // The section is kept even when its read fails: what it read
            // (blocks registered by name, among others) stays owned and valid.
            sections.append(section);
            // The section has to be in the list by now: kivoEntitiesSection::read finds itself
            // through findSection to decide whether the sink is offered its entities, and
            // endsWithoutEof counts a cut first section as begun.
            if (!section->read(reader)) {
                if (endsWithoutEof(reader))
                    break;
                return false;
            }
        } else if (std::strcmp(text, "EOF") == 0) {
            break;
        } else {
            return false;
        }

        if (!reader.readGroupCode(code)) {
            if (endsWithoutEof(reader))
                break;
            return false;
        }
    }
    return bindReferences();
}

// Runs only after the read loop, since an INSERT may name a block that is defined later. A missing
// section is no failure, and the constant true lets the callers return this call's result as their
// own.
bool kivoDrawing::bindReferences()
{
    // bind every INSERT now that all blocks are known
    kivoSection* blocks = findSection("BLOCKS");
    if (blocks) {
        assert(blocks->classId() == KIVO_BLOCKS_SECTION_ID);
        static_cast<kivoBlocksSection*>(blocks)->resolveReferences(this);
    }
    kivoSection* entities = findSection("ENTITIES");
    if (entities) {
        assert(entities->classId() == KIVO_ENTITIES_SECTION_ID);
        static_cast<kivoEntitiesSection*>(entities)->resolveReferences(this);
    }
    return true;
}

const char* kivoDrawing::skipStrayGroups(kivoReader& reader, int code, int line)
{
    kivoDiagnostics::print("Groups outside any section skipped from line %d\n", line);
    kivoValue value;
    // A code of -1 means the caller has already consumed the value. With a real code the value is
    // still waiting and must be read first, or it would be taken for the next group code.
    if (code >= 0 && !reader.readValue(code, value))
        return nullptr;
    for (;;) {
        if (!reader.readGroupCode(code))
            return nullptr;
        if (code != 0) {
            // The value is read only to move the reader on to the next group code; its content is
            // dropped.
            if (!reader.readValue(code, value))
                return nullptr;
            continue;
        }
        const char* text = reader.readString();
        if (!text || std::strcmp(text, "SECTION") == 0 || std::strcmp(text, "EOF") == 0)
            return text;
    }
}

bool kivoDrawing::keepComment(const kivoValue& text)
{
    kivoRecord* comment = createRecord(999, text, arena_);
    if (!comment)
        return false;
    comments.append(comment);
    // The two lists run in parallel, one place per comment. With two sections read so far the
    // place is 2: before the third section, or before the EOF if none follows.
    commentPlaces.append(sections.count());
    return true;
}

bool kivoDrawing::addComment(const char* text)
{
    kivoValue value;
    value.stringValue = text ? text : "";
    return keepComment(value);
}

bool kivoDrawing::keepReaderComments(kivoReader& reader)
{
    kivoValue text;
    while (reader.takeComment(text))
        if (!keepComment(text))
            return false;
    return true;
}

bool kivoDrawing::write(kivoWriter& writer) const
{
    int comment = 0;
    // One pass more than there are sections, for the comments before the EOF. The cursor never
    // goes back, which relies on the places being in ascending order. With two sections and places
    // 0, 2, 2, the first comment precedes section 0 and the other two precede the EOF.
    for (int i = 0; i <= sections.count(); ++i) {
        // the comments read before this section (or the EOF)
        for (; comment < comments.count() && commentPlaces[comment] <= i; ++comment)
            if (!comments[comment]->write(writer))
                return false;
        if (i == sections.count())
            break;
        if (!writer.writeGroupCode(0) || !writer.writeString("SECTION") || !sections[i]->write(writer))
            return false;
    }
    // hasFailed catches what the return values miss: kivoEntitiesSection::write, for one, ignores
    // the results of its own header and ENDSEC writes.
    return writer.writeGroupCode(0) && writer.writeString("EOF") && !writer.hasFailed();
}

bool kivoDrawing::readOpened(kivoReader& reader)
{
    if (read(reader))
        return true;
    kivoDiagnostics::print("DXF read error in line: %d\n", reader.lineNumber());
    return false;
}

bool kivoDrawing::readFile(const char* path)
{
    kivoReader reader;
    // A file that cannot be opened leaves the drawing as it was, because the old contents are
    // cleared only inside read().
    if (!path || !reader.openFile(path)) {
        kivoDiagnostics::print("Cannot open the drawing %s\n", path ? path : "");
        return false;
    }
    return readOpened(reader);
}

bool kivoDrawing::readMemory(const void* data, size_t size)
{
    kivoReader reader;
    reader.openMemory(data, size);
    return readOpened(reader);
}

bool kivoDrawing::writeFile(const char* path) const
{
    // Binary mode keeps the C library from translating line ends. Opening already empties an
    // existing file, so a write that fails later does not bring the old content back.
    FILE* file = path ? std::fopen(path, "wb") : nullptr;
    bool ok = file != nullptr;
    if (ok) {
        kivoWriter writer(file);
        // A failed write still reaches the fclose below, which stands first in its condition so
        // that the file is closed either way.
        ok = write(writer);
        // the last buffered bytes can fail only here
        ok = std::fclose(file) == 0 && ok;
    }
    if (!ok)
        kivoDiagnostics::print("Cannot write the drawing %s\n", path ? path : "");
    return ok;
}

bool kivoDrawing::writeText(std::string& out) const
{
    kivoWriter writer(out);
    return write(writer);
}

void kivoDrawing::insertSection(int index, kivoSection* section)
{
    assert(index >= 0 && index <= sections.count());
    // The append only makes room: the loop then moves the later sections up by one, from the end
    // down so that none is overwritten before it is copied.
    sections.append(section);
    for (int i = sections.count() - 1; i > index; --i)
        sections[i] = sections[i - 1];
    sections[index] = section;
    // a comment before a later section stays before it
    for (int i = 0; i < commentPlaces.count(); ++i)
        if (commentPlaces[i] >= index)
            ++commentPlaces[i];
}

int kivoDrawing::recordCount() const
{
    // A real write into a writer with no destination, so the count follows write() by itself; it
    // costs as much as formatting the whole drawing.
    kivoWriter counter(nullptr);
    write(counter);
    return counter.pairCount();
}

int kivoDrawing::sectionIndex(const char* name) const
{
    for (int i = 0; i < sections.count(); ++i)
        if (std::strcmp(sections[i]->sectionName(), name) == 0)
            return i;
    return -1;
}

kivoSection* kivoDrawing::findSection(const char* name)
{
    int index = sectionIndex(name);
    return index >= 0 ? sections[index] : nullptr;
}

const kivoSection* kivoDrawing::findSection(const char* name) const
{
    int index = sectionIndex(name);
    return index >= 0 ? sections[index] : nullptr;
}

bool kivoDrawing::traverseEntities(traversalCallback callback, void* userData, bool includeBlocks,
                                   bool expandBlockReferences, bool visitPolylineVertices)
{
    // One state serves both passes, so the blocks and the entities are walked under the same
    // options.
    kivoTraversalState state(visitPolylineVertices, expandBlockReferences);

    if (includeBlocks) {
        kivoSection* section = findSection("BLOCKS");
        if (section) {
            // The cast rests on the section name alone: a section that calls itself BLOCKS has to
            // be a kivoBlocksSection.
            kivoBlocksSection* blocks = static_cast<kivoBlocksSection*>(section);
            for (int i = 0; i < blocks->entityCount(); ++i)
                if (!blocks->entityAt(i)->traverse(state, callback, userData))
                    return false;
        }
    }

    kivoSection* section = findSection("ENTITIES");
    // Without an ENTITIES section the walk counts as completed, since false is kept for a callback
    // that stopped it.
    if (!section)
        return true;
    kivoEntitiesSection* entities = static_cast<kivoEntitiesSection*>(section);
    for (int i = 0; i < entities->entityCount(); ++i)
        if (!entities->entityAt(i)->traverse(state, callback, userData))
            return false;
    return true;
}

kivoLayer* kivoDrawing::addLayer(const char* name, int16_t colorNumber, int16_t flags)
{
    if (!name)
        return nullptr;
    // entities come in runs on one layer: the last answer first
    if (lastLayer && std::strcmp(lastLayer->name, name) == 0)
        return lastLayer;
    void* known = nullptr;
    if (layerNames->find(name, &known)) {
        lastLayer = static_cast<kivoLayer*>(known);
        return lastLayer;
    }

    // Numbers start at 1 and follow creation order: with three layers present the new one gets 4.
    // The name stays null until the dictionary has made its stored copy.
    kivoLayer* layer = new kivoLayer(nullptr, layers.count() + 1, colorNumber, flags);
    const char* storedName = nullptr;
    layerNames->insert(name, layer, &storedName);
    if (!storedName) {
        delete layer;
        return nullptr;
    }
    // The layer borrows the dictionary's copy of the name, not the caller's text, so it is valid
    // only as long as layerNames exists. The layers list owns the layer itself; the dictionary
    // just points to it.
    layer->name = storedName;
    layers.append(layer);
    lastLayer = layer;
    return layer;
}

void* kivoDrawing::findLayerValue(const char* name) const
{
    void* known = nullptr;
    if (!name || !layerNames->find(name, &known))
        return nullptr;
    return known;
}

const char* kivoDrawing::registerBlock(const char* name, kivoBlock* block)
{
    if (!name)
        return nullptr;
    const char* storedName = nullptr;
    blockNames->insert(name, block, &storedName);
    return storedName;
}

// Looks at the key alone, so it also answers for a name registered without a block, where
// findBlockValue gives null just as for an unknown name.
const char* kivoDrawing::findBlockName(const char* name) const
{
    return name ? blockNames->findKey(name) : nullptr;
}

void* kivoDrawing::findBlockValue(const char* name) const
{
    void* block = nullptr;
    if (!name || !blockNames->find(name, &block))
        return nullptr;
    return block;
}
