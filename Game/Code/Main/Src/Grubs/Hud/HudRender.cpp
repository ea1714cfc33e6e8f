/*
 * Gives the HUD elements their common drawing and settings helpers. Instance creation goes through
 * Make, which separates a resource that was not made, reported here, from other failures, which
 * just answer false. Placement writes a whole matrix to the text instance, projection turns screen
 * pixels into HUD units with one scale for both axes, and the match queries answer a marker value
 * where there is no valid team. The sole state kept between calls is the list of resources already
 * reported.
 */
#include "Grubs/Hud/HudRender.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Cameras/ScreenProjection.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Hud/HudMetrics.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/TeamColours.h"

#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"
#include "XMath/XMatrix43.h"

#include <iterator>

namespace HudRender {

namespace {

// A resource the manager did not make is reported the first time only: the elements make many
// instances of few resources (the name plates 64 texts of one font).
void ReportNotMade(const char* pszName, const char* pszReport)
{
    // Names are remembered by hash for the life of the program. The table holds 16; once it is
    // full, a further name is not remembered and is reported at each failure.
    static uint32_t s_auReported[16] = {};
    static uint32_t s_uReported = 0;
    const uint32_t uHash = QelScript::HashName(pszName);
    for (uint32_t i = 0; i < s_uReported; ++i)
        if (s_auReported[i] == uHash) return;
    if (s_uReported < std::size(s_auReported)) s_auReported[s_uReported++] = uHash;
    QelAssertFailed(__FILE__, __LINE__, pszReport);
}

template <class I>
bool Make(const char* pszName, const char* pszPass, const GUID& iid, QelPtr<I>& pOut, const char* pszReport)
{
    // The three outcomes matter to the caller as one bool, but kNotMade alone is reported from
    // here.
    switch (Gui::RenderAccess::CreateInstanceIn(pszName, pszPass, iid, pOut)) {
    case Gui::RenderResult::kMade: return true;
    case Gui::RenderResult::kNotMade: ReportNotMade(pszName, pszReport); return false;
    default: return false;
    }
}

void ReportUnread(HRESULT Result)
{
    QELASSERT(XSUCCEEDED(Result));
}

}  // namespace

bool MakeMesh(const char* pszName, const char* pszPass, QelPtr<IXMeshInstance>& pOut, const char* pszReport)
{
    return Make(pszName, pszPass, IID_IXMeshInstance, pOut, pszReport);
}

bool MakeText(const char* pszFont, const char* pszPass, QelPtr<IXTextInstance>& pOut)
{
    return Make(pszFont, pszPass, IID_IXTextInstance, pOut, "XSUCCEEDED(result)");
}

void PoseClip(IXMeshInstance* pMesh, const char* pszClip, float fTime)
{
    // The index is used only if the lookup succeeds, so a mesh without the clip keeps its present
    // pose.
    int32_t nClip = -1;
    if (pMesh && XSUCCEEDED(pMesh->GetAnimIndex(pszClip, &nClip))) pMesh->SetAnimIndex(nClip, fTime, 1.0f);
}

QelPtr<IXUniformFloat> FindParameter(IXMeshInstance* pMesh, const char* pszNode, const char* pszParameter)
{
    IXUniformFloat* pRaw = nullptr;
    // A failed search sets the raw pointer back to null, so nothing the call may have left in it
    // gets attached.
    if (pMesh && XFAILED(pMesh->FindShaderFloat(pszNode, pszParameter, &pRaw))) pRaw = nullptr;
    QelPtr<IXUniformFloat> pParameter;
    pParameter.Attach(pRaw);
    return pParameter;
}

void PlaceText(IXTextInstance* pText, const XVector3f& position, const XVector3f& scale, float fTurnY)
{
    if (!pText) return;
    // Rows are the images of the axes (p R + t): x and z turn about y, each scaled.
    const float c = std::cos(fTurnY);
    const float s = std::sin(fTurnY);
    XMatrix43f matrix = XMatrix43f::Identity;
    // The scale acts along the text's own axes, before the turn. At a turn of pi/2 the text's x
    // axis points to -z with length scale.x, and its z axis to +x with length scale.z.
    matrix.m[0][0] = scale.x * c;
    matrix.m[0][1] = 0.0f;
    matrix.m[0][2] = -scale.x * s;
    matrix.m[1][0] = 0.0f;
    matrix.m[1][1] = scale.y;
    matrix.m[1][2] = 0.0f;
    matrix.m[2][0] = scale.z * s;
    matrix.m[2][1] = 0.0f;
    matrix.m[2][2] = scale.z * c;
    matrix.m[3][0] = position.x;
    matrix.m[3][1] = position.y;
    matrix.m[3][2] = position.z;
    pText->SetMatrix(matrix);
}

void PlaceTiltedText(IXTextInstance* pText, const XVector3f& position, const XVector3f& scale, float fTiltZ)
{
    if (!pText) return;
    const float c = std::cos(fTiltZ);
    const float s = std::sin(fTiltZ);
    XMatrix43f matrix = XMatrix43f::Identity;
    // Here x and y turn and z is just scaled. At a tilt of pi/2 the text's x axis points up (+y)
    // and its y axis to -x, so the line reads upwards.
    matrix.m[0][0] = scale.x * c;
    matrix.m[0][1] = scale.x * s;
    matrix.m[0][2] = 0.0f;
    matrix.m[1][0] = -scale.y * s;
    matrix.m[1][1] = scale.y * c;
    matrix.m[1][2] = 0.0f;
    matrix.m[2][0] = 0.0f;
    matrix.m[2][1] = 0.0f;
    matrix.m[2][2] = scale.z;
    matrix.m[3][0] = position.x;
    matrix.m[3][1] = position.y;
    matrix.m[3][2] = position.z;
    pText->SetMatrix(matrix);
}

float HudUnitsPerPixel()
{
    const HudMetrics hud = GetAppHudMetrics();
    // On a screen 1920 pixels wide, a HUD width of 480 gives 0.25 units a pixel. The size test
    // also keeps a zero width out of the division.
    return hud.HasSize() ? hud.fWidth / hud.fScreenWidth : 0.0f;
}

bool ProjectToHud(const XVector3f& world, XVector2f& out)
{
    QelHelp::Qel3dAppBase* pApp = CameraApp::Find();
    const float fScale = HudUnitsPerPixel();
    // Each condition is checked before projecting, and a scale of 0 stands for no screen size. The
    // result is written after the last check, which is why a failure leaves the caller's point
    // alone.
    if (!pApp || fScale == 0.0f || !CameraApp::HeldCamera(*pApp)) return false;
    XVector3f screen{};
    ScreenProjection::Project(nullptr, world, screen);
    out = {screen.x * fScale, screen.y * fScale};
    return true;
}

int32_t CurrentTeam()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Without turn stats the team becomes the largest unsigned value, which fails the range check
    // below and so takes the same path to -1 as a team outside the match.
    const uint32_t uTeam = pTurn ? pTurn->GetCurrentTeam() : ~0u;
    return uTeam < MatchSpec::GetNumTeams() ? static_cast<int32_t>(uTeam) : -1;
}

uint32_t TeamColourIndex(int32_t nTeam)
{
    if (nTeam < 0 || static_cast<uint32_t>(nTeam) >= MatchSpec::GetNumTeams()) return kTeamColourCount;
    return MatchSpec::GetColourIndex(static_cast<uint32_t>(nTeam));
}

// Fills the array from the front and answers how many entries it wrote; those beyond are left as
// they were. Teams of 2 and 3 give {0,0}, {0,1}, {1,0}, {1,1}, {1,2} and the answer 5.
uint32_t CollectMatchGrubs(HudMatchGrub (&grubs)[16])
{
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    // The index is checked at both ends because it is signed and may lie outside the rounds; the
    // per-round counts are then not asked for.
    const bool bRound = nRound >= 0 && static_cast<uint32_t>(nRound) < MatchSpec::GetNumRounds();
    uint32_t n = 0;
    for (uint32_t t = 0; t < MatchSpec::GetNumTeams(); ++t) {
        const uint32_t uUnits = bRound ? MatchSpec::GetNumRoundTeamGrubs(static_cast<uint32_t>(nRound), t)
                                       : MatchSpec::GetNumGrubs(t);
        // The size check belongs to the inner loop: once the array is full, the remaining teams
        // add nothing.
        for (uint32_t u = 0; u < uUnits && n < std::size(grubs); ++u) grubs[n++] = {t, u};
    }
    return n;
}

void ReadSetting(const QelScript::Datum& settings, const char* pszKey, uint8_t& out)
{
    ReportUnread(QelScript::ToNumber(pszKey, &settings, out));
}

void ReadSetting(const QelScript::Datum& settings, const char* pszKey, int32_t& out)
{
    ReportUnread(QelScript::ToNumber(pszKey, &settings, out));
}

void ReadSetting(const QelScript::Datum& settings, const char* pszKey, float& out)
{
    ReportUnread(QelScript::ToNumber(pszKey, &settings, out));
}

void ReadSetting(const QelScript::Datum& settings, const char* pszKey, XVector2f& out)
{
    ReportUnread(QelScript::ToVector(pszKey, &settings, out));
}

void ReadAngleSetting(const QelScript::Datum& settings, const char* pszKey, float& fRadians)
{
    // Starts from the present angle in degrees, because the reader leaves its value alone when the
    // key is missing; converting back then gives the old angle, apart from rounding. A setting of
    // 90 becomes about 1.5708.
    float fDegrees = fRadians / kRadiansPerDegree;
    ReadSetting(settings, pszKey, fDegrees);
    fRadians = fDegrees * kRadiansPerDegree;
}

}  // namespace HudRender
