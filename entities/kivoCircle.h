// kivoCircle (CIRCLE), kivoArc (ARC) and kivoEllipse (ELLIPSE): the curve
// entities, kept as read; the converter tessellates them. Each writes the
// common groups, its members in a fixed order, the extrusion and the stored
// records; a DELETED curve writes nothing and counts no records.
#ifndef KIVO_CIRCLE_H
#define KIVO_CIRCLE_H

#include "entities/kivoExtrusionEntity.h"
#include "entities/kivoGroupMap.h"

class kivoCircle : public kivoMapped<kivoCircle, kivoExtrusionEntity> {
public:
    kivoCircle() : radius(0) {}
    int classId() const override { return KIVO_CIRCLE_ID; }
    const char* entityName() const override { return "CIRCLE"; }
    void print() const override;
    // 16 points a sixteenth of a turn apart and the first again: a line strip
    // (2), or faces (1) when the circle has a thickness.
    int collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                        kivoVec3& extrusion, float& thickness) const override;

    // The groups, in write order.
    template <class Self, class Map>
    static bool mapGroups(Self& self, Map& map)
    {
        return map.point(10, self.center) ||
               map.real(40, self.radius) ||
               mapExtrusion(self, map);
    }

    kivoVec3d center; // 10, 20, 30
    double radius;    // 40; 0
};

class kivoArc : public kivoMapped<kivoArc, kivoExtrusionEntity> {
public:
    kivoArc() : radius(0), start(0), end(6.2831855), hasEnd(false) {}
    int classId() const override { return KIVO_ARC_ID; }
    const char* entityName() const override { return "ARC"; }
    void print() const override;
    // Empties both lists, then a line strip (2) of 1 to 20 steps from start
    // to end (counterclockwise; equal angles make a full turn), ending at the
    // point computed for the end angle itself.
    int collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                        kivoVec3& extrusion, float& thickness) const override;

    // The groups, in write order; the arc's own subclass marker is consumed
    // and written back between 40 and 50.
    template <class Self, class Map>
    static bool mapGroups(Self& self, Map& map)
    {
        return map.point(10, self.center) ||
               map.real(40, self.radius) ||
               map.marker("AcDbArc") ||
               map.real(50, self.start) ||
               map.keptReal(51, self.end, self.hasEnd, 6.2831855) ||
               mapExtrusion(self, map);
    }

    kivoVec3d center; // 10, 20, 30
    double radius;    // 40; 0
    double start;     // 50, degrees; 0
    double end;       // 51, degrees; 6.2831855 when absent (not 360)
    bool hasEnd;      // a 51 was read: without one (and with end unchanged) write() gives none,
                      // so that the drawing written back draws the arc it drew
};

class kivoEllipse : public kivoMapped<kivoEllipse, kivoExtrusionEntity> {
public:
    kivoEllipse() : majorAxisEnd(0, 0, 1), ratio(1), startParam(0), endParam(6.2831855) {}
    int classId() const override { return KIVO_ELLIPSE_ID; }
    const char* entityName() const override { return "ELLIPSE"; }
    // Prints "ELLIPSE:\n" only. collectGeometry is the entity's: no geometry.
    void print() const override;

    // The groups, in write order.
    template <class Self, class Map>
    static bool mapGroups(Self& self, Map& map)
    {
        return map.point(10, self.center) ||
               map.axis(11, self.majorAxisEnd) ||
               map.real(40, self.ratio) ||
               map.real(41, self.startParam) ||
               map.real(42, self.endParam) ||
               mapExtrusion(self, map);
    }

    kivoVec3d center;       // 10, 20, 30
    kivoVec3d majorAxisEnd; // 11, 21, 31: end of the major axis relative to the centre; (0, 0, 1), z 0 once 11 is read
    double ratio;           // 40: minor / major; 1
    double startParam;      // 41, radians; 0
    double endParam;        // 42, radians; 6.2831855
};

#endif
