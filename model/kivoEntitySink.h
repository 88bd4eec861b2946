// kivoEntitySink: what a program that converts a drawing while reading it
// hands to the drawing, so that each entity of the ENTITIES section is
// offered to it as soon as it is read and need not be kept once converted.
#ifndef KIVO_ENTITY_SINK_H
#define KIVO_ENTITY_SINK_H

class kivoEntity;

class kivoEntitySink {
public:
    virtual ~kivoEntitySink() {}
    // Called with each entity of the drawing's first ENTITIES section, in
    // file order, once its read has succeeded. True: the sink has taken the
    // entity (it is the sink's to destroy, and the section does not keep
    // it); false leaves it in the section, as without a sink.
    virtual bool take(kivoEntity* entity) = 0;
};

#endif
