/*
 * Turns scripted wedges and player input into an aim angle, kept as one float position. LoadTweaks
 * fills the live run from script data and sets the starting position through SetAngle; after that
 * Update splits the position, moves its fraction by the input, applies the loop style and composes
 * it again. GetAngle and GetAimPose decode the same position on demand, so no angle in degrees is
 * stored. The wedge count has to stay between 1 and kWedge_Max, because the step arithmetic and
 * the wedge lookups rely on it. Start registers the input handler that LoadTweaks later links, and
 * OnPostRestore resets a restored run that breaks these bounds.
 */
#include "Grubs/Gadgets/AimAngleHelper.h"

#include "Grubs/Gadgets/GadgetClassIds.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cmath>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(AimAngleHelper, BaseEntity, XEntityClass, &CLSID_AimAngleHelper);

namespace {

const char* const s_apszAimChannels[] = {"AimUpDown"};
HelperChannels s_AimChannels(s_apszAimChannels);

// Degrees. A wedge narrower than this counts as a single angle, since dividing by its width could
// give infinity or NaN: SetAngle puts the position in its middle and Update takes no step.
constexpr float kAimZeroWidth = 0.00001f;
// Angles beyond this are folded with fmod before the 360-degree steps, so a hostile value cannot
// keep the steps running.
constexpr float kAimFoldLimit = 360.0f * 1024.0f;

HRESULT ReportAimTweak(HRESULT Result)
{
    // A failed read is reported but not acted on: the callers here drop the returned result and
    // loading goes on.
    QELASSERT(XSUCCEEDED(Result));
    return Result;
}

// Into [-180, 180]; a value that is not finite is 0.
float NormaliseAimAngle(float a)
{
    if (!QelFinite(a)) return 0.0f;
    // fmod leaves a magnitude below 360, so at most one step remains; under the limit about 1024
    // steps can run. Both ends are kept: 540 becomes 180 and stays there, and -540 becomes -180.
    if (std::fabs(a) > kAimFoldLimit) a = std::fmod(a, 360.0f);
    while (a < -180.0f) a += 360.0f;
    while (a > 180.0f) a -= 360.0f;
    return a;
}

}  // namespace

AimAngleHelper::AimAngleHelper()
{
    // A zeroed run would have a wedge count of 0, and both the modulo in Update and the m_Limit -
    // 1 in LoadTweaks need at least 1.
    ResetWedges();
}

AimAngleHelper::~AimAngleHelper()
{
    // The linker entry goes by name, not by object, so a helper that was never started must leave
    // it alone.
    if (!m_bInputRegistered) return;
    Linker::UnlinkByName(kInputName, kNode, 0);
    Linker::Unregister(kInputName, 0);
}

void AimAngleHelper::Start()
{
    LiveLevel::Start();
    if (!m_bInputRegistered) {
        // The linker holds this object's address as a plain integer until the destructor
        // unregisters it. The flag keeps a second Start from registering again.
        Linker::Register(kInputName, 0, &HelperInputHandler<AimAngleHelper>, reinterpret_cast<uintptr_t>(this));
        m_bInputRegistered = true;
    }
}

void AimAngleHelper::ResetWedges()
{
    // The one remaining wedge has no width and no direction, so Update cannot move it and its
    // angle is 0 at every fraction.
    m_live.m_Limit = 1;
    m_live.m_Wedges.Fill(AimWedge{});
}

// ---- Tweaks ---------------------------------------------------------------------------------------

void AimAngleHelper::LoadTweaks(const QelScript::Datum* pGadgetData, float fStart)
{
    const QelScript::Datum* pHelper = pGadgetData ? pGadgetData->GetChild("AimAngleHelper") : nullptr;
    if (!pGadgetData) QelAssertFailed(__FILE__, __LINE__, "Child != 0");

    static const char* const s_apszStyles[kStyle_Max] = {"Click", "Press"};
    static const char* const s_apszLoops[kLoopStyle_Max] = {"None", "Cycle", "Loop"};
    if (pHelper) {
        uint32_t uStyle = m_live.m_Style;
        const HRESULT Result = QelScript::ToIndex("Style", pHelper, s_apszStyles, kStyle_Max, uStyle);
        QELASSERT(XSUCCEEDED(Result) && (uStyle < kStyle_Max));
        // Update has no branch for an index past the list, so the aim would stand still; Click is
        // taken instead.
        m_live.m_Style = uStyle < kStyle_Max ? uStyle : kStyle_Click;
        ReportAimTweak(QelScript::ToIndex("LoopStyle", pHelper, s_apszLoops, kLoopStyle_Max, m_live.m_LoopStyle));
        float fSpeed = m_live.m_Speed;
        ReportAimTweak(QelScript::ToNumber("Speed", pHelper, fSpeed));
        // A speed that is not finite would spread into the position.
        m_live.m_Speed = QelFinite(fSpeed) ? fSpeed : 0.0f;
        bool bUseFacing = m_live.m_UseFacing != 0;
        bool bShowReticle = m_live.m_ShowReticle != 0;
        ReportAimTweak(QelScript::ToBool("UseFacing", pHelper, bUseFacing));
        ReportAimTweak(QelScript::ToBool("ShowReticle", pHelper, bShowReticle));
        m_live.m_UseFacing = bUseFacing ? 1 : 0;
        m_live.m_ShowReticle = bShowReticle ? 1 : 0;
        ReadWedges(pHelper);
    }
    // A computer player presses; it never clicks.
    if (IsCurrentTeamAI()) m_live.m_Style = kStyle_Press;

    // The start comes from a setting another gadget wrote: it is kept inside the wedges.
    if (!QelFinite(fStart)) fStart = 0.0f;
    uint32_t uWhole = 0;
    float fFract = 0.0f;
    Split(fStart, uWhole, fFract);
    // The count is at least 1 here, as ReadWedges never leaves it at 0, so the subtraction cannot
    // wrap.
    if (uWhole >= m_live.m_Limit) uWhole = m_live.m_Limit - 1;
    fFract = std::fmin(std::fmax(fFract, 0.0f), 1.0f);
    const AimWedge& wedge = m_live.m_Wedges[uWhole];
    float fAngle = AngleOf(uWhole, fFract);
    const float fSpeed = m_live.m_Speed;
    // Snaps down to a whole number of speed steps from the wedge's minimum. For a wedge from -90
    // to 90, speed 5 and start 0.3, the fraction is 0.6 and the angle 18; floor(108 / 5) is 21, so
    // the aim starts at 21 * 5 - 90 = 15 degrees.
    if (fSpeed != 0.0f) fAngle = std::floor((fAngle - wedge.m_Min) / fSpeed) * fSpeed + wedge.m_Min;
    // Facing 1 stores the angle without mirroring. SetAngle picks the wedge afresh by its centre,
    // so where wedges overlap it need not be the one Split named.
    SetAngle(1, fAngle);

    Linker::UnlinkByName(kInputName, kNode, 0);
    Linker::Link(kInputName, kNode, 0);
    m_live.m_Input.SetMaskBit(0, true);
}

void AimAngleHelper::ReadWedges(const QelScript::Datum* pHelper)
{
    const QelScript::Datum* pList = pHelper->GetChild("Wedges");
    const uint32_t uEntries = pList ? pList->GetCount() : 0;
    if (uEntries > kWedge_Max) QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_Limit <= kWedge_Max");

    // Gathered locally so that refused entries leave no gaps: uCount moves on only after a good
    // wedge, and ReadWedge writes its output only on success. If the second of three entries is
    // refused, the third becomes wedge 1.
    AimWedge aWedges[kWedge_Max] = {};
    uint32_t uCount = 0;
    for (uint32_t i = 0; i < uEntries && i < kWedge_Max; ++i) {
        if (ReadWedge(pList->GetAt(i), aWedges[uCount])) ++uCount;
    }
    // Without a usable wedge the helper keeps one still wedge: every step divides by the count.
    ResetWedges();
    if (uCount == 0) return;
    m_live.m_Limit = uCount;
    for (uint32_t i = 0; i < uCount; ++i) m_live.m_Wedges[i] = aWedges[i];
}

bool AimAngleHelper::ReadWedge(const QelScript::Datum* pEntry, AimWedge& out) const
{
    static const char* const s_apszDirs[] = {"MaxToMin", "MinToMax"};
    uint32_t uDir = 1;
    AimWedge temp{};
    ReportAimTweak(QelScript::ToIndex("Dir", pEntry, s_apszDirs, 2, uDir));
    // Turns index 0 into -1 and index 1 into +1, the sign that Update multiplies each step by.
    temp.m_Dir = 2.0f * static_cast<float>(uDir) - 1.0f;
    ReportAimTweak(QelScript::ToNumber("Min", pEntry, temp.m_Min));
    ReportAimTweak(QelScript::ToNumber("Max", pEntry, temp.m_Max));
    XString anim;
    ReportAimTweak(QelScript::ToString("Anim", pEntry, anim));
    // A name that is too long is reported and then cut to 19 characters. temp starts zero-filled,
    // so the last byte stays the terminator, which strncpy does not write when it cuts.
    if (!(QelStrlen(anim.CStr()) + 1 <= kAnimName_Limit)) QelAssertFailed(__FILE__, __LINE__, "QelStrlen(Anim) + 1 <= kAnimName_Limit");
    std::strncpy(temp.m_Anim, anim.CStr(), kAnimName_Limit - 1);

    // A wedge that is not a range of at most one turn is left out.
    const bool bFinite = QelFinite(temp.m_Min) && QelFinite(temp.m_Max) && std::fabs(temp.m_Min) <= kAimFoldLimit &&
                         std::fabs(temp.m_Max) <= 2.0f * kAimFoldLimit;
    // The size limits also bound the shifting loops below: adding 360 to a huge float changes
    // nothing, so such a loop would never end.
    if (!bFinite) {
        QelAssertFailed(__FILE__, __LINE__, "QelFinite(temp.m_Min) && QelFinite(temp.m_Max)");
        return false;
    }
    if (!(temp.m_Min <= temp.m_Max)) {
        QelAssertFailed(__FILE__, __LINE__, "temp.m_Min <= temp.m_Max");
        return false;
    }
    if (!(temp.m_Min + 360.0f >= temp.m_Max)) {
        QelAssertFailed(__FILE__, __LINE__, "temp.m_Min + 360.0f >= temp.m_Max");
        return false;
    }
    // Both ends shift together, which keeps the width; only the minimum is brought into range. 200
    // to 260 becomes -160 to -100, while 170 to 190 stays as it is, with its maximum past 180.
    while (temp.m_Min < -180.0f) {
        temp.m_Min += 360.0f;
        temp.m_Max += 360.0f;
    }
    while (temp.m_Min >= 180.0f) {
        temp.m_Min -= 360.0f;
        temp.m_Max -= 360.0f;
    }
    out = temp;
    return true;
}

// ---- Position and angle ---------------------------------------------------------------------------

float AimAngleHelper::Compose(uint32_t Whole, float Fract) const
{
    QELASSERT(Whole < m_live.m_Limit);
    QELASSERT((0.0f <= Fract) && (Fract <= 1.0f));
    // An angle outside its wedge (one across 180 degrees, a negative speed's grid) stays at the
    // wedge's nearer end, so the position never names another wedge or none.
    const uint32_t uLast = m_live.m_Limit >= 1 && m_live.m_Limit <= kWedge_Max ? m_live.m_Limit - 1 : 0;
    // The test is also false for NaN, which therefore becomes 0. With three wedges, Compose(5,
    // 1.4) gives 2.5, the top of the last one.
    const float fFract = Fract >= 0.0f ? std::fmin(Fract, 1.0f) : 0.0f;
    return static_cast<float>(Whole < uLast ? Whole : uLast) + fFract * 0.5f;
}

void AimAngleHelper::Split(float fPosition, uint32_t& uWhole, float& fFract)
{
    const float fWhole = std::floor(fPosition);
    // A position from outside may lie beyond any wedge or not be a number: callers bound the index.
    if (!(fWhole >= 0.0f)) {
        uWhole = 0;
    } else {
        // Converting a float beyond the range of uint32_t is undefined, so large values saturate.
        // NaN has already failed the test above and gives wedge 0.
        uWhole = fWhole < 4294967296.0f ? static_cast<uint32_t>(fWhole) : 0xFFFFFFFFu;
    }
    // Undoes the halving in Compose: 2.25 is wedge 2 at fraction 0.5. A position that Compose did
    // not make can exceed 1 here, as 0.9 gives 1.8, so LoadTweaks clamps the result.
    fFract = (fPosition - fWhole) * 2.0f;
}

float AimAngleHelper::AngleOf(uint32_t uWhole, float fFract) const
{
    // Neither argument is bounded here, so callers must pass an index below the wedge count. In a
    // wedge from -30 to 90, fraction 0.25 is 0 degrees.
    const AimWedge& wedge = m_live.m_Wedges[uWhole];
    return wedge.m_Min + (wedge.m_Max - wedge.m_Min) * fFract;
}

void AimAngleHelper::SetAngle(int32_t nFacing, float fDegrees)
{
    float a = fDegrees;
    // The position is stored as for facing 1. GetAngle negates again for facing 0, so setting and
    // reading with the same facing agree while the angle lies inside the chosen wedge.
    if (m_live.m_UseFacing && nFacing == 0) a = -a;
    a = NormaliseAimAngle(a);

    const uint32_t uCount = m_live.m_Limit < 1 || m_live.m_Limit > kWedge_Max ? 1 : m_live.m_Limit;
    uint32_t uBest = 0;
    float fBest = 0.0f;
    for (uint32_t i = 0; i < uCount; ++i) {
        const AimWedge& wedge = m_live.m_Wedges[i];
        // Nearness is measured to the centre, and a tie keeps the lower index. With wedges -90 to
        // 0 and 0 to 90, an angle of 30 is 75 from the first centre and 15 from the second, so it
        // lands in wedge 1 at fraction 1/3, position about 1.167.
        const float fDistance = std::fabs((wedge.m_Min + wedge.m_Max) * 0.5f - a);
        if (i == 0 || fDistance < fBest) {
            uBest = i;
            fBest = fDistance;
        }
    }
    const AimWedge& wedge = m_live.m_Wedges[uBest];
    const float fWidth = wedge.m_Max - wedge.m_Min;
    const float fFract = fWidth <= kAimZeroWidth ? 0.5f : (a - wedge.m_Min) / fWidth;
    m_live.m_Position = Compose(uBest, fFract);
}

float AimAngleHelper::GetAngle(int32_t nFacing) const
{
    uint32_t uWhole = 0;
    float fFract = 0.0f;
    Split(m_live.m_Position, uWhole, fFract);
    const float fAngle = AngleOf(uWhole, fFract);
    if (!m_live.m_UseFacing) return fAngle;
    if (nFacing == 0) return -fAngle;
    return nFacing == 1 ? fAngle : 0.0f;
}

void AimAngleHelper::GetAimPose(const char*& pszAnim, float& fNormalised) const
{
    uint32_t uWhole = 0;
    float fFract = 0.0f;
    Split(m_live.m_Position, uWhole, fFract);
    // Points into the live wedge list, so the text behind it changes when the wedges are loaded
    // again or reset.
    pszAnim = m_live.m_Wedges[uWhole].m_Anim;
    // Facing is not applied here. The value can pass 1 when a wedge reaches beyond 180 degrees:
    // 190 gives about 1.056.
    fNormalised = AngleOf(uWhole, fFract) / 180.0f;
}

// ---- Aiming ---------------------------------------------------------------------------------------

void AimAngleHelper::MarkMove(GadgetUpdateRecord& record) const
{
    record.m_ActivityMode = 1;
    record.m_ActivityInterest = 4;
    MarkHelperInputUsed();
}

void AimAngleHelper::Update(GadgetUpdateRecord& record)
{
    uint32_t w = 0;
    float f = 0.0f;
    Split(m_live.m_Position, w, f);
    const AimWedge& wedge = m_live.m_Wedges[w];
    const float fWidth = wedge.m_Max - wedge.m_Min;
    // Converts degrees per update into a fraction of this wedge, so the aim turns equally fast in
    // wide and narrow ones. Speed 2 in a 40-degree wedge is a step of 0.05.
    const float fStep = fWidth < kAimZeroWidth ? 0.0f : m_live.m_Speed / fWidth;

    if (m_live.m_Style == kStyle_Click) {
        // One step for each latched press. If both directions are latched in the same update the
        // steps cancel out, yet the move is still marked.
        const uint8_t uState = m_live.m_Input.GetState(0);
        if (uState & kLatch_PressedPositive) {
            f += wedge.m_Dir * fStep;
            MarkMove(record);
        }
        if (uState & kLatch_PressedNegative) {
            f -= wedge.m_Dir * fStep;
            MarkMove(record);
        }
    } else if (m_live.m_Style == kStyle_Press) {
        // The input's sign gives the direction and its size scales the step, so half a deflection
        // turns at half speed.
        const float fValue = m_live.m_Input.GetValue(0);
        if (fValue != 0.0f) {
            f += wedge.m_Dir * fStep * fValue;
            MarkMove(record);
        }
    }

    const uint32_t uCount = m_live.m_Limit;
    if (m_live.m_LoopStyle == kLoopStyle_Cycle) {
        // Leaving a wedge enters its neighbour at the near end and drops the overshoot. With three
        // wedges, 1.02 in wedge 2 becomes wedge 0 at 0, and -0.02 in wedge 0 becomes wedge 2 at 1.
        // Exactly 0 or 1 stays, so both ends can be aimed at.
        if (f > 1.0f) {
            w = (w + 1) % uCount;
            f = 0.0f;
        } else if (f < 0.0f) {
            w = w == 0 ? uCount - 1 : w - 1;
            f = 1.0f;
        }
    } else if (m_live.m_LoopStyle == kLoopStyle_Loop) {
        // Loop jumps to the other end of the same wedge and never changes w.
        if (f > 1.0f) {
            f = 0.0f;
        } else if (f < 0.0f) {
            f = 1.0f;
        }
    }
    // This stops the aim at the wedge's ends when the loop style is None; the other two styles
    // have already wrapped.
    f = std::fmin(std::fmax(f, 0.0f), 1.0f);
    m_live.m_Position = Compose(w, f);

    if (!m_live.m_ShowReticle) return;
    if (HudMan* pHud = FindHelperHud()) {
        // The reticle is switched on every update according to the holder: shown while it stands
        // still on walkable ground and may move, hidden otherwise.
        const bool bSteady = record.m_bOnWalkable && record.m_bMayMove && !record.m_bJumping && !record.m_bFalling &&
                             !record.m_bWalking;
        pHud->ShowComponent(kHudComponent_Reticle, bSteady, false);
    }
}

// ---- Input and restored state ---------------------------------------------------------------------

void AimAngleHelper::HandleInput(int32_t nKind, int32_t nChannel, float fValue)
{
    ApplyHelperEvent(m_live.m_Input, s_AimChannels, HelperEvent{nKind, nChannel, fValue});
}

void AimAngleHelper::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    const AimAngleHelperLive& ld = m_live;
    bool bSound = ld.m_Limit >= 1 && ld.m_Limit <= kWedge_Max && ld.m_Style < kStyle_Max && ld.m_LoopStyle < kLoopStyle_Max;
    if (bSound) {
        uint32_t uWhole = 0;
        float fFract = 0.0f;
        Split(ld.m_Position, uWhole, fFract);
        // The fraction test refuses positions that Compose cannot make, such as 1.7, which splits
        // into wedge 1 at 1.4.
        bSound = QelFinite(ld.m_Position) && ld.m_Position >= 0.0f && uWhole < ld.m_Limit && fFract <= 1.0f;
    }
    if (bSound) return;
    QelAssertFailed(__FILE__, __LINE__, "(1 <= m_Ld.m_Limit) && (m_Ld.m_Limit <= kWedge_Max) && (Whole < m_Ld.m_Limit)");
    // The whole run is dropped, tweaks included, so the aim stays at 0 degrees until LoadTweaks
    // runs again. ResetWedges has to follow, because the fresh run has a wedge count of 0.
    m_live = AimAngleHelperLive{};
    m_live.m_Input.Reset();
    ResetWedges();
}
