// kivoTriangulator: hole bridges and ear cutting on a ring of nodes.
//
// Orientation: the outer loop is made counterclockwise and every hole
// clockwise, so that the region lies to the left of every edge, also after
// a hole has been joined in through a bridge (an edge there and back). An
// ear is a convex corner whose triangle holds no other corner that could
// cut it: only reflex (or flat) corners can, since a polygon that reaches
// into the triangle brings a reflex corner with it.
#include "base/kivoTriangulator.h"

#include <algorithm>
#include <cmath>

#include "base/kivoSweepTriangulator.h"

namespace {

// Loops larger than this are searched through the z-order ring: an ear test
// then looks at the points near the ear, not at all of them.
const int HASH_THRESHOLD = 80;
// Holes times loop points beyond which bridges are found through grids: a
// walk round the loop per hole costs their product, the grids a few cells
// per hole once they are filed (a plate of 100000 holes: minutes against
// a fraction of a second).
const long long INDEX_THRESHOLD = 1 << 16;

} // namespace

kivoTriangulator::kivoTriangulator()
    : nodes(64), order(64), pending(8), minX(0), minY(0), invSize(0), indexing(false), gridded(false), limit(0), spent(0),
      crossed(false)
{
}

bool kivoTriangulator::charge()
{
    return ++spent <= limit;
}

double kivoTriangulator::cross(int a, int b, int c) const
{
    const Node& p = nodes[a];
    const Node& q = nodes[b];
    const Node& r = nodes[c];
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
}

int kivoTriangulator::addNode(int index, const kivoVec2d& p, int last)
{
    Node node;
    node.x = p.x;
    node.y = p.y;
    node.index = index;
    node.prevZ = -1;
    node.nextZ = -1;
    node.z = 0;
    node.removed = false;
    int n = nodes.count();
    if (last < 0) {
        node.prev = n;
        node.next = n;
        nodes.append(node);
    } else {
        node.prev = last;
        node.next = nodes[last].next;
        nodes.append(node);
        nodes[nodes[last].next].prev = n;
        nodes[last].next = n;
        if (indexing)
            fileNode(last);
    }
    if (indexing)
        fileNode(n);
    return n;
}

void kivoTriangulator::removeNode(int n)
{
    Node& node = nodes[n];
    nodes[node.next].prev = node.prev;
    nodes[node.prev].next = node.next;
    if (node.prevZ >= 0)
        nodes[node.prevZ].nextZ = node.nextZ;
    if (node.nextZ >= 0)
        nodes[node.nextZ].prevZ = node.prevZ;
    node.removed = true;
    if (indexing)
        fileNode(node.prev);
}

int kivoTriangulator::loopFrom(const kivoVec2d* points, int first, int end, bool counterclockwise)
{
    double twiceArea = 0;
    for (int i = first, j = end - 1; i < end; j = i++)
        twiceArea += (points[j].x - points[i].x) * (points[i].y + points[j].y);
    // twiceArea > 0: the loop runs counterclockwise
    int last = -1;
    if ((twiceArea > 0) == counterclockwise) {
        for (int i = first; i < end; ++i)
            last = addNode(i, points[i], last);
    } else {
        for (int i = end - 1; i >= first; --i)
            last = addNode(i, points[i], last);
    }
    if (last >= 0 && equal(last, nodes[last].next)) {
        int next = nodes[last].next;
        removeNode(last);
        last = next;
    }
    return last;
}

int kivoTriangulator::filterPoints(int start, int end)
{
    if (start < 0)
        return start;
    if (end < 0)
        end = start;
    // drops repeated points and corners on a straight line (spikes included)
    int p = start;
    bool again;
    do {
        again = false;
        int next = nodes[p].next;
        if (equal(p, next) || cross(nodes[p].prev, p, next) == 0) {
            int prev = nodes[p].prev;
            removeNode(p);
            p = end = prev;
            if (p == nodes[p].next)
                break;
            again = true;
        } else {
            p = next;
        }
        if (!charge())
            break;
    } while (again || p != end);
    return end;
}

void kivoTriangulator::emit(kivoList<int>& triangles, int a, int b, int c)
{
    triangles.append(nodes[a].index);
    triangles.append(nodes[b].index);
    triangles.append(nodes[c].index);
}

void kivoTriangulator::cutEars(int start, kivoList<int>& triangles)
{
    // The loops still to cut, with the pass each is in; a loop that a split
    // gives is queued rather than cut by recursion, so that the stack stays
    // flat on loops that split a thousand times.
    pending.clear();
    if (start >= 0)
        pending.append(Task{start, 0});
    while (pending.count() > 0 && spent <= limit) {
        Task task = pending.last();
        pending.removeLast();
        cutLoop(task.node, task.pass, triangles);
    }
}

void kivoTriangulator::cutLoop(int ear, int pass, kivoList<int>& triangles)
{
    if (ear < 0)
        return;
    if (pass == 0 && invSize > 0 && !gridded)
        indexCurve(ear);
    int stop = ear;
    while (nodes[ear].prev != nodes[ear].next) {
        // every corner looked at counts, the ones that are not convex too
        if (!charge())
            return;
        int prev = nodes[ear].prev;
        int next = nodes[ear].next;
        if (gridded || invSize > 0 ? isEarNear(ear) : isEar(ear)) {
            emit(triangles, prev, ear, next);
            removeNode(ear);
            // skipping the next corner gives fewer slivers; where holes were
            // joined through the grids, going on at the next corner cuts the
            // ears along the rows of holes in one round instead of many
            ear = gridded ? next : nodes[next].next;
            stop = ear;
            continue;
        }
        ear = next;
        if (ear != stop)
            continue;
        // A whole round without an ear: first without repeated and flat
        // corners, then with small twists cut off, then split in two.
        if (pass == 0)
            pending.append(Task{filterPoints(ear, -1), 1});
        else if (pass == 1)
            pending.append(Task{cureLocalIntersections(filterPoints(ear, -1), triangles), 2});
        else
            splitLoopAt(ear);
        return;
    }
}

bool kivoTriangulator::blocksEar(int p, int a, int b, int c) const
{
    if (equal(p, a) || equal(p, b) || equal(p, c))
        return false;
    // inside or on the counterclockwise triangle a, b, c
    if (cross(a, b, p) < 0 || cross(b, c, p) < 0 || cross(c, a, p) < 0)
        return false;
    return cross(nodes[p].prev, p, nodes[p].next) <= 0;
}

bool kivoTriangulator::isEar(int ear)
{
    int a = nodes[ear].prev;
    int c = nodes[ear].next;
    if (cross(a, ear, c) <= 0)
        return false;
    for (int p = nodes[c].next; p != a; p = nodes[p].next) {
        if (!charge() || blocksEar(p, a, ear, c))
            return false;
    }
    return true;
}

bool kivoTriangulator::convexWithBox(int ear, double box[4]) const
{
    if (cross(nodes[ear].prev, ear, nodes[ear].next) <= 0)
        return false;
    const Node& na = nodes[nodes[ear].prev];
    const Node& nb = nodes[ear];
    const Node& nc = nodes[nb.next];
    box[0] = std::min(na.x, std::min(nb.x, nc.x));
    box[1] = std::min(na.y, std::min(nb.y, nc.y));
    box[2] = std::max(na.x, std::max(nb.x, nc.x));
    box[3] = std::max(na.y, std::max(nb.y, nc.y));
    return true;
}

bool kivoTriangulator::isEarNear(int ear)
{
    double box[4];
    if (!convexWithBox(ear, box))
        return false;
    int a = nodes[ear].prev, c = nodes[ear].next;
    if (gridded) {
        // the corners filed in the cells of the triangle's box, then the
        // wide ones; the loop's own corners are among them, cut ones removed
        int c0 = cornerGrid.column(box[0]), c1 = cornerGrid.column(box[2]);
        int r0 = cornerGrid.row(box[1]), r1 = cornerGrid.row(box[3]);
        int width = c1 - c0 + 1;
        for (long long cell = 0, cells = static_cast<long long>(width) * (r1 - r0 + 1); cell <= cells; ++cell) {
            int link = cell < cells ? cornerGrid.first(c0 + static_cast<int>(cell % width), r0 + static_cast<int>(cell / width))
                                    : cornerGrid.firstWide();
            for (; link >= 0; link = cornerGrid.next(link)) {
                int p = cornerGrid.item(link);
                if (!charge())
                    return false;
                if (p != a && p != ear && p != c && !nodes[p].removed && blocksEar(p, a, ear, c))
                    return false;
            }
        }
        return true;
    }
    // every point of the triangle's box has a z-order key between the two corners'
    uint32_t minZ = zOrder(box[0], box[1]);
    uint32_t maxZ = zOrder(box[2], box[3]);
    for (int p = nodes[ear].prevZ; p >= 0 && nodes[p].z >= minZ; p = nodes[p].prevZ) {
        if (!charge() || blocksEar(p, a, ear, c))
            return false;
    }
    for (int n = nodes[ear].nextZ; n >= 0 && nodes[n].z <= maxZ; n = nodes[n].nextZ) {
        if (!charge() || blocksEar(n, a, ear, c))
            return false;
    }
    return true;
}

int kivoTriangulator::cureLocalIntersections(int start, kivoList<int>& triangles)
{
    if (start < 0)
        return start;
    // a corner whose neighbours' edges cross (a tiny twist of the loop):
    // the triangle of the twist is cut off and its two inner points dropped
    int p = start;
    do {
        int a = nodes[p].prev;
        int q = nodes[p].next;
        int b = nodes[q].next;
        if (!equal(a, b)) {
            double d1 = cross(a, p, q), d2 = cross(a, p, b), d3 = cross(q, b, a), d4 = cross(q, b, p);
            bool crossing = ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
            if (crossing && locallyInside(a, b) && locallyInside(b, a)) {
                emit(triangles, a, p, b);
                removeNode(p);
                removeNode(q);
                p = start = b;
            }
        }
        p = nodes[p].next;
        if (!charge())
            break;
    } while (p != start);
    return filterPoints(p, -1);
}

void kivoTriangulator::splitLoopAt(int start)
{
    // the last resort: any diagonal that lies inside splits the loop in two
    int a = start;
    do {
        for (int b = nodes[nodes[a].next].next; b != nodes[a].prev; b = nodes[b].next) {
            if (spent > limit)
                return;
            if (nodes[a].index != nodes[b].index && isValidDiagonal(a, b)) {
                int c = splitLoop(a, b);
                a = filterPoints(a, nodes[a].next);
                c = filterPoints(c, nodes[c].next);
                pending.append(Task{a, 0});
                pending.append(Task{c, 0});
                return;
            }
        }
        a = nodes[a].next;
    } while (a != start);
}

bool kivoTriangulator::isValidDiagonal(int a, int b)
{
    const Node& na = nodes[a];
    return nodes[na.next].index != nodes[b].index && nodes[na.prev].index != nodes[b].index && !intersectsLoop(a, b) &&
           locallyInside(a, b) && locallyInside(b, a) && middleInside(a, b);
}

bool kivoTriangulator::intersectsLoop(int a, int b)
{
    // a proper crossing, or a point of one segment on the other
    int p = a;
    do {
        int q = nodes[p].next;
        if (!charge())
            return true;
        int pi = nodes[p].index, qi = nodes[q].index, ai = nodes[a].index, bi = nodes[b].index;
        if (pi != ai && qi != ai && pi != bi && qi != bi) {
            double d1 = cross(a, b, p), d2 = cross(a, b, q), d3 = cross(p, q, a), d4 = cross(p, q, b);
            if (((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) && ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0)) {
                // collinear touches count only where the point is on the segment
                auto within = [this](int s, int t, int r) {
                    return std::min(nodes[s].x, nodes[t].x) <= nodes[r].x && nodes[r].x <= std::max(nodes[s].x, nodes[t].x) &&
                           std::min(nodes[s].y, nodes[t].y) <= nodes[r].y && nodes[r].y <= std::max(nodes[s].y, nodes[t].y);
                };
                bool proper = d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
                if (proper || (d1 == 0 && within(a, b, p)) || (d2 == 0 && within(a, b, q)) ||
                    (d3 == 0 && within(p, q, a)) || (d4 == 0 && within(p, q, b)))
                    return true;
            }
        }
        p = q;
    } while (p != a);
    return false;
}

bool kivoTriangulator::locallyInside(int a, int b) const
{
    // whether the segment from a towards b leaves a into the region
    int prev = nodes[a].prev;
    int next = nodes[a].next;
    if (cross(prev, a, next) >= 0)
        return cross(a, next, b) >= 0 && cross(a, b, prev) >= 0;
    return cross(a, b, next) < 0 || cross(a, prev, b) < 0;
}

bool kivoTriangulator::middleInside(int a, int b)
{
    double px = (nodes[a].x + nodes[b].x) / 2;
    double py = (nodes[a].y + nodes[b].y) / 2;
    bool inside = false;
    int p = a;
    do {
        const Node& s = nodes[p];
        const Node& t = nodes[s.next];
        if ((s.y > py) != (t.y > py) && t.y != s.y && px < (t.x - s.x) * (py - s.y) / (t.y - s.y) + s.x)
            inside = !inside;
        p = s.next;
        if (!charge())
            return false;
    } while (p != a);
    return inside;
}

int kivoTriangulator::splitLoop(int a, int b)
{
    // a and b joined by an edge there and back: a, b, ... and b2, a2, ...
    kivoVec2d pa = {nodes[a].x, nodes[a].y};
    kivoVec2d pb = {nodes[b].x, nodes[b].y};
    int an = nodes[a].next;
    int bp = nodes[b].prev;
    int a2 = addNode(nodes[a].index, pa, -1);
    int b2 = addNode(nodes[b].index, pb, -1);
    nodes[a].next = b;
    nodes[b].prev = a;
    nodes[a2].next = an;
    nodes[an].prev = a2;
    nodes[b2].next = a2;
    nodes[a2].prev = b2;
    nodes[bp].next = b2;
    nodes[b2].prev = bp;
    if (indexing) {
        fileNode(a);
        fileNode(a2);
        fileNode(b2);
        fileNode(bp);
    }
    return b2;
}

int kivoTriangulator::joinHole(int hole, int outer)
{
    int bridge = indexing ? findBridgeIndexed(hole) : findBridge(hole, outer);
    if (bridge < 0)
        return outer;
    // the hole becomes part of the loop that later bridges search
    if (indexing)
        fileLoop(hole);
    int back = splitLoop(bridge, hole);
    if (indexing) {
        filterNear(back, nodes[back].next);
        return filterNear(bridge, nodes[bridge].next);
    }
    filterPoints(back, nodes[back].next);
    return filterPoints(bridge, nodes[bridge].next);
}

int kivoTriangulator::filterNear(int start, int end)
{
    // as filterPoints, but where that goes once round the whole loop after
    // a removal, this looks again only at the corners a removal changed
    int p = start;
    for (;;) {
        int prev = nodes[p].prev, next = nodes[p].next;
        if (!charge())
            return p;
        if (next != p && (equal(p, next) || cross(prev, p, next) == 0)) {
            removeNode(p);
            if (p == end)
                end = prev;
            p = prev;
            if (p == nodes[p].next)
                return p;
            continue;
        }
        if (p == end)
            return end;
        p = next;
    }
}

int kivoTriangulator::findBridge(int hole, int outer)
{
    // the nearest edge that a ray from the hole's leftmost point to the left
    // meets, where the region lies to its right (an edge going down)
    double hx = nodes[hole].x;
    double hy = nodes[hole].y;
    double qx = -HUGE_VAL;
    int m = -1;
    int p = outer;
    do {
        if (meetsRay(p, hx, hy, qx, m))
            return m; // the hole touches that edge
        p = nodes[p].next;
        if (!charge())
            return -1;
    } while (p != outer);
    if (m < 0)
        return -1;

    // The edge's left end sees the hole point unless corners of the loop lie
    // in the triangle of hole point, ray hit and that end: then the corner
    // nearest the ray in angle does.
    int stop = m;
    int best = m;
    double tanMin = HUGE_VAL;
    p = m;
    do {
        if (seesHoleBetter(p, hole, qx, m, best, tanMin))
            best = p;
        p = nodes[p].next;
        if (!charge())
            return -1;
    } while (p != stop);
    m = best;
    return m;
}

bool kivoTriangulator::meetsRay(int p, double hx, double hy, double& qx, int& m) const
{
    const Node& s = nodes[p];
    const Node& t = nodes[s.next];
    if (!(hy <= s.y && hy >= t.y && t.y != s.y))
        return false;
    double x = s.x + (hy - s.y) * (t.x - s.x) / (t.y - s.y);
    if (!(x <= hx && x > qx))
        return false;
    qx = x;
    m = s.x < t.x ? p : s.next;
    return x == hx;
}

void kivoTriangulator::fileNode(int n)
{
    const Node& s = nodes[n];
    const Node& t = nodes[s.next];
    // the ray meets no level edge: those need no filing (a row of holes
    // bridged along their lower sides makes one long one)
    if (s.y != t.y)
        spent += edgeGrid.add(n, std::min(s.x, t.x), std::min(s.y, t.y), std::max(s.x, t.x), std::max(s.y, t.y));
    spent += cornerGrid.add(n, s.x, s.y, s.x, s.y);
}

void kivoTriangulator::fileLoop(int start)
{
    int p = start;
    do {
        fileNode(p);
        p = nodes[p].next;
    } while (p != start);
}

bool kivoTriangulator::seesHoleBetter(int p, int hole, double qx, int m, int best, double& tanMin)
{
    // inside or on the triangle (hx, hy), (qx, hy), (mx, my), nearest the
    // ray in angle (of equal ones the rightmost), and facing the hole
    const Node& s = nodes[p];
    double hx = nodes[hole].x, hy = nodes[hole].y, mx = nodes[m].x, my = nodes[m].y;
    if (!(hx >= s.x && s.x >= mx && hx != s.x))
        return false;
    double ax = hx, ay = hy, bx = qx, by = hy, cx = mx, cy = my;
    double d1 = (bx - ax) * (s.y - ay) - (by - ay) * (s.x - ax);
    double d2 = (cx - bx) * (s.y - by) - (cy - by) * (s.x - bx);
    double d3 = (ax - cx) * (s.y - cy) - (ay - cy) * (s.x - cx);
    if ((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0))
        return false;
    double tangent = std::fabs(hy - s.y) / (hx - s.x);
    if (!locallyInside(p, hole) || !(tangent < tanMin || (tangent == tanMin && s.x > nodes[best].x)))
        return false;
    tanMin = tangent;
    return true;
}

int kivoTriangulator::findBridgeIndexed(int hole)
{
    // the ray to the left through the cells of its row, nearest cells
    // first, until no cell left of the best hit can hold a nearer one
    double hx = nodes[hole].x;
    double hy = nodes[hole].y;
    double qx = -HUGE_VAL;
    int m = -1;
    int row = edgeGrid.row(hy);
    for (int column = edgeGrid.column(hx); column >= -1; --column) {
        int link = column >= 0 ? edgeGrid.first(column, row) : edgeGrid.firstWide();
        for (; link >= 0; link = edgeGrid.next(link)) {
            int p = edgeGrid.item(link);
            if (!charge())
                return -1;
            if (!nodes[p].removed && meetsRay(p, hx, hy, qx, m))
                return m; // the hole touches that edge
        }
        // a nearer hit lies in a column at or right of the best hit's, all seen
        if (column >= 0 && m >= 0 && edgeGrid.column(qx) >= column)
            column = 0;
    }
    if (m < 0)
        return -1;

    // the corners in the triangle of hole point, ray hit and m, through the
    // cells of its box
    int best = m;
    double tanMin = HUGE_VAL;
    double mx = nodes[m].x, my = nodes[m].y;
    int c0 = cornerGrid.column(mx), c1 = cornerGrid.column(hx);
    int r0 = cornerGrid.row(std::min(hy, my)), r1 = cornerGrid.row(std::max(hy, my));
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            for (int link = cornerGrid.first(c, r); link >= 0; link = cornerGrid.next(link)) {
                int p = cornerGrid.item(link);
                if (!charge())
                    return -1;
                if (!nodes[p].removed && seesHoleBetter(p, hole, qx, m, best, tanMin))
                    best = p;
            }
        }
    }
    return best;
}

uint32_t kivoTriangulator::zOrder(double x, double y) const
{
    // both coordinates scaled to 15 bits and their bits interleaved
    uint32_t ix = static_cast<uint32_t>((x - minX) * invSize);
    uint32_t iy = static_cast<uint32_t>((y - minY) * invSize);
    ix = (ix | (ix << 8)) & 0x00FF00FF;
    ix = (ix | (ix << 4)) & 0x0F0F0F0F;
    ix = (ix | (ix << 2)) & 0x33333333;
    ix = (ix | (ix << 1)) & 0x55555555;
    iy = (iy | (iy << 8)) & 0x00FF00FF;
    iy = (iy | (iy << 4)) & 0x0F0F0F0F;
    iy = (iy | (iy << 2)) & 0x33333333;
    iy = (iy | (iy << 1)) & 0x55555555;
    return ix | (iy << 1);
}

void kivoTriangulator::indexCurve(int start)
{
    order.clear();
    int p = start;
    do {
        nodes[p].z = zOrder(nodes[p].x, nodes[p].y);
        order.append(p);
        p = nodes[p].next;
    } while (p != start);
    const Node* all = nodes.items();
    std::sort(order.items(), order.items() + order.count(),
              [all](int s, int t) { return all[s].z < all[t].z || (all[s].z == all[t].z && s < t); });
    for (int i = 0; i < order.count(); ++i) {
        nodes[order[i]].prevZ = i > 0 ? order[i - 1] : -1;
        nodes[order[i]].nextZ = i + 1 < order.count() ? order[i + 1] : -1;
    }
    spent += order.count();
}

bool kivoTriangulator::triangulate(const kivoVec2d* points, const int* loopStarts, int loopCount,
                                   kivoList<int>& triangles, long long workLimit)
{
    assert(loopCount >= 0);
    nodes.clear();
    limit = workLimit;
    spent = 0;
    crossed = false;
    invSize = 0;
    gridded = false;
    if (loopCount == 0)
        return true;
    if (loopStarts[loopCount] - loopStarts[0] > SWEEP_THRESHOLD) {
        kivoSweepTriangulator sweep;
        bool filled = sweep.triangulate(points, loopStarts, loopCount, triangles, workLimit);
        spent = sweep.work();
        crossed = sweep.tangled();
        return filled;
    }

    // the outer loop counterclockwise, each hole clockwise
    int outer = loopFrom(points, loopStarts[0], loopStarts[1], true);
    if (outer < 0 || nodes[outer].next == nodes[outer].prev)
        return true;
    order.clear();
    for (int k = 1; k < loopCount; ++k) {
        int hole = loopFrom(points, loopStarts[k], loopStarts[k + 1], false);
        if (hole < 0 || nodes[hole].next == nodes[hole].prev)
            continue;
        // its leftmost point (the lowest of equals), where its bridge starts
        int leftmost = hole;
        int p = hole;
        do {
            if (nodes[p].x < nodes[leftmost].x || (nodes[p].x == nodes[leftmost].x && nodes[p].y < nodes[leftmost].y))
                leftmost = p;
            p = nodes[p].next;
        } while (p != hole);
        order.append(leftmost);
    }
    spent += nodes.count();

    // holes joined from left to right, so that each bridge meets the loop
    // as it stands with every hole to its left already in it
    const Node* all = nodes.items();
    std::sort(order.items(), order.items() + order.count(), [all](int s, int t) {
        return all[s].x < all[t].x || (all[s].x == all[t].x && (all[s].y < all[t].y || (all[s].y == all[t].y && s < t)));
    });
    kivoList<int> holes(order.count());
    for (int i = 0; i < order.count(); ++i)
        holes.append(order[i]);
    if (static_cast<long long>(holes.count()) * nodes.count() > INDEX_THRESHOLD) {
        // grids over the region's box, a cell per corner or so, filled
        // with the outer loop; each hole joins them as it is joined in
        double low[2] = {HUGE_VAL, HUGE_VAL}, high[2] = {-HUGE_VAL, -HUGE_VAL};
        for (int i = 0; i < nodes.count(); ++i) {
            low[0] = std::min(low[0], nodes[i].x);
            low[1] = std::min(low[1], nodes[i].y);
            high[0] = std::max(high[0], nodes[i].x);
            high[1] = std::max(high[1], nodes[i].y);
        }
        edgeGrid.reset(low[0], low[1], high[0], high[1], nodes.count());
        cornerGrid.reset(low[0], low[1], high[0], high[1], nodes.count());
        indexing = true;
        fileLoop(outer);
    }
    for (int i = 0; i < holes.count() && spent <= limit; ++i)
        outer = joinHole(holes[i], outer);
    // the ears of a loop joined so are searched through its corner grid:
    // the ears along a row of holes are long and flat, whose z-order range
    // covers most of the loop
    gridded = indexing;
    indexing = false;

    if (nodes.count() > HASH_THRESHOLD) {
        double maxX = -HUGE_VAL, maxY = -HUGE_VAL;
        minX = HUGE_VAL;
        minY = HUGE_VAL;
        for (int i = loopStarts[0]; i < loopStarts[loopCount]; ++i) {
            minX = std::min(minX, points[i].x);
            minY = std::min(minY, points[i].y);
            maxX = std::max(maxX, points[i].x);
            maxY = std::max(maxY, points[i].y);
        }
        double size = std::max(maxX - minX, maxY - minY);
        invSize = size > 0 && std::isfinite(size) ? 32767 / size : 0;
    }
    cutEars(outer, triangles);
    return spent <= limit;
}
