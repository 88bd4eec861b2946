// kivoWorkBudget: the work one conversion may spend, counted as it goes. It
// bounds amplification, not size: a few kilobytes of nested or arrayed
// INSERTs, or curves drawn with millions of segments, cannot take the
// machine, while a drawing whose geometry is in proportion to its file
// converts. The walk, the per-kind routines and the HATCH stages charge it.
#ifndef KIVO_WORK_BUDGET_H
#define KIVO_WORK_BUDGET_H

class kivoWorkBudget {
public:
    // Two limits are kept:
    // - expansion: entities visited and vertices a POLYLINE's conversion
    //   walks (chargeVisits), and the steps of other work, such as drawing a
    //   HATCH (charge) or evaluating a SPLINE (chargeCurves). Without INSERTs a drawing's file holds every entity
    //   and vertex it visits, in at least six bytes each, so the limit of
    //   EXPANSION_FLOOR plus one per byte of input is passed only by block
    //   references (EXPANSION_FLOOR visits take about two seconds).
    // - geometry: the memory the scene takes, estimated as
    //   GEOMETRY_ITEM_BYTES per item: a vertex index, single point or point
    //   left out as non-finite (measured: 12 to 26 bytes on the benchmark
    //   drawings, merged vertices included), and a text node as 8 items
    //   (its placement takes the room of that many indices) and 1 more per
    //   8 bytes of its lines. Its limit is GEOMETRY_FLOOR plus
    //   GEOMETRY_PER_BYTE per byte of input, at most half of the machine's
    //   physical memory; setGeometryLimit replaces this rule.
    static constexpr long long EXPANSION_FLOOR = 1LL << 24;
    static constexpr long long GEOMETRY_ITEM_BYTES = 32;
    static constexpr long long GEOMETRY_FLOOR = 256LL << 20;
    // a CIRCLE of radius 10000 drawn to 0.1 is 700 segments, 22 KB of
    // geometry from 60 bytes of DXF
    static constexpr long long GEOMETRY_PER_BYTE = 512;

    kivoWorkBudget();

    // The size of the input the drawing was read from, in bytes, which the
    // default limits grow with; 0 (the initial value) leaves the floors.
    void setInputSize(long long bytes);
    // The most memory the geometry may take, in bytes, in place of the
    // default rule; 0 or less brings the rule back.
    void setGeometryLimit(long long bytes);
    // The most entities, walked vertices and steps one conversion may
    // spend, in place of the default rule; 0 or less brings the rule back.
    void setExpansionLimit(long long visits);
    // The limits in force for the next conversion.
    long long geometryLimit() const;
    long long expansionLimit() const;

    // Forgets what was spent and takes the limits in force: a conversion
    // starts.
    void start();

    // Entities handed to the conversion, and vertices a routine walks.
    void chargeVisits(long long count) { visits += count; }
    // Steps of any other work (HATCH boundaries, nesting, triangulation,
    // pattern clipping, ...), counted toward the expansion limit.
    void charge(long long steps) { work += steps; }
    // Steps of evaluating curves (a SPLINE's, kivoSpanRefiner::steps),
    // counted toward the expansion limit too.
    void chargeCurves(long long steps) { curveWork += steps; }
    // The scene's items as they stand now: the converter recounts them
    // after each entity, since routines add to the scene directly.
    void setSceneItems(long long items) { sceneItems = items; }
    // Items of geometry beyond what the scene holds (a stage that stopped
    // at its allowance charges one more than is left).
    void chargeGeometry(long long items) { extraItems += items; }

    // What may still be spent before a limit is passed: steps of the
    // expansion, and items of geometry; negative once past.
    long long stepsLeft() const { return expansionItemLimit - expansionUsed(); }
    long long itemsLeft() const { return geometryItemLimit - geometryItems(); }

    // True while every limit holds. The first time one is passed it prints
    // one message naming it:
    // "Conversion stopped: block references expand to more than %lld entities\n"
    // when the visits alone pass the expansion limit,
    // "Conversion stopped: the drawing expands to more than %lld entities and hatch steps\n"
    // when the visits and the other steps do,
    // "Conversion stopped: the drawing takes more than %lld steps of work\n"
    // when only the curves' steps take them past it, or
    // "Conversion stopped: the geometry needs more than %lld MB of memory\n";
    // from then on it answers false without a message.
    bool holds()
    {
        return (!stopped && expansionUsed() <= expansionItemLimit && geometryItems() <= geometryItemLimit) ||
               report();
    }
    // Whether a limit was passed (and its message printed).
    bool exceeded() const { return stopped; }

    // What the last (or running) conversion spent: entities visited,
    // vertices walked and other steps, and the estimated bytes of geometry.
    long long expansionUsed() const { return visits + work + curveWork; }
    long long geometryUsed() const { return geometryItems() * GEOMETRY_ITEM_BYTES; }

private:
    // Takes the limits in force into the running conversion's limits.
    void applyLimits();
    // The slow side of holds: prints the message of the limit passed, the
    // first time; false.
    bool report();
    long long geometryItems() const { return sceneItems + extraItems; }

    long long inputSize;          // bytes of input the drawing came from; 0
    long long geometryLimitSet;   // setGeometryLimit; 0: the default rule
    long long expansionLimitSet;  // setExpansionLimit; 0: the default rule
    long long geometryItemLimit;  // the geometry limit of the running conversion, in items
    long long expansionItemLimit; // the expansion limit of the running conversion
    long long visits;             // entities visited and vertices walked
    long long work;               // steps of other work
    long long curveWork;          // steps of evaluating curves
    long long sceneItems;         // items the scene holds, as last set
    long long extraItems;         // items charged beyond the scene
    bool stopped;                 // a limit was passed and its message printed
};

#endif
