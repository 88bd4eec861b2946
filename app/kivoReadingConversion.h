// kivoReadingConversion: the conversion of a drawing file, classic or -a,
// done while the file is read. Each entity of ENTITIES is converted as soon as it is
// read and then destroyed, so that the model never holds the drawing's
// entities at once; the scene, its messages and the run's result are those
// of reading the whole drawing first and converting it then.
#ifndef KIVO_READING_CONVERSION_H
#define KIVO_READING_CONVERSION_H

#include "convert/walk/kivoLocalOrigin.h"
#include "model/kivoEntitySink.h"

struct kivoCommandLine;
class kivoDrawing;
class kivoReader;
class kivoVrmlConverter;

class kivoReadingConversion : public kivoEntitySink {
public:
    // Channels of kivoDiagnostics::holdMessages for the messages of a run
    // converting while it reads: those of the read come before those of
    // the conversion, as when the drawing is read first; the messages of
    // binding the blocks early are dropped (the read's own binding at its
    // end prints them where they belong).
    static const int READ_MESSAGES = 0;
    static const int CONVERSION_MESSAGES = 1;
    static const int DROPPED_MESSAGES = 2;

    // Converts, with converter set up from settings, the entities of drawing
    // as drawing.read() reads them from a file of inputSize bytes, under -a
    // around origin (kivoLocalOrigin; 0 for none); install it as
    // drawing.entitySink for the read, with the messages held in
    // READ_MESSAGES.
    kivoReadingConversion(const kivoCommandLine& settings, kivoDrawing& drawing, kivoVrmlConverter& converter,
                          long long inputSize, const kivoVec3d& origin);
    ~kivoReadingConversion() override;
    kivoReadingConversion(const kivoReadingConversion&) = delete;
    kivoReadingConversion& operator=(const kivoReadingConversion&) = delete;

    // The first entity that is not a BLOCK starts the conversion (HEADER,
    // TABLES and BLOCKS are read by then in a drawing of the usual order).
    // An entity is converted and taken unless its conversion needs what is
    // still to come (an INSERT of a block not read yet, a BLOCK among
    // ENTITIES; under -a an MLINE before OBJECTS, a DIMENSION or ACAD_TABLE
    // whose block is not read yet): that entity and every later one stay
    // in the section for finish(). -a draws around origin and gathers the
    // local origin's box of what it takes.
    bool take(kivoEntity* entity) override;
    // The run's threads (-j): a file's entities are read on them.
    int readThreads() const override;
    // After a successful read through reader: false when what was
    // converted during the read may differ from the conversion of the
    // drawing as read (a HEADER, TABLES, BLOCKS or second ENTITIES section
    // after ENTITIES, a BLOCK among ENTITIES after converted entities, an
    // input whose size differs from inputSize, MLINE styles looked up
    // before OBJECTS, under -a a drawing whose entities give a local origin
    // other than origin); the run then reads the drawing again and converts
    // it afterwards. drawingOrigin: under -a the local origin the entities
    // give when only it failed, else origin.
    bool holdsFor(const kivoReader& reader, kivoVec3d& drawingOrigin) const;
    // Converts what the read kept, in file order, and ends the conversion:
    // kivoVrmlConverter::convert()'s result for the drawing as read (a
    // drawing of which nothing was converted is converted whole here,
    // inputSize bytes).
    bool finish(long long inputSize);

private:
    // Sets the converter up and starts its walk, with the blocks bound.
    void start();

    const kivoCommandLine& settings;
    kivoDrawing& drawing;
    kivoVrmlConverter& converter;
    long long inputSize;        // the file's size as the conversion was set up
    kivoVec3d origin;           // -a: what the scene is drawn around
    bool started;               // the first entity has started the conversion
    bool converted;             // an entity has been converted and taken
    bool keeping;               // from an entity that needs what comes later on, every entity stays
    bool broken;                // what was converted may differ: the drawing is read again
    kivoEntity* lastPolyline;   // the last POLYLINE taken: the conversion draws a lone VERTEX in its colour
    kivoLocalOrigin::FirstPointBox firstPoints; // -a: the local origin's box of the entities taken
};

#endif
