// kivoSweepTriangulator: monotone pieces by a sweep, then each piece by a
// walk down its two chains.
//
// The loops run with the region on their left (the outer loop
// counterclockwise, holes clockwise), so that an edge going down has the
// region on its right. The sweep meets the vertices from top to bottom and
// keeps every edge its line crosses, ordered left to right: two edges that
// become neighbours there are tested for meeting, which finds any crossing
// or touch before the sweep passes it (and so before the order could be
// wrong). A vertex with both neighbours below and the region above it (a
// split) or both above and the region below (a merge) is joined by a
// diagonal to the last vertex seen from the edge on its left; then every
// piece between the loops and the diagonals is monotone in y.
#include "base/kivoSweepTriangulator.h"

#include <algorithm>
#include <cmath>

namespace {

// The vertex kinds of the sweep.
enum { START, END, SPLIT, MERGE, LEFT_CHAIN, RIGHT_CHAIN };

} // namespace

kivoSweepTriangulator::kivoSweepTriangulator()
    : status(EdgeOrder{this}), regionArea(0), limit(0), spent(0), crossed(false)
{
}

bool kivoSweepTriangulator::edgeBefore(int e, int f) const
{
    ++spent;
    if (e == f)
        return false;
    int te = top(e), be = bottom(e), tf = top(f), bf = bottom(f);
    // the later upper end against the other edge: a point left of an edge
    // going down has a negative cross product
    double side;
    if (te == tf)
        side = -cross(te, be, bf);
    else if (above(te, tf)) {
        side = -cross(te, be, tf);
        if (side == 0)
            side = -cross(te, be, bf);
    } else {
        side = cross(tf, bf, te);
        if (side == 0)
            side = cross(tf, bf, be);
    }
    // on one line: the edges meet, which the sweep reports; any fixed order
    return side != 0 ? side < 0 : e < f;
}

bool kivoSweepTriangulator::edgesMeet(int e, int f) const
{
    int a = e, b = next[e], c = f, d = next[f];
    if (b == c || d == a) {
        // neighbours on their loop: they meet only where they overlap
        int shared = b == c ? b : a, p = b == c ? a : b, q = b == c ? d : c;
        return cross(shared, p, q) == 0 &&
               (x[p] - x[shared]) * (x[q] - x[shared]) + (y[p] - y[shared]) * (y[q] - y[shared]) > 0;
    }
    double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    auto on = [this](int s, int t, int r) {
        return std::min(x[s], x[t]) <= x[r] && x[r] <= std::max(x[s], x[t]) && std::min(y[s], y[t]) <= y[r] &&
               y[r] <= std::max(y[s], y[t]);
    };
    return (d1 == 0 && on(a, b, c)) || (d2 == 0 && on(a, b, d)) || (d3 == 0 && on(c, d, a)) || (d4 == 0 && on(c, d, b));
}

bool kivoSweepTriangulator::neighboursMeet(Status::iterator it) const
{
    if (it != status.begin() && edgesMeet(*std::prev(it), *it))
        return true;
    Status::iterator after = std::next(it);
    return after != status.end() && edgesMeet(*it, *after);
}

int kivoSweepTriangulator::edgeLeftOf(Status::iterator it) const
{
    if (it == status.begin())
        return -1;
    int e = *std::prev(it);
    return above(e, next[e]) ? e : -1;
}

void kivoSweepTriangulator::connect(int v, int w)
{
    diagonals.push_back(v);
    diagonals.push_back(w);
}

bool kivoSweepTriangulator::visit(int v)
{
    int before = prev[v]; // the edge from prev[v] to v
    int after = v;        // the edge from v to next[v]
    int k = kind[v];
    if (k == END || k == MERGE || k == RIGHT_CHAIN || k == LEFT_CHAIN) {
        // the edges ending at v leave; the pair that becomes neighbours is tested
        int ending = k == RIGHT_CHAIN ? after : before;
        Status::iterator first = place[ending];
        if (k == END || k == MERGE) {
            Status::iterator other = place[after];
            if (std::next(other) == first)
                first = other;
            else if (std::next(first) != other)
                return false; // an edge between two that meet at v
        }
        int left = edgeLeftOf(first);
        if (k == MERGE || k == RIGHT_CHAIN) {
            if (left < 0)
                return false;
        }
        if (k == END || k == MERGE || k == LEFT_CHAIN) {
            if (kind[helper[before]] == MERGE)
                connect(v, helper[before]);
        }
        Status::iterator last = first;
        if (k == END || k == MERGE)
            ++last;
        Status::iterator beyond = std::next(last);
        Status::iterator leftIt = first == status.begin() ? status.end() : std::prev(first);
        status.erase(first, beyond);
        if (leftIt != status.end() && beyond != status.end() && edgesMeet(*leftIt, *beyond))
            return false;
        if (k == MERGE || k == RIGHT_CHAIN) {
            if (kind[helper[left]] == MERGE)
                connect(v, helper[left]);
            helper[left] = v;
        }
        if (k == END || k == MERGE)
            return true;
    }
    // the edges starting at v come in, each tested against its neighbours
    int starting = k == RIGHT_CHAIN ? before : after;
    place[starting] = status.insert(starting).first;
    if (neighboursMeet(place[starting]))
        return false;
    helper[starting] = v;
    if (k == START || k == SPLIT) {
        place[before] = status.insert(before).first;
        if (neighboursMeet(place[before]))
            return false;
        Status::iterator first = std::next(place[before]) == place[after] ? place[before] : place[after];
        if (k == SPLIT) {
            int left = edgeLeftOf(first);
            if (left < 0)
                return false;
            connect(v, helper[left]);
            helper[left] = v;
        }
    }
    return true;
}

bool kivoSweepTriangulator::sweepAll()
{
    int n = static_cast<int>(x.size());
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    long long* counter = &spent;
    const double* px = x.data();
    const double* py = y.data();
    std::sort(order.begin(), order.end(), [counter, px, py](int a, int b) {
        ++*counter;
        return py[a] > py[b] || (py[a] == py[b] && (px[a] < px[b] || (px[a] == px[b] && a < b)));
    });
    rank.assign(n, 0);
    for (int i = 0; i < n; ++i) {
        rank[order[i]] = i;
        // one point twice: the loops touch there
        if (i > 0 && x[order[i]] == x[order[i - 1]] && y[order[i]] == y[order[i - 1]]) {
            crossed = true;
            return false;
        }
    }
    kind.assign(n, LEFT_CHAIN);
    for (int v = 0; v < n; ++v) {
        bool prevBelow = above(v, prev[v]), nextBelow = above(v, next[v]);
        bool convex = cross(prev[v], v, next[v]) > 0;
        if (prevBelow && nextBelow)
            kind[v] = convex ? START : SPLIT;
        else if (!prevBelow && !nextBelow)
            kind[v] = convex ? END : MERGE;
        else
            kind[v] = nextBelow ? LEFT_CHAIN : RIGHT_CHAIN;
    }
    helper.assign(n, 0);
    place.assign(n, status.end());
    for (int i = 0; i < n; ++i) {
        if (!visit(order[i])) {
            crossed = spent <= limit;
            return false;
        }
        if (++spent > limit)
            return false;
    }
    return true;
}

void kivoSweepTriangulator::emit(kivoList<int>& triangles, int a, int b, int c)
{
    if (cross(a, b, c) < 0)
        std::swap(b, c);
    triangles.append(index[a]);
    triangles.append(index[b]);
    triangles.append(index[c]);
}

void kivoSweepTriangulator::triangulatePiece(std::vector<int>& piece, kivoList<int>& triangles)
{
    // piece runs counterclockwise; from its top vertex the run goes down the
    // left chain, the rest comes up the right one
    int m = static_cast<int>(piece.size());
    int first = 0, last = 0;
    for (int i = 1; i < m; ++i) {
        if (above(piece[i], piece[first]))
            first = i;
        if (above(piece[last], piece[i]))
            last = i;
    }
    // the vertices merged from top to bottom, a right-chain vertex negated:
    // the left chain forward from first to last, the right one backward
    std::vector<int> sorted;
    sorted.reserve(m);
    sorted.push_back(piece[first]);
    int l = (first + 1) % m, r = (first + m - 1) % m;
    while (l != last || r != last) {
        if (l != last && (r == last || above(piece[l], piece[r]))) {
            sorted.push_back(piece[l]);
            l = (l + 1) % m;
        } else {
            sorted.push_back(~piece[r]);
            r = (r + m - 1) % m;
        }
    }
    sorted.push_back(piece[last]);
    spent += m;
    auto vertex = [](int s) { return s < 0 ? ~s : s; };
    auto onRight = [](int s) { return s < 0; };
    std::vector<int> stack{sorted[0], sorted[1]};
    for (int j = 2; j + 1 < m; ++j) {
        int u = sorted[j];
        if (onRight(u) != onRight(stack.back())) {
            for (size_t k = stack.size() - 1; k > 0; --k)
                emit(triangles, vertex(u), vertex(stack[k]), vertex(stack[k - 1]));
            int previous = sorted[j - 1];
            stack.assign({previous, u});
            continue;
        }
        int popped = stack.back();
        stack.pop_back();
        while (!stack.empty()) {
            double turn = cross(vertex(stack.back()), vertex(popped), vertex(u));
            if (onRight(u) ? turn >= 0 : turn <= 0)
                break;
            emit(triangles, vertex(u), vertex(popped), vertex(stack.back()));
            popped = stack.back();
            stack.pop_back();
        }
        stack.push_back(popped);
        stack.push_back(u);
    }
    int u = sorted[m - 1];
    for (size_t k = stack.size() - 1; k > 0; --k)
        emit(triangles, vertex(u), vertex(stack[k]), vertex(stack[k - 1]));
}

void kivoSweepTriangulator::triangulatePieces(kivoList<int>& triangles)
{
    // half-edges: one per loop edge (from v to next[v], number v) and two
    // per diagonal; at a vertex with diagonals, the half-edge after one
    // arriving from w is the first leaving clockwise from the way to w
    int n = static_cast<int>(x.size());
    int diagonalCount = static_cast<int>(diagonals.size()) / 2;
    int halfEdges = n + 2 * diagonalCount;
    std::vector<int> from(halfEdges), to(halfEdges), after(halfEdges, -1);
    for (int v = 0; v < n; ++v) {
        from[v] = v;
        to[v] = next[v];
    }
    std::vector<int> firstOut(n + 1, 0);
    for (int d = 0; d < diagonalCount; ++d) {
        int h = n + 2 * d;
        from[h] = to[h + 1] = diagonals[2 * d];
        to[h] = from[h + 1] = diagonals[2 * d + 1];
        ++firstOut[from[h] + 1];
        ++firstOut[from[h + 1] + 1];
    }
    for (int v = 0; v < n; ++v) {
        after[prev[v]] = v; // no diagonal at v: the loop goes on
        firstOut[v + 1] += firstOut[v];
    }
    std::vector<int> out(2 * diagonalCount), filled(firstOut.begin(), firstOut.end() - 1);
    for (int h = n; h < halfEdges; ++h)
        out[filled[from[h]]++] = h;
    std::vector<std::pair<double, int>> fan;
    for (int v = 0; v < n; ++v) {
        if (firstOut[v] == firstOut[v + 1])
            continue;
        fan.clear();
        fan.push_back({std::atan2(y[next[v]] - y[v], x[next[v]] - x[v]), v});
        for (int k = firstOut[v]; k < firstOut[v + 1]; ++k)
            fan.push_back({std::atan2(y[to[out[k]]] - y[v], x[to[out[k]]] - x[v]), out[k]});
        std::sort(fan.begin(), fan.end());
        spent += static_cast<long long>(fan.size()) * 4;
        // the half-edges arriving at v: the loop's from prev[v] and the diagonals' back ways
        auto link = [&](int arriving, int w) {
            double angle = std::atan2(y[w] - y[v], x[w] - x[v]);
            auto it = std::lower_bound(fan.begin(), fan.end(), std::make_pair(angle, -1));
            after[arriving] = it == fan.begin() ? fan.back().second : std::prev(it)->second;
        };
        link(prev[v], prev[v]);
        for (int k = firstOut[v]; k < firstOut[v + 1]; ++k)
            link(n + ((out[k] - n) ^ 1), to[out[k]]);
    }
    std::vector<char> seen(halfEdges, 0);
    std::vector<int> piece;
    for (int h = 0; h < halfEdges; ++h) {
        if (seen[h])
            continue;
        piece.clear();
        for (int g = h; !seen[g]; g = after[g]) {
            seen[g] = 1;
            piece.push_back(from[g]);
        }
        if (piece.size() >= 3)
            triangulatePiece(piece, triangles);
    }
    spent += halfEdges;
}

bool kivoSweepTriangulator::triangulate(const kivoVec2d* points, const int* loopStarts, int loopCount,
                                        kivoList<int>& triangles, long long workLimit)
{
    limit = workLimit;
    spent = 0;
    crossed = false;
    x.clear();
    y.clear();
    index.clear();
    next.clear();
    prev.clear();
    diagonals.clear();
    status.clear();
    regionArea = 0;
    // the loops with repeated points next to each other dropped, the outer
    // counterclockwise and each hole clockwise
    for (int k = 0; k < loopCount; ++k) {
        int first = loopStarts[k], end = loopStarts[k + 1];
        double twiceArea = 0;
        for (int i = first, j = end - 1; i < end; j = i++)
            twiceArea += (points[j].x - points[i].x) * (points[i].y + points[j].y);
        bool forward = (twiceArea > 0) == (k == 0);
        int start = static_cast<int>(x.size());
        for (int step = 0; step < end - first; ++step) {
            int i = forward ? first + step : end - 1 - step;
            if (static_cast<int>(x.size()) > start && points[i].x == x.back() && points[i].y == y.back())
                continue;
            x.push_back(points[i].x);
            y.push_back(points[i].y);
            index.push_back(i);
        }
        while (static_cast<int>(x.size()) > start + 1 && x.back() == x[start] && y.back() == y[start]) {
            x.pop_back();
            y.pop_back();
            index.pop_back();
        }
        int count = static_cast<int>(x.size()) - start;
        if (count < 3) {
            // fewer than three distinct points: passed over
            x.resize(start);
            y.resize(start);
            index.resize(start);
            if (k == 0)
                return true;
            continue;
        }
        for (int i = 0; i < count; ++i) {
            next.push_back(start + (i + 1) % count);
            prev.push_back(start + (i + count - 1) % count);
        }
        regionArea += k == 0 ? std::fabs(twiceArea) / 2 : -std::fabs(twiceArea) / 2;
    }
    spent += static_cast<long long>(x.size());
    if (!sweepAll())
        return false;
    int appended = triangles.count();
    triangulatePieces(triangles);
    // the pieces cover the region once exactly when the loops were as
    // required; a hole outside the outer loop, say, shows in the sum
    double sum = 0, scale = 0;
    for (int t = appended; t + 2 < triangles.count(); t += 3) {
        const kivoVec2d &a = points[triangles[t]], &b = points[triangles[t + 1]], &c = points[triangles[t + 2]];
        double area = ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
        sum += area;
        scale += std::fabs(area);
    }
    spent += (triangles.count() - appended) / 3;
    if (std::fabs(sum - regionArea) > 1e-9 * std::max(scale, std::fabs(regionArea)) || sum < 0) {
        while (triangles.count() > appended)
            triangles.removeLast();
        crossed = true;
        return false;
    }
    return spent <= limit;
}
