// The group-code table: the value kind of every DXF group code from 0 to
// 1071, computed when the program is built, so that the lookup on the hot
// read path is one bounds test and one load.
#include "io/kivoValue.h"


namespace {

constexpr kivoValueType kindOf(int code)
{
    if (code >= 10 && code <= 59)
        return KIVO_DOUBLE; // points, elevation, thickness, reals, angles
    if (code >= 60 && code <= 79)
        return KIVO_INT16; // visibility, colour, flags
    if (code >= 90 && code <= 99)
        return KIVO_INT32;
    if (code >= 140 && code <= 147)
        return KIVO_DOUBLE;
    if (code >= 170 && code <= 178)
        return KIVO_INT16;
    if (code == 210 || code == 220 || code == 230)
        return KIVO_DOUBLE; // extrusion direction
    if (code >= 270 && code <= 275)
        return KIVO_INT8;
    if (code >= 280 && code <= 289)
        return KIVO_INT8;
    if (code >= 310 && code <= 369)
        return KIVO_HEX; // binary chunks, handles, object ids
    if (code >= 1060 && code <= 1070)
        return KIVO_INT16; // extended data integers
    if (code == 1071)
        return KIVO_INT32;
    return KIVO_STRING;
}

constexpr kivoGroupCodeTable makeTable()
{
    kivoGroupCodeTable table{};
    for (int code = 0; code < KIVO_GROUP_CODE_TABLE_SIZE; ++code)
        table.kinds[code] = static_cast<unsigned char>(kindOf(code));
    return table;
}

} // namespace

// a constant expression: the table exists before any code runs
extern const kivoGroupCodeTable kivoGroupCodeKinds = makeTable();
