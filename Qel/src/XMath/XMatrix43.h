#pragma once
// The affine transform: a 3x3 part (rows 0 to 2) and a translation (row 3). A point p becomes
// p·R + t; "post" operations act after the transform, "pre" operations before it.

#include "XBase/QelTypes.h"
#include "XBase/XTempString.h"
#include "XMath/XMatrix3.h"
#include "XMath/XVector3.h"

#include <cstdint>

struct XMatrix4f;

struct XMatrix43f
{
    float m[4][3];

    // 3x3 identity, zero translation.
    static const XMatrix43f Identity;

    XMatrix43f() = default;
    constexpr XMatrix43f(const XMatrix3f& rotation, const XVector3f& translation)
        : m{{rotation.m[0][0], rotation.m[0][1], rotation.m[0][2]},
            {rotation.m[1][0], rotation.m[1][1], rotation.m[1][2]},
            {rotation.m[2][0], rotation.m[2][1], rotation.m[2][2]},
            {translation.x, translation.y, translation.z}}
    {
    }

    void SetScale(float a, float b, float c);
    void SetTranslation(float a, float b, float c);
    void SetAxisAngle(float x, float y, float z, float angle);
    void SetAxisAngle(const XVector3f& axis, float angle);

    // The rotation order codes of Euler angles: the axis rotations are applied in the order the
    // letters name, the first letter first (XYZ gives Rx·Ry·Rz).
    enum EulerOrder : uint32_t
    {
        kEulerXYZ,
        kEulerYZX,
        kEulerZXY,
        kEulerXZY,
        kEulerYXZ,
        kEulerZYX,
    };
    // Rows 0 to 2 of out become the rotation by the angles (radians about X, Y and Z) in the
    // given order; any other order code is taken as XYZ. The translation is left alone. Sines
    // and cosines come from the run time, as XMatrix4f's rotations take them.
    static void FromEuler(XMatrix43f& out, const XVector3f& angles, uint32_t order);

    // out = first followed by second. out may be either input.
    static void Multiply(const XMatrix43f& first, const XMatrix43f& second, XMatrix43f& out);
    void Scale(float a, float b, float c);         // all four rows, translation included
    void PreScale(float a, float b, float c);      // rows 0 to 2
    void Translate(float a, float b, float c);     // translation += (a, b, c)
    void PreTranslate(float a, float b, float c);  // translation += a·row 0 + b·row 1 + c·row 2

    // The inverse when the 3x3 part is orthonormal, which is not checked.
    void InvertRigid();
    static void InvertRigid(XMatrix43f& out, const XMatrix43f& source);
    // The inverse of any invertible transform; E_FAIL, leaving out unchanged, when the 3x3 part
    // is singular (XMatrix3f::Invert).
    static HRESULT Invert(XMatrix43f& out, const XMatrix43f& source);

    bool IsIdentity(float tolerance) const;
    // Columns 0 to 2 of the four rows.
    static void FromMatrix4f(XMatrix43f& out, const XMatrix4f& source);

    // The text form written to text streams. `numberFormat` holds the field width in bits 0 to 7
    // and the precision in bits 8 to 12. Plain text is the twelve values row by row, each after a
    // blank; `html` gives a table of four rows of three cells. `write` receives the text in pieces.
    template <typename Write>
    void WriteText(Write&& write, uint32_t numberFormat, bool html) const;
    static XTempString<64> FormatElement(float value, uint32_t numberFormat);

private:
    XMatrix3f Part3x3() const;
};

template <typename Write>
void XMatrix43f::WriteText(Write&& write, uint32_t numberFormat, bool html) const
{
    if (!html) {
        for (const auto& row : m)
            for (float value : row) {
                write(" ");
                write(FormatElement(value, numberFormat).CStr());
            }
        return;
    }
    write("<TABLE CLASS='instancelist' CELLPADDING=3 CELLSPACING=1>\n");
    for (int i = 0; i < 4; ++i) write("<COLGROUP align=right>");
    for (int r = 0; r < 4; ++r) {
        write(r % 2 == 0 ? "<TR class=instancelist_a>" : "<TR class=instancelist_b>");
        for (float value : m[r]) {
            write("<TD>");
            write(FormatElement(value, numberFormat).CStr());
            write("</TD>");
        }
        write("</TR>");
    }
    write("</TABLE>\n");
}
