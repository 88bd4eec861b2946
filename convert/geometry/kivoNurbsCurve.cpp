// kivoNurbsCurve: knots and control points of a SPLINE made consistent,
// fit points interpolated by a banded linear system, and de Boor's
// algorithm on homogeneous control points, all in double precision.
#include "convert/geometry/kivoNurbsCurve.h"

#include <cassert>
#include <cmath>

namespace {

// The highest degree drawn: de Boor's work grows with its square, and CAD
// programs write degrees up to 11.
const int MAX_DEGREE = 31;

// The span of parameter u: the index k with knots[k] <= u < knots[k + 1],
// within degree .. last (last for u at the end of the domain).
int findSpan(const kivoList<double>& knots, int degree, int last, double u)
{
    if (u >= knots[last + 1])
        return last;
    int low = degree, high = last + 1;
    while (high - low > 1) {
        int middle = (low + high) / 2;
        if (u < knots[middle])
            high = middle;
        else
            low = middle;
    }
    return low;
}

// The degree + 1 non-zero basis functions at u of span.
void basisFunctions(const kivoList<double>& knots, int degree, int span, double u, double* values)
{
    double left[MAX_DEGREE + 1], right[MAX_DEGREE + 1];
    values[0] = 1;
    for (int j = 1; j <= degree; ++j) {
        left[j] = u - knots[span + 1 - j];
        right[j] = knots[span + j] - u;
        double saved = 0;
        for (int r = 0; r < j; ++r) {
            double denominator = right[r + 1] + left[j - r];
            double term = denominator != 0 ? values[r] / denominator : 0;
            values[r] = saved + right[r + 1] * term;
            saved = left[j - r] * term;
        }
        values[j] = saved;
    }
}

// A banded system: row i has its degree + 1 coefficients from column
// first[i]; solved by elimination without pivoting, which interpolation
// matrices (totally positive) allow, fill-in staying inside the band.
class BandSystem {
public:
    BandSystem(int size, int width) : size(size), width(width), first(size), values(size * width), rhs(size)
    {
        for (int i = 0; i < size * width; ++i)
            values.append(0);
        for (int i = 0; i < size; ++i) {
            first.append(0);
            rhs.append(kivoNurbsCurve::Point{0, 0, 0});
        }
    }
    double& at(int row, int column)
    {
        assert(column >= first[row] && column < first[row] + width);
        return values.at(row * width + column - first[row]);
    }
    void setFirst(int row, int column) { first.at(row) = column; }
    kivoNurbsCurve::Point& right(int row) { return rhs.at(row); }

    bool solve()
    {
        for (int k = 0; k < size; ++k) {
            if (k < first[k] || k >= first[k] + width)
                return false;
            double pivot = at(k, k);
            if (!(std::fabs(pivot) > 1e-300))
                return false;
            for (int j = k + 1; j < size && first[j] <= k; ++j) {
                double factor = at(j, k) / pivot;
                if (factor == 0)
                    continue;
                for (int c = k; c < first[k] + width; ++c)
                    at(j, c) -= factor * at(k, c);
                rhs.at(j).x -= factor * rhs[k].x;
                rhs.at(j).y -= factor * rhs[k].y;
                rhs.at(j).z -= factor * rhs[k].z;
            }
        }
        for (int k = size - 1; k >= 0; --k) {
            kivoNurbsCurve::Point sum = rhs[k];
            for (int c = k + 1; c < first[k] + width && c < size; ++c) {
                sum.x -= at(k, c) * rhs[c].x;
                sum.y -= at(k, c) * rhs[c].y;
                sum.z -= at(k, c) * rhs[c].z;
            }
            double pivot = at(k, k);
            rhs.at(k) = kivoNurbsCurve::Point{sum.x / pivot, sum.y / pivot, sum.z / pivot};
        }
        return true;
    }

private:
    int size, width;
    kivoList<int> first;
    kivoList<double> values;
    kivoList<kivoNurbsCurve::Point> rhs;
};

double distance(const kivoVec3& a, const kivoVec3& b)
{
    double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y,
           dz = static_cast<double>(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

void kivoNurbsCurve::makeUniformKnots(bool periodic)
{
    int n = controls.count();
    knots.clear();
    for (int i = 0; i < n + degree + 1; ++i) {
        if (periodic)
            knots.append(i);
        else if (i <= degree)
            knots.append(0);
        else if (i >= n)
            knots.append(n - degree);
        else
            knots.append(i - degree);
    }
}

bool kivoNurbsCurve::setControlPoints(int curveDegree, const kivoVec3* points, const float* weights, int count,
                                      const float* knotValues, int knotCount, bool closed)
{
    controls.clear();
    knots.clear();
    if (count < 2 || curveDegree < 1 || !points)
        return false;
    degree = curveDegree < count - 1 ? curveDegree : count - 1;
    if (degree > MAX_DEGREE)
        degree = MAX_DEGREE;
    for (int i = 0; i < count; ++i) {
        double w = weights ? weights[i] : 1;
        if (!(w > 0) || !std::isfinite(w))
            return false;
        controls.append(Homogeneous{points[i].x * w, points[i].y * w, points[i].z * w, w});
    }

    // the knots as given when they fit and never decrease
    bool fits = knotValues && (knotCount == count + degree + 1 || (closed && knotCount == count + 1));
    for (int i = 1; fits && i < knotCount; ++i)
        fits = std::isfinite(knotValues[i]) && knotValues[i] >= knotValues[i - 1];
    if (fits && knotCount == count + degree + 1) {
        for (int i = 0; i < knotCount; ++i)
            knots.append(knotValues[i]);
        if (knots[degree] < knots[count])
            return true;
        knots.clear();
    }
    if (closed) {
        // periodic: the first degree control points again at the end, the
        // knot steps continued around
        for (int i = 0; i < degree; ++i) {
            // a copy: appending may move the list's storage
            Homogeneous wrapped = controls[i];
            controls.append(wrapped);
        }
        if (fits && knotCount == count + 1 && knotValues[0] < knotValues[count]) {
            double period = static_cast<double>(knotValues[count]) - knotValues[0];
            for (int i = -degree; i < count + degree + 1; ++i) {
                int wrapped = ((i % count) + count) % count;
                double turns = std::floor(static_cast<double>(i) / count);
                knots.append(knotValues[wrapped] + turns * period);
            }
            return true;
        }
    }
    makeUniformKnots(closed);
    return true;
}

bool kivoNurbsCurve::interpolate(int curveDegree, const kivoVec3* points, int count, const kivoVec3* startTangent,
                                 const kivoVec3* endTangent)
{
    controls.clear();
    knots.clear();
    // distinct consecutive points and their chord-length parameters
    kivoList<kivoVec3> q(count > 0 ? count : 1);
    for (int i = 0; i < count; ++i)
        if (std::isfinite(points[i].x) && std::isfinite(points[i].y) && std::isfinite(points[i].z) &&
            (q.count() == 0 || distance(q[q.count() - 1], points[i]) > 0))
            q.append(points[i]);
    int k = q.count();
    if (k < 2 || curveDegree < 1)
        return false;
    kivoList<double> u(k);
    u.append(0);
    for (int i = 1; i < k; ++i)
        u.append(u[i - 1] + distance(q[i - 1], q[i]));
    double total = u[k - 1];
    for (int i = 1; i < k; ++i)
        u.at(i) /= total;
    u.at(k - 1) = 1;

    // the parameters of the equations: a derivative repeats its end's parameter
    bool atStart = startTangent != nullptr, atEnd = endTangent != nullptr;
    int n = k + (atStart ? 1 : 0) + (atEnd ? 1 : 0);
    degree = curveDegree < n - 1 ? curveDegree : n - 1;
    if (degree > MAX_DEGREE)
        degree = MAX_DEGREE;
    kivoList<double> extended(n);
    if (atStart)
        extended.append(0);
    for (int i = 0; i < k; ++i)
        extended.append(u[i]);
    if (atEnd)
        extended.append(1);
    // A cubic with both end derivatives takes the parameters of its inner
    // points as knots, as CAD programs do; any other curve knots by
    // averaging, which keeps the system solvable.
    for (int i = 0; i <= degree; ++i)
        knots.append(0);
    bool natural = degree == 3 && atStart && atEnd;
    for (int j = 1; j < n - degree; ++j) {
        double sum = 0;
        for (int i = j; i < j + degree; ++i)
            sum += extended[i];
        knots.append(natural ? u[j] : sum / degree);
    }
    for (int i = 0; i <= degree; ++i)
        knots.append(1);

    // one row per point, and one per derivative after the first or before the last
    BandSystem system(n, degree + 1);
    double basis[MAX_DEGREE + 1];
    int row = 0;
    for (int i = 0; i < k; ++i) {
        if (i == k - 1 && atEnd) {
            // C'(1) = degree / (1 - knot[n - 1]) * (P[n - 1] - P[n - 2]), as a tangent scaled to the chord length
            double factor = degree / (1 - knots[n - 1]);
            // the band of this row starts where the last point's does
            system.setFirst(row, n - 1 - degree);
            system.at(row, n - 2) = -factor;
            system.at(row, n - 1) = factor;
            system.right(row) = Point{endTangent->x * total, endTangent->y * total, endTangent->z * total};
            ++row;
        }
        int span = findSpan(knots, degree, n - 1, u[i]);
        basisFunctions(knots, degree, span, u[i], basis);
        system.setFirst(row, span - degree);
        for (int j = 0; j <= degree; ++j)
            system.at(row, span - degree + j) = basis[j];
        system.right(row) = Point{q[i].x, q[i].y, q[i].z};
        ++row;
        if (i == 0 && atStart) {
            double factor = degree / knots[degree + 1];
            system.setFirst(row, 0);
            system.at(row, 0) = -factor;
            system.at(row, 1) = factor;
            system.right(row) = Point{startTangent->x * total, startTangent->y * total, startTangent->z * total};
            ++row;
        }
    }
    if (!system.solve()) {
        knots.clear();
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const Point& p = system.right(i);
        controls.append(Homogeneous{p.x, p.y, p.z, 1});
    }
    return true;
}

kivoNurbsCurve::Point kivoNurbsCurve::evaluate(int span, double t) const
{
    Homogeneous d[MAX_DEGREE + 1];
    for (int j = 0; j <= degree; ++j)
        d[j] = controls[span - degree + j];
    for (int r = 1; r <= degree; ++r) {
        for (int j = degree; j >= r; --j) {
            int i = span - degree + j;
            double denominator = knots[i + degree - r + 1] - knots[i];
            double alpha = denominator != 0 ? (t - knots[i]) / denominator : 0;
            d[j].x = (1 - alpha) * d[j - 1].x + alpha * d[j].x;
            d[j].y = (1 - alpha) * d[j - 1].y + alpha * d[j].y;
            d[j].z = (1 - alpha) * d[j - 1].z + alpha * d[j].z;
            d[j].w = (1 - alpha) * d[j - 1].w + alpha * d[j].w;
        }
    }
    const Homogeneous& p = d[degree];
    return Point{p.x / p.w, p.y / p.w, p.z / p.w};
}

double kivoNurbsCurve::controlExtent() const
{
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int i = 0; i < controls.count(); ++i) {
        const Homogeneous& c = controls[i];
        double p[3] = {c.x / c.w, c.y / c.w, c.z / c.w};
        for (int a = 0; a < 3; ++a) {
            low[a] = std::fmin(low[a], p[a]);
            high[a] = std::fmax(high[a], p[a]);
        }
    }
    double dx = high[0] - low[0], dy = high[1] - low[1], dz = high[2] - low[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
