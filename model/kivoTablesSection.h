// kivoTablesSection: the TABLES section, a list of symbol tables (LAYER,
// LTYPE, STYLE, ...) each opened by 0/"TABLE" and closed by 0/"ENDTAB".
#ifndef KIVO_TABLES_SECTION_H
#define KIVO_TABLES_SECTION_H

#include "base/kivoList.h"
#include "model/kivoSection.h"

class kivoTable;

class kivoTablesSection : public kivoSection {
public:
    explicit kivoTablesSection(kivoArena* arena);
    // Destroys the tables (always heap objects); frees the list.
    ~kivoTablesSection() override;
    int classId() const override { return KIVO_TABLES_SECTION_ID; }
    const char* sectionName() const override { return "TABLES"; }
    // Message on failure: "Error copying TABLES section.\n".
    kivoSection* clone(kivoDrawing* targetDrawing) const override;
    // Messages: "unexpected string.\n", "error creating table: %s\n",
    // "error reading table: %s.\n", "Error reading groupcode: %d\n".
    // An element whose read fails stays in the list (the section owns it).
    bool read(kivoReader& reader) override;
    bool write(kivoWriter& writer) const override;

    kivoList<kivoTable*> tables; // in file order
};

#endif
