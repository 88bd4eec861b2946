// kivoLayer: the process-wide default layer "0" (colour 7) that serves every
// entity without a group 8; it belongs to no drawing.
#include "model/kivoLayer.h"

kivoLayer* defaultLayer()
{
    // Made on first use and kept until the process exits.
    static kivoLayer layer("0", 0, 7, 0);
    return &layer;
}
