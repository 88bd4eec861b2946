// kivoGltfWriter: a scene as a glTF 2.0 asset, binary (.glb) or JSON with
// its buffer embedded as a base64 data URI (.gltf). One mesh per colour
// group with a TRIANGLES, a LINES and a POINTS primitive, the texts as line
// strokes (kivoStrokeText); one root node turns DXF's Z up into glTF's Y up
// and scales the drawing's units to metres. It reads the scene and nothing else.
#ifndef KIVO_GLTF_WRITER_H
#define KIVO_GLTF_WRITER_H

#include <cstdio>

class kivoScene;

class kivoGltfWriter {
public:
    // A writer of a .glb (binary) or a .gltf to stream (not owned, never
    // closed here); flatten2d writes every z as 0. sourceName, the drawing's
    // file, goes into the asset's extras (none when null).
    kivoGltfWriter(FILE* stream, bool binary, bool flatten2d, const char* sourceName);

    // The whole asset. Every colour group is merged first, since the JSON
    // that leads the file gives the size of every array; the groups are
    // released and the texts forgotten afterwards, also when a write failed.
    // False when a write to the stream failed, or after "Scene too large
    // for glTF: %lld bytes\n" for a buffer that a glTF file cannot address
    // (4 GiB and more).
    bool write(kivoScene& scene);

    // The metres one drawing unit measures for a $INSUNITS code; 1 for 0
    // (unitless drawings are taken as metres) and for a code it does not know.
    static double metresPerUnit(int units);

private:
    FILE* stream;           // where the asset goes
    bool binary;            // .glb; otherwise .gltf
    bool flatten2d;         // every z written as 0
    const char* sourceName; // for the asset's extras; may be null
};

#endif
