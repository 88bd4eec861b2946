// kivoMatrix4: building and applying the block and object transforms. Every
// product is a float sum of float products in index order, so results match
// bit for bit wherever the same chain is built.
#include "base/kivoMatrix4.h"

#include <cmath>

#include "base/kivoMath.h"

void kivoMatrix4::makeIdentity()
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = i == j ? 1.0f : 0.0f;
}

void kivoMatrix4::multRight(const kivoMatrix4& n)
{
    for (int i = 0; i < 4; ++i) {
        float row[4] = {m[i][0], m[i][1], m[i][2], m[i][3]};
        for (int j = 0; j < 4; ++j)
            m[i][j] = row[0] * n.m[0][j] + row[1] * n.m[1][j] + row[2] * n.m[2][j] + row[3] * n.m[3][j];
    }
}

void kivoMatrix4::transformPoint(const kivoVec3& p, kivoVec3& out) const
{
    float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
    out.x = (m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3]) / w;
    out.y = (m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3]) / w;
    out.z = (m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]) / w;
}

void kivoMatrix4::setAxes(const kivoVec3& a, const kivoVec3& b, const kivoVec3& c)
{
    makeIdentity();
    m[0][0] = a.x; m[0][1] = b.x; m[0][2] = c.x;
    m[1][0] = a.y; m[1][1] = b.y; m[1][2] = c.y;
    m[2][0] = a.z; m[2][1] = b.z; m[2][2] = c.z;
}

void kivoMatrix4::setTransform(const kivoVec3& translation, const kivoVec3& scale, const kivoVec3& rotation)
{
    makeIdentity();
    setTranslation(translation);

    // rotation about z by degrees, sine and cosine narrowed to float
    double angle = static_cast<double>(rotation.z) * kivoMath::PI / 180.0;
    float s = static_cast<float>(std::sin(angle));
    float c = static_cast<float>(std::cos(angle));
    kivoMatrix4 rotate;
    rotate.m[0][0] = c; rotate.m[0][1] = -s;
    rotate.m[1][0] = s; rotate.m[1][1] = c;
    multRight(rotate);

    kivoMatrix4 scaling;
    scaling.m[0][0] = scale.x;
    scaling.m[1][1] = scale.y;
    scaling.m[2][2] = scale.z;
    multRight(scaling);
}

void kivoMatrix4::setTranslation(const kivoVec3& t)
{
    m[0][3] = t.x;
    m[1][3] = t.y;
    m[2][3] = t.z;
}

bool kivoMatrix4::isIdentity() const
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != (i == j ? 1.0f : 0.0f))
                return false;
    return true;
}
