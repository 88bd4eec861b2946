// kivoTextPlacement: text frames of TEXT, ATTRIB and MTEXT, and the polar
// decomposition of a frame into VRML 2.0 Transform fields.
#include "convert/text/kivoTextPlacement.h"

#include <cmath>

#include "base/kivoMath.h"
#include "convert/text/kivoFontMetrics.h"
#include "entities/kivoExtrusionEntity.h"

namespace {

using kivoMath::PI;
// CAD's standard spacing of lines: 5/3 of the height of the capitals from
// baseline to baseline.
const double STANDARD_LINE_SPACING = 5.0 / 3.0;
// How far descenders reach below the baseline, in heights of the capitals
// (the proportions of AutoCAD's txt font).
const double DESCENT = 1.0 / 3.0;
// Beyond this slant CAD refuses an oblique angle, and tan grows without bound.
const double MAX_OBLIQUE = 85.0;

typedef double mat3[3][3];

void toDouble(const kivoMatrix4& m, double out[3][4])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            out[r][c] = m.m[r][c];
}

// out = a · b for 3x4 affine matrices (the last row of both is 0 0 0 1).
void multiply(const double a[3][4], const double b[3][4], double out[3][4])
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = c == 3 ? a[r][3] : 0;
            for (int k = 0; k < 3; ++k)
                sum += a[r][k] * b[k][c];
            out[r][c] = sum;
        }
    }
}

bool finiteMatrix(const double m[3][4])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m[r][c]))
                return false;
    return true;
}

bool finite(const kivoVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The eigenvectors (columns of v) and eigenvalues of the symmetric b, by
// cyclic Jacobi rotations; a diagonal b is left as it is, v the identity.
void symmetricEigen(mat3 b, mat3 v, double values[3])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            v[r][c] = r == c ? 1 : 0;
    for (int sweep = 0; sweep < 64; ++sweep) {
        double off = std::fabs(b[0][1]) + std::fabs(b[0][2]) + std::fabs(b[1][2]);
        double diagonal = std::fabs(b[0][0]) + std::fabs(b[1][1]) + std::fabs(b[2][2]);
        if (off <= 1e-300 || off <= diagonal * 1e-17)
            break;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                if (b[p][q] == 0)
                    continue;
                double theta = (b[q][q] - b[p][p]) / (2 * b[p][q]);
                double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int k = 0; k < 3; ++k) { // b = b · J
                    double bkp = b[k][p], bkq = b[k][q];
                    b[k][p] = c * bkp - s * bkq;
                    b[k][q] = s * bkp + c * bkq;
                }
                for (int k = 0; k < 3; ++k) { // b = Jᵀ · b
                    double bpk = b[p][k], bqk = b[q][k];
                    b[p][k] = c * bpk - s * bqk;
                    b[q][k] = s * bpk + c * bqk;
                }
                for (int k = 0; k < 3; ++k) {
                    double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
    for (int i = 0; i < 3; ++i)
        values[i] = b[i][i];
}

double determinant(const mat3 m)
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Column c of m as the cross product of columns a and b.
void crossColumns(mat3 m, int a, int b, int c)
{
    m[0][c] = m[1][a] * m[2][b] - m[2][a] * m[1][b];
    m[1][c] = m[2][a] * m[0][b] - m[0][a] * m[2][b];
    m[2][c] = m[0][a] * m[1][b] - m[1][a] * m[0][b];
}

// Scales column c of m to unit length; false when it is (nearly) null.
bool normalizeColumn(mat3 m, int c)
{
    double length = std::sqrt(m[0][c] * m[0][c] + m[1][c] * m[1][c] + m[2][c] * m[2][c]);
    if (!(length > 1e-300))
        return false;
    for (int r = 0; r < 3; ++r)
        m[r][c] /= length;
    return true;
}

// The rotation matrix r as axis and angle (radians); (0, 0, 1, 0) for none.
void axisAngle(const mat3 r, double out[4])
{
    // the quaternion from its largest component (Shepperd), then axis and angle
    double trace = r[0][0] + r[1][1] + r[2][2];
    double w, x, y, z;
    if (trace >= r[0][0] && trace >= r[1][1] && trace >= r[2][2]) {
        w = std::sqrt(std::fmax(0.0, 1 + trace)) / 2;
        x = (r[2][1] - r[1][2]) / (4 * w);
        y = (r[0][2] - r[2][0]) / (4 * w);
        z = (r[1][0] - r[0][1]) / (4 * w);
    } else if (r[0][0] >= r[1][1] && r[0][0] >= r[2][2]) {
        x = std::sqrt(std::fmax(0.0, 1 + r[0][0] - r[1][1] - r[2][2])) / 2;
        w = (r[2][1] - r[1][2]) / (4 * x);
        y = (r[0][1] + r[1][0]) / (4 * x);
        z = (r[0][2] + r[2][0]) / (4 * x);
    } else if (r[1][1] >= r[2][2]) {
        y = std::sqrt(std::fmax(0.0, 1 + r[1][1] - r[0][0] - r[2][2])) / 2;
        w = (r[0][2] - r[2][0]) / (4 * y);
        x = (r[0][1] + r[1][0]) / (4 * y);
        z = (r[1][2] + r[2][1]) / (4 * y);
    } else {
        z = std::sqrt(std::fmax(0.0, 1 + r[2][2] - r[0][0] - r[1][1])) / 2;
        w = (r[1][0] - r[0][1]) / (4 * z);
        x = (r[0][2] + r[2][0]) / (4 * z);
        y = (r[1][2] + r[2][1]) / (4 * z);
    }
    if (w < 0) {
        w = -w;
        x = -x;
        y = -y;
        z = -z;
    }
    double s = std::sqrt(x * x + y * y + z * z);
    if (s < 1e-15) {
        out[0] = 0;
        out[1] = 0;
        out[2] = 1;
        out[3] = 0;
        return;
    }
    out[0] = x / s;
    out[1] = y / s;
    out[2] = z / s;
    out[3] = 2 * std::atan2(s, w);
}

} // namespace

kivoTextPlacement::kivoTextPlacement()
    : size(1), spacing(1), length(0), baselineOffset(0), major(BEGIN), minor(BASELINE), alignedWidthFactor(0)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            matrix[r][c] = r == c ? 1 : 0;
}

bool kivoTextPlacement::placeText(const kivoMatrix4& chain, const kivoTextGroups& text, int lineCount)
{
    (void)lineCount; // a TEXT is one line
    if (!(text.height > 0) || !std::isfinite(text.height) || !finite(text.insertion) || !finite(text.extrusion))
        return false;
    size = text.height;
    spacing = 1;
    length = 0;
    alignedWidthFactor = 0;

    // anchor, direction and justification
    int horizontal = text.horizontal >= 0 && text.horizontal <= 5 ? text.horizontal : 0;
    int vertical = text.vertical >= 0 && text.vertical <= 3 ? text.vertical : 0;
    static const Minor minors[4] = {BASELINE, BOTTOM, CENTER, TOP};
    kivoVec3 anchor = text.insertion;
    double angle = std::isfinite(text.rotation) ? text.rotation * PI / 180 : 0;
    double widthFactor = text.widthFactor > 0 && std::isfinite(text.widthFactor) ? text.widthFactor : 1;
    major = BEGIN;
    minor = minors[vertical];
    if (horizontal == 3 || horizontal == 5) {
        // aligned and fit: the line runs from the first alignment point to
        // the second; a viewer stretches it to that length (an aligned
        // text's height follows it: fitAlignedHeight)
        double dx = static_cast<double>(text.alignment.x) - text.insertion.x;
        double dy = static_cast<double>(text.alignment.y) - text.insertion.y;
        double distance = std::sqrt(dx * dx + dy * dy);
        if (text.hasAlignment && distance > 0 && std::isfinite(distance)) {
            angle = std::atan2(dy, dx);
            length = distance;
            if (horizontal == 3)
                alignedWidthFactor = widthFactor;
            widthFactor = 1;
        }
    } else if (horizontal == 4) {
        major = MIDDLE;
        minor = CENTER;
    } else {
        static const Major majors[3] = {BEGIN, MIDDLE, END};
        major = majors[horizontal];
    }
    // every justification but left on the baseline (and aligned, fit) places the second point
    if (horizontal != 3 && horizontal != 5 && (horizontal != 0 || vertical != 0) && text.hasAlignment &&
        finite(text.alignment))
        anchor = text.alignment;

    // own coordinates to object coordinates: rotation, mirroring, slant, width
    double mirrorX = (text.generation & 2) ? -1 : 1;
    double mirrorY = (text.generation & 4) ? -1 : 1;
    double slant = std::isfinite(text.oblique) && std::fabs(text.oblique) <= MAX_OBLIQUE
                       ? std::tan(text.oblique * PI / 180)
                       : 0;
    double c = std::cos(angle), s = std::sin(angle);
    // R · M · Shear · W: x' = mirrorX (w x + slant y), y' = mirrorY y, then rotated
    double a00 = mirrorX * widthFactor, a01 = mirrorX * slant, a11 = mirrorY;
    double local[3][4] = {{c * a00, c * a01 - s * a11, 0, anchor.x},
                          {s * a00, s * a01 + c * a11, 0, anchor.y},
                          {0, 0, 1, anchor.z}};

    // object coordinates to world: the extrusion, then the INSERT chain
    kivoMatrix4 ocs;
    arbitraryAxis(text.extrusion, ocs);
    double world[3][4], object[3][4], chained[3][4];
    toDouble(chain, world);
    toDouble(ocs, object);
    multiply(world, object, chained);
    multiply(chained, local, matrix);
    if (!finiteMatrix(matrix))
        return false;
    setTextBaseline();
    return true;
}

void kivoTextPlacement::setTextBaseline()
{
    switch (minor) {
    case BASELINE: baselineOffset = 0; break;
    case TOP: baselineOffset = -size; break;
    case CENTER: baselineOffset = -size / 2; break;
    case BOTTOM: baselineOffset = size * DESCENT; break;
    }
}

void kivoTextPlacement::fitAlignedHeight(const char* line, size_t bytes)
{
    if (!(alignedWidthFactor > 0))
        return;
    double width = kivoFontMetrics::width(line, bytes);
    double height = length / (width * alignedWidthFactor);
    if (!(width > 0) || !(height > 0) || !std::isfinite(height))
        return;
    size = height;
    setTextBaseline();
}

bool kivoTextPlacement::placeMText(const kivoMatrix4& chain, const kivoMTextGroups& mtext, int lineCount)
{
    if (!(mtext.height > 0) || !std::isfinite(mtext.height) || !finite(mtext.insertion) || !finite(mtext.extrusion) ||
        !finite(mtext.xAxis))
        return false;
    size = mtext.height;
    double factor = mtext.lineSpacing > 0 && std::isfinite(mtext.lineSpacing) ? mtext.lineSpacing : 1;
    spacing = STANDARD_LINE_SPACING * factor;
    length = 0;
    int attachment = mtext.attachment >= 1 && mtext.attachment <= 9 ? mtext.attachment : 1;
    static const Major majors[3] = {BEGIN, MIDDLE, END};
    static const Minor minors[3] = {TOP, CENTER, BOTTOM};
    major = majors[(attachment - 1) % 3];
    minor = minors[(attachment - 1) / 3];

    // the frame: z the extrusion, x the direction (11) made perpendicular to
    // it, or the rotation in the plane of the extrusion; y = z × x
    mat3 frame;
    double z[3] = {mtext.extrusion.x, mtext.extrusion.y, mtext.extrusion.z};
    double zLength = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    if (!(zLength > 0)) {
        z[0] = 0;
        z[1] = 0;
        z[2] = zLength = 1;
    }
    for (int r = 0; r < 3; ++r)
        frame[r][2] = z[r] / zLength;
    double x[3] = {mtext.xAxis.x, mtext.xAxis.y, mtext.xAxis.z};
    double along = x[0] * frame[0][2] + x[1] * frame[1][2] + x[2] * frame[2][2];
    for (int r = 0; r < 3; ++r)
        frame[r][0] = x[r] - along * frame[r][2];
    if (!normalizeColumn(frame, 0)) {
        kivoMatrix4 ocs;
        arbitraryAxis(kivoVec3(static_cast<float>(frame[0][2]), static_cast<float>(frame[1][2]),
                               static_cast<float>(frame[2][2])),
                      ocs);
        double angle = std::isfinite(mtext.rotation) ? mtext.rotation * PI / 180 : 0;
        double c = std::cos(angle), s = std::sin(angle);
        for (int r = 0; r < 3; ++r)
            frame[r][0] = c * ocs.m[r][0] + s * ocs.m[r][1];
        if (!normalizeColumn(frame, 0))
            return false;
    }
    crossColumns(frame, 2, 0, 1);
    double local[3][4];
    const double origin[3] = {mtext.insertion.x, mtext.insertion.y, mtext.insertion.z};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            local[r][c] = frame[r][c];
        local[r][3] = origin[r];
    }
    double world[3][4];
    toDouble(chain, world);
    multiply(world, local, matrix);
    if (!finiteMatrix(matrix))
        return false;

    // the block of lines spans from the top of the first line's capitals to
    // the last baseline
    double lines = lineCount > 1 ? lineCount - 1 : 0;
    double advance = spacing * size;
    switch (minor) {
    case BASELINE: baselineOffset = 0; break;
    case TOP: baselineOffset = -size; break;
    case CENTER: baselineOffset = (lines * advance - size) / 2; break;
    case BOTTOM: baselineOffset = lines * advance; break;
    }
    return true;
}

void kivoTextPlacement::decompose(double rotation[4], double scale[3], double scaleOrientation[4]) const
{
    // matrix = U Σ Vᵀ = (U Vᵀ)(V Σ Vᵀ): rotation U Vᵀ, scaleOrientation V, scale Σ
    mat3 a, b, v, u;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a[r][c] = matrix[r][c];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            b[r][c] = a[0][r] * a[0][c] + a[1][r] * a[1][c] + a[2][r] * a[2][c];
    double values[3];
    symmetricEigen(b, v, values);
    if (determinant(v) < 0)
        for (int r = 0; r < 3; ++r)
            v[r][2] = -v[r][2];

    // U's columns: A v / σ where σ is not null, completed to a right-handed basis
    double largest = 0;
    for (int i = 0; i < 3; ++i) {
        scale[i] = std::sqrt(std::fmax(values[i], 0.0));
        largest = std::fmax(largest, scale[i]);
    }
    bool known[3];
    int knownCount = 0;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r)
            u[r][c] = a[r][0] * v[0][c] + a[r][1] * v[1][c] + a[r][2] * v[2][c];
        known[c] = scale[c] > largest * 1e-12 && normalizeColumn(u, c);
        if (!known[c])
            scale[c] = 0;
        knownCount += known[c];
    }
    if (knownCount == 0) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                u[r][c] = v[r][c];
    } else if (knownCount == 1) {
        int k = known[0] ? 0 : known[1] ? 1 : 2;
        int j = (k + 1) % 3, l = (k + 2) % 3;
        // any unit vector across column k
        double ax = std::fabs(u[0][k]), ay = std::fabs(u[1][k]), az = std::fabs(u[2][k]);
        double e[3] = {0, 0, 0};
        e[ax <= ay && ax <= az ? 0 : ay <= az ? 1 : 2] = 1;
        for (int r = 0; r < 3; ++r)
            u[r][l] = e[r];
        crossColumns(u, l, k, j);
        normalizeColumn(u, j);
        crossColumns(u, k, j, l);
    } else if (knownCount == 2) {
        int k = !known[0] ? 0 : !known[1] ? 1 : 2;
        crossColumns(u, (k + 1) % 3, (k + 2) % 3, k);
        normalizeColumn(u, k);
    }
    if (determinant(u) < 0) {
        // a mirroring: a scale turns negative, U stays a rotation. The text
        // is flat, so the mirroring is kept in its plane: the smallest scale
        // of the two axes that lie nearest to it.
        int normal = 0;
        for (int i = 1; i < 3; ++i)
            if (std::fabs(v[2][i]) > std::fabs(v[2][normal]))
                normal = i;
        int k = normal == 0 ? 1 : 0;
        for (int i = k + 1; i < 3; ++i)
            if (i != normal && scale[i] < scale[k])
                k = i;
        for (int r = 0; r < 3; ++r)
            u[r][k] = -u[r][k];
        scale[k] = -scale[k];
    }
    mat3 rot;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rot[r][c] = u[r][0] * v[c][0] + u[r][1] * v[c][1] + u[r][2] * v[c][2];
    axisAngle(rot, rotation);
    axisAngle(v, scaleOrientation);
}
