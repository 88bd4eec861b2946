// kivoUnknownSection: any section the model does not interpret (CLASSES,
// OBJECTS, THUMBNAILIMAGE, ...), kept record by record so that it can be
// written back verbatim, its closing 0/"ENDSEC" included.
#ifndef KIVO_UNKNOWN_SECTION_H
#define KIVO_UNKNOWN_SECTION_H

#include "model/kivoSection.h"

class kivoRecord;

class kivoUnknownSection : public kivoSection {
public:
    // Keeps a private heap copy of name.
    kivoUnknownSection(const char* name, kivoArena* arena);
    // Frees the name; without an arena also the records and their array.
    ~kivoUnknownSection() override;
    int classId() const override { return KIVO_UNKNOWN_SECTION_ID; }
    const char* sectionName() const override { return name; }
    // Every record copied into a new array in the target (its arena when it
    // has one); null when the array or any record cannot be allocated.
    kivoSection* clone(kivoDrawing* targetDrawing) const override;
    // Message: "could not create/read record (kivoUnknownSection)line: %d\n";
    // the records read before the failure stay in the section.
    bool read(kivoReader& reader) override;
    bool write(kivoWriter& writer) const override;

    char* name;           // 2 after 0/"SECTION"; heap copy, owned
    kivoRecord** records; // every record of the body, ENDSEC included (arena or heap array)
    int count;            // entries in records

private:
    // Moves the gathered records into an array of exactly their number (in
    // the arena when there is one); false when the arena is exhausted.
    bool adopt(kivoRecord* const* gathered, int gatheredCount);
};

#endif
