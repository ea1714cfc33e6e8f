/*
 * Checks vector normalisation, per-component limits and text output, and the byte-stepping of
 * XStridedArray. The two normalising methods are contrasted: Normalize reports a failed check for
 * a zero vector and carries on, while NormalizeSafe substitutes the x axis for vectors that are
 * too short.
 */
#include "XBase/QelAssertCapture.h"
#include "XMath/XStridedArray.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"
#include "XMath/XVector4.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

TEST(XVector, NormalizeGivesUnitLength)
{
    XVector2f v2 = {3.0f, -4.0f};
    v2.Normalize();
    EXPECT_FLOAT_EQ(v2.x, 0.6f);
    EXPECT_FLOAT_EQ(v2.y, -0.8f);

    XVector3f v3 = {0.0f, 2.0f, 0.0f};
    EXPECT_EQ(&v3.Normalize(), &v3);
    EXPECT_EQ(v3.y, 1.0f);
}

TEST(XVector, NormalizeOfZeroReportsItsCheck)
{
    // Must exist before the calls whose failed checks it records.
    QelAssertCapture capture;
    XVector2f v2 = {0.0f, 0.0f};
    v2.Normalize();
    XVector3f v3 = {0.0f, 0.0f, 0.0f};
    v3.Normalize();

    const auto reports = capture.Entries();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].condition, "x * x + y * y != 0.0f");
    EXPECT_EQ(reports[0].file, "XVector2");
    EXPECT_EQ(reports[1].condition, "x * x + y * y + z * z != 0.0f");
    EXPECT_EQ(reports[1].file, "XVector3");
    // The check does not stop the calculation: a zero vector still goes through the division and
    // ends up non-finite.
    EXPECT_FALSE(std::isfinite(v2.x));
    EXPECT_FALSE(std::isfinite(v3.z));
}

TEST(XVector, NormalizeSafe)
{
    const struct
    {
        XVector3f in, out;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {{0.0001f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {{0.0f, -0.0005f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
        {{0.0f, -0.002f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    };
    // The cut-off lies between lengths 0.0005 and 0.002. The short vector along -y becomes (1, 0,
    // 0), which shows that it is replaced and not scaled up.
    for (const auto& c : cases) {
        XVector3f v = c.in;
        v.NormalizeSafe();
        EXPECT_FLOAT_EQ(v.x, c.out.x) << c.in.x << "," << c.in.y << "," << c.in.z;
        EXPECT_FLOAT_EQ(v.y, c.out.y) << c.in.x << "," << c.in.y << "," << c.in.z;
        EXPECT_FLOAT_EQ(v.z, c.out.z) << c.in.x << "," << c.in.y << "," << c.in.z;
    }
}

TEST(XVector, ShortMaxAndMinPerComponent)
{
    XVector4s a = {1, 1, 1, 1};
    a.Max({0, 0, 0, 5});
    EXPECT_EQ((std::array<int16_t, 4>{a.x, a.y, a.z, a.w}), (std::array<int16_t, 4>{1, 1, 1, 5}));
    a.Min({-32768, 2, 1, 32767});
    EXPECT_EQ((std::array<int16_t, 4>{a.x, a.y, a.z, a.w}), (std::array<int16_t, 4>{-32768, 1, 1, 5}));

    XVector3s b = {-5, 7, 0};
    // Max returns the vector itself, so the calls chain: (-5, 7, 0) becomes (-5, 8, 0), then Min
    // gives (-7, 7, -1).
    b.Max({-6, 8, 0}).Min({-7, 7, -1});
    EXPECT_EQ((std::array<int16_t, 3>{b.x, b.y, b.z}), (std::array<int16_t, 3>{-7, 7, -1}));
}

TEST(XVector, TextForms)
{
    const XVector3f f = {1.5f, -2.0f, 0.0f};
    EXPECT_STREQ(f.ToText(), "(1.500000,-2.000000,0.000000)");
    const XVector3s s = {-32768, 0, 32767};
    EXPECT_STREQ(s.ToText(), "(-32768,0,32767)");
}

TEST(XStridedArray, StepsByTheStrideInBytes)
{
    struct Record
    {
        float position[3];
        uint32_t colour;
        float uv[2];
    } records[4] = {};

    XStridedArray<const float> positions;
    // A Record takes 24 bytes, so At(2) lies 48 bytes past records[1], in records[3]. Negative
    // indices step backwards.
    positions.Set(records[1].position, sizeof(Record));
    EXPECT_EQ(positions.At(0), records[1].position);
    EXPECT_EQ(positions.At(2), records[3].position);
    EXPECT_EQ(positions.At(-1), records[0].position);

    // The offset wraps in 32 bits; the pointer itself is never cut to 32 bits.
    XStridedArray<const float> wrapped;
    wrapped.Set(records[2].position, 0x10000);
    // 0x10000 * 0x10000 is 2^32, which becomes offset 0, so the starting pointer comes back.
    EXPECT_EQ(wrapped.At(0x10000), records[2].position);
}
