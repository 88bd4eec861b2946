// kivoText (TEXT): a line of text with its insertion point, height and
// justification, read, kept, copied and written back; the converter draws nothing for it.
#ifndef KIVO_TEXT_H
#define KIVO_TEXT_H

#include <cstdint>

#include "entities/kivoExtrusionEntity.h"
#include "entities/kivoGroupMap.h"

// The groups of a TEXT or ATTRIB that place it, with the defaults of the
// groups that are absent.
struct kivoTextGroups {
    kivoTextGroups();
    kivoVec3 insertion;    // 10, 20, 30: first alignment point, object coordinates
    kivoVec3 alignment;    // 11, 21, 31: second alignment point, object coordinates
    bool hasAlignment;     // any of 11, 21, 31 was read; false
    kivoVec3 extrusion;    // 210, 220, 230; (0, 0, 1)
    double height;         // 40; 1
    double rotation;       // 50, degrees; 0
    double widthFactor;    // 41; 1
    double oblique;        // 51, degrees from the vertical; 0
    int generation;        // 71: 2 backward (mirrored in x), 4 upside down (mirrored in y); 0
    int horizontal;        // 72: 0 left, 1 center, 2 right, 3 aligned, 4 middle, 5 fit; 0
    int vertical;          // 73 (ATTRIB: 74): 0 baseline, 1 bottom, 2 middle, 3 top; 0
};

class kivoText : public kivoMapped<kivoText, kivoExtrusionEntity> {
public:
    kivoText();
    // Frees text (heap entities only).
    ~kivoText() override;
    int classId() const override { return KIVO_TEXT_ID; }
    // 41 gives false while widthFactor is 0 (none was read); else the map's.
    bool findRecord(int groupCode, kivoValue& out, int index) const override;
    // 1 (the text, copied where the entity lives), 40 and 41 also update
    // width; the rest as the group map says.
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override;
    const char* entityName() const override { return "TEXT"; }
    // The mapped members, width and a copy of the text.
    kivoEntity* clone(kivoDrawing* targetDrawing) const override;
    void print() const override;
    // The members that place the text, with its stored oblique angle (51)
    // and generation flags (71); a widthFactor of 0 (no group 41) gives 1.
    kivoTextGroups placementGroups() const;
    int collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                        kivoVec3& extrusion, float& thickness) const override;

    // The groups, in write order: both subclass markers carry "AcDbText"; a
    // TEXT without group 1 writes the empty text, which reads back the same.
    template <class Self, class Map>
    static bool mapGroups(Self& self, Map& map)
    {
        return map.marker("AcDbText") ||
               map.text(1, self.text) ||
               map.point(10, self.origin) ||
               map.real(40, self.height) ||
               map.optionalReal(41, self.widthFactor) ||
               map.optionalReal(50, self.rotation) ||
               map.optionalInt16(72, self.horizJust) ||
               map.optionalPoint(11, self.second, self.hasSecond) ||
               map.marker("AcDbText") ||
               map.optionalInt16(73, self.vertJust) ||
               mapExtrusion(self, map);
    }

    kivoVec3d origin;    // 10, 20, 30
    kivoVec3d second;    // 11, 21, 31: second alignment point
    bool hasSecond;      // any of 11, 21, 31 was read
    double height;       // 40; 0
    float width;         // derived in float: length x height x 0.82 x widthFactor
    double rotation;     // 50, degrees; 0
    double widthFactor;  // 41; 0 (not 1)
    int16_t horizJust;   // 72; 0
    int16_t vertJust;    // 73; 0
    char* text;          // 1, or null
    kivoArena* arena;    // where text lives, or null (heap, owned)
};

#endif
