// kivoWalkPolicy: what the converter's one walk over the drawing decides
// differently for the classic output and for -a (the drawing as CAD shows
// it): what is left out, the layer and colour an entity is drawn in, what a
// reference passes on to its block, how array offsets turn and whether
// DIMENSION and ACAD_TABLE blocks are walked. A conversion chooses one
// policy as it starts; the walk itself (kivoDrawingWalk.cpp) is shared.
#ifndef KIVO_WALK_POLICY_H
#define KIVO_WALK_POLICY_H

class kivoColorBucket;
class kivoDrawing;
class kivoEntity;
class kivoInsert;
struct kivoLayer;
class kivoTraversalState;
class kivoConversion;

class kivoWalkPolicy {
public:
    // What a reference passes on to the entities of its block, kept while
    // they are walked and restored after.
    struct Reference {
        const kivoLayer* layer; // what layer 0 means there; null at the top
        int color;              // what colour 0 (BYBLOCK) means there
        int linetype;           // what linetype BYBLOCK means there (-a)
    };

    // turnsArrayOffsets: a MINSERT's offsets run along its rotated axes
    // (kivoInsert::cellMatrix). walksBlockReferences: DIMENSION and
    // ACAD_TABLE draw the anonymous block of their group 2.
    // visitsEveryInsert: every INSERT counts as a visited entity and draws
    // nothing itself; otherwise an expanded INSERT is not visited, and one
    // that is not expanded is handed to the conversion as an entity of its
    // own (which draws nothing but resolves its colour).
    kivoWalkPolicy(kivoConversion& converter, bool turnsArrayOffsets, bool walksBlockReferences,
                   bool visitsEveryInsert);
    virtual ~kivoWalkPolicy();
    kivoWalkPolicy(const kivoWalkPolicy&) = delete;
    kivoWalkPolicy& operator=(const kivoWalkPolicy&) = delete;

    // Before the walk over drawing, and after it (completed: the walk went
    // to its end within the budget).
    virtual void start(kivoDrawing& drawing);
    virtual void finish(bool completed);
    // The layer entity, handed over in state, is drawn on.
    virtual const kivoLayer* layerOf(const kivoEntity* entity, const kivoTraversalState& state) const;
    // Whether the walk leaves entity, drawn on layer, out (it still counts
    // as visited). Never asked for a BLOCK or an INSERT.
    virtual bool hides(const kivoEntity* entity, const kivoLayer* layer) const;
    // Whether insert, drawn on layer, is replaced by its block's entities;
    // prints the reason once when a cycle or the depth bound cuts it.
    virtual bool expands(const kivoInsert* insert, const kivoTraversalState& state, const kivoLayer* layer) const;
    // Makes reference, drawn on layer, what its block's entities inherit;
    // what was in force before goes into outer, for leaveReference.
    virtual void enterReference(const kivoEntity* reference, const kivoLayer* layer, Reference& outer);
    virtual void leaveReference(const Reference& outer);
    // The bucket of the colour entity is drawn in on layer at state,
    // created on first use.
    virtual kivoColorBucket* bucketOf(const kivoEntity* entity, const kivoLayer* layer,
                                      const kivoTraversalState& state) = 0;
    // Draws entity into bucket.
    virtual void draw(const kivoEntity* entity, const kivoTraversalState& state, kivoColorBucket* bucket) = 0;

    const bool turnsArrayOffsets;
    const bool walksBlockReferences;
    const bool visitsEveryInsert;

protected:
    kivoConversion& converter;
};

// The classic output: nothing is left out, BYBLOCK is the innermost INSERT's
// colour as it stands, array offsets are added in the parent's coordinates
// unturned, and every entity is drawn by the routine of its kind.
class kivoClassicWalkPolicy : public kivoWalkPolicy {
public:
    explicit kivoClassicWalkPolicy(kivoConversion& converter);
    kivoColorBucket* bucketOf(const kivoEntity* entity, const kivoLayer* layer,
                              const kivoTraversalState& state) override;
    void draw(const kivoEntity* entity, const kivoTraversalState& state, kivoColorBucket* bucket) override;
};

// -a: what CAD does not show is left out (kivoConversion::isShown), the
// members of a reference on layer 0 take its layer and BYBLOCK its resolved
// colour at every level, MINSERT offsets turn with the INSERT, DIMENSION and
// ACAD_TABLE draw their blocks, and the kinds -a draws differently or in
// addition go to their own routines (convertShown), the rest to the
// classic ones.
class kivoShownWalkPolicy : public kivoWalkPolicy {
public:
    explicit kivoShownWalkPolicy(kivoConversion& converter);
    void start(kivoDrawing& drawing) override;
    void finish(bool completed) override;
    const kivoLayer* layerOf(const kivoEntity* entity, const kivoTraversalState& state) const override;
    bool hides(const kivoEntity* entity, const kivoLayer* layer) const override;
    bool expands(const kivoInsert* insert, const kivoTraversalState& state, const kivoLayer* layer) const override;
    void enterReference(const kivoEntity* reference, const kivoLayer* layer, Reference& outer) override;
    void leaveReference(const Reference& outer) override;
    kivoColorBucket* bucketOf(const kivoEntity* entity, const kivoLayer* layer,
                              const kivoTraversalState& state) override;
    void draw(const kivoEntity* entity, const kivoTraversalState& state, kivoColorBucket* bucket) override;
};

#endif
