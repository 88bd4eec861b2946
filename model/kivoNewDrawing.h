// kivoNewDrawing: a new, empty drawing of a chosen DXF version holding what
// that version requires for every CAD reader to open it, and the version
// questions the editing operations ask of any drawing (whether it has
// subclass markers, owners and the R2000 entity kinds).
#ifndef KIVO_NEW_DRAWING_H
#define KIVO_NEW_DRAWING_H

#include <cstdint>

class kivoDrawing;

// The versions a new drawing can have ($ACADVER AC1009, AC1015, AC1018,
// AC1021, AC1024, AC1027, AC1032).
enum kivoDxfVersion {
    KIVO_DXF_R12,
    KIVO_DXF_R2000,
    KIVO_DXF_R2004,
    KIVO_DXF_R2007,
    KIVO_DXF_R2010,
    KIVO_DXF_R2013,
    KIVO_DXF_R2018
};

// Empties drawing (kivoDrawing::clear) and fills it with an empty drawing of
// version: the HEADER ($ACADVER, $HANDSEED, and from R2000 on $INSUNITS,
// units being its code: 0 none, 4 millimetres, 6 metres, ...), the tables
// (VPORT, LTYPE with CONTINUOUS, and BYBLOCK and BYLAYER from R2000 on,
// LAYER with layer 0, STYLE with STANDARD, VIEW, UCS, APPID with ACAD,
// DIMSTYLE with STANDARD; from R2000 on BLOCK_RECORD with *Model_Space and
// *Paper_Space), the BLOCKS (from R2000 on the two space blocks), an empty
// ENTITIES and, from R2000 on, the CLASSES and the OBJECTS section with the
// root dictionary and its ACAD_GROUP dictionary. Every object has a handle
// below $HANDSEED. False (the drawing then empty) only when its storage is
// exhausted.
bool kivoNewDrawing(kivoDrawing& drawing, kivoDxfVersion version, int16_t units = 0);

// Whether a drawing is written in the R13 and later form ($ACADVER above
// AC1009): subclass markers (100), owners (330), BLOCK_RECORDs and the
// kinds an R12 file cannot hold (LWPOLYLINE, ELLIPSE, SPLINE, MTEXT, HATCH).
// A drawing without $ACADVER is taken as R12.
bool kivoHasSubclasses(const kivoDrawing& drawing);

#endif
