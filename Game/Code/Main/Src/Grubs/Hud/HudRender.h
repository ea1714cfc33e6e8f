#pragma once
// What the HUD elements share of drawing and of their settings: instances made by name in a HUD
// render pass through the GUI's render access, material parameters found by node, the placement
// of text instances, team colour words as bytes, world points projected into HUD units, and the
// readers of their settings keys.
//
// Headless (no graphical resource manager: most tests) no instance is made and nothing is
// reported; elements keep running their logic without instances. A manager that makes nothing
// (the match tool's headless video) is reported the first time for each resource
// ("XSUCCEEDED(result)"), and an instance of another kind by the render access.

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XColor.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstdint>

namespace QelScript {
class Datum;
}

namespace HudRender {

inline constexpr const char* kHudPass = "PostProcess:Hud";
inline constexpr const char* kHudPass2 = "PostProcess:Hud2";
inline constexpr const char* kFont = "Font";
// Settings give angles in degrees.
inline constexpr float kRadiansPerDegree = 3.1415927f / 180.0f;

// A new instance of the named mesh or font in the pass; false (pOut null) when none was made. A
// manager that makes nothing is reported with the condition given.
bool MakeMesh(const char* pszName, const char* pszPass, QelPtr<IXMeshInstance>& pOut,
              const char* pszReport = "XSUCCEEDED(result)");
bool MakeText(const char* pszFont, const char* pszPass, QelPtr<IXTextInstance>& pOut);

// The float parameter of the named node's material; null when the mesh, the node or the
// parameter is missing.
QelPtr<IXUniformFloat> FindParameter(IXMeshInstance* pMesh, const char* pszNode, const char* pszParameter);
inline void SetParameter(IXUniformFloat* pParameter, float fValue)
{
    if (pParameter) pParameter->SetValue(fValue);
}

// Poses the mesh's named clip at the time, weight 1; nothing without the mesh or the clip.
void PoseClip(IXMeshInstance* pMesh, const char* pszClip, float fTime);

// A text instance's placement: the scale, a turn about the y axis (radians), then the position.
void PlaceText(IXTextInstance* pText, const XVector3f& position, const XVector3f& scale, float fTurnY = 0.0f);
// The same with a tilt about the z axis (radians, anticlockwise) in place of the turn.
void PlaceTiltedText(IXTextInstance* pText, const XVector3f& position, const XVector3f& scale, float fTiltZ);

// A colour word with red in the lowest byte, as bytes; and back.
inline XColor4ub ColourBytes(uint32_t uWord)
{
    return {static_cast<uint8_t>(uWord), static_cast<uint8_t>(uWord >> 8), static_cast<uint8_t>(uWord >> 16),
            static_cast<uint8_t>(uWord >> 24)};
}

// The world point through the application's view, in HUD units (480 wide, origin lower left);
// false, out untouched, without an application, its view or a screen size.
bool ProjectToHud(const XVector3f& world, XVector2f& out);

// Screen pixels of the application's screen in HUD units; 0 without a screen size.
float HudUnitsPerPixel();

// The team whose turn it is (BaseTurnStats), -1 for none or one the match does not have.
int32_t CurrentTeam();
// The team's colour index (the match's team record); kTeamColourCount for no such team, which the
// colour tables report and answer white for.
uint32_t TeamColourIndex(int32_t nTeam);

// The match's creatures in creature-index order, team by team (the current round's teams, or the
// match's while no round is open), at most 16: each one's team and its index in the team.
struct HudMatchGrub
{
    uint32_t uTeam;
    uint32_t uUnit;
};
uint32_t CollectMatchGrubs(HudMatchGrub (&grubs)[16]);

// Settings: the key below the HUD's entry. A missing or unreadable key is reported by the reader
// and by "XSUCCEEDED(Result)", and the value is left as it was.
void ReadSetting(const QelScript::Datum& settings, const char* pszKey, uint8_t& out);
void ReadSetting(const QelScript::Datum& settings, const char* pszKey, int32_t& out);
void ReadSetting(const QelScript::Datum& settings, const char* pszKey, float& out);
void ReadSetting(const QelScript::Datum& settings, const char* pszKey, XVector2f& out);
// An angle given in degrees, kept in radians.
void ReadAngleSetting(const QelScript::Datum& settings, const char* pszKey, float& fRadians);

}  // namespace HudRender
