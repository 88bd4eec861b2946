// The -a conversion of MLINE: each element of its MLINESTYLE a line along
// the reference line at the element's offset, in the element's colour, with
// the style's square caps and fill. The styles are read once a walk from
// the OBJECTS section; an MLINE whose style is missing draws its elements
// in its own colour, without caps or fill.
#include "convert/walk/kivoConversion.h"

#include <cstring>
#include <strings.h>

#include "convert/scene/kivoColorBucket.h"
#include "entities/kivoMLine.h"
#include "io/kivoRecord.h"
#include "io/kivoValue.h"
#include "model/kivoDrawing.h"
#include "model/kivoLayer.h"
#include "model/kivoUnknownSection.h"

namespace {

// Bits of an MLINESTYLE's flags (70).
const int STYLE_FILL = 1;
const int STYLE_START_SQUARE_CAP = 16;
const int STYLE_END_SQUARE_CAP = 256;

} // namespace

void kivoConversion::readMLineStyles()
{
    mlineStyles.clear();
    mlineStylesRead = true;
    const kivoSection* section = walkedDrawing ? walkedDrawing->findSection("OBJECTS") : nullptr;
    mlineStylesSection = section;
    if (!section || section->classId() != KIVO_UNKNOWN_SECTION_ID)
        return;
    const kivoUnknownSection* objects = static_cast<const kivoUnknownSection*>(section);
    ShownMLineStyle* style = nullptr;
    bool inElements = false;
    for (int i = 0; i < objects->count; ++i) {
        const kivoRecord* record = objects->records[i];
        kivoValue v;
        record->getValue(v);
        switch (record->groupCode) {
        case 0:
            style = nullptr;
            if (v.stringValue && std::strcmp(v.stringValue, "MLINESTYLE") == 0) {
                mlineStyles.append(ShownMLineStyle{nullptr, 0, 256, {}, 0});
                style = &mlineStyles.at(mlineStyles.count() - 1);
                inElements = false;
            }
            break;
        case 2:
            if (style && !style->name)
                style->name = v.stringValue;
            break;
        case 70:
            if (style)
                style->flags = v.int16Value;
            break;
        case 71:
            inElements = true;
            break;
        case 49:
            // an element begins: its offset, then its colour (62) and linetype (6)
            if (style && inElements && style->elementCount < ShownMLineStyle::MAX_ELEMENTS)
                style->colors[style->elementCount++] = 256;
            break;
        case 62:
            if (!style)
                break;
            if (!inElements)
                style->fillColor = v.int16Value;
            else if (style->elementCount > 0)
                style->colors[style->elementCount - 1] = v.int16Value;
            break;
        default:
            break;
        }
    }
}

const kivoConversion::ShownMLineStyle* kivoConversion::findMLineStyle(const char* name)
{
    if (!mlineStylesRead)
        readMLineStyles();
    // style names are compared as CAD compares them, ignoring case
    for (int i = 0; name && i < mlineStyles.count(); ++i)
        if (mlineStyles[i].name && strcasecmp(mlineStyles[i].name, name) == 0)
            return &mlineStyles[i];
    return nullptr;
}

kivoColorBucket* kivoConversion::bucketOfPart(int color, const kivoLayer* layer, kivoColorBucket* bucket)
{
    // a part BYLAYER is in its entity's layer colour, one BYBLOCK in the
    // entity's own colour
    if (useLayerColor || color == 0)
        return bucket;
    if (color == 256)
        color = layer->colorNumber;
    return bucketOfColor(color);
}

void kivoConversion::convertShownMLine(const kivoMLine* mline, const kivoTraversalState& state,
                                       kivoColorBucket* bucket)
{
    kivoList<kivoMLineVertex> vertices(16);
    kivoList<float> offsets(32);
    mline->vertices(vertices, offsets);
    int n = vertices.count();
    if (n < 2)
        return;
    const ShownMLineStyle* style = findMLineStyle(mline->styleName());
    const kivoLayer* layer = shownLayer(mline);
    int flags = mline->lineFlags();
    bool closed = (flags & kivoMLine::CLOSED) != 0;

    // the elements a vertex shares with every other one
    int elements = vertices[0].offsetCount;
    for (int i = 1; i < n; ++i)
        if (vertices[i].offsetCount < elements)
            elements = vertices[i].offsetCount;
    if (elements == 0)
        return;
    // each element's vertex is walked, as a polyline's vertices are
    budget.chargeVisits(static_cast<long long>(n) * elements);
    auto at = [&](int vertex, int element) {
        const kivoMLineVertex& v = vertices[vertex];
        return v.point + v.miter * offsets[v.firstOffset + element];
    };

    // the outermost elements, between which the caps and the fill run
    int low = 0, high = 0;
    for (int e = 1; e < elements; ++e) {
        if (offsets[vertices[0].firstOffset + e] < offsets[vertices[0].firstOffset + low])
            low = e;
        if (offsets[vertices[0].firstOffset + e] > offsets[vertices[0].firstOffset + high])
            high = e;
    }
    int styleFlags = style ? style->flags : 0;
    if ((styleFlags & STYLE_FILL) != 0 && low != high) {
        kivoColorBucket* fill = bucketOfPart(style->fillColor, layer, bucket);
        for (int i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
            int j = (i + 1) % n;
            fill->addQuad(at(i, low), at(j, low), at(j, high), at(i, high), &state.matrix);
        }
    }
    for (int e = 0; e < elements; ++e) {
        int color = style && e < style->elementCount ? style->colors[e] : 0;
        kivoColorBucket* part = bucketOfPart(color, layer, bucket);
        for (int i = 0; i + 1 < n; ++i)
            part->addLine(at(i, e), at(i + 1, e), &state.matrix);
        if (closed)
            part->addLine(at(n - 1, e), at(0, e), &state.matrix);
    }
    if (closed || low == high)
        return;
    if ((styleFlags & STYLE_START_SQUARE_CAP) != 0 && (flags & kivoMLine::NO_START_CAPS) == 0)
        bucket->addLine(at(0, low), at(0, high), &state.matrix);
    if ((styleFlags & STYLE_END_SQUARE_CAP) != 0 && (flags & kivoMLine::NO_END_CAPS) == 0)
        bucket->addLine(at(n - 1, low), at(n - 1, high), &state.matrix);
}
