// kivoSweepTriangulator: the area its triangles cover on long wavy loops,
// combs, spirals and plates of holes; loops that cross or touch given up
// as tangled; work that grows as n log n.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/kivoSweepTriangulator.h"

namespace {

typedef std::vector<kivoVec2d> Loop;

double loopArea(const Loop& loop)
{
    double sum = 0;
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
        sum += (loop[j].x - loop[i].x) * (loop[i].y + loop[j].y);
    return std::fabs(sum) / 2;
}

struct Swept {
    std::vector<kivoVec2d> points;
    std::vector<int> starts;
    kivoList<int> triangles;
    kivoSweepTriangulator sweep;
    bool filled = false;
    double area = 0;          // the region's: the outer loop's less the holes'
    double covered = 0;       // the triangles'
    bool counterclockwise = true;

    explicit Swept(const std::vector<Loop>& loops, long long workLimit = 1LL << 40)
    {
        for (size_t k = 0; k < loops.size(); ++k) {
            starts.push_back(static_cast<int>(points.size()));
            points.insert(points.end(), loops[k].begin(), loops[k].end());
            area += k == 0 ? loopArea(loops[k]) : -loopArea(loops[k]);
        }
        starts.push_back(static_cast<int>(points.size()));
        filled = sweep.triangulate(points.data(), starts.data(), static_cast<int>(loops.size()), triangles, workLimit);
        for (int t = 0; t + 2 < triangles.count(); t += 3) {
            const kivoVec2d &a = points[triangles[t]], &b = points[triangles[t + 1]], &c = points[triangles[t + 2]];
            double twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            counterclockwise = counterclockwise && twice >= 0;
            covered += twice / 2;
        }
    }
};

// A circle of n points whose radius waves m times between 1 - depth and 1 + depth.
Loop wavy(int n, int m, double depth)
{
    Loop loop;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        double r = 1 + depth * std::sin(m * a);
        loop.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return loop;
}

// A comb of teeth down from a bar, each tooth 1 wide and 10 long with a gap of 1.
Loop comb(int teeth)
{
    Loop loop{{0, 0}};
    for (int k = 0; k < teeth; ++k) {
        loop.push_back({2.0 * k + 1, 0});
        loop.push_back({2.0 * k + 1, 10});
        loop.push_back({2.0 * k + 2, 10});
        loop.push_back({2.0 * k + 2, 0});
    }
    loop.push_back({2.0 * teeth + 1, 0});
    loop.push_back({2.0 * teeth + 1, 12});
    loop.push_back({0, 12});
    return loop;
}

// A band of width 0.4 wound turns times round the origin: out along one
// side, back along the other.
Loop spiral(int n, int turns)
{
    Loop loop;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * turns * i / n;
        double r = 1 + a / M_PI;
        loop.push_back({r * std::cos(a), r * std::sin(a)});
    }
    for (int i = n - 1; i >= 0; --i) {
        double a = 2 * M_PI * turns * i / n;
        double r = 1.4 + a / M_PI;
        loop.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return loop;
}

Loop square(double x, double y, double side)
{
    return Loop{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// A plate of side x side square holes, those in odd rows running the other way.
std::vector<Loop> plate(int side)
{
    std::vector<Loop> loops{square(0, 0, 2.0 * side + 1)};
    for (int k = 0; k < side * side; ++k) {
        Loop hole = square(1 + 2 * (k % side), 1 + 2 * (k / side), 1);
        if (k / side % 2)
            hole = Loop(hole.rbegin(), hole.rend());
        loops.push_back(hole);
    }
    return loops;
}

} // namespace

TEST(kivoSweepTriangulator, CoversTheAreaOfLargeRegions)
{
    Loop wave = wavy(20000, 400, 0.2);
    std::vector<Loop> holes{wavy(8000, 50, 0.05)};
    for (int k = 0; k < 400; ++k)
        holes.push_back(square(-0.3 + 0.03 * (k % 20), -0.3 + 0.03 * (k / 20), 0.01));
    const struct {
        const char* name;
        std::vector<Loop> loops;
    } cases[] = {
        {"wavy loop", {wave}},
        {"wavy loop clockwise", {Loop(wave.rbegin(), wave.rend())}},
        {"wavy loop, first point repeated and points doubled", {[&] {
             Loop loop;
             for (size_t i = 0; i < wave.size(); ++i) {
                 loop.push_back(wave[i]);
                 if (i % 7 == 0)
                     loop.push_back(wave[i]);
             }
             loop.push_back(wave[0]);
             return loop;
         }()}},
        {"comb", {comb(2000)}},
        {"spiral", {spiral(5000, 12)}},
        {"plate of 70 x 70 holes", plate(70)},
        {"wavy loop with 400 holes", holes},
        {"square with collinear points", {[] {
             Loop loop;
             for (int i = 0; i < 1000; ++i)
                 loop.push_back({i / 1000.0, 0});
             for (int i = 0; i < 1000; ++i)
                 loop.push_back({1, i / 1000.0});
             for (int i = 0; i < 1000; ++i)
                 loop.push_back({1 - i / 1000.0, 1});
             for (int i = 0; i < 1000; ++i)
                 loop.push_back({0, 1 - i / 1000.0});
             return loop;
         }()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Swept swept(c.loops);
        ASSERT_TRUE(swept.filled);
        EXPECT_FALSE(swept.sweep.tangled());
        EXPECT_TRUE(swept.counterclockwise);
        EXPECT_NEAR(swept.covered, swept.area, 1e-9 * swept.area);
    }
}

TEST(kivoSweepTriangulator, GivesUpLoopsThatCrossOrTouch)
{
    Loop star;
    for (int i = 0; i < 3001; ++i) {
        double a = 2 * M_PI * i * 1500 / 3001;
        star.push_back({std::cos(a), std::sin(a)});
    }
    Loop wave = wavy(5000, 100, 0.2);
    Loop touching = wave;
    touching[2500] = touching[10]; // one point twice, far apart on the loop
    Loop overlapping = square(0, 0, 1);
    const struct {
        const char* name;
        std::vector<Loop> loops;
    } cases[] = {
        {"star drawn in one stroke", {star}},
        {"loop touching itself", {touching}},
        {"hole crossing the outer loop", {wave, square(0.9, -0.05, 0.5)}},
        {"hole touching the outer loop", {square(0, 0, 10), Loop{{0, 5}, {1, 4}, {1, 6}}}},
        {"holes touching", {square(0, 0, 10), square(1, 1, 2), square(3, 1, 2)}},
        {"holes overlapping", {square(0, 0, 10), square(1, 1, 2), square(2, 2, 2)}},
        {"hole outside the outer loop", {square(0, 0, 1), square(5, 5, 1)}},
        {"spike", {Loop{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 8}, {2, 4}, {0, 4}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Swept swept(c.loops);
        EXPECT_FALSE(swept.filled);
        EXPECT_TRUE(swept.sweep.tangled());
        EXPECT_EQ(swept.triangles.count(), 0);
        EXPECT_LT(swept.sweep.work(), 100 * static_cast<long long>(swept.points.size()) + 1000);
    }
}

TEST(kivoSweepTriangulator, WorksInNLogN)
{
    for (int n : {1000, 10000, 100000}) {
        SCOPED_TRACE(n);
        Swept swept({wavy(n, n / 10, 0.3)});
        ASSERT_TRUE(swept.filled);
        // measured: 2.9, 3.1 and 3.2 log2 n per point
        EXPECT_LT(swept.sweep.work(), 6 * n * std::log2(n));
        // a limit below the work it takes stops it, not as tangled
        Swept limited({wavy(n, n / 10, 0.3)}, swept.sweep.work() / 2);
        EXPECT_FALSE(limited.filled);
        EXPECT_FALSE(limited.sweep.tangled());
    }
}
