// kivoX3dWriter: a scene as an X3D 3.3 file in the XML encoding, with the
// nodes, coordinates and indices of the VRML 2.0 file (kivoVrmlWriter): the
// camera's Viewpoint, one Group per colour, the texts' Switch. It reads the
// scene and nothing else; all text goes through kivoVrmlText.
#ifndef KIVO_X3D_WRITER_H
#define KIVO_X3D_WRITER_H

#include <cstdio>

class kivoScene;

class kivoX3dWriter {
public:
    // A writer to stream (not owned, never closed here); flatten2d writes
    // every z as 0; threads formats the colour groups as the VRML writer's
    // do (kivoVrmlWriter::writeGroups).
    kivoX3dWriter(FILE* stream, bool flatten2d, int threads = 1);

    // The whole file, the Interchange profile (with the Text component when
    // there are texts). The groups are released as they are written and
    // the texts forgotten, also when a write failed. False when a write to
    // the stream failed.
    bool write(kivoScene& scene);

private:
    FILE* stream;    // where the file goes
    bool flatten2d;  // every z written as 0
    int threads;     // threads formatting the colour groups; 1
};

#endif
