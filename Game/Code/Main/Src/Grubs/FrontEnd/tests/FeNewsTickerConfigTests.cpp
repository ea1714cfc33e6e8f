/*
 * Settings text is parsed into a datum and read into a fresh config, whose fields, returned count
 * of unread keys and captured asserts are then checked. The whole text must read without a report.
 * Cutting one key out must cost exactly that key.
 */
#include "Grubs/FrontEnd/FeNewsTickerConfig.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The missing-key cases cut pieces out by exact spelling and spacing, so edit both together.
const std::string kWhole = R"(NewsTicker {
    SlideFrames = 300; ShowPosition { x = 1; y = -262; z = 2; } HidePosition { x = 0; y = -330; z = 0; }
    Direction { x = 3; y = 4; z = 0; } MeshScale = 2; Spacing = 120; ScrollSpeed = 0.1; TextSize = 20;
    RedisplayTime = 30; })";

QelPtr<QelScript::Datum> Parse(const std::string& text)
{
    return QelScript::Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "NewsTicker.txt");
}

class FeNewsTickerConfigTest : public ::testing::Test
{
protected:
    // Datums made in a test body are locals, released before TearDown drops this pool reference.
    void SetUp() override { QelScript::Datum::AddPoolRef(); }
    void TearDown() override
    {
        QelScript::ClearFailures();
        QelScript::Datum::ReleasePoolRef();
    }
    QelAssertCapture m_asserts;
};

TEST_F(FeNewsTickerConfigTest, EveryKeyReadsAndTheDirectionIsNormalised)
{
    FeNewsTickerConfig config;
    const QelPtr<QelScript::Datum> pFile = Parse(kWhole);
    EXPECT_EQ(config.Read(pFile), 0u);
    // 300 is clamped, since plain truncation to a byte would give 44.
    EXPECT_EQ(config.SlideFrames, 255);  // a byte
    EXPECT_FLOAT_EQ(config.ShowPosition.y, -262.0f);
    EXPECT_FLOAT_EQ(config.HidePosition.y, -330.0f);
    // (3, 4, 0) has length 5, hence 0.6 and 0.8.
    EXPECT_FLOAT_EQ(config.Direction.x, 0.6f);
    EXPECT_FLOAT_EQ(config.Direction.y, 0.8f);
    EXPECT_FLOAT_EQ(config.MeshScale, 2.0f);
    EXPECT_FLOAT_EQ(config.Spacing, 120.0f);
    EXPECT_FLOAT_EQ(config.ScrollSpeed, 0.1f);
    EXPECT_FLOAT_EQ(config.TextSize, 20.0f);
    EXPECT_EQ(config.RedisplaySeconds, 30u);
    EXPECT_TRUE(m_asserts.Entries().empty());
}

TEST_F(FeNewsTickerConfigTest, AKeyThatDoesNotReadIsReportedAndKeepsItsDefault)
{
    const struct
    {
        const char* key;  // taken out of the whole file
        uint32_t missing;
    } cases[] = {{"Spacing = 120;", 1}, {"RedisplayTime = 30;", 1}, {"Direction { x = 3; y = 4; z = 0; }", 1}};
    for (const auto& c : cases) {
        std::string text = kWhole;
        // A key not found would make erase throw std::out_of_range.
        text.erase(text.find(c.key), std::string(c.key).size());
        m_asserts.Clear();
        FeNewsTickerConfig config;
        EXPECT_EQ(config.Read(Parse(text)), c.missing) << c.key;
        EXPECT_TRUE(m_asserts.Saw("XSUCCEEDED(Result)"));
        // rfind from 0 is a prefix test: only the removed key falls back, Spacing to 100.
        EXPECT_FLOAT_EQ(config.Spacing, std::string(c.key).rfind("Spacing", 0) == 0 ? 100.0f : 120.0f);
        EXPECT_FLOAT_EQ(config.Direction.x, std::string(c.key).rfind("Direction", 0) == 0 ? 1.0f : 0.6f);
    }
    FeNewsTickerConfig config;
    // With no datum, all nine keys count as missing.
    EXPECT_EQ(config.Read(nullptr), 9u);
    EXPECT_EQ(config.Load("scripts:/Scripts/NoSuchFile.txt"), 9u);
}

}  // namespace
