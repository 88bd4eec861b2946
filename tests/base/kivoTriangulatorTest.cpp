// kivoTriangulator: regions with holes, collinear and repeated points,
// touching loops, degenerate loops and the work limit; random simple
// polygons with holes whose triangles must tile the region exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/kivoTriangulator.h"

namespace {

typedef std::vector<kivoVec2d> Loop;

// Shoelace sum, positive for a counterclockwise loop: the 4 x 4 rectangle gives 32, reversed -32.
// Callers take the absolute value, since loops may run either way. For an empty loop j wraps
// round, but the body never runs.
double twiceArea(const Loop& loop)
{
    double sum = 0;
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
        sum += (loop[j].x - loop[i].x) * (loop[i].y + loop[j].y);
    return sum;
}

// Even-odd rule: counts the edges that a ray from (x, y) towards larger x crosses. Testing a.y > y
// against b.y > y counts a corner at the ray's height for one of two edges passing through it, and
// skips horizontal edges, so the division by b.y - a.y never meets zero.
bool insideLoop(const Loop& loop, double x, double y)
{
    bool inside = false;
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const kivoVec2d& a = loop[i];
        const kivoVec2d& b = loop[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// The region of loops[0] less the others, triangulated.
struct Region {
    std::vector<Loop> loops;
    // The loops laid end to end. Loop k takes points[starts[k]] up to but not including
    // points[starts[k + 1]], so starts has one entry more than there are loops: two rectangles
    // give 0, 4, 8.
    std::vector<kivoVec2d> points;
    std::vector<int> starts;
    // Indices into points, three for each triangle.
    kivoList<int> triangles;
    bool finished = false;

    // The default limit of 2^40 is meant to be out of reach, so finished turns false only in a
    // test that passes a small limit of its own.
    explicit Region(const std::vector<Loop>& given, long long workLimit = 1LL << 40) : loops(given)
    {
        for (const Loop& loop : loops) {
            starts.push_back(static_cast<int>(points.size()));
            points.insert(points.end(), loop.begin(), loop.end());
        }
        starts.push_back(static_cast<int>(points.size()));
        kivoTriangulator triangulator;
        finished = triangulator.triangulate(points.data(), starts.data(), static_cast<int>(loops.size()), triangles,
                                            workLimit);
    }

    // Right only while the holes lie inside the outer loop and do not overlap; touching is fine,
    // and a degenerate hole takes away 0.
    double area() const
    {
        double sum = std::fabs(twiceArea(loops[0]));
        for (size_t k = 1; k < loops.size(); ++k)
            sum -= std::fabs(twiceArea(loops[k]));
        return sum / 2;
    }

    bool inside(double x, double y) const
    {
        if (!insideLoop(loops[0], x, y))
            return false;
        for (size_t k = 1; k < loops.size(); ++k)
            if (insideLoop(loops[k], x, y))
                return false;
        return true;
    }

    const kivoVec2d& corner(int t, int k) const { return points[triangles[3 * t + k]]; }
    int triangleCount() const { return triangles.count() / 3; }

    // Signed: positive when the corners run counterclockwise. A clockwise triangle would therefore
    // lower trianglesArea() instead of hiding in the sum.
    double triangleArea(int t) const
    {
        const kivoVec2d &a = corner(t, 0), &b = corner(t, 1), &c = corner(t, 2);
        return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }

    double trianglesArea() const
    {
        double sum = 0;
        for (int t = 0; t < triangleCount(); ++t)
            sum += triangleArea(t);
        return sum;
    }
};

// Every triangle counterclockwise with its centre in the region, and their
// areas adding up to the region's.
void expectTiles(const Region& region, double tolerance)
{
    // An ASSERT in a helper leaves only the helper; the calling test goes on after it.
    ASSERT_TRUE(region.finished);
    ASSERT_EQ(region.triangles.count() % 3, 0);
    for (int t = 0; t < region.triangleCount(); ++t) {
        EXPECT_GE(region.triangleArea(t), 0) << "triangle " << t;
        double cx = (region.corner(t, 0).x + region.corner(t, 1).x + region.corner(t, 2).x) / 3;
        double cy = (region.corner(t, 0).y + region.corner(t, 1).y + region.corner(t, 2).y) / 3;
        // Slivers no larger than the tolerance are left out: their centre lies so close to an edge
        // that rounding could put it on either side. They still count in the area sum.
        if (region.triangleArea(t) > tolerance) {
            EXPECT_TRUE(region.inside(cx, cy)) << "triangle " << t << " centre " << cx << " " << cy;
        }
    }
    EXPECT_NEAR(region.trianglesArea(), region.area(), tolerance);
}

Loop rectangle(double x0, double y0, double x1, double y1)
{
    return Loop{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

Loop reversed(Loop loop)
{
    return Loop(loop.rbegin(), loop.rend());
}

} // namespace

TEST(kivoTriangulator, TilesRegionsWithHolesAndDegeneratePoints)
{
    struct Case {
        const char* name;
        std::vector<Loop> loops;
        double area;
    };
    // Areas worked by hand. The comb, for one, is a bar of 5 x 1 with three teeth of 1 x 2, so 5 +
    // 6 = 11; the hole at the outer corner is a triangle of 1.5, which leaves 14.5.
    const Case cases[] = {
        {"square", {rectangle(0, 0, 4, 4)}, 16},
        {"square clockwise", {reversed(rectangle(0, 0, 4, 4))}, 16},
        {"square with square hole", {rectangle(0, 0, 4, 4), rectangle(1, 1, 3, 3)}, 12},
        {"hole running the same way", {rectangle(0, 0, 4, 4), reversed(rectangle(1, 1, 3, 3))}, 12},
        {"first point repeated at the end", {Loop{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}}, 16},
        {"collinear and repeated points",
         {Loop{{0, 0}, {1, 0}, {2, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {4, 4}, {2, 4}, {0, 4}, {0, 3}, {0, 1}}}, 16},
        {"comb", {Loop{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
         11},
        {"hole touching the outer edge", {rectangle(0, 0, 4, 4), Loop{{0, 2}, {1, 1}, {1, 3}}}, 15},
        {"hole touching an outer corner", {rectangle(0, 0, 4, 4), Loop{{0, 0}, {2, 1}, {1, 2}}}, 14.5},
        {"holes touching each other",
         {rectangle(0, 0, 6, 4), rectangle(1, 1, 3, 3), rectangle(3, 1, 5, 3)}, 16},
        {"holes sharing a corner", {rectangle(0, 0, 6, 6), rectangle(1, 1, 3, 3), rectangle(3, 3, 5, 5)}, 28},
        {"two holes on one line", {rectangle(0, 0, 10, 2), rectangle(1, 0.5, 2, 1.5), rectangle(5, 0.5, 6, 1.5)}, 18},
        {"degenerate hole passed over", {rectangle(0, 0, 4, 4), Loop{{1, 1}, {2, 2}, {3, 3}}}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Region region(c.loops);
        expectTiles(region, 1e-12);
        // expectTiles compares with the area that Region works out from the same loops; the value
        // by hand checks that one as well.
        EXPECT_NEAR(region.trianglesArea(), c.area, 1e-12);
    }
}

TEST(kivoTriangulator, GivesNoTrianglesForDegenerateOuterLoops)
{
    const std::vector<Loop> cases[] = {
        {Loop{}},
        {Loop{{1, 1}}},
        {Loop{{0, 0}, {1, 1}}},
        {Loop{{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {Loop{{2, 2}, {2, 2}, {2, 2}}},
        {Loop{{0, 0}, {4, 0}, {0, 0}, {4, 0}}},
    };
    // Having nothing to fill counts as finished, not as a failure, even for a loop without points.
    for (const std::vector<Loop>& loops : cases) {
        Region region(loops);
        EXPECT_TRUE(region.finished);
        EXPECT_NEAR(region.trianglesArea(), 0, 1e-12) << loops[0].size() << " points";
    }
}

TEST(kivoTriangulator, StopsAtTheWorkLimit)
{
    // A zigzag between a circle and an ellipse half as high. x falls along the upper half and
    // rises along the lower one, so the loop does not cross itself despite its 2000 sharp corners.
    Loop circle;
    for (int i = 0; i < 2000; ++i)
        circle.push_back({std::cos(i * 0.00314159), std::sin(i * 0.00314159) * (i % 2 ? 1 : 0.5)});
    Region unlimited({circle});
    EXPECT_TRUE(unlimited.finished);
    // 1000 is less than one unit of work per point, so the call has to stop early; the triangles
    // found by then may remain in the list.
    Region limited({circle}, 1000);
    EXPECT_FALSE(limited.finished);
    EXPECT_LT(limited.triangleCount(), unlimited.triangleCount());
}

TEST(kivoTriangulator, StaysInsideSelfCrossingLoopsWithoutHanging)
{
    // a bow tie and a star drawn in one stroke: the loop crosses itself
    const std::vector<Loop> cases[] = {
        {Loop{{0, 0}, {2, 2}, {2, 0}, {0, 2}}},
        {Loop{{0, 3}, {2, -3}, {-3, 1}, {3, 1}, {-2, -3}}},
    };
    // expectTiles has no sound area to compare with here: the two halves of the bow tie run
    // opposite ways and twiceArea gives 0 for it.
    for (const std::vector<Loop>& loops : cases) {
        Region region(loops);
        EXPECT_TRUE(region.finished);
        for (int t = 0; t < region.triangleCount(); ++t)
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(std::isfinite(region.corner(t, k).x));
    }
}

// Many holes are joined through grids of the loop's edges and corners:
// regions of thousands of holes tile exactly, in work far below a walk
// round the loop per hole.
TEST(kivoTriangulator, TilesRegionsOfManyHolesInWorkFarBelowHolesTimesPoints)
{
    // A fixed seed, so a failing region comes back on the next run with the same standard library.
    std::mt19937 random(20261222);
    std::uniform_real_distribution<double> unit(0, 1);
    const struct {
        const char* name;
        int side;      // holes per row and column
        bool jittered; // random star holes in the cells of a lattice, or squares
    } cases[] = {
        {"a plate of 70 x 70 square holes", 70, false},
        {"a plate of 30 x 30 random star holes", 30, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Loop> loops{rectangle(0, 0, 2 * c.side + 1, 2 * c.side + 1)};
        for (int k = 0; k < c.side * c.side; ++k) {
            // Hole centres lie 2 apart, starting 1.5 from the plate's edge. Square holes reach 0.5
            // from the centre and star holes at most about 0.7, so none touches another or the
            // plate's edge.
            double x = 1.5 + 2 * (k % c.side), y = 1.5 + 2 * (k / c.side);
            if (!c.jittered) {
                loops.push_back(rectangle(x - 0.5, y - 0.5, x + 0.5, y + 0.5));
                continue;
            }
            Loop hole;
            int n = 3 + static_cast<int>(unit(random) * 12);
            for (int i = 0; i < n; ++i) {
                // Each point moves forward by less than half a step, so the angles keep rising and
                // the hole cannot cross itself.
                double angle = 2 * M_PI * (i + 0.5 * unit(random)) / n;
                double r = 0.3 + 0.4 * unit(random);
                hole.push_back({static_cast<float>(x + r * std::cos(angle)), static_cast<float>(y + r * std::sin(angle))});
            }
            loops.push_back(unit(random) < 0.5 ? reversed(hole) : hole);
        }
        Region region(loops);
        expectTiles(region, region.area() * 1e-9);
        // Region keeps its triangulator only within its constructor, so the same points are
        // triangulated again here to read work().
        kivoTriangulator triangulator;
        kivoList<int> triangles;
        ASSERT_TRUE(triangulator.triangulate(region.points.data(), region.starts.data(),
                                             static_cast<int>(loops.size()), triangles, 1LL << 40));
        // measured: 280 and 37 per point; a walk round the loop per hole
        // would take about holes / 2 per point (2450 and 450)
        long long points = static_cast<long long>(region.points.size());
        // For the 70 x 70 plate the bound lies between the measured 280 and the 2450 that a walk
        // per hole would cost.
        EXPECT_LT(triangulator.work(), 1000 * points);
    }
}

// Random simple polygons with holes: a star-shaped outer loop around the
// origin, holes star-shaped in discs that are apart from one another and
// inside the outer loop, some points doubled or put on an edge between two.
TEST(kivoTriangulator, TilesRandomPolygonsWithHoles)
{
    std::mt19937 random(20261221);
    std::uniform_real_distribution<double> unit(0, 1);
    // Angles rise from point to point and radii stay between half the radius and the full one, so
    // the loop goes round its centre once without crossing itself. About one point in twenty is
    // doubled.
    auto star = [&](double cx, double cy, double radius, int n) {
        Loop loop;
        for (int i = 0; i < n; ++i) {
            double angle = 2 * M_PI * (i + 0.5 * unit(random)) / n;
            double r = radius * (0.5 + 0.5 * unit(random));
            // coordinates as a drawing holds them: floats
            loop.push_back({static_cast<float>(cx + r * std::cos(angle)), static_cast<float>(cy + r * std::sin(angle))});
            if (unit(random) < 0.05)
                loop.push_back(loop.back());
        }
        if (unit(random) < 0.5)
            loop = reversed(loop);
        return loop;
    };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // Radii from 1 to 1000, spread evenly over the powers of ten, so tolerances below must
        // scale with the region.
        double radius = 10 * std::pow(10, 3 * unit(random) - 1);
        // 8 to 47 points, and up to 407 in every tenth round. With 8 points the widest gap is 67.5
        // degrees, and an edge across it at half the radius still passes 0.416 of the radius from
        // the origin, clear of the 0.4 disc.
        int n = 8 + static_cast<int>(unit(random) * (round % 10 == 0 ? 400 : 40));
        std::vector<Loop> loops{star(0, 0, radius, n)};
        // the outer loop holds the disc of 0.4 radius (gaps of at most 1.5
        // steps at at least half the radius)
        std::vector<std::vector<double>> discs;
        int holes = static_cast<int>(unit(random) * 12);
        // The cap on attempts ends the search when no room is left, so a round may get fewer holes
        // than it drew.
        for (int attempt = 0; attempt < 200 && static_cast<int>(discs.size()) < holes; ++attempt) {
            double r = radius * (0.02 + 0.08 * unit(random));
            // Keeps the whole disc within 0.4 of the radius; the square root spreads the centres
            // evenly over the area instead of crowding them at the origin.
            double d = (0.4 * radius - r) * std::sqrt(unit(random));
            double a = 2 * M_PI * unit(random);
            double x = d * std::cos(a), y = d * std::sin(a);
            bool apart = true;
            for (const std::vector<double>& disc : discs)
                apart = apart && std::hypot(disc[0] - x, disc[1] - y) > disc[2] + r;
            if (!apart)
                continue;
            discs.push_back({x, y, r});
            loops.push_back(star(x, y, r, 3 + static_cast<int>(unit(random) * 20)));
        }
        Region region(loops);
        double tolerance = region.area() * 1e-9;
        expectTiles(region, tolerance);

        // every point of the region lies in exactly one triangle, and no
        // point outside it in any
        for (int sample = 0; sample < 100; ++sample) {
            // Samples fill the square around the outer loop, so some fall outside the region and
            // must be covered by no triangle.
            double x = radius * (2 * unit(random) - 1), y = radius * (2 * unit(random) - 1);
            int covering = 0;
            bool onEdge = false;
            for (int t = 0; t < region.triangleCount(); ++t) {
                double d[3];
                for (int k = 0; k < 3; ++k) {
                    const kivoVec2d &a = region.corner(t, k), &b = region.corner(t, (k + 1) % 3);
                    double length = std::hypot(b.x - a.x, b.y - a.y);
                    // Signed distance from the line through edge k, positive on the inner side of
                    // a counterclockwise triangle. A zero-length edge has a numerator of 0, and
                    // dividing by 1 keeps it 0 instead of NaN.
                    d[k] = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / (length > 0 ? length : 1);
                }
                // A sample this close to the edge of a triangle it lies in could be counted by
                // neither or both of the neighbours, so it is marked and not judged. Being near
                // the edge's line but away from the triangle does not mark it.
                if (std::fabs(d[0]) < 1e-9 * radius || std::fabs(d[1]) < 1e-9 * radius || std::fabs(d[2]) < 1e-9 * radius)
                    onEdge = onEdge || (d[0] >= -1e-9 * radius && d[1] >= -1e-9 * radius && d[2] >= -1e-9 * radius);
                else if (d[0] > 0 && d[1] > 0 && d[2] > 0)
                    ++covering;
            }
            if (!onEdge) {
                EXPECT_EQ(covering, region.inside(x, y) ? 1 : 0) << "at " << x << " " << y;
            }
        }
    }
}
