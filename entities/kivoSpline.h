// kivoSpline (SPLINE): knots, weights, control points and fit points in
// arrays sized by the counts read before them; kept, copied and written back.
// The converter draws nothing for it.
#ifndef KIVO_SPLINE_H
#define KIVO_SPLINE_H

#include <cstdint>

#include "entities/kivoEntity.h"

// Not a group map (entities/kivoGroupMap.h): its stored records are written
// before its own groups, 44 only with fit points, and most of its groups
// fill arrays entry by entry.
class kivoSpline : public kivoEntity {
public:
    kivoSpline();
    // Frees the four arrays (heap entities only).
    ~kivoSpline() override;
    int classId() const override { return KIVO_SPLINE_ID; }
    bool findRecord(int groupCode, kivoValue& out, int index) const override;
    bool write(kivoWriter& writer) const override;
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override;
    const char* entityName() const override { return "SPLINE"; }
    kivoEntity* clone(kivoDrawing* targetDrawing) const override;
    void print() const override;

    // Entries of each array that exist and are counted (what write emits).
    int knotsHeld() const;
    int controlPointsHeld() const;
    int fitPointsHeld() const;
    // True when a weights array exists and one of the entries a write gives
    // differs from 1.
    bool writesWeights() const;

    int16_t flags;                                          // 70; 8
    int16_t degree;                                         // 71; 3
    int16_t numKnots;                                       // 72; 0
    int16_t numControlPoints;                               // 73; 0
    int16_t numFitPoints;                                   // 74; 0
    double knotTolerance;                                   // 42; 1e-7
    double fitTolerance;                                    // 44; 1e-10, the DXF default (a SPLINE with fit points but no 44 writes it)
    double controlTolerance;                                // 43; 1e-7
    double* knots;                                          // 40, numKnots entries, or null
    double* weights;                                        // 41, numControlPoints entries, or null
    kivoVec3d* controlPoints;                               // 10, 20, 30, numControlPoints entries, or null
    kivoVec3d* fitPoints;                                   // 11, 21, 31, numFitPoints entries, or null
    int16_t knotIndex, fitIndex, controlIndex, weightIndex; // read progress
    // Entries each array was created with: a count changed after its array
    // exists does not resize it, so every access is bounded by these.
    int16_t knotCapacity, weightCapacity, controlCapacity, fitCapacity;
    kivoArena* arena;         // where the arrays come from, or null

private:
    // The entry of array that the value being read fills, creating the
    // array (count entries, cleared) at its first value; null when the value
    // is dropped (no positive count, or the index past the array).
    template <class T>
    T* fillSlot(T*& array, int16_t& index, int16_t& capacity, int16_t count, kivoArena* valueArena);
};

#endif
