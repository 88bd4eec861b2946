// kivoText (TEXT): a line of text with its insertion point, height and
// justification, read, kept, copied and written back; the converter draws nothing for it.
#ifndef KIVO_TEXT_H
#define KIVO_TEXT_H

#include <cstdint>

#include "entities/kivoExtrusionEntity.h"

class kivoText : public kivoExtrusionEntity {
public:
    kivoText();
    // Frees text (heap entities only).
    ~kivoText() override;
    int classId() const override { return KIVO_TEXT_ID; }
    bool findRecord(int groupCode, kivoValue& out, int index) const override;
    bool write(kivoWriter& writer) const override;
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override;
    const char* entityName() const override { return "TEXT"; }
    kivoEntity* clone(kivoDrawing* targetDrawing) const override;
    void print() const override;
    int collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                        kivoVec3& extrusion, float& thickness) const override;

    kivoVec3 origin;     // 10, 20, 30
    kivoVec3 second;     // 11, 21, 31: second alignment point
    bool hasSecond;      // any of 11, 21, 31 was read
    float height;        // 40; 0
    float width;         // derived: length x height x 0.82 x widthFactor
    float rotation;      // 50, degrees; 0
    float widthFactor;   // 41; 0 (not 1)
    int16_t horizJust;   // 72; 0
    int16_t vertJust;    // 73; 0
    char* text;          // 1, or null
    kivoArena* arena;    // where text lives, or null (heap, owned)
};

#endif
