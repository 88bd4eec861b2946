// kivoValue and the group-code table: which value kind each DXF group code
// carries, and the union that carries one value across the library.
#ifndef KIVO_VALUE_H
#define KIVO_VALUE_H

#include <cstdint>

// Value kinds, numbered like the class identifiers of their record classes.
enum kivoValueType {
    KIVO_STRING = 3,
    KIVO_FLOAT = 4,
    KIVO_DOUBLE = 5,
    KIVO_INT8 = 6,
    KIVO_INT16 = 7,
    KIVO_INT32 = 8,
    KIVO_HEX = 9
};

// One group-code value. It owns nothing: a string points into the reader's
// text storage (readValue) or into a record (getValue).
union kivoValue {
    const char* stringValue;
    double realValue;   // a real of float kind (KIVO_FLOAT), held as the double it was read as
    double doubleValue;
    int8_t int8Value;
    int16_t int16Value;
    int32_t int32Value;
};

// The value kinds (kivoValueType numbers) of group codes 0 to 1071, fixed
// when the program is built.
const int KIVO_GROUP_CODE_TABLE_SIZE = 1072;
struct kivoGroupCodeTable {
    unsigned char kinds[KIVO_GROUP_CODE_TABLE_SIZE];
};
extern const kivoGroupCodeTable kivoGroupCodeKinds;

// The kind of a group code: the table covers 0 to 1071; every other code is
// of string kind (negative ones included). Inline: it runs once per value.
inline kivoValueType groupCodeType(int groupCode)
{
    if (static_cast<unsigned>(groupCode) >= static_cast<unsigned>(KIVO_GROUP_CODE_TABLE_SIZE))
        return KIVO_STRING;
    return static_cast<kivoValueType>(kivoGroupCodeKinds.kinds[groupCode]);
}

#endif
