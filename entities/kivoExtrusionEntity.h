// kivoExtrusionEntity: the planar entities that carry an extrusion direction
// (210/220/230, the normal of their plane) and a thickness (39). The
// direction defines the entity's object coordinate system through the
// arbitrary axis algorithm, given here as arbitraryAxis.
#ifndef KIVO_EXTRUSION_ENTITY_H
#define KIVO_EXTRUSION_ENTITY_H

#include "base/kivoMatrix4.h"
#include "entities/kivoEntity.h"

class kivoExtrusionEntity : public kivoEntity {
public:
    kivoExtrusionEntity() : extrusionDir(0, 0, 1), thickness(0) {}
    // True for KIVO_EXTRUSION_ENTITY_ID, otherwise as kivoEntity.
    bool isKindOf(int id) const override;
    // The groups of the two members are in each class's group map
    // (mapExtrusion, entities/kivoGroupMap.h): written after the class's own.

    // True when extrusionDir is not exactly (0, 0, 1) (NaN counts as different).
    bool hasExtrusion() const;

    kivoVec3d extrusionDir; // 210, 220, 230; (0, 0, 1)
    double thickness;       // 39; 0
};

// The object-to-world matrix of an extrusion direction N (not normalised):
// columns Ax, Ay, N with Ax = W × N normalised (W the world Y axis when |Nx|
// and |Ny| are below 1/64, else the world Z axis) and Ay = N × Ax normalised.
void arbitraryAxis(const kivoVec3& extrusion, kivoMatrix4& matrix);

#endif
