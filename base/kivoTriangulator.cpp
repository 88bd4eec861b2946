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

namespace {

// Loops larger than this are searched through the z-order ring: an ear test
// then looks at the points near the ear, not at all of them.
const int HASH_THRESHOLD = 80;

} // namespace

kivoTriangulator::kivoTriangulator()
    : nodes(64), order(64), pending(8), minX(0), minY(0), invSize(0), limit(0), spent(0)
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
    }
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
    if (pass == 0 && invSize > 0)
        indexCurve(ear);
    int stop = ear;
    while (nodes[ear].prev != nodes[ear].next) {
        if (spent > limit)
            return;
        int prev = nodes[ear].prev;
        int next = nodes[ear].next;
        if (invSize > 0 ? isEarHashed(ear) : isEar(ear)) {
            emit(triangles, prev, ear, next);
            removeNode(ear);
            // skipping the next corner gives fewer slivers
            ear = nodes[next].next;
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

bool kivoTriangulator::isEarHashed(int ear)
{
    int a = nodes[ear].prev;
    int c = nodes[ear].next;
    if (cross(a, ear, c) <= 0)
        return false;
    const Node& na = nodes[a];
    const Node& nb = nodes[ear];
    const Node& nc = nodes[c];
    uint32_t minZ = zOrder(std::min(na.x, std::min(nb.x, nc.x)), std::min(na.y, std::min(nb.y, nc.y)));
    uint32_t maxZ = zOrder(std::max(na.x, std::max(nb.x, nc.x)), std::max(na.y, std::max(nb.y, nc.y)));
    // every point of the triangle's box has a key between the two corners'
    for (int p = nb.prevZ; p >= 0 && nodes[p].z >= minZ; p = nodes[p].prevZ) {
        if (!charge() || blocksEar(p, a, ear, c))
            return false;
    }
    for (int n = nb.nextZ; n >= 0 && nodes[n].z <= maxZ; n = nodes[n].nextZ) {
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
    return b2;
}

int kivoTriangulator::joinHole(int hole, int outer)
{
    int bridge = findBridge(hole, outer);
    if (bridge < 0)
        return outer;
    int back = splitLoop(bridge, hole);
    filterPoints(back, nodes[back].next);
    return filterPoints(bridge, nodes[bridge].next);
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
        const Node& s = nodes[p];
        const Node& t = nodes[s.next];
        if (hy <= s.y && hy >= t.y && t.y != s.y) {
            double x = s.x + (hy - s.y) * (t.x - s.x) / (t.y - s.y);
            if (x <= hx && x > qx) {
                qx = x;
                m = s.x < t.x ? p : s.next;
                if (x == hx)
                    return m; // the hole touches that edge
            }
        }
        p = s.next;
        if (!charge())
            return -1;
    } while (p != outer);
    if (m < 0)
        return -1;

    // The edge's left end sees the hole point unless corners of the loop lie
    // in the triangle of hole point, ray hit and that end: then the corner
    // nearest the ray in angle does.
    int stop = m;
    double mx = nodes[m].x, my = nodes[m].y;
    double tanMin = HUGE_VAL;
    p = m;
    do {
        const Node& s = nodes[p];
        if (hx >= s.x && s.x >= mx && hx != s.x) {
            // inside or on the triangle (hx, hy), (qx, hy), (mx, my)
            double ax = hx, ay = hy, bx = qx, by = hy, cx = mx, cy = my;
            double d1 = (bx - ax) * (s.y - ay) - (by - ay) * (s.x - ax);
            double d2 = (cx - bx) * (s.y - by) - (cy - by) * (s.x - bx);
            double d3 = (ax - cx) * (s.y - cy) - (ay - cy) * (s.x - cx);
            bool inside = !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
            if (inside) {
                double tangent = std::fabs(hy - s.y) / (hx - s.x);
                if (locallyInside(p, hole) && (tangent < tanMin || (tangent == tanMin && s.x > nodes[m].x))) {
                    m = p;
                    tanMin = tangent;
                }
            }
        }
        p = s.next;
        if (!charge())
            return -1;
    } while (p != stop);
    return m;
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
    invSize = 0;
    if (loopCount == 0)
        return true;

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
    for (int i = 0; i < holes.count() && spent <= limit; ++i)
        outer = joinHole(holes[i], outer);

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
