// Zoom levels, the interpolated landscape offsets and the landscape limits of the eye and the
// look-at.

#include "CameraTestSupport.h"

#include "Grubs/Cameras/CameraHelpers.h"

#include <cmath>
#include <string>

namespace CameraTest {
namespace {

using namespace CameraHelpers;

class CameraHelpersTest : public CameraFixture
{
protected:
    void TearDown() override
    {
        SetViewWidthFactor(kAuthoredViewWidthFactor);
        CameraFixture::TearDown();
    }
};

TEST_F(CameraHelpersTest, LevelsAndDistances)
{
    EXPECT_EQ(GetZoomDistance(kRequestTypeZoom_Close), 150.0f);
    EXPECT_EQ(GetDistanceSetting(kRequestTypeZoom_Far), 600.0f);
    EXPECT_STREQ(GetZoomLevelName(3), "User");
    struct Case
    {
        float distance;
        uint32_t level;    // GetZoomLevelForDistance
        uint32_t nearest;  // GetNearestZoomLevel
    } const cases[] = {{100, 0, 0}, {150, 0, 0}, {225, 1, 0}, {225.01f, 1, 1}, {300, 1, 1},
                       {450, 2, 1}, {451, 2, 2},  {600, 2, 2}, {900, 2, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetZoomLevelForDistance(c.distance), c.level) << c.distance;
        EXPECT_EQ(GetNearestZoomLevel(c.distance), c.nearest) << c.distance;
    }
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(GetZoomDistance(3), 0.0f);
    EXPECT_EQ(ZoomRequestToLevel(3), 0u);
    EXPECT_TRUE(asserts.Saw("eZoomReq < kRequestTypeZoom_Num"));
}

// Top is 100, 200, 400 at 150, 300, 600.
TEST_F(CameraHelpersTest, OffsetsAreInterpolatedBetweenTheLevelsAroundTheDistance)
{
    struct Case
    {
        float distance;
        float top;
    } const cases[] = {
        {100, 100},  // below Close: t = 0 between Close and Mid
        {150, 100},
        {225, 150},
        {300, 200},  // outer level Mid, t = 1
        {450, 300},
        {600, 400},
        {900, 400},  // above Far: the Far value
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GetLandscapeOffsetForDistance(c.distance, kLandscapeOffset_Top), c.top) << c.distance;
    EXPECT_FLOAT_EQ(GetCameraSettingForDistance(450, "DefaultCam", "LookDelay"), 600.0f) << "Mid and Far agree";
    EXPECT_FLOAT_EQ(GetCameraSettingForDistance(225, "DefaultCam", "LookDelay"), 450.0f);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(CameraHelpersTest, OnlyTheWidthKeysFollowTheViewWidthFactor)
{
    EXPECT_EQ(GetLandscapeOffsetForDistance(300, kLandscapeOffset_Width), 20.0f) << "no correction on 16:9";
    SetViewWidthFactor(0.5f);
    const float fCorrection = 300.0f * 1.7777778f * (0.5f - 0.4663077f);
    EXPECT_FLOAT_EQ(GetLandscapeOffsetForDistance(300, kLandscapeOffset_Width), 20.0f + fCorrection);
    EXPECT_FLOAT_EQ(GetLandscapeOffsetForDistance(300, kLandscapeOffset_LookAtWidth), 60.0f + fCorrection);
    EXPECT_FLOAT_EQ(GetLandscapeOffsetForDistance(300, kLandscapeOffset_Top), 200.0f);
}

// The tables are read once per options generation; a key the section lacks keeps its value and is
// reported; without a section everything is 0 and nothing is reported.
TEST_F(CameraHelpersTest, SettingsAreReadAgainWhenTheOptionsChange)
{
    EXPECT_EQ(GetZoomDistance(kRequestTypeZoom_Mid), 300.0f);
    GameOptions::SetFloat("Camera.Mid.Distance", 350.0f);
    EXPECT_EQ(GetZoomDistance(kRequestTypeZoom_Mid), 350.0f);

    GameOptions::GetTree()->FindNext("Camera")->FindNext("Mid")->RemoveChild(
        GameOptions::GetTree()->FindNext("Camera")->FindNext("Mid")->FindNext("Distance"));
    GameOptions::SetFloat("Camera.Far.Distance", 700.0f);
    EXPECT_EQ(GetZoomDistance(kRequestTypeZoom_Mid), 350.0f) << "kept";
    EXPECT_EQ(GetZoomDistance(kRequestTypeZoom_Far), 700.0f);
    EXPECT_TRUE(asserts.Saw("XSUCCEEDED(Result)"));

    asserts.Clear();
    GameOptions::Create();
    EXPECT_EQ(GetZoomDistance(kRequestTypeZoom_Far), 0.0f);
    EXPECT_EQ(GetLandscapeOffset(kLandscapeOffset_Top, 1), 0.0f);
    EXPECT_EQ(asserts.Count(), 0u);
    QelScript::ClearFailures();
}

// The view's depth-of-field tweaks are each key's setting for the distance; the values read are
// kept until the options change or another camera is asked for, and a key the options lack is
// read and reported again at every use.
TEST_F(CameraHelpersTest, DepthOfFieldTweaksAreTheSettingsForTheDistanceAndFollowTheOptions)
{
    const char* const levels[3] = {"Close", "Mid", "Far"};
    const auto set = [&](int level, const char* pszCamera, uint32_t uKey, float fValue) {
        GameOptions::SetFloat((std::string("Camera.") + levels[level] + "." + pszCamera + "." + kDofTweakKeys[uKey]).c_str(), fValue);
    };
    for (int level = 0; level < 3; ++level)
        for (uint32_t uKey = 1; uKey < kDofTweakKeyCount; ++uKey) set(level, "Orchard", uKey, static_cast<float>(uKey * 100 + (1 << level)));
    float afTweaks[kDofTweakKeyCount];
    for (float fDistance : {100.0f, 225.0f, 300.0f, 450.0f, 800.0f}) {
        GetDofTweaksForDistance(fDistance, "Orchard", afTweaks);
        for (uint32_t uKey = 0; uKey < kDofTweakKeyCount; ++uKey)
            EXPECT_EQ(afTweaks[uKey], GetCameraSettingForDistance(fDistance, "Orchard", kDofTweakKeys[uKey]))
                << fDistance << " " << kDofTweakKeys[uKey];
    }
    EXPECT_FLOAT_EQ(afTweaks[2], 204.0f);
    asserts.Clear();
    for (int i = 0; i < 2; ++i) GetDofTweaksForDistance(225, "Orchard", afTweaks);
    EXPECT_EQ(afTweaks[0], 0.0f) << "no such key";
    EXPECT_EQ(asserts.Count(), 4u) << "both levels of the missing key, at each use";

    set(1, "Orchard", 2, 50.0f);
    GetDofTweaksForDistance(300, "Orchard", afTweaks);
    EXPECT_EQ(afTweaks[2], 50.0f) << "the options changed";
    set(1, "Beach", 2, 70.0f);
    GetDofTweaksForDistance(300, "Beach", afTweaks);
    EXPECT_EQ(afTweaks[2], 70.0f) << "another camera";
    GetDofTweaksForDistance(300, "Orchard", afTweaks);
    EXPECT_EQ(afTweaks[2], 50.0f);
    QelScript::ClearFailures();
}

// Equal distances and a zoom of 0 would divide by zero: the inner value and the least zoom stand in.
TEST_F(CameraHelpersTest, DegenerateSettingsGiveFiniteValues)
{
    GameOptions::SetFloat("Camera.Mid.Distance", 150.0f);
    EXPECT_FLOAT_EQ(GetLandscapeOffsetForDistance(150, kLandscapeOffset_Top), 100.0f);
    world.Install(1000, 500, 0);
    XVector3f position = {500, 200, 300};
    ClampCameraPosition(position, 0.0f, 15);
    EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z));
    XVector3f lookAt = {0, 0, 0};
    ClampCameraLookAt(lookAt, {500, 200, 300}, 0.0f);
    EXPECT_TRUE(std::isfinite(lookAt.x) && std::isfinite(lookAt.y));
}

TEST_F(CameraHelpersTest, TheEyeIsKeptInsideTheLandscapeForItsDistance)
{
    // At 300: Width 20, Top 200, Bottom 10.
    world.Install(1000, 500, 40);
    struct Case
    {
        XVector3f in;
        uint32_t edges;
        XVector3f out;
        bool changed;
    } const cases[] = {
        {{500, 300, 300}, 15, {500, 300, 300}, false},
        {{5, 300, 300}, 15, {20, 300, 300}, true},
        {{995, 300, 300}, 15, {980, 300, 300}, true},
        {{500, 900, 300}, 15, {500, 700, 300}, true},  // landscape height + Top
        {{500, 20, 300}, 15, {500, 50, 300}, true},    // water + Bottom
        {{500, 20, 300}, 13, {500, 20, 300}, false},   // bit 1 clear: y untouched
        {{500, 300, 100}, 15, {500, 300, 150}, true},  // at least Close
        {{500, 300, 800}, 15, {500, 300, 600}, true},  // at most Far
        {{500, 300, 800}, 7, {500, 300, 800}, false},
    };
    for (const Case& c : cases) {
        XVector3f position = c.in;
        EXPECT_EQ(ClampCameraPosition(position, 1.0f, c.edges), c.changed) << c.in.x << "," << c.in.y << "," << c.in.z;
        EXPECT_EQ(position.x, c.out.x);
        EXPECT_EQ(position.y, c.out.y);
        EXPECT_EQ(position.z, c.out.z);
    }

    // A landscape narrower than twice the margin: the lower bound wins.
    world.Install(30, 500, 0);
    XVector3f position = {25, 300, 300};
    EXPECT_TRUE(ClampCameraPosition(position, 1.0f, 15));
    EXPECT_EQ(position.x, 20.0f);
    // Optical zoom shortens the distance the offsets are read at: at 150 the margin is 10.
    world.Install(1000, 500, 0);
    position = {5, 300, 300};
    ClampCameraPosition(position, 2.0f, 1);
    EXPECT_EQ(position.x, 10.0f);
}

TEST_F(CameraHelpersTest, TheLookAtSwingsTowardTheAllowedAreaKeepingItsDistance)
{
    // At 300: LookAtDist 100, LookAtWidth 60, LookAtTop 2; the landscape is 1000 x 100.
    world.Install(1000, 100, 0);
    XVector3f inside = {520, 40, 0};
    EXPECT_FALSE(ClampCameraLookAt(inside, {500, 50, 300}, 1.0f));
    EXPECT_EQ(inside.x, 520.0f);
    EXPECT_EQ(inside.y, 40.0f);

    // The point 100 along the view lies left of the margin: the look-at swings right, keeps its
    // height and ends on the landscape plane.
    XVector3f left = {-1000, 50, 0};
    EXPECT_TRUE(ClampCameraLookAt(left, {100, 50, 300}, 1.0f));
    EXPECT_GT(left.x, -1000.0f);
    EXPECT_LT(left.x, 100.0f);
    EXPECT_FLOAT_EQ(left.y, 50.0f);
    EXPECT_EQ(left.z, 0.0f);

    // Above the top it comes down; below, nothing bounds it.
    XVector3f high = {500, 2000, 0};
    EXPECT_TRUE(ClampCameraLookAt(high, {500, 50, 300}, 1.0f));
    EXPECT_LT(high.y, 2000.0f);
    XVector3f low = {500, -2000, 0};
    EXPECT_FALSE(ClampCameraLookAt(low, {500, 50, 300}, 1.0f));
    EXPECT_EQ(asserts.Count(), 0u);

    XVector3f same = {500, 50, 300};
    EXPECT_FALSE(ClampCameraLookAt(same, {500, 50, 300}, 1.0f));
    EXPECT_TRUE(asserts.Saw("LookAt is equal to Position!"));
    EXPECT_EQ(same.z, 300.0f);
}

}  // namespace
}  // namespace CameraTest
