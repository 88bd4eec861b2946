// kivoSceneCamera: framing a box. Viewers place their default camera on the
// z axis with a fixed field of view, which crops tall plans and looks at 3D
// models edge-on; this camera sees the whole box.
#include "convert/scene/kivoSceneCamera.h"

#include <cmath>

const double kivoSceneCamera::FIELD_OF_VIEW = 0.785398;

namespace {

// The room left around the box, as a share of the fitted distance.
const double MARGIN = 1.1;
// A drawing is flat when its z extent is below this share of its x and y extent.
const double FLATNESS = 0.01;

struct Direction {
    double x, y, z;
};

Direction normalized(Direction d)
{
    double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return Direction{d.x / length, d.y / length, d.z / length};
}

Direction cross(const Direction& a, const Direction& b)
{
    return Direction{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The rotation (axis and angle) that turns the VRML camera, which looks down
// -z with +y up, to look down -back with up as close to +z as it can be.
void orientationFor(const Direction& back, double axis[3], double& angle)
{
    Direction z = normalized(back);
    Direction x = normalized(cross(Direction{0, 0, 1}, z));
    Direction y = cross(z, x);
    // the rotation's matrix has the columns x, y, z
    double trace = x.x + y.y + z.z;
    angle = std::acos(std::fmax(-1.0, std::fmin(1.0, (trace - 1) / 2)));
    Direction a = normalized(Direction{y.z - z.y, z.x - x.z, x.y - y.x});
    axis[0] = a.x;
    axis[1] = a.y;
    axis[2] = a.z;
}

} // namespace

bool kivoSceneCamera::frame(const kivoBounds& box)
{
    if (box.min.x > box.max.x)
        return false;

    double center[3] = {(static_cast<double>(box.min.x) + box.max.x) / 2,
                        (static_cast<double>(box.min.y) + box.max.y) / 2,
                        (static_cast<double>(box.min.z) + box.max.z) / 2};
    double dx = static_cast<double>(box.max.x) - box.min.x;
    double dy = static_cast<double>(box.max.y) - box.min.y;
    double dz = static_cast<double>(box.max.z) - box.min.z;
    orientation[0] = 0;
    orientation[1] = 0;
    orientation[2] = 1;
    orientation[3] = 0;
    if (dz <= FLATNESS * std::fmax(dx, dy)) {
        // from above: the larger side fills the field of view
        double half = std::fmax(dx, dy) / 2;
        distance = MARGIN * (half > 0 ? half : 1) / std::tan(FIELD_OF_VIEW / 2);
        position[0] = center[0];
        position[1] = center[1];
        position[2] = box.max.z + distance;
        distance += dz / 2;
    } else {
        // from above the south-east: the box's sphere fills the field of view
        double radius = std::sqrt(dx * dx + dy * dy + dz * dz) / 2;
        distance = MARGIN * radius / std::sin(FIELD_OF_VIEW / 2);
        Direction back = normalized(Direction{1, -1, 1});
        position[0] = center[0] + back.x * distance;
        position[1] = center[1] + back.y * distance;
        position[2] = center[2] + back.z * distance;
        orientationFor(back, orientation, orientation[3]);
    }

    return true;
}
