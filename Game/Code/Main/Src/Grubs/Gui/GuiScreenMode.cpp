/*
 * Does the longer arithmetic of the 3-D transform: building its 3x3 part from three angles,
 * chaining, inverting and transposing. A point p goes to m * p + t, so in Compose the inner
 * transform acts first and the outer second. A flat child layout is raised to 3-D and then takes
 * the same path.
 */
#include "Grubs/Gui/GuiScreenMode.h"

#include "XBase/QelAssert.h"

#include <cmath>

namespace Gui {

// Angles are in radians, and RotateOrder must be set beforehand. Only the 3x3 part is written: the
// translation stays, and an unsupported order leaves the old 3x3 part too. With one angle non-zero
// the three orders agree.
void Transform3D::SetRotation(float Ax, float Ay, float Az)
{
    const float cx = std::cos(Ax), sx = std::sin(Ax);
    const float cy = std::cos(Ay), sy = std::sin(Ay);
    const float cz = std::cos(Az), sz = std::sin(Az);
    switch (RotateOrder) {
    case 2:  // Ry Rx Rz: z, then x, then y
        m[0][0] = cy * cz + sx * sy * sz;
        m[0][1] = sx * sy * cz - cy * sz;
        m[0][2] = cx * sy;
        m[1][0] = cx * sz;
        m[1][1] = cx * cz;
        m[1][2] = -sx;
        m[2][0] = sx * cy * sz - sy * cz;
        m[2][1] = sy * sz + sx * cy * cz;
        m[2][2] = cx * cy;
        break;
    case 3:  // Ry Rz Rx: x, then z, then y
        m[0][0] = cy * cz;
        m[0][1] = sx * sy - cx * cy * sz;
        m[0][2] = cx * sy + sx * cy * sz;
        m[1][0] = sz;
        m[1][1] = cx * cz;
        m[1][2] = -sx * cz;
        m[2][0] = -sy * cz;
        m[2][1] = sx * cy + cx * sy * sz;
        m[2][2] = cx * cy - sx * sy * sz;
        break;
    case 5:  // Rx Ry Rz: z, then y, then x
        m[0][0] = cy * cz;
        m[0][1] = -cy * sz;
        m[0][2] = sy;
        m[1][0] = cx * sz + sx * sy * cz;
        m[1][1] = cx * cz - sx * sy * sz;
        m[1][2] = -sx * cy;
        m[2][0] = sx * sz - cx * sy * cz;
        m[2][1] = sx * cz + cx * sy * sz;
        m[2][2] = cx * cy;
        break;
    default:
        QelAssertFailed(__FILE__, __LINE__, "0 && \"Unsupported rotate order\"");
        break;
    }
}

Transform3D Transform3D::Compose(const Transform3D& Outer, const Transform3D& Inner)
{
    Transform3D T;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            T.m[r][c] = Outer.m[r][0] * Inner.m[0][c] + Outer.m[r][1] * Inner.m[1][c] + Outer.m[r][2] * Inner.m[2][c];
    T.t = Outer.TransformPoint(Inner.t);
    return T;
}

Transform3D Transform3D::Compose(const Transform3D& Outer, const ChildLayout& Inner)
{
    Transform3D Raised;
    Inner.Raise(Raised.m);
    Raised.t = Inner.GetTranslation3();
    return Compose(Outer, Raised);
}

Transform3D Transform3D::Inverse() const
{
    // Cofactors of the first column give the determinant.
    const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const float c10 = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    const float c20 = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    // The matrix must be invertible, since this divides by the determinant.
    const float k = 1.0f / (m[0][0] * c00 + m[1][0] * c10 + m[2][0] * c20);
    Transform3D T;
    T.m[0][0] = c00 * k;
    T.m[0][1] = c10 * k;
    T.m[0][2] = c20 * k;
    T.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * k;
    T.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * k;
    T.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * k;
    T.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * k;
    T.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * k;
    T.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * k;
    // Undoes the translation in the inverse's own space: scale 2 with t = (4, 0, 0) gives scale
    // 0.5 with t = (-2, 0, 0), so 1 goes to 6 and back to 1.
    const XVector3f Moved = T.TransformPoint(t);  // T.t is still 0
    T.t = {-Moved.x, -Moved.y, -Moved.z};
    return T;
}

// Swaps the 3x3 part only and keeps t as it is, so even for a pure rotation this equals Inverse
// only when t is zero.
Transform3D Transform3D::Transposed() const
{
    Transform3D T = *this;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) T.m[r][c] = m[c][r];
    return T;
}

}  // namespace Gui
