/*
 * Turns a camera distance into limits and settings: it brackets the distance between two
 * neighbouring zoom levels, interpolates the values configured there, and clamps the eye and the
 * look-at with the result. Distances, offsets and depth-of-field values sit in file-level caches
 * that compare their generation with that of GameOptions at each use, so callers need no refresh
 * call. The view-width factor is pushed in from outside and applied after the cached values are
 * fetched, so changing it forces no reread.
 */
#include "Grubs/Cameras/CameraHelpers.h"

#include "Grubs/Cameras/CameraVector.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/GameOptions.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Indexed by zoom level. The caches and brackets use the first three entries; "User" is reached
// only through GetZoomLevelName.
const char* const kZoomLevelNames[4] = {"Close", "Mid", "Far", "User"};
// Must stay in the order of eLandscapeOffset: the same index picks the name to read and the column
// the value is stored in.
const char* const kLandscapeOffsetKeys[CameraHelpers::kLandscapeOffset_Num] = {
    "Width", "Top", "Bottom", "LookAtDist", "LookAtWidth", "LookAtTop", "LookAtBottom", "LookAtWaterOffsetMult"};

// The aspect the offsets are authored for: 16:9.
constexpr float kAuthoredAspect = 1.7777778f;

// The starting generation of 0xFFFFFFFF marks a table not read yet, so the first use under any
// other generation fills it.
struct ZoomDistanceCache
{
    float afDistance[kRequestTypeZoom_Num] = {};
    uint32_t uGeneration = 0xFFFFFFFF;
};

struct LandscapeOffsetCache
{
    float afOffset[kRequestTypeZoom_Num][CameraHelpers::kLandscapeOffset_Num] = {};
    uint32_t uGeneration = 0xFFFFFFFF;
};

// The depth-of-field keys of one camera name at each zoom level, as read under one options
// generation: the view reads all twelve at two levels in every graphical pass, each a search by
// name. A read that failed is not kept: it is read, and reported, again at its next use.
struct DofTweakCache
{
    uint32_t uGeneration = 0xFFFFFFFF;
    // Tells a null camera name from an empty one, which the string alone could not.
    bool bNamed = false;
    std::string camera;
    float afValue[kRequestTypeZoom_Num][CameraHelpers::kDofTweakKeyCount] = {};
    bool abKept[kRequestTypeZoom_Num][CameraHelpers::kDofTweakKeyCount] = {};
};

ZoomDistanceCache g_ZoomDistances;
LandscapeOffsetCache g_LandscapeOffsets;
DofTweakCache g_DofTweakCache;
// Starts at the authored factor, so the width correction is zero until SetViewWidthFactor is
// called.
float g_fViewWidthFactor = CameraHelpers::kAuthoredViewWidthFactor;
bool g_bSmallZoomReported = false;

bool HasCameraSection()
{
    return GameOptions::GetCameraTweak(nullptr) != nullptr;
}

// The public readers and the depth-of-field cache all report through here, so each failed tweak
// carries this one file and line.
void ReportUnreadTweak(HRESULT Result)
{
    if (XFAILED(Result)) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
}

const ZoomDistanceCache& ZoomDistances()
{
    const uint32_t uGeneration = GameOptions::GetGeneration();
    if (g_ZoomDistances.uGeneration == uGeneration) return g_ZoomDistances;
    // Stamped before the reads, so a key that fails is reported once for this generation and not
    // again at every use.
    g_ZoomDistances.uGeneration = uGeneration;
    if (!HasCameraSection()) {
        // Replaces the whole table, so distances from earlier options do not survive the loss of
        // the section; the stamp is kept to avoid asking again.
        g_ZoomDistances = ZoomDistanceCache{{}, uGeneration};
        return g_ZoomDistances;
    }
    for (uint32_t uLevel = 0; uLevel < kRequestTypeZoom_Num; ++uLevel)
        CameraHelpers::ReadCameraFloat(g_ZoomDistances.afDistance[uLevel], kZoomLevelNames[uLevel], nullptr, "Distance");
    return g_ZoomDistances;
}

// Same scheme as ZoomDistances, with its own generation: either table may be refreshed first, and
// neither refresh touches the other.
const LandscapeOffsetCache& LandscapeOffsets()
{
    const uint32_t uGeneration = GameOptions::GetGeneration();
    if (g_LandscapeOffsets.uGeneration == uGeneration) return g_LandscapeOffsets;
    g_LandscapeOffsets.uGeneration = uGeneration;
    if (!HasCameraSection()) {
        g_LandscapeOffsets = LandscapeOffsetCache{{}, uGeneration};
        return g_LandscapeOffsets;
    }
    for (uint32_t uLevel = 0; uLevel < kRequestTypeZoom_Num; ++uLevel) {
        for (uint32_t uKey = 0; uKey < CameraHelpers::kLandscapeOffset_Num; ++uKey)
            CameraHelpers::ReadCameraFloat(g_LandscapeOffsets.afOffset[uLevel][uKey], kZoomLevelNames[uLevel],
                                           "LandscapeOffsets", kLandscapeOffsetKeys[uKey]);
    }
    return g_LandscapeOffsets;
}

// The two levels around a distance and the distance's place between them.
struct ZoomBracket
{
    uint32_t uInner;
    uint32_t uOuter;
    float fDistance;  // held between Close and Far
};

// Expects Close <= Mid <= Far. With distances 100, 200 and 400, a distance of 250 gives levels 1
// and 2. A distance of 50 is held at 100, which is level 0, so the outer level is raised to 1 and
// the pair is 0 and 1. A distance of 900 is held at 400 and gives 1 and 2. The two levels
// therefore always differ by one.
ZoomBracket BracketZoomDistance(float fDistance)
{
    const ZoomDistanceCache& distances = ZoomDistances();
    fDistance = std::min(fDistance, distances.afDistance[kRequestTypeZoom_Far]);
    fDistance = std::max(fDistance, distances.afDistance[kRequestTypeZoom_Close]);
    uint32_t uOuter = CameraHelpers::GetZoomLevelForDistance(fDistance);
    const uint32_t uInner = uOuter == 0 ? 0 : uOuter - 1;
    if (uOuter == 0) uOuter = 1;
    const float fZoomDist = fDistance;
    const float fZoomDistInner = distances.afDistance[uInner];
    const float fZoomDistOuter = distances.afDistance[uOuter];
    // Written as a negated range test so that a distance that is not a number, which passes
    // through both clamps above, is reported too.
    if (!(fZoomDist >= fZoomDistInner && fZoomDist <= fZoomDistOuter))
        QelAssertFailed(__FILE__, __LINE__, "fZoomDist >= fZoomDistInner && fZoomDist <= fZoomDistOuter");
    return {uInner, uOuter, fDistance};
}

// The inner value for an interval of no length (equal distances), which would otherwise divide
// by zero.
float InterpolateZoomBracket(const ZoomBracket& bracket, float fInner, float fOuter)
{
    const ZoomDistanceCache& distances = ZoomDistances();
    const float fSpan = distances.afDistance[bracket.uOuter] - distances.afDistance[bracket.uInner];
    if (fSpan == 0.0f) return fInner;
    // With levels at 200 and 400, a distance of 250 gives t = 0.25, so values of 10 and 30 blend
    // to 10 * 0.75 + 30 * 0.25 = 15.
    const float t = (bracket.fDistance - distances.afDistance[bracket.uInner]) / fSpan;
    return fInner * (1.0f - t) + fOuter * t;
}

// The setting between the bracket's two levels, from its values there.
float BlendCameraSetting(const ZoomBracket& bracket, float fInner, float fOuter)
{
    // Equal ends return exactly. Interpolating them could round to a value just beside both and
    // trip the check below.
    if (fInner == fOuter) return fInner;
    const float fResult = InterpolateZoomBracket(bracket, fInner, fOuter);
    // True for a result between the two values whichever of them is larger; a result that is not a
    // number fails it and is reported.
    if (!((fResult <= fInner || fResult <= fOuter) && (fResult >= fInner || fResult >= fOuter)))
        QelAssertFailed(__FILE__, __LINE__,
                        "(fResult <= fLandOffsetInner || fResult <= fLandOffsetOuter) && (fResult >= fLandOffsetInner || "
                        "fResult >= fLandOffsetOuter)");
    return fResult;
}

// Holds one camera name at a time: asking for another name, or for none, throws away the values
// kept for the last one. Callers that alternate between names therefore read the options again at
// each change.
DofTweakCache& DofTweaksOf(const char* pszCameraName)
{
    DofTweakCache& cache = g_DofTweakCache;
    const uint32_t uGeneration = GameOptions::GetGeneration();
    const bool bNamed = pszCameraName != nullptr;
    // The name is compared only when both sides have one, since a string must not be compared with
    // a null pointer.
    if (cache.uGeneration != uGeneration || cache.bNamed != bNamed || (bNamed && cache.camera != pszCameraName)) {
        cache = DofTweakCache{};
        cache.uGeneration = uGeneration;
        cache.bNamed = bNamed;
        if (bNamed) cache.camera = pszCameraName;
    }
    return cache;
}

// Needs a level below 3 and a key below 12, which BracketZoomDistance and the loop in
// GetDofTweaksForDistance provide.
float ReadDofTweak(DofTweakCache& cache, uint32_t uLevel, uint32_t uKey)
{
    if (cache.abKept[uLevel][uKey]) return cache.afValue[uLevel][uKey];
    float fValue = 0.0f;
    const HRESULT hr = GameOptions::GetCameraFloat(fValue, kZoomLevelNames[uLevel], cache.bNamed ? cache.camera.c_str() : nullptr,
                                                   CameraHelpers::kDofTweakKeys[uKey]);
    ReportUnreadTweak(hr);
    if (XSUCCEEDED(hr)) {
        cache.afValue[uLevel][uKey] = fValue;
        cache.abKept[uLevel][uKey] = true;
    }
    return fValue;
}

// Width and LookAtWidth are authored for a 16:9 screen; a wider or narrower view moves the margin.
float AspectCorrectedOffset(uint32_t uKey, uint32_t uLevel)
{
    const float fValue = CameraHelpers::GetLandscapeOffset(uKey, uLevel);
    if (uKey != CameraHelpers::kLandscapeOffset_Width && uKey != CameraHelpers::kLandscapeOffset_LookAtWidth)
        return fValue;
    // The correction grows with the level's distance. At a distance of 1000 and a factor of 0.5 it
    // adds 1000 * 1.7777778 * (0.5 - 0.4663077), about 59.9; a factor below the authored one makes
    // the margin smaller instead.
    return fValue + ZoomDistances().afDistance[uLevel] * kAuthoredAspect *
                        (g_fViewWidthFactor - CameraHelpers::kAuthoredViewWidthFactor);
}

// The left margin is applied last and wins where the landscape is narrower than two margins: with
// width 100 and margin 60, x = 50 becomes 40 and then 60.
float ClampHorizontal(float x, float fLandscapeWidth, float fMargin)
{
    return std::max(std::min(x, fLandscapeWidth - fMargin), fMargin);
}

}  // namespace

namespace CameraHelpers {

void ReadCameraFloat(float& fValue, const char* a1, const char* a2, const char* a3, const char* a4)
{
    ReportUnreadTweak(GameOptions::GetCameraFloat(fValue, a1, a2, a3, a4));
}

void ReadCameraUnsigned(uint32_t& uValue, const char* a1, const char* a2, const char* a3, const char* a4)
{
    ReportUnreadTweak(GameOptions::GetCameraUnsigned(uValue, a1, a2, a3, a4));
}

void ReadCameraBool(bool& bValue, const char* a1, const char* a2, const char* a3, const char* a4)
{
    ReportUnreadTweak(GameOptions::GetCameraBool(bValue, a1, a2, a3, a4));
}

const char* GetZoomLevelName(uint32_t uLevel)
{
    return uLevel < 4 ? kZoomLevelNames[uLevel] : nullptr;
}

// A value out of range is reported and falls back to Close, so the result can always index the
// level tables.
uint32_t ZoomRequestToLevel(uint32_t uZoomRequest)
{
    static constexpr uint32_t kLevelOfRequest[kRequestTypeZoom_Num] = {0, 1, 2};
    const uint32_t eZoomReq = uZoomRequest;
    if (eZoomReq < kRequestTypeZoom_Num) return kLevelOfRequest[eZoomReq];
    QelAssertFailed(__FILE__, __LINE__, "eZoomReq < kRequestTypeZoom_Num");
    return kRequestTypeZoom_Close;
}

float GetZoomDistance(uint32_t uLevel)
{
    if (uLevel < kRequestTypeZoom_Num) return ZoomDistances().afDistance[uLevel];
    QELASSERT(uLevel < kRequestTypeZoom_Num);
    return 0.0f;
}

// A distance exactly on a level belongs to that level, so the result names the outer end of the
// interval. BracketZoomDistance relies on this when it takes the level below as the inner one.
uint32_t GetZoomLevelForDistance(float fDistance)
{
    const ZoomDistanceCache& distances = ZoomDistances();
    if (fDistance > distances.afDistance[kRequestTypeZoom_Mid]) return kRequestTypeZoom_Far;
    if (fDistance > distances.afDistance[kRequestTypeZoom_Close]) return kRequestTypeZoom_Mid;
    return kRequestTypeZoom_Close;
}

// Rounds to the closer level, where GetZoomLevelForDistance rounds outward. With distances 100,
// 200 and 400, a distance of 210 is Mid here, being under the midpoint of 300, but Far there.
uint32_t GetNearestZoomLevel(float fDistance)
{
    const float* afDistance = ZoomDistances().afDistance;
    const float fCloseMid = (afDistance[kRequestTypeZoom_Close] + afDistance[kRequestTypeZoom_Mid]) * 0.5f;
    const float fMidFar = (afDistance[kRequestTypeZoom_Mid] + afDistance[kRequestTypeZoom_Far]) * 0.5f;
    if (fDistance <= fCloseMid) return kRequestTypeZoom_Close;
    if (fDistance <= fMidFar) return kRequestTypeZoom_Mid;
    return kRequestTypeZoom_Far;
}

float GetLandscapeOffset(uint32_t uKey, uint32_t uLevel)
{
    if (uKey < kLandscapeOffset_Num && uLevel < kRequestTypeZoom_Num) return LandscapeOffsets().afOffset[uLevel][uKey];
    QELASSERT(uKey < kLandscapeOffset_Num && uLevel < kRequestTypeZoom_Num);
    return 0.0f;
}

float GetLandscapeOffsetForDistance(float fDistance, uint32_t uKey)
{
    // An unknown key goes straight to GetLandscapeOffset, which reports it and answers 0; the
    // level passed is just a valid one.
    if (uKey >= kLandscapeOffset_Num) return GetLandscapeOffset(uKey, 0);
    const ZoomBracket bracket = BracketZoomDistance(fDistance);
    // Each end is corrected with its own level's distance before the blend, so the correction is
    // interpolated along with the offset.
    return InterpolateZoomBracket(bracket, AspectCorrectedOffset(uKey, bracket.uInner),
                                  AspectCorrectedOffset(uKey, bracket.uOuter));
}

// Reads both tweaks from the options at each call and keeps nothing; GetDofTweaksForDistance is
// the cached way for values needed in every pass.
float GetCameraSettingForDistance(float fDistance, const char* pszCameraName, const char* pszKey)
{
    const ZoomBracket bracket = BracketZoomDistance(fDistance);
    float fLandOffsetInner = 0.0f;
    float fLandOffsetOuter = 0.0f;
    ReadCameraFloat(fLandOffsetInner, kZoomLevelNames[bracket.uInner], pszCameraName, pszKey);
    ReadCameraFloat(fLandOffsetOuter, kZoomLevelNames[bracket.uOuter], pszCameraName, pszKey);
    return BlendCameraSetting(bracket, fLandOffsetInner, fLandOffsetOuter);
}

void GetDofTweaksForDistance(float fDistance, const char* pszCameraName, float (&afOut)[kDofTweakKeyCount])
{
    DofTweakCache& cache = DofTweaksOf(pszCameraName);
    for (uint32_t uKey = 0; uKey < kDofTweakKeyCount; ++uKey) {
        const ZoomBracket bracket = BracketZoomDistance(fDistance);
        const float fInner = ReadDofTweak(cache, bracket.uInner, uKey);
        const float fOuter = ReadDofTweak(cache, bracket.uOuter, uKey);
        afOut[uKey] = BlendCameraSetting(bracket, fInner, fOuter);
    }
}

bool ClampCameraPosition(XVector3f& position, float fOpticalZoom, uint32_t uEdgeMask)
{
    const XVector3f original = position;
    // Zooming in narrows the view as moving closer would, so the offsets are looked up at the
    // equivalent distance: z = 600 at zoom 2 uses those of 300. The z limits below still compare
    // the undivided z.
    const float r = position.z / UsableOpticalZoom(fOpticalZoom);
    const float W = GetLandscapeOffsetForDistance(r, kLandscapeOffset_Width);
    const float T = GetLandscapeOffsetForDistance(r, kLandscapeOffset_Top);
    const float B = GetLandscapeOffsetForDistance(r, kLandscapeOffset_Bottom);
    const WorldExtent world = GetWorldExtent();
    if (uEdgeMask & 1) position.x = ClampHorizontal(position.x, world.fLandscapeWidth, W);
    // The lower limit is applied last, so the eye stays above the water even when the water has
    // risen past the upper limit.
    if (uEdgeMask & 2)
        position.y = std::max(std::min(position.y, world.fLandscapeHeight + T), world.fWaterLevel + B);
    if (uEdgeMask & 4) position.z = std::max(position.z, GetZoomDistance(kRequestTypeZoom_Close));
    if (uEdgeMask & 8) position.z = std::min(position.z, GetZoomDistance(kRequestTypeZoom_Far));
    return !CameraVector::IsEqual(position, original);
}

// Works on a test point along the view: the point is clamped in x and y, and the look-at is then
// aimed from the eye through the clamped point. Only the sides and the top are limited here.
bool ClampCameraLookAt(XVector3f& lookAt, const XVector3f& eye, float fOpticalZoom)
{
    const float r = eye.z / UsableOpticalZoom(fOpticalZoom);
    const float LW = GetLandscapeOffsetForDistance(r, kLandscapeOffset_LookAtWidth);
    const float LT = GetLandscapeOffsetForDistance(r, kLandscapeOffset_LookAtTop);
    const float LD = GetLandscapeOffsetForDistance(r, kLandscapeOffset_LookAtDist);

    const XVector3f v = CameraVector::Sub(lookAt, eye);
    const float fLength = CameraVector::Length(v);
    // The view needs a direction; a zero length would also divide by zero in the scaling below.
    if (fLength == 0.0f) {
        QelAssertFailed(__FILE__, __LINE__, "LookAt is equal to Position!");
        return false;
    }
    // The point tested lies LookAtDist along the view.
    const XVector3f P = CameraVector::Add(eye, CameraVector::Scale(v, LD / fLength));
    const WorldExtent world = GetWorldExtent();
    const float x = ClampHorizontal(P.x, world.fLandscapeWidth, LW);
    const float y = std::min(P.y, world.fLandscapeHeight + LT);
    // Exact comparison is enough, because the clamps hand back the same value when nothing is
    // exceeded.
    if (x == P.x && y == P.y) return false;

    const XVector3f toAllowed = CameraVector::Sub({x, y, P.z}, eye);
    const float fAllowedLength = CameraVector::Length(toAllowed);
    // The clamped point can land on the eye itself, which leaves no direction to aim along.
    if (fAllowedLength == 0.0f) return false;
    lookAt = CameraVector::Add(eye, CameraVector::Scale(toAllowed, fLength / fAllowedLength));
    // Flattened after the scaling, so the final distance can differ from the old one. With the eye
    // at (0, 50, 100) and the look-at moved from (-30, 50, 0) to x = 0, the length of 104.4 first
    // gives z = -4.4, and the result is (0, 50, 0).
    lookAt.z = 0.0f;
    return true;
}

void SetViewWidthFactor(float fFactor)
{
    g_fViewWidthFactor = fFactor;
}

float GetViewWidthFactor()
{
    return g_fViewWidthFactor;
}

float UsableOpticalZoom(float fZoom)
{
    // Phrased as "at least the minimum" so that a value that is not a number fails the test and
    // gets the minimum.
    if (fZoom >= kMinOpticalZoom) return fZoom;
    if (!g_bSmallZoomReported) {
        g_bSmallZoomReported = true;
        QelAssertFailed(__FILE__, __LINE__, "fZoom >= kMinOpticalZoom");
    }
    return kMinOpticalZoom;
}

WorldExtent GetWorldExtent()
{
    // The two sources are independent: with only one of them present, its values are filled in and
    // the others stay 0.
    WorldExtent world;
    if (const BaseRoundStats* pRound = BaseRoundStats::GetInstance()) {
        const XVector2f size = pRound->GetLandscapeSize();
        world.fLandscapeWidth = size.x;
        world.fLandscapeHeight = size.y;
    }
    if (const BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) world.fWaterLevel = pTurn->GetWaterLevel();
    return world;
}

}  // namespace CameraHelpers
