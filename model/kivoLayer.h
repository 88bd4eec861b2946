// kivoLayer: a drawing layer with its number and colour, and the process-wide
// default layer "0" (colour 7) that serves entities without a group 8.
// Layers belong to the drawing that created them; entities only refer to them.
#ifndef KIVO_LAYER_H
#define KIVO_LAYER_H

#include <cstdint>

struct kivoLayer {
    const char* name;   // not owned: the drawing's stored copy (or "0" for the default layer)
    int32_t layerNumber; // 1, 2, ... in order of creation; 0 for the default layer
    int16_t colorNumber; // |group 62| of the LAYER entry, or 7
    int16_t layerFlags;  // 0 for every layer this system creates

    kivoLayer(const char* layerName, int32_t number, int16_t color, int16_t flags)
        : name(layerName), layerNumber(number), colorNumber(color), layerFlags(flags) {}
};

// The shared default layer: name "0", number 0, colour 7, flags 0. It belongs
// to no drawing and is distinct from a layer a drawing registers as "0".
kivoLayer* defaultLayer();

#endif
