// kivoAttrib (ATTRIB): the value of a block attribute, a line of text that
// follows its INSERT; kivoAttdef (ATTDEF): the definition of one in a block,
// or standing in model space. Their groups are those of a TEXT with the
// attribute's tag and flags between them, and may end with an embedded
// object (101) that repeats them; all stay stored records, written back as
// read.
#ifndef KIVO_ATTRIB_H
#define KIVO_ATTRIB_H

#include "entities/kivoEntity.h"
#include "entities/kivoGroupMap.h"
#include "entities/kivoText.h"

class kivoAttrib : public kivoRecordMapped<kivoAttrib> {
public:
    // Bit of the flags (70): the attribute is not shown.
    static constexpr int INVISIBLE = 1;

    int classId() const override { return KIVO_ATTRIB_ID; }
    const char* entityName() const override { return "ATTRIB"; }

    // The groups that place it, read up to an embedded object; the last of
    // a repeated group holds (its vertical justification is 74).
    kivoTextGroups placementGroups() const;
    // The flags (70), read as placementGroups; 0 without one.
    int attributeFlags() const;
    // The value shown (1), read as placementGroups; null without one.
    const char* value() const;
};

class kivoAttdef : public kivoRecordMapped<kivoAttdef, kivoAttrib> {
public:
    int classId() const override { return KIVO_ATTDEF_ID; }
    const char* entityName() const override { return "ATTDEF"; }

    // The tag (2), read as placementGroups; null without one. CAD shows the
    // tag of a definition where it stands, the value (1) only as an
    // attribute's default.
    const char* tag() const;
};

#endif
