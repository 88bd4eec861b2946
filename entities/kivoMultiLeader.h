// kivoMultiLeader (MULTILEADER): leader lines with arrowheads pointing at
// its content, an MTEXT or a block. Its groups nest (CONTEXT_DATA{,
// LEADER{, LEADER_LINE{, each up to its }) and change meaning by level;
// they stay stored records, written back as read.
#ifndef KIVO_MULTILEADER_H
#define KIVO_MULTILEADER_H

#include "base/kivoList.h"
#include "base/kivoVec3.h"
#include "entities/kivoEntity.h"
#include "entities/kivoGroupMap.h"
#include "entities/kivoMText.h"

// What a MULTILEADER shows besides its lines, in world coordinates.
// Colours are raw colour values (colorIndex reads them).
struct kivoMultiLeaderContent {
    kivoMultiLeaderContent();
    int leaderType;             // 170: 0 invisible, 1 straight, 2 spline; 1
    int lineColor;              // 91: of the leader lines; BYBLOCK
    int textColor;              // 92; BYBLOCK
    int blockColor;             // 93; BYBLOCK
    bool hasDogleg;             // 291: the landing lines are drawn; true
    double arrowSize;           // CONTEXT_DATA's 140, else 42; 0 where neither is given
    bool hasText;               // CONTEXT_DATA's 290
    const char* text;           // its 304: the MTEXT's string, formatting codes inline; null
    kivoMTextGroups textGroups; // its 12 (insertion), 13 (direction), 11 (normal), 41 (height),
                                // 43 (width), 45 (line spacing), 171 (attachment)
    bool hasBlock;              // CONTEXT_DATA's 296
    const char* blockHandle;    // its 341: the handle of the block's BLOCK_RECORD; null
    kivoVec3 blockNormal;       // its 14; (0, 0, 1)
    kivoVec3 blockLocation;     // its 15
    kivoVec3 blockScale;        // its 16; (1, 1, 1)
    double blockRotation;       // its 46, radians; 0

    // Raw colour values: the top byte says the kind, an index colour in
    // the low byte.
    static constexpr unsigned BY_LAYER = 0xC1000000u;
    static constexpr unsigned BY_BLOCK = 0xC0000000u;
    static constexpr unsigned INDEX = 0xC3000000u;
    // The colour number of a raw colour value: 256 for BYLAYER, an index
    // colour's own number, 0 (BYBLOCK: the entity's own) for the rest
    // (BYBLOCK, true colours).
    static int colorIndex(int raw);
};

class kivoMultiLeader : public kivoRecordMapped<kivoMultiLeader> {
public:
    int classId() const override { return KIVO_MULTILEADER_ID; }
    const char* entityName() const override { return "MULTILEADER"; }

    // The content and the drawing settings, as the groups give them.
    kivoMultiLeaderContent content() const;
    // The leader lines: appends to points each line's vertices (10 in
    // LEADER_LINE{) and then its leader's last point (10 in LEADER{),
    // its count of points to counts and its colour (92 in LEADER_LINE{,
    // raw; BYBLOCK where absent) to colors; and to doglegs, for each
    // leader with a dogleg vector (11), its start (the last point) and its
    // end, dogleg length (40) along the vector.
    void leaders(kivoList<kivoVec3>& points, kivoList<int>& counts, kivoList<int>& colors,
                 kivoList<kivoVec3>& doglegs) const;
};

#endif
