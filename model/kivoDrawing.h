// kivoDrawing: the in-memory model of one DXF file. It owns its storage (the
// optional arena, the layers and the block and layer name registries), reads
// the file section by section, keeps comments met between sections, binds
// INSERTs to BLOCKs after reading, and offers the walk over every entity.
#ifndef KIVO_DRAWING_H
#define KIVO_DRAWING_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/kivoList.h"
#include "model/kivoTraversalState.h"

class kivoArena;
class kivoBlock;
class kivoDictionary;
class kivoEntitySink;
class kivoReader;
class kivoRecord;
class kivoSection;
class kivoWriter;
struct kivoLayer;
union kivoValue;

class kivoDrawing {
public:
    // Empty drawing: block dictionary (17989 buckets), layer dictionary
    // (101 buckets), empty lists, and an arena when useArena is true.
    explicit kivoDrawing(bool useArena = false);
    // Releases dictionaries, layers, sections, comments, then the arena.
    ~kivoDrawing();
    kivoDrawing(const kivoDrawing&) = delete;
    kivoDrawing& operator=(const kivoDrawing&) = delete;

    // Reads a whole DXF file up to "EOF" and binds INSERTs to their BLOCKs.
    // Prints nothing itself; false on any failure (see the sections' messages).
    // After a failure the drawing keeps what it read, the section that
    // failed included, so every registered block and layer stays valid.
    bool read(kivoReader& reader);
    // Writes the whole file as ASCII DXF: each section behind 0/"SECTION"
    // (its own write gives 2/name ... 0/"ENDSEC"), then 0/"EOF"; each comment
    // (999) between sections before the section it preceded (or the EOF).
    // Comments inside a section are its objects' records, written in
    // place; one read where a section or a table opens goes with the next
    // object. False as soon as a section's write fails, and whenever any
    // write of the writer failed on the way (a non-finite real among them,
    // after its message), so that a file reported as written reads back.
    bool write(kivoWriter& writer) const;
    // Pairs that write() emits.
    int recordCount() const;

    // The same read and write on a file or in memory. readFile reads the
    // DXF file at path, readMemory the size bytes at data (ASCII or binary
    // DXF, as a file holds them); each prints "Cannot open the drawing
    // %s\n" when the file cannot be opened and "DXF read error in line:
    // %d\n" when the read fails (the drawing then keeps what it read), and
    // gives false. writeFile writes the drawing to a new file at path,
    // writeText appends it to out; a drawing written to memory reads back
    // the same. writeFile prints "Cannot write the drawing %s\n" when the
    // file cannot be made or written to the end (a write's own messages
    // come first); both give false then.
    bool readFile(const char* path);
    bool readMemory(const void* data, size_t size);
    bool writeFile(const char* path) const;
    bool writeText(std::string& out) const;
    // Destroys sections, layers and comments, and makes the storage afresh
    // (new dictionaries and, when the drawing uses one, a new arena).
    void clear();

    // The first section whose sectionName() equals name exactly, or null.
    // Each accessor to what the drawing owns comes in two forms: through a
    // const drawing it hands out const objects.
    kivoSection* findSection(const char* name);
    const kivoSection* findSection(const char* name) const;
    int sectionCount() const { return sections.count(); }
    kivoSection* sectionAt(int index) { return sections[index]; }
    const kivoSection* sectionAt(int index) const { return sections[index]; }
    // Appends a section the drawing then owns (used by clone helpers).
    void addSection(kivoSection* section) { sections.append(section); }
    // Puts a section the drawing then owns before the section at index
    // (0 <= index <= sectionCount()); the comments before that section
    // stay before it.
    void insertSection(int index, kivoSection* section);
    // The comments read between sections, in file order; commentPlace is
    // the index of the section each is written before (sectionCount() for
    // the EOF).
    int commentCount() const { return comments.count(); }
    kivoRecord* commentAt(int index) { return comments[index]; }
    const kivoRecord* commentAt(int index) const { return comments[index]; }
    int commentPlace(int index) const { return commentPlaces[index]; }
    // Appends a comment written before the next section added (or the EOF);
    // false when the arena cannot hold it. Copies keep the comments so.
    bool addComment(const char* text);

    // Visits the blocks (when includeBlocks) and then every entity of
    // ENTITIES; false only when the callback stops the walk.
    bool traverseEntities(traversalCallback callback, void* userData, bool includeBlocks,
                          bool expandBlockReferences, bool visitPolylineVertices);

    // Storage.
    kivoArena* arena() const { return arena_; }
    // The layer of that name, created (numbered count + 1) when new; an
    // existing layer is returned unchanged. This is the registry the
    // conversion reads; a layer that is also written as a LAYER entry comes
    // from kivoSymbolTables::addLayer (model/kivoSymbolTables.h).
    kivoLayer* addLayer(const char* name, int16_t colorNumber, int16_t flags);
    // The layer of that name, or null.
    kivoLayer* findLayer(const char* name) { return static_cast<kivoLayer*>(findLayerValue(name)); }
    const kivoLayer* findLayer(const char* name) const { return static_cast<const kivoLayer*>(findLayerValue(name)); }
    int layerCount() const { return layers.count(); }
    kivoLayer* layerAt(int index) { return layers[index]; }
    const kivoLayer* layerAt(int index) const { return layers[index]; }
    // Stores name with block (replacing any block under it); returns the stored name.
    const char* registerBlock(const char* name, kivoBlock* block);
    // The stored copy of a block name, or null.
    const char* findBlockName(const char* name) const;
    // The block registered for name, or null (also for placeholders).
    kivoBlock* findBlock(const char* name) { return static_cast<kivoBlock*>(findBlockValue(name)); }
    const kivoBlock* findBlock(const char* name) const { return static_cast<const kivoBlock*>(findBlockValue(name)); }

    // Groups between one section's ENDSEC and the next SECTION or EOF,
    // written by some programs, are skipped with the warning "Groups outside
    // any section skipped from line %d\n" instead of failing the read; false
    // (the classic reading) by default.
    bool skipsStrayGroups;
    // An input that ends before 0/EOF, after its last section or inside it,
    // is taken as the drawing read so far (what the cut section had read
    // included), with the warning "Input ends without EOF in line %d; the
    // drawing read so far is kept\n", instead of failing the read; an input
    // that ends before any section still fails. False (the classic
    // reading) by default.
    bool acceptsMissingEof;
    // Offered each entity of the first ENTITIES section as it is read
    // (kivoEntitySink); null, the default, keeps every entity. Not owned.
    kivoEntitySink* entitySink;

    // The next handle a new object gets (model/kivoHandles.h), or 0 until
    // the drawing's handles have been looked at; clear() forgets it.
    uint64_t nextHandle;

private:
    // Reads through reader (opened by readFile or readMemory); the message
    // of a failed read.
    bool readOpened(kivoReader& reader);
    bool endsWithoutEof(kivoReader& reader);
    // Binds every INSERT to its block once all blocks are read; true.
    bool bindReferences();
    // The index of findSection's section, or -1.
    int sectionIndex(const char* name) const;
    // The registry's value for name (a kivoLayer, a kivoBlock), or null.
    void* findLayerValue(const char* name) const;
    void* findBlockValue(const char* name) const;
    // Reads the value of code (none for -1) and the groups after it up to a
    // group 0 of "SECTION" or "EOF", and returns that text; null when the
    // input ends or a value cannot be read. Warns once, naming line.
    const char* skipStrayGroups(kivoReader& reader, int code, int line);
    void makeStorage();
    // Keeps a comment before the section to be read next; false when no
    // record can be made.
    bool keepComment(const kivoValue& text);
    // keepComment for every ASCII comment the reader holds.
    bool keepReaderComments(kivoReader& reader);
    void releaseContents();

    kivoDictionary* blockNames;   // block name -> kivoBlock (null for placeholders)
    kivoDictionary* layerNames;   // layer name -> kivoLayer
    kivoArena* arena_;            // where sections allocate their contents, or null
    kivoList<kivoSection*> sections; // in file order
    kivoList<kivoLayer*> layers;     // in order of creation
    kivoList<kivoRecord*> comments;  // 999 comments between sections
    kivoList<int> commentPlaces;     // the section each comment is written before
    kivoLayer* lastLayer;            // what addLayer gave last, or null
    bool useArena;
};

#endif
