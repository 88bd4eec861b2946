// kivoSceneCamera: the camera that frames a scene's box the way a CAD
// program's "zoom extents" does, in world coordinates and independent of
// the output format; the writers put it into their own camera nodes.
#ifndef KIVO_SCENE_CAMERA_H
#define KIVO_SCENE_CAMERA_H

#include "base/kivoBounds.h"

struct kivoSceneCamera {
    // The viewers' default vertical field of view, kept so that the framing
    // holds for them, in radians.
    static const double FIELD_OF_VIEW;

    // Places the camera to show box: looking down the z axis at a flat box
    // (z extent below a hundredth of the x and y extents), from above the
    // south-east at any other. False for an empty box, which leaves the
    // camera as it was.
    bool frame(const kivoBounds& box);

    double position[3];    // where the camera is
    double orientation[4]; // axis and angle (radians) turning the camera from looking down -z, +y up
    double distance;       // from the camera to the box's centre plane: the focal distance
};

#endif
