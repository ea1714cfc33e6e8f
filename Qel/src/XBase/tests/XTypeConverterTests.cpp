/*
 * The tests run values through the shared type converter and check both the result codes and the
 * converted bits. SetUp registers the converter class, starts the base conversions and fetches the
 * instance, and TearDown lets go in the opposite direction. Values travel as untyped addresses
 * with a type descriptor beside each.
 */
#include "XBase/PrimitiveTypes.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XTypeConverter.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

using namespace XBase;

class XTypeConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qelmo = Qelmo::Get();
        qelmo->RegisterClass(&XTypeConverter::c_class);
        // A fatal failure here leaves SetUp early and GoogleTest then skips the test body, so no
        // test runs with a null converter. TearDown still runs.
        ASSERT_EQ(QelBaseTypeConvertersStart(), S_OK);
        converter = static_cast<IXTypeConverter*>(qelmo->GetInstance(CLSID_XTypeConverter));
    }

    void TearDown() override
    {
        // The instance is released while its class is still registered, and the registry pointer
        // goes last because the line between needs it.
        converter = nullptr;
        qelmo->UnregisterClass(&XTypeConverter::c_class);
        qelmo = nullptr;
    }

    // Takes the source by value so that a literal has an address to pass on. Nothing checks that a
    // descriptor matches its C++ type; the caller must pair them correctly.
    template <class From, class To>
    HRESULT Convert(From from, TypeInfo& fromType, To* pTo, TypeInfo& toType)
    {
        return converter->Convert(&from, &fromType, pTo, &toType);
    }

    QelPtr<IQelmo> qelmo;
    QelPtr<IXTypeConverter> converter;
};

TEST_F(XTypeConverterTest, BaseConversionsTruncateAndWiden)
{
    int8_t i8 = 0;
    EXPECT_EQ(Convert(-1.5f, Float32TypeInfo::c_type, &i8, Int8TypeInfo::c_type), S_OK);
    EXPECT_EQ(i8, -1);
    uint8_t u8 = 0;
    // The fraction is dropped and the low eight bits are kept: 300.7 becomes 300, and 300 - 256 =
    // 44.
    EXPECT_EQ(Convert(300.7f, Float32TypeInfo::c_type, &u8, Uint8TypeInfo::c_type), S_OK);
    EXPECT_EQ(u8, 44);
    uint32_t u32 = 0;
    EXPECT_EQ(Convert(3.0e9f, Float32TypeInfo::c_type, &u32, Uint32TypeInfo::c_type), S_OK);
    EXPECT_EQ(u32, 3000000000u);
    float f = 0;
    EXPECT_EQ(Convert(4294967295u, Uint32TypeInfo::c_type, &f, Float32TypeInfo::c_type), S_OK);
    // A float cannot hold 4294967295 exactly, and the nearest one is 2^32.
    EXPECT_FLOAT_EQ(f, 4294967296.0f);
    int32_t i32 = 0;
    EXPECT_EQ(Convert(true, BooleanTypeInfo::c_type, &i32, Int32TypeInfo::c_type), S_OK);
    EXPECT_EQ(i32, 1);
    bool b = false;
    EXPECT_EQ(Convert(uint8_t{7}, Uint8TypeInfo::c_type, &b, BooleanTypeInfo::c_type), S_OK);
    EXPECT_TRUE(b);
}

TEST_F(XTypeConverterTest, FloatsOutsideTheIntegerRangeConvertAsOnX86)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float f;
        int32_t i32;
        uint32_t u32;
        int16_t i16;
    };
    // Out of range, a signed 32-bit result is INT32_MIN. The unsigned column holds the low 32 bits
    // of a 64-bit conversion: 5.0e9 gives 5000000000 - 4294967296 = 705032704, and 2.0e19, too
    // large even for that, gives 0. The 16-bit column is the low half of the signed result, so
    // 70000 becomes 70000 - 65536 = 4464 and INT32_MIN becomes 0.
    const Case cases[] = {
        {nan, INT32_MIN, 0, 0},
        {3.0e9f, INT32_MIN, 3000000000u, 0},
        {-3.0e9f, INT32_MIN, 1294967296u, 0},
        {5.0e9f, INT32_MIN, 705032704u, 0},
        {2.0e19f, INT32_MIN, 0, 0},
        {-1.0f, -1, 0xFFFFFFFFu, -1},
        {70000.9f, 70000, 70000u, 4464},
    };
    for (const Case& c : cases) {
        // No row expects 7, so a conversion that writes nothing cannot pass.
        int32_t i32 = 7;
        uint32_t u32 = 7;
        int16_t i16 = 7;
        EXPECT_EQ(Convert(c.f, Float32TypeInfo::c_type, &i32, Int32TypeInfo::c_type), S_OK);
        EXPECT_EQ(Convert(c.f, Float32TypeInfo::c_type, &u32, Uint32TypeInfo::c_type), S_OK);
        EXPECT_EQ(Convert(c.f, Float32TypeInfo::c_type, &i16, Int16TypeInfo::c_type), S_OK);
        EXPECT_EQ(i32, c.i32) << c.f;
        EXPECT_EQ(u32, c.u32) << c.f;
        EXPECT_EQ(i16, c.i16) << c.f;
    }
}

TEST_F(XTypeConverterTest, PairsWithoutAFunctionAreNotImplemented)
{
    EXPECT_FALSE(converter->CanConvert(&Int8TypeInfo::c_type, &Uint8TypeInfo::c_type));
    EXPECT_FALSE(converter->CanConvert(&Int32TypeInfo::c_type, &BooleanTypeInfo::c_type));
    // A refused conversion must leave the destination as it was, hence a start value that differs
    // from the source.
    uint8_t u8 = 9;
    EXPECT_EQ(Convert(int8_t{3}, Int8TypeInfo::c_type, &u8, Uint8TypeInfo::c_type), E_NOTIMPL);
    EXPECT_EQ(u8, 9);

    // Identical types are copied, and still have no function of their own.
    const float from[2] = {1.5f, -2.0f};
    float to[2] = {};
    // The result code alone does not tell whether the destination changed: the elements are copied
    // although the call answers E_NOTIMPL.
    EXPECT_EQ(converter->ConvertArray(from, &Float32TypeInfo::c_type, to, &Float32TypeInfo::c_type, 2), E_NOTIMPL);
    EXPECT_EQ(to[1], -2.0f);
}

TEST_F(XTypeConverterTest, StopHandsTheConverterBack)
{
    EXPECT_EQ(XTypeConverter::c_class.GetLiveCount(), 1u);
    // The fixture's own reference has to go before the stop, since it would keep the instance
    // alive and the live count at 1.
    converter = nullptr;
    EXPECT_EQ(QelBaseTypeConvertersStop(), S_OK);
    EXPECT_EQ(XTypeConverter::c_class.GetLiveCount(), 0u);
}

}  // namespace
