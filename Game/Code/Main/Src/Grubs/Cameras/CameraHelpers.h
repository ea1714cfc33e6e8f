#pragma once
// The zoom levels and the landscape limits every camera keeps to. Three configured levels
// (Close, Mid, Far) give the camera's distance in front of the landscape plane; per level, eight
// landscape offsets say how close to the landscape's edges, top and the water the eye and the
// look-at may go. Values between levels are interpolated by distance.
//
// Settings are read from the game options' "Camera" section: "<Level>.Distance" and
// "<Level>.LandscapeOffsets.<Key>". Both tables are read at most once per options generation and
// kept; a key missing from the section is reported ("XSUCCEEDED(Result)") and keeps the value it
// had. Without a "Camera" section (no options loaded yet) nothing is read or reported and every
// value is 0.
//
// The limits clamp against the landscape's size (the round statistics) and the water level (the
// turn statistics); without them the landscape is 0 x 0 and the water level 0, so no water limit
// applies.

#include "Grubs/Cameras/CameraRequest.h"

#include "XMath/XVector3.h"

#include <cstdint>

namespace CameraHelpers {

// Keys of the landscape offsets, the table's second index.
enum eLandscapeOffset : uint32_t
{
    kLandscapeOffset_Width = 0,         // margin between the eye and the left and right edges
    kLandscapeOffset_Top = 1,           // how far above the landscape's top the eye may go
    kLandscapeOffset_Bottom = 2,        // how far above the water the eye must stay
    kLandscapeOffset_LookAtDist = 3,    // distance along the view at which the look-at is tested
    kLandscapeOffset_LookAtWidth = 4,   // margin between the look-at and the edges
    kLandscapeOffset_LookAtTop = 5,     // how far above the landscape's top the look-at may go
    kLandscapeOffset_LookAtBottom = 6,  // lowest look-at height
    kLandscapeOffset_LookAtWaterOffsetMult = 7,  // read with the others; nothing uses it
    kLandscapeOffset_Num = 8,
};

// The view-width factor on which the offsets are authored: the horizontal extent per unit distance
// of a 16:9 screen (the tangent of 25 degrees).
inline constexpr float kAuthoredViewWidthFactor = 0.4663077f;
// Optical zoom below this is taken as this (a zoom of 0 would make infinite views).
inline constexpr float kMinOpticalZoom = 0.0001f;

// The camera tweak of the names (GameOptions::GetCameraTweak) read into the value. A tweak that
// cannot be read is reported ("XSUCCEEDED(Result)") and the value keeps what it held.
void ReadCameraFloat(float& fValue, const char* a1, const char* a2 = nullptr, const char* a3 = nullptr,
                     const char* a4 = nullptr);
void ReadCameraUnsigned(uint32_t& uValue, const char* a1, const char* a2 = nullptr, const char* a3 = nullptr,
                        const char* a4 = nullptr);
void ReadCameraBool(bool& bValue, const char* a1, const char* a2 = nullptr, const char* a3 = nullptr,
                    const char* a4 = nullptr);

// "Close", "Mid", "Far", "User" (the fourth level has no distance); null beyond.
const char* GetZoomLevelName(uint32_t uLevel);
// The zoom level of a zoom request's value (they are the same numbers).
uint32_t ZoomRequestToLevel(uint32_t uZoomRequest);
// The level's configured distance; a level of 3 or more is reported and answers 0.
float GetZoomDistance(uint32_t uLevel);
inline float GetDistanceSetting(uint32_t uLevel)
{
    return GetZoomDistance(uLevel);
}
// 2 above the Mid distance, else 1 above the Close distance, else 0.
uint32_t GetZoomLevelForDistance(float fDistance);
// 0 up to the Close/Mid midpoint, 1 up to the Mid/Far midpoint, else 2.
uint32_t GetNearestZoomLevel(float fDistance);

// The table value; a key of 8 or more or a level of 3 or more is reported and answers 0.
float GetLandscapeOffset(uint32_t uKey, uint32_t uLevel);
// The offset interpolated between the two levels around the distance (the distance held between
// Close and Far). The width keys are corrected for the current view-width factor.
float GetLandscapeOffsetForDistance(float fDistance, uint32_t uKey);
// The depth-of-field and saturation keys of Camera.<Level>.<Theme>, in the order of the first
// twelve floats of DofTweaks (SharpOffset, DivScale, DofVal, CamOff, RearSaturation, FrontSaturation).
inline constexpr uint32_t kDofTweakKeyCount = 12;
inline constexpr const char* kDofTweakKeys[kDofTweakKeyCount] = {
    "DofSharpOffset", "DofDivScale",  "DofVal",       "DofCamoff",    "RearSatColR",  "RearSatColG",
    "RearSatColB",    "RearSatAmount", "FrontSatColR", "FrontSatColG", "FrontSatColB", "FrontSatAmount"};

// Camera.<Level>.<CameraName>.<Key> (with the camera tweak fallbacks) interpolated the same way.
float GetCameraSettingForDistance(float fDistance, const char* pszCameraName, const char* pszKey);
// GetCameraSettingForDistance of each of kDofTweakKeys, in their order, with the values read kept
// until the options change or another camera name is asked for.
void GetDofTweaksForDistance(float fDistance, const char* pszCameraName, float (&afOut)[kDofTweakKeyCount]);

// Keeps the eye inside the landscape for its distance: edge mask bit 0 x between the side
// margins, bit 1 y between the water (plus Bottom) and the top (plus Top), bit 2 z at least Close,
// bit 3 z at most Far. True when a coordinate changed.
bool ClampCameraPosition(XVector3f& position, float fOpticalZoom, uint32_t uEdgeMask);
// Swings the look-at toward the allowed area, keeping its distance from the eye and ending on the
// landscape plane; true when it moved. A look-at on the eye is reported and stays.
bool ClampCameraLookAt(XVector3f& lookAt, const XVector3f& eye, float fOpticalZoom);

// The current screen's view-width factor; the game application sets it when the display changes.
void SetViewWidthFactor(float fFactor);
float GetViewWidthFactor();

// The optical zoom a division may use: below kMinOpticalZoom (or not a number) it is that
// minimum, reported the first time.
float UsableOpticalZoom(float fZoom);

// The landscape's size (the round statistics) and the water level (the turn statistics) the
// limits clamp against; 0 without them.
struct WorldExtent
{
    float fLandscapeWidth = 0.0f;
    float fLandscapeHeight = 0.0f;
    float fWaterLevel = 0.0f;
};
WorldExtent GetWorldExtent();

}  // namespace CameraHelpers
