// kivoHatchRegion: nesting by point-in-loop tests against the loops whose
// boxes hold the loop's box, found through a grid of the boxes.
#include "convert/hatch/kivoHatchRegion.h"

#include <algorithm>
#include <cmath>

#include "convert/hatch/kivoHatchData.h"

// Sorts the loops of a hatch into faces: an outer loop's index, then those of its holes, then -1.
// build measures each loop's box and area, counts the loops that hold it and picks the smallest of
// them as its parent, with inside and classify answering each containment question. All three
// share spent and limit: once spent passes limit the loops stop early, and build returns false
// with faces empty. inside and classify read boxes, so build fills those first.
kivoHatchRegion::kivoHatchRegion()
    : faces(8), boxes(16), areas(4), depths(4), parents(4), firstHole(4), nextHole(4), limit(0), spent(0)
{
}

// Returns 1 inside loop j, -1 outside and 0 on its boundary, by counting how many edges a ray
// towards greater x crosses. Boundary points are singled out because rounding would decide their
// parity.
int kivoHatchRegion::classify(const kivoHatchData& data, double x, double y, int j)
{
    const kivoVec2d* p = data.points.items() + data.loopStarts[j];
    int n = data.loopStarts[j + 1] - data.loopStarts[j];
    const double* box = boxes.items() + 4 * j;
    // on the boundary: within a billionth of the loop's size
    double tolerance = 1e-9 * std::fmax(box[2] - box[0], box[3] - box[1]);
    bool in = false;
    for (int a = 0, b = n - 1; a < n; b = a++) {
        const kivoVec2d& s = p[b];
        const kivoVec2d& t = p[a];
        // the distance from (x, y) to the edge, where its box comes near
        if (x >= std::min(s.x, t.x) - tolerance && x <= std::max(s.x, t.x) + tolerance &&
            y >= std::min(s.y, t.y) - tolerance && y <= std::max(s.y, t.y) + tolerance) {
            double dx = t.x - s.x, dy = t.y - s.y;
            double squared = dx * dx + dy * dy;
            // The nearest point of the edge, as a share of its length clamped to the segment; an
            // edge of no length is measured from s.
            double u = squared > 0 ? ((x - s.x) * dx + (y - s.y) * dy) / squared : 0;
            u = u < 0 ? 0 : (u > 1 ? 1 : u);
            double ex = x - (s.x + u * dx), ey = y - (s.y + u * dy);
            if (ex * ex + ey * ey <= tolerance * tolerance)
                return 0;
        }
        // An end at exactly height y counts as below it, so a corner shared by two edges is not
        // counted twice. Horizontal edges fail this first test, which keeps the division from
        // meeting zero.
        if ((t.y > y) != (s.y > y) && x < (s.x - t.x) * (y - t.y) / (s.y - t.y) + t.x)
            in = !in;
    }
    spent += n;
    return in ? 1 : -1;
}

// The first point of loop i that is off loop j's boundary decides for the whole loop. tie is the
// answer when none is, as for two identical loops.
bool kivoHatchRegion::inside(const kivoHatchData& data, int i, int j, bool tie)
{
    const double* bi = boxes.items() + 4 * i;
    const double* bj = boxes.items() + 4 * j;
    if (bi[0] < bj[0] || bi[1] < bj[1] || bi[2] > bj[2] || bi[3] > bj[3])
        return false;
    const kivoVec2d* p = data.points.items() + data.loopStarts[i];
    int n = data.loopStarts[i + 1] - data.loopStarts[i];
    // the corners first, then the middles of the edges
    for (int k = 0; k < n && spent <= limit; ++k) {
        int where = classify(data, p[k].x, p[k].y, j);
        if (where != 0)
            return where > 0;
    }
    // Needed when every corner touches loop j: a diamond with corners (1,0), (2,1), (1,2), (0,1)
    // in a square from 0 to 2 is settled by the middle (1.5,0.5).
    for (int k = 0; k < n && spent <= limit; ++k) {
        const kivoVec2d& q = p[(k + 1) % n];
        int where = classify(data, (p[k].x + q.x) / 2, (p[k].y + q.y) / 2, j);
        if (where != 0)
            return where > 0;
    }
    return tie;
}

bool kivoHatchRegion::build(const kivoHatchData& data, int style, long long workLimit)
{
    faces.clear();
    if (style != OUTER && style != IGNORE)
        style = NORMAL;
    limit = workLimit;
    spent = 0;
    int count = data.loopCount();
    boxes.clear();
    areas.clear();
    depths.clear();
    parents.clear();
    for (int i = 0; i < count; ++i) {
        const kivoVec2d* p = data.points.items() + data.loopStarts[i];
        int n = data.loopStarts[i + 1] - data.loopStarts[i];
        double box[4] = {p[0].x, p[0].y, p[0].x, p[0].y};
        // Signed by the loop's direction, hence the fabs below. Loops of zero area stay out of the
        // grid and out of faces.
        double twiceArea = 0;
        for (int a = 0, b = n - 1; a < n; b = a++) {
            box[0] = std::min(box[0], p[a].x);
            box[1] = std::min(box[1], p[a].y);
            box[2] = std::max(box[2], p[a].x);
            box[3] = std::max(box[3], p[a].y);
            twiceArea += (p[b].x - p[a].x) * (p[a].y + p[b].y);
        }
        for (double corner : box)
            boxes.append(corner);
        areas.append(std::fabs(twiceArea) / 2);
        depths.append(0);
        parents.append(-1);
        spent += n;
    }

    // nesting: every loop whose box holds the loop's box, found through a
    // grid of the boxes (a box that holds another holds its low corner)
    double low[2] = {HUGE_VAL, HUGE_VAL}, high[2] = {-HUGE_VAL, -HUGE_VAL};
    int filled = 0;
    for (int i = 0; i < count; ++i) {
        if (areas[i] == 0)
            continue;
        const double* box = boxes.items() + 4 * i;
        low[0] = std::min(low[0], box[0]);
        low[1] = std::min(low[1], box[1]);
        high[0] = std::max(high[0], box[2]);
        high[1] = std::max(high[1], box[3]);
        ++filled;
    }
    if (filled > 0) {
        grid.reset(low[0], low[1], high[0], high[1], filled);
        for (int i = 0; i < count && spent <= limit; ++i) {
            const double* box = boxes.items() + 4 * i;
            if (areas[i] != 0)
                spent += grid.add(i, box[0], box[1], box[2], box[3]);
        }
    }
    for (int i = 0; i < count && spent <= limit; ++i) {
        if (areas[i] == 0)
            continue;
        const double* box = boxes.items() + 4 * i;
        for (int pass = 0; pass < 2; ++pass) {
            int link = pass == 0 ? grid.first(grid.column(box[0]), grid.row(box[1])) : grid.firstWide();
            for (; link >= 0 && spent <= limit; link = grid.next(link)) {
                ++spent;
                int j = grid.item(link);
                // Passing j < i as the tie makes the earlier of two identical loops hold the
                // later, never both each other.
                if (j == i || !inside(data, i, j, j < i))
                    continue;
                ++depths[i];
                // the smallest holder; of equal ones the first
                int parent = parents[i];
                if (parent < 0 || areas[j] < areas[parent] || (areas[j] == areas[parent] && j < parent))
                    parents[i] = j;
            }
        }
    }
    if (spent > limit)
        return false;

    // each loop's holes: the loops one deeper whose smallest holder it is,
    // chained through nextHole from firstHole
    firstHole.clear();
    nextHole.clear();
    for (int i = 0; i < count; ++i) {
        firstHole.append(-1);
        nextHole.append(-1);
    }
    // Runs backwards because each hole is put at the front of its chain: 5 then 2 gives 2, 5.
    for (int k = count - 1; k >= 0; --k) {
        int parent = parents[k];
        if (parent >= 0 && areas[k] > 0 && depths[k] == depths[parent] + 1) {
            nextHole[k] = firstHole[parent];
            firstHole[parent] = k;
        }
    }
    for (int i = 0; i < count; ++i) {
        // For three nested loops 0, 1, 2, NORMAL gives 0 1 -1 2 -1, OUTER gives 0 1 -1 and IGNORE
        // gives 0 -1.
        bool outer = areas[i] > 0 && depths[i] % 2 == 0 && (style == NORMAL || depths[i] == 0);
        if (!outer)
            continue;
        faces.append(i);
        if (style != IGNORE)
            for (int k = firstHole[i]; k >= 0; k = nextHole[k])
                faces.append(k);
        faces.append(-1);
    }
    return true;
}
