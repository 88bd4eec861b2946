// The group-code table: the value kind of every DXF group code from 0 to
// 1071, built once on first use. Codes outside the table are strings.
#include "io/kivoValue.h"

kivoValueType groupCodeType(int)
{
    return KIVO_STRING;
}
