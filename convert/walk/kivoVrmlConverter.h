// kivoVrmlConverter: turns a read drawing into a VRML scene. It walks every
// entity (INSERTs expanded), draws each in the DXF colour it resolves to and
// writes one VRML group per colour used, in increasing colour number. The
// machinery behind it (kivoConversion) is internal to the library.
#ifndef KIVO_VRML_CONVERTER_H
#define KIVO_VRML_CONVERTER_H

#include <cstdio>

#include "base/kivoVec3d.h"

class kivoConversion;
class kivoDrawing;
class kivoEntity;

class kivoVrmlConverter {
public:
    // The settings below at their defaults, no scene.
    kivoVrmlConverter();
    ~kivoVrmlConverter();
    kivoVrmlConverter(const kivoVrmlConverter&) = delete;
    kivoVrmlConverter& operator=(const kivoVrmlConverter&) = delete;

    // fillMode from the HEADER's "$FILLMODE" (group 70) when present.
    void readHeaderSettings(const kivoDrawing& drawing);
    // Forgets the last scene and converts every entity with the settings as
    // they stand. Prints "Illegal color number %d. Changed to 7 (white)\n"
    // for each colour outside 1 to 255 (drawn in 7), and the messages of
    // the references it cuts; false when the walk failed or passed a limit
    // of the work budget, whose message it printed ("Conversion stopped: ...").
    bool convert(kivoDrawing& drawing);
    // convert() in steps, for a drawing converted as it is read (see
    // kivoEntitySink): beginConversion forgets the last scene and starts the
    // walk over drawing, which must then hold all it will hold but the
    // entities of ENTITIES still to come; convertEntity converts one entity
    // of that section as convert() does (in file order; false once the walk
    // has been stopped, and later calls convert nothing); endConversion
    // ends the walk and gives what convert() would have given. With
    // drawShown the scene is drawn around origin, which convert() finds
    // from the entities (kivoLocalOrigin): the caller checks it against
    // the entities converted (kivoLocalOrigin::FirstPointBox).
    void beginConversion(kivoDrawing& drawing, const kivoVec3d& origin = kivoVec3d());
    bool convertEntity(kivoEntity* entity);
    // convertEntity for each entity drawing's ENTITIES section holds now
    // (those a read kept), in order; false once the walk has been stopped.
    bool convertSectionEntities(kivoDrawing& drawing);
    bool endConversion();
    // Before endConversion: false when the conversion looked up styles of
    // drawing's OBJECTS section (MLINE's, with drawShown) before that
    // section was read, so that what it drew may differ from convert()'s.
    bool stylesHoldFor(const kivoDrawing& drawing) const;
    // The scene as a VRML 1.0 (vrml1) or 2.0 file, every vertex at z = 0
    // with flatten2d; the scene is released as it is written. False when a
    // write to stream failed.
    bool writeVrml(FILE* stream, bool vrml1, bool flatten2d);
    // The scene as a glTF 2.0 asset: a .glb (binary) or a .gltf with its
    // buffer embedded, Y up and in metres, with sourceName (the drawing's
    // file; may be null) in the asset's extras. Released as writeVrml
    // releases it; false when a write failed, or after "Scene too large for
    // glTF: %lld bytes\n" for a buffer of 4 GiB or more.
    bool writeGltf(FILE* stream, bool binary, bool flatten2d, const char* sourceName);
    // The scene as an X3D file in the XML encoding, the nodes of VRML 2.0.
    bool writeX3d(FILE* stream, bool flatten2d);

    // -e and -s: what each fixes for every curve kind is said at kivoTessellation
    float maxError;      // largest chord error of a tessellation (-e); 0.1
    bool maxErrorGiven;  // -a: maxError is a distance in the world in place of the drawing's own tolerance; false
    int numSubdivisions; // segments of a full circle (-s); <= 0: from maxError; -1
    bool fillMode;       // SOLID, TRACE, wide POLYLINE segments as faces; true
    bool useLayerColor;  // colour from the layer only (-l); false
    bool drawShown;      // -a: the drawing as CAD programs show it; false
    // -j: the threads that format the colour groups of writeVrml and
    // writeX3d, each group's text written in colour order, the same bytes
    // whatever the number (glTF is written on one); 1
    int threads;

    // The work budget: the size of the input in bytes, which the default
    // limits grow with; the most memory the geometry may take, in bytes,
    // and the most entities, walked vertices and steps a conversion may
    // spend, each in place of its default rule (0 or less brings the rule
    // back); the limits in force, and what the last conversion spent.
    void setInputSize(long long bytes);
    void setGeometryLimit(long long bytes);
    void setExpansionLimit(long long visits);
    long long geometryLimit() const;
    long long expansionLimit() const;
    long long expansionUsed() const;
    long long geometryUsed() const;

private:
    // Hands the settings above to the conversion as a walk starts.
    void passSettings();

    kivoConversion* conversion; // owned
};

#endif
