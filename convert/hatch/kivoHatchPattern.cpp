// kivoHatchPattern: a sweep across the family's lines in the order of their
// distance along the normal; an edge is looked at only while the lines it
// spans are cut, so a family costs its lines and its crossings, not lines
// times edges.
#include "convert/hatch/kivoHatchPattern.h"

#include <algorithm>
#include <cmath>

#include "base/kivoMath.h"
#include "convert/hatch/kivoHatchData.h"

namespace {


double dot(const kivoVec2d& a, const kivoVec2d& b)
{
    return a.x * b.x + a.y * b.y;
}

} // namespace

kivoHatchPattern::kivoHatchPattern()
    : edges(64), lows(32), order(32), active(16), crossings(16)
{
}

void kivoHatchPattern::setRegion(const kivoHatchData& data, const kivoList<int>& faces)
{
    edges.clear();
    for (int f = 0; f < faces.count(); ++f) {
        int loop = faces[f];
        if (loop < 0)
            continue;
        int first = data.loopStarts[loop];
        int end = data.loopStarts[loop + 1];
        for (int a = first, b = end - 1; a < end; b = a++) {
            if (data.points[a].x == data.points[b].x && data.points[a].y == data.points[b].y)
                continue;
            edges.append(data.points[b]);
            edges.append(data.points[a]);
        }
    }
}

bool kivoHatchPattern::appendDashes(const kivoVec2d& origin, const kivoVec2d& direction, double t0, double t1,
                                    const double* dashes, int dashCount, kivoList<kivoVec2d>& segments,
                                    long long& allowance)
{
    auto emit = [&](double a, double b) {
        segments.append(kivoVec2d{origin.x + a * direction.x, origin.y + a * direction.y});
        segments.append(kivoVec2d{origin.x + b * direction.x, origin.y + b * direction.y});
    };
    double period = 0;
    for (int i = 0; i < dashCount; ++i)
        period += std::fabs(dashes[i]);
    if (dashCount == 0 || !std::isfinite(period)) {
        if (allowance < 2)
            return false;
        allowance -= 2;
        emit(t0, t1);
        return true;
    }
    if (!(period > 0))
        return true; // dots only, all in one place: nothing to draw

    // the periods that reach into [t0, t1], each position from its period's
    // number so that rounding cannot stall the walk
    double first = std::floor(t0 / period);
    double periods = std::floor(t1 / period) - first + 1;
    if (!(periods * dashCount <= static_cast<double>(allowance)))
        return false;
    allowance -= static_cast<long long>(periods) * dashCount;
    for (long long j = 0; j < static_cast<long long>(periods); ++j) {
        double position = (first + static_cast<double>(j)) * period;
        for (int i = 0; i < dashCount; ++i) {
            double length = std::fabs(dashes[i]);
            double a = std::max(position, t0);
            double b = std::min(position + length, t1);
            // a dash, or a dot (a dash of length 0) within the interval
            bool dot = dashes[i] == 0 && position >= t0 && position < t1;
            if ((dashes[i] > 0 && b > a) || dot) {
                if (allowance < 2)
                    return false;
                allowance -= 2;
                emit(a, dot ? a : b);
            }
            position += length;
        }
    }
    return true;
}

bool kivoHatchPattern::clip(const kivoHatchData& data, const kivoHatchPatternLine& line,
                            kivoList<kivoVec2d>& segments, long long& allowance)
{
    int edgeCount = edges.count() / 2;
    if (edgeCount == 0)
        return true;
    kivoVec2d direction = {std::cos(line.angle * kivoMath::DEGREE), std::sin(line.angle * kivoMath::DEGREE)};
    kivoVec2d normal = {-direction.y, direction.x};
    kivoVec2d offset = {line.offset.x, line.offset.y};

    // the lines that cross the region's extent along the normal
    double lowest = HUGE_VAL, highest = -HUGE_VAL;
    for (int e = 0; e < edges.count(); ++e) {
        double d = dot(edges[e], normal);
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
    }
    double baseDistance = dot(kivoVec2d{line.base.x, line.base.y}, normal);
    double spacing = dot(offset, normal);
    if (spacing < 0) {
        spacing = -spacing;
        offset.x = -offset.x;
        offset.y = -offset.y;
    }
    double firstLine, lastLine;
    double size = std::max(std::max(std::fabs(lowest), std::fabs(highest)), std::fabs(baseDistance));
    if (!(spacing > 1e-15 * size) || !std::isfinite(spacing)) {
        // no spacing (or none that coordinates of this size resolve): the
        // one line through base
        firstLine = 0;
        lastLine = 0;
        spacing = 0;
    } else {
        firstLine = std::ceil((lowest - baseDistance) / spacing);
        lastLine = std::floor((highest - baseDistance) / spacing);
    }
    if (!std::isfinite(firstLine) || !std::isfinite(lastLine) || lastLine < firstLine)
        return true;
    double lineCount = lastLine - firstLine + 1;
    if (!(lineCount <= static_cast<double>(allowance)))
        return false;
    allowance -= static_cast<long long>(lineCount);

    // ends within rounding of a line (of a direction such as cos 90
    // degrees, 6e-17 rather than 0) count as on it
    double onLine = 1e-12 * size;

    lows.clear();
    order.clear();
    for (int e = 0; e < edgeCount; ++e) {
        lows.append(std::min(dot(edges[2 * e], normal), dot(edges[2 * e + 1], normal)));
        order.append(e);
    }
    const double* low = lows.items();
    std::sort(order.items(), order.items() + edgeCount,
              [low](int a, int b) { return low[a] < low[b] || (low[a] == low[b] && a < b); });
    active.clear();
    int nextEdge = 0;
    const double* dashes = data.dashes.items() + line.firstDash;
    for (long long k = 0; k < static_cast<long long>(lineCount); ++k) {
        double index = firstLine + static_cast<double>(k);
        kivoVec2d origin = {line.base.x + index * offset.x, line.base.y + index * offset.y};
        double d = dot(origin, normal);
        while (nextEdge < edgeCount && lows[order[nextEdge]] <= d + onLine)
            active.append(order[nextEdge++]);

        // crossings: an end on the line counts as below it, so that a line
        // through a corner crosses once or not at all
        crossings.clear();
        for (int i = 0; i < active.count();) {
            const kivoVec2d& a = edges[2 * active[i]];
            const kivoVec2d& b = edges[2 * active[i] + 1];
            double da = dot(a, normal) - d, db = dot(b, normal) - d;
            if (std::fabs(da) <= onLine)
                da = 0;
            if (std::fabs(db) <= onLine)
                db = 0;
            if (da <= 0 && db <= 0) {
                active[i] = active.last(); // below this line and every later one
                active.removeLast();
                continue;
            }
            if ((da > 0) != (db > 0)) {
                double s = da / (da - db);
                kivoVec2d p = {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s};
                crossings.append((p.x - origin.x) * direction.x + (p.y - origin.y) * direction.y);
            }
            ++i;
        }
        if (crossings.count() > allowance)
            return false;
        allowance -= crossings.count();
        std::sort(crossings.items(), crossings.items() + crossings.count());
        for (int c = 0; c + 1 < crossings.count(); c += 2) {
            if (crossings[c + 1] > crossings[c] &&
                !appendDashes(origin, direction, crossings[c], crossings[c + 1], dashes, line.dashCount, segments,
                              allowance))
                return false;
        }
    }
    return true;
}
