/*
 * Checks that launch points are picked by class, row and aim, that bad queries give zeros, and
 * that the binary form survives a round trip or is refused whole. The tests start from one small
 * cache, turn it into a string through a memory stream and read strings back the same way, so
 * damaged files can be spliced together from good bytes. The form is little-endian: row count and
 * class count, then for each class its key, its row count and its lists, each a sample count
 * followed by 16-byte samples.
 */
#include "Grubs/Creatures/GadgetLaunchPointCache.h"

#include "Grubs/tests/EquipDataTestSupport.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

namespace {

// A cache of two classes with 71 rows: row 1 aims (sample i: offset (i, -i), direction (1, i)),
// every other row holds the fixed point (4, 5).
GadgetLaunchPointCache TwoClasses()
{
    GadgetLaunchPointCache cache;
    cache.SetMaxEquips(GadgetLaunchPointCache::kMaxEquips);
    for (uint32_t uKey : {11u, 22u}) {
        LaunchClassRecord& record = cache.FindOrAddClass(uKey);
        // A list of one sample is a fixed point and a list of 91 is aimed. A sample holds the
        // direction first and the offset second, the reverse of the order in the query.
        record.m_Lists.assign(GadgetLaunchPointCache::kMaxEquips, LaunchSampleList(1, {{0.0f, 1.0f}, {4.0f, 5.0f}}));
        LaunchSampleList& aim = record.m_Lists[1];
        // resize keeps the fixed sample at index 0, so the loop starts there and overwrites it
        // too.
        aim.resize(GadgetLaunchPointCache::kAimSamples);
        for (size_t i = 0; i < aim.size(); ++i) {
            const float f = static_cast<float>(i);
            aim[i] = {{1.0f, f}, {f, -f}};
        }
    }
    return cache;
}

std::string Bytes(const GadgetLaunchPointCache& cache)
{
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    // EXPECT is used because ASSERT cannot return from a function that has a result. The mapping
    // points into the stream, so the bytes are copied out before the stream is released.
    EXPECT_EQ(cache.WriteTo(pStream), S_OK);
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

HRESULT ReadBytes(GadgetLaunchPointCache& cache, const std::string& bytes)
{
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    pStream->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return cache.ReadFrom(pStream);
}

std::string U32(uint32_t u)
{
    // The braces build a string of exactly four characters, lowest byte first, and keep zero bytes
    // that a C string would end at.
    return std::string{static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
}

TEST(GadgetLaunchPointCache, AimValuesPickAndBlendSamples)
{
    const GadgetLaunchPointCache cache = TwoClasses();
    // The aim's size, limited to 1, is scaled to the indices 0 to 90. So 0.5 gives sample 45, -0.5
    // the same, 1.5 stops at 90, and 0.25 gives 22.5, halfway between samples 22 and 23. These
    // values are exact in a float, so they are compared without a tolerance.
    const struct
    {
        float a;
        XVector2f offset, direction;
    } cases[] = {
        {0.0f, {0.0f, 0.0f}, {1.0f, 0.0f}},       {1.0f, {90.0f, -90.0f}, {1.0f, 90.0f}},
        {0.5f, {45.0f, -45.0f}, {1.0f, 45.0f}},   {-0.5f, {45.0f, -45.0f}, {1.0f, 45.0f}},
        {1.5f, {90.0f, -90.0f}, {1.0f, 90.0f}},   {0.25f, {22.5f, -22.5f}, {1.0f, 22.5f}},
    };
    for (const auto& c : cases) {
        // The outputs start at 9, which no case expects, so a query that leaves them untouched
        // fails.
        XVector2f offset{9, 9}, direction{9, 9};
        cache.GetLaunchPoint(1, 1, c.a, &offset, &direction);
        EXPECT_EQ(offset.x, c.offset.x) << c.a;
        EXPECT_EQ(offset.y, c.offset.y) << c.a;
        EXPECT_EQ(direction.x, c.direction.x) << c.a;
        EXPECT_EQ(direction.y, c.direction.y) << c.a;
    }

    // A fixed point ignores the aim and has no direction.
    XVector2f offset{9, 9}, direction{9, 9};
    cache.GetLaunchPoint(7, 0, 0.7f, &offset, &direction);
    EXPECT_EQ(offset.x, 4.0f);
    EXPECT_EQ(offset.y, 5.0f);
    // The stored direction is (0, 1), so zeros show that a fixed point does not hand it out.
    EXPECT_EQ(direction.x, 0.0f);
    EXPECT_EQ(direction.y, 0.0f);
}

TEST(GadgetLaunchPointCache, QueriesOutsideTheTablesAreReportedAndAnswerZeros)
{
    GadgetLaunchPointCache cache = TwoClasses();
    // This becomes class index 2, with all its rows present but empty. Index 3 is then the first
    // one out of range, as 71 is for rows.
    cache.FindOrAddClass(33).m_Lists.assign(GadgetLaunchPointCache::kMaxEquips, LaunchSampleList());
    QelAssertCapture capture;
    const struct
    {
        uint32_t e;
        int32_t c;
        const char* report;
    } cases[] = {
        {71, 0, "uEquipIndex < m_uMaxEquips && \"Need to rebuild WeaponCache.aim file - enable /CREATECOMPILEDFILES!\""},
        {1, 3, "bClass"},
        {1, -1, "bClass"},
        {1, 2, nullptr},  // an empty list
    };
    for (const auto& c : cases) {
        capture.Clear();
        XVector2f offset{9, 9}, direction{9, 9};
        cache.GetLaunchPoint(c.e, c.c, 0.5f, &offset, &direction);
        EXPECT_EQ(offset.x, 0.0f) << c.e << " " << c.c;
        EXPECT_EQ(direction.y, 0.0f) << c.e << " " << c.c;
        if (c.report) {
            EXPECT_TRUE(capture.Saw(c.report)) << c.e << " " << c.c;
        } else {
            // An empty list is a valid state: the answer is zeros and nothing may be reported.
            EXPECT_EQ(capture.Count(), 0u);
        }
    }
    capture.Clear();
    cache.GetLaunchPoint(1, 0, 0.5f, nullptr, nullptr);
    EXPECT_TRUE(capture.Saw("pLaunchOffset != 0"));
}

TEST(GadgetLaunchPointCache, WriteThenReadGivesTheCacheBackByteForByte)
{
    const std::string bytes = Bytes(TwoClasses());
    // Each class takes 8 bytes of key and row count, 70 fixed lists of 20 bytes and one aimed list
    // of 1460, together 2868; with the 8-byte header the two classes make 5744.
    ASSERT_EQ(bytes.size(), 8u + 2 * (8 + 70 * (4 + 16) + (4 + 91 * 16)));
    EXPECT_EQ(bytes.substr(0, 8), U32(71) + U32(2));
    GadgetLaunchPointCache cache;
    ASSERT_EQ(ReadBytes(cache, bytes), S_OK);
    EXPECT_EQ(cache.GetMaxEquips(), 71u);
    // Key 22 was added second and must still be index 1, since queries go by index and not by key.
    EXPECT_EQ(cache.FindClass(22), 1);
    EXPECT_EQ(Bytes(cache), bytes);

    // The file through the default storage.
    GrubsTest::ScriptsDriveScope common("common");
    ASSERT_EQ(TwoClasses().Write(), S_OK);
    GadgetLaunchPointCache fromFile;
    fromFile.SetMaxEquips(71);
    ASSERT_EQ(fromFile.Read(), S_OK);
    EXPECT_EQ(Bytes(fromFile), bytes);
}

TEST(GadgetLaunchPointCache, AMissingFileLeavesTheCacheAndAnEmptyFileReads)
{
    GrubsTest::ScriptsDriveScope common("common");
    GadgetLaunchPointCache cache = TwoClasses();
    // Nothing has been written to this drive yet. A missing file fails but keeps the two classes,
    // whereas a damaged one empties the cache.
    EXPECT_NE(cache.Read(), S_OK);
    EXPECT_EQ(cache.GetClasses().size(), 2u);

    // Eight bytes are a complete file: 71 rows and no classes. Reading it succeeds and replaces
    // the classes held before.
    common.Write("WeaponCache.aim", U32(71) + U32(0));
    EXPECT_EQ(cache.Read(), S_OK);
    EXPECT_EQ(cache.GetMaxEquips(), 71u);
    EXPECT_TRUE(cache.GetClasses().empty());
}

TEST(GadgetLaunchPointCache, ADamagedFileIsReportedAndLeavesTheCacheEmpty)
{
    const std::string good = Bytes(TwoClasses());
    // The header takes 8 bytes, and the first class's key and row count another 8. The first
    // sample's floats begin 4 bytes further on, where the NaN is written.
    const size_t uFirstList = 16;  // the sample count of class 0's row 0
    std::string nan = good;
    const float fNaN = std::bit_cast<float>(0x7FC00000u);
    std::memcpy(nan.data() + uFirstList + 4, &fNaN, 4);
    // The spliced cases replace just the 4-byte sample count and keep the bytes around it. A count
    // of 2 is neither 1 nor 91; a count of 91 needs 1456 bytes where 100 follow.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"more rows than the table", U32(72) + U32(0)},
        {"more classes than any game", U32(71) + U32(65)},
        {"classes the file does not hold", U32(71) + U32(3)},
        {"a class with fewer rows", U32(2) + U32(1) + U32(7) + U32(1) + U32(1) + std::string(16, '\0')},
        {"a list neither fixed nor aimed", good.substr(0, uFirstList) + U32(2) + good.substr(uFirstList + 4)},
        {"a list longer than the file", good.substr(0, uFirstList) + U32(91) + good.substr(uFirstList + 4, 100)},
        {"a value that is not a number", nan},
        {"a cut file", good.substr(0, good.size() - 1)},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        QelAssertCapture capture;
        // The cache starts full, so the checks below prove that a failed read empties it.
        GadgetLaunchPointCache cache = TwoClasses();
        EXPECT_EQ(ReadBytes(cache, c.bytes), E_FAIL) << c.what;
        EXPECT_TRUE(capture.Saw("!\"WeaponCache.aim is damaged\"")) << c.what;
        EXPECT_EQ(cache.GetMaxEquips(), 0u) << c.what;
        EXPECT_TRUE(cache.GetClasses().empty()) << c.what;
    }
}

}  // namespace
