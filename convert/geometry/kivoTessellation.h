// kivoTessellation: how finely every curve is cut into chords: the segment
// counts of circles, arcs, ellipses, bulges and spline spans, the bulge arcs,
// the refinement of spline spans and the one segment cap, asked by the
// conversions of CIRCLE, ARC, ELLIPSE, the polylines, SPLINE and HATCH.
#ifndef KIVO_TESSELLATION_H
#define KIVO_TESSELLATION_H

#include "base/kivoTriangulator.h"
#include "base/kivoVec3.h"
#include "convert/geometry/kivoNurbsCurve.h"

class kivoChordSink;
class kivoSpanRefiner;

class kivoTessellation {
public:
    // The most segments one curve is cut into (1 << 18 = 262144): a count
    // beyond it (a numSubdivisions of millions, a hair-thin maxError, an
    // ELLIPSE swept over astronomically many turns) would only exhaust
    // memory.
    static const int MAX_SEGMENTS = 1 << 18;

    // The fewest segments a full turn of a circle, ellipse or bulge gets
    // under -a when neither -e nor -s was given (an arc its share): a chord
    // angle of at most 22.5 degrees, so that a circle small beside the
    // drawing is still round.
    static const int SHOWN_MIN_TURN_SEGMENTS = 16;

    kivoTessellation(float maxError, int numSubdivisions, int minTurnSegments = 0)
        : maxError(maxError), numSubdivisions(numSubdivisions), minTurnSegments(minTurnSegments)
    {
    }

    // -e: the largest distance a chord may keep from its curve. Where it is
    // 0 or less (or, for circular and elliptic curves and bulges, HATCH
    // boundaries' included, not below the radius) each kind falls back as
    // its rule below says. Under -a it is the curve's share of a world
    // distance (kivoConversion::tessellationAt).
    float maxError;
    // -s: when positive, a fixed count replaces the error rule: that many
    // segments per full turn of a circle, ellipse or bulge (an arc takes its
    // share of the turn), that many per knot span of a SPLINE, and a quarter
    // of it (at least 1) per knot span of a HATCH boundary spline.
    int numSubdivisions;
    // Where numSubdivisions is not positive: the fewest segments of a full
    // turn of a circle, ellipse, bulge or HATCH boundary arc (an arc takes
    // its share, rounded up), and a spline's tolerance also at most its
    // relative rule (splineTolerance, boundarySplineTolerance); 0: no floor.
    int minTurnSegments;

    // ---- CIRCLE, ARC, ELLIPSE: float arithmetic the classic output is pinned to

    // Segments of a full CIRCLE of the radius: numSubdivisions, or
    // 1 + trunc(pi / theta) for theta half the angle of a chord maxError
    // from the arc (a fortieth of the radius where maxError is 0 or less or
    // not below the radius); at least 1, at most MAX_SEGMENTS.
    int circleSegments(float radius) const;
    // Segments of an ARC of the radius through sweep radians (the sweep of
    // angles brought into order: above 0), and in step the angle between
    // its points: the circle's count cut down to the part of a turn swept.
    // A sweep beyond one turn is drawn as the circle it traces plus the part
    // past its last whole turn at the same density.
    int arcSegments(float radius, double sweep, double& step) const;
    // Segments of a full turn of an ELLIPSE with semi-axes a and b, by the
    // circle's rule at the sharper end of the ellipse; 0 when the axes give
    // no count (a semi-axis of 0, values that are not numbers).
    int ellipseSegments(float a, float b) const;

    // ---- bulges and HATCH boundary curves: double arithmetic

    // Segments of the arc of a bulge (-a) of the radius through sweep
    // radians: numSubdivisions per full turn, or so that no chord lies
    // farther than maxError from the arc (a fortieth of the radius where
    // maxError is not below it, or is 0 or less); at least 1.
    int bulgeSegments(double radius, double sweep) const;
    // Segments of a HATCH boundary arc or elliptic arc (the major axis as
    // radius) through sweep radians: the share of the full turn's count,
    // rounded up, the count of a turn from the circle's rule without its
    // float roundings of the chord's angle; at least 1.
    int boundaryArcSegments(double radius, double sweep) const;

    // The arc a bulge draws over the chord from p to q: the bulge is the
    // tangent of a quarter of the included angle, positive counterclockwise
    // (0 is the straight segment).
    struct BulgeArc {
        kivoVec2d center;
        double radius;
        double startAngle; // of p, radians
        double sweep;      // 4 atan(bulge), radians
    };
    // The arc of the bulge (finite, not 0) over the chord from p to q whose
    // length, chord (> 0), the caller has measured.
    static BulgeArc bulgeArc(const kivoVec2d& p, const kivoVec2d& q, double chord, double bulge);
    // The bulge arc of a 2D POLYLINE segment from r to t in float, as the
    // classic output draws it: centre, radius (signed: negative for a
    // clockwise arc of less than half a turn), sagitta and chord length.
    struct PolylineBulgeArc {
        kivoVec3 center;
        float radius;
        float sagitta; // the arc's height over the chord, signed as the bulge
        float length;  // the chord's
        float theta;   // the included angle, 4 atan(bulge)
    };
    static PolylineBulgeArc polylineBulgeArc(const kivoVec3& r, const kivoVec3& t, float bulge);

    // ---- splines

    // Pieces of each SPLINE knot span: numSubdivisions, or 4 to be refined
    // (a span of a cubic turns at most twice, so a quarter of it is bowed
    // one way).
    int splinePieces() const;
    // Hands sink the chords of knot span span of a SPLINE's curve (nothing
    // for a span between equal knots): its splinePieces pieces, each refined
    // by refiner (of SPLINE_RULE) unless numSubdivisions fixes them. False
    // when the refiner's step limit cut the span short.
    bool splineSpan(kivoSpanRefiner& refiner, int span, kivoChordSink& sink) const;
    // The chord error of a SPLINE's curve: maxError, or a thousandth of the
    // extent of its control points where maxError is 0 or less (or, with
    // minTurnSegments, where that is smaller).
    double splineTolerance(const kivoNurbsCurve& curve) const;
    // Equal steps of each HATCH boundary spline span under numSubdivisions
    // (a quarter of it, at least 1, at most MAX_SEGMENTS); 0 when the spans
    // are refined to boundarySplineTolerance instead.
    int boundarySplineSteps() const;
    // The chord error of a HATCH boundary spline span whose ends are chord
    // apart: maxError, or a fortieth of chord where maxError is 0 or less
    // (or, with minTurnSegments, where that is smaller).
    double boundarySplineTolerance(double chord) const;
};

// Takes the chords of a spline span, in order along the curve.
class kivoChordSink {
public:
    virtual ~kivoChordSink() {}
    // The chord from a to b; false stops the tessellation (an allowance ran out).
    virtual bool addChord(const kivoNurbsCurve::Point& a, const kivoNurbsCurve::Point& b) = 0;
};

// The adaptive refinement of spline spans: a piece is halved while the curve
// strays farther than the tolerance from its chord at the piece's middle
// or quarter points. The evaluations of the curve and the chords handed
// out are counted, so that their cost can be charged to the work they
// belong to, and the evaluations can be held to a number of steps.
class kivoSpanRefiner {
public:
    // The two rules in use.
    enum Rule {
        // SPLINE (-a): pieces halved from the start, up to 24 times; the
        // distance is from the chord in space, and a distance that is not a
        // number counts as straying. At most MAX_SEGMENTS chords in all: one
        // chord short of it, every piece left is drawn straight.
        SPLINE_RULE,
        // HATCH boundary spline: whole spans, always halved once, then up to
        // 10 halvings in all (1024 chords a span); the distance is from the
        // chord's line in the plane, and a distance that is not a number
        // keeps the chord. The boundary's allowance bounds the chords.
        BOUNDARY_RULE
    };

    // The work of one evaluation is degree (degree + 1) / 2 terms of de
    // Boor's loop plus EVALUATION_TERMS for its setup and the tests around
    // it, about 2 ns a term (measured: 36 ns at degree 3, 1.1 us at degree
    // 31); STEP_TERMS terms make one step of the conversion budget, whose
    // steps (a visited entity, a HATCH point) take about 100 ns.
    static const int EVALUATION_TERMS = 10;
    static const int STEP_TERMS = 48;

    kivoSpanRefiner(const kivoNurbsCurve& curve, Rule rule, double tolerance);

    // Holds the evaluations to the work of steps steps (0 or less: none);
    // without a limit they are unbounded. Counts what was evaluated already.
    void setStepLimit(long long steps);
    // True while the step limit allows another evaluation; once it does
    // not, false, and wasCut() is true from then on.
    bool mayEvaluate();
    // Whether the step limit stopped the work: a refinement or a span left
    // unfinished.
    bool wasCut() const { return cut; }
    // The work of the evaluations made so far, in steps (rounded up).
    long long steps() const;

    // The point of span at parameter t, counted.
    kivoNurbsCurve::Point evaluate(int span, double t);
    // Hands sink the chords of the piece of span from s (point a) to t
    // (point b), halved as the rule asks; false as soon as sink refused one
    // or the step limit allows no more evaluations.
    bool refine(int span, double s, const kivoNurbsCurve::Point& a, double t, const kivoNurbsCurve::Point& b,
                kivoChordSink& sink, int depth = 0);
    // Hands sink the chord from a to b as it is, counted.
    bool addChord(const kivoNurbsCurve::Point& a, const kivoNurbsCurve::Point& b, kivoChordSink& sink);
    // False once the rule's cap on chords is reached, or the step limit cut
    // the work.
    bool mayAddChords() const;

    const kivoNurbsCurve& refinedCurve() const { return curve; }
    void setTolerance(double value) { tolerance = value; }
    // The evaluations of the curve made through this refiner, and the chords it handed out.
    long long evaluations() const { return evaluated; }
    long long chords() const { return handed; }

private:
    bool strays(const kivoNurbsCurve::Point& p, const kivoNurbsCurve::Point& a, const kivoNurbsCurve::Point& b) const;

    const kivoNurbsCurve& curve;
    Rule rule;
    double tolerance;
    int minDepth; // halvings made whatever the curve does
    int maxDepth; // halvings at most
    long long evaluated;
    long long handed;
    int evaluationTerms;      // the work of one evaluation, in terms
    long long evaluationLimit; // evaluations allowed in all; no limit: LLONG_MAX
    bool cut;                  // an evaluation was refused
};

#endif
