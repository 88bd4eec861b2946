// kivoHeaderSection: the HEADER section as a flat list of records (each
// variable's group 9 name record followed by its value records), answering
// header-variable queries such as "$FILLMODE".
#ifndef KIVO_HEADER_SECTION_H
#define KIVO_HEADER_SECTION_H

#include "base/kivoList.h"
#include "io/kivoValue.h"
#include "model/kivoSection.h"

class kivoRecord;

class kivoHeaderSection : public kivoSection {
public:
    explicit kivoHeaderSection(kivoArena* arena);
    // Destroys the records (without an arena); frees the list.
    ~kivoHeaderSection() override;
    int classId() const override { return KIVO_HEADER_SECTION_ID; }
    const char* sectionName() const override { return "HEADER"; }
    kivoSection* clone(kivoDrawing* targetDrawing) const override;
    bool read(kivoReader& reader) override;
    bool write(kivoWriter& writer) const override;

    // Index of the first group 9 record whose text is name, or -1.
    int findVariable(const char* name) const;
    // Copies up to maxCount value records of the variable into groupCodes and
    // values; -1 when the variable is absent, else the number copied.
    int getVariable(const char* name, int* groupCodes, kivoValue* values, int maxCount) const;

    kivoList<kivoRecord*> records; // in file order, without the closing ENDSEC
};

#endif
