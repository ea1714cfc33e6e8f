/*
 * Places, turns and colours the shot power bar, and works out its self-harm warning. Initialise
 * makes the meshes, and LoadSettings must follow it, since it scales the bar that exists at that
 * moment. SetAim stores the aim that GraphicalUpdate draws from. For the warning, the held
 * equipment's tuning comes from a one-entry cache, and the shot's path is then followed step by
 * step with segment casts.
 */
#include "Grubs/Hud/HudPowerBar.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Physics/WorldEnvironment.h"

#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

#include <cmath>

namespace {

// The length of one step of the followed shot. Speeds are scaled by it once and accelerations by
// its square.
constexpr float kStep = 0.033f;

// Can only clear bUsable, so one unread key rules the tuning out whatever is read after it.
void ReportUnread(HRESULT Result, bool& bUsable)
{
    QELASSERT(XSUCCEEDED(Result));
    if (XFAILED(Result)) bUsable = false;
}

// Marks the shooter's own avatar skipped while the casts run, and puts the mark back as it was:
// the shot starts inside the shooter, who is no hit.
class ShooterSkipScope
{
public:
    ShooterSkipScope(PhysicsMan& physics, const AvatarHandle& shooter) : m_physics(physics), m_uSlot(shooter.GetIdent())
    {
        const PhysicsAvatar* pAvatar = shooter.IsValid() ? physics.GetAvatar(m_uSlot) : nullptr;
        // An avatar that something else had already skipped is not marked, so the destructor does
        // not end a skip this scope did not begin.
        m_bMarked = pAvatar && !pAvatar->IsSkipped();
        if (m_bMarked) physics.SkipAvatar(m_uSlot);
    }
    ~ShooterSkipScope()
    {
        if (m_bMarked) m_physics.UnskipAvatar(m_uSlot);
    }
    // A copy would unskip the avatar a second time, and too early.
    ShooterSkipScope(const ShooterSkipScope&) = delete;
    ShooterSkipScope& operator=(const ShooterSkipScope&) = delete;

private:
    PhysicsMan& m_physics;
    uint16_t m_uSlot;
    bool m_bMarked = false;
};

// The creature whose turn it is, or null.
const Grub* CurrentShooter()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const GrubTracker* pTracker = GrubTracker::GetInstance();
    // A turn index beyond the tracker's count gives no shooter, which the harm test answers with
    // false.
    if (!pTurn || !pTracker || pTurn->GetCurrentGrub() >= pTracker->GetCount()) return nullptr;
    return pTracker->GetGrub(static_cast<int32_t>(pTurn->GetCurrentGrub()));
}

}  // namespace

void HudPowerBar::Initialise()
{
    m_Slide = {30, 0, 0};
    m_fReticleLength = 1.0f;
    m_fReticleAnimTime = 0.0f;
    m_bPlayed = false;
    // Lets Initialise run again: the old bar is detached before new meshes take its place.
    ReleaseInstances();
    if (HudRender::MakeMesh("PowerbarLocator", HudRender::kHudPass, m_pLocator)) {
        m_pLocator->SetVisible(true);
        m_pLocator->SetPosition(0.0f, 0.0f, 0.0f);
        m_pLocator->SetRotation(0.0f, 0.0f, 0.0f);
        m_pLocator->SetScale(1.0f, 1.0f, 1.0f);
    }
    if (HudRender::MakeMesh("ShotPowerBar", HudRender::kHudPass, m_pBar)) {
        m_pBar->SetVisible(true);
        m_pBar->SetPosition(0.0f, 0.0f, 0.0f);
        m_pBar->SetRotation(0.0f, 0.0f, 0.0f);
        m_pBar->SetScale(1.0f, 1.0f, 1.0f);
        // GraphicalUpdate moves the locator but only turns the bar, so the bar depends on this
        // link for its place.
        if (m_pLocator) m_pLocator->AttachChild(m_pBar, "PowerbarLocator");
        m_pStrength = HudRender::FindParameter(m_pBar, "Powerbar", "StrengthNum");
        m_pSelfHarm = HudRender::FindParameter(m_pBar, "Powerbar", "SelfharmNum");
    }
}

void HudPowerBar::ReleaseInstances()
{
    m_pStrength = nullptr;
    m_pSelfHarm = nullptr;
    // Detaching needs both pointers, so it comes before they are cleared. On a second call they
    // are null and nothing happens.
    if (m_pLocator && m_pBar) m_pLocator->DetachChild(m_pBar);
    m_pBar = nullptr;
    m_pLocator = nullptr;
}

void HudPowerBar::Shutdown()
{
    ReleaseInstances();
}

void HudPowerBar::LoadSettings(const QelScript::Datum& settings)
{
    float fScale = 1.0f;
    HudRender::ReadSetting(settings, "PowerBarScale", fScale);
    HudRender::ReadSetting(settings, "PowerBarOffset", m_fOffset);
    HudRender::ReadSetting(settings, "PowerBarSelfHarmDist", m_fSelfHarmDist);
    HudRender::ReadSetting(settings, "PowerBarSelfHarmSpread", m_fSelfHarmSpread);
    HudRender::ReadSetting(settings, "ReticleLength", m_fReticleLength);
    HudRender::ReadSetting(settings, "ReticleAnimTime", m_fReticleAnimTime);
    // The scale is not kept in a member, so a bar made later stays at 1 until the settings are
    // loaded again.
    if (m_pBar) m_pBar->SetScale(fScale, fScale, 1.0f);
}

void HudPowerBar::Show(int32_t nPerFrame)
{
    m_Slide.SlideIn(nPerFrame);
    // The slide is driven on each call, but "In" plays once until Hide clears m_bPlayed.
    if (m_bPlayed) return;
    if (m_pBar) m_pBar->SetVisible(true);
    if (m_pLocator) m_pLocator->PlayAnim("In", 1.0f, false, nullptr);
    m_bPlayed = true;
}

void HudPowerBar::Hide(int32_t nPerFrame)
{
    m_Slide.SlideOut(nPerFrame);
    // The bar vanishes at once, while the slide still runs out.
    if (m_pBar) m_pBar->SetVisible(false);
    m_bPlayed = false;
}

void HudPowerBar::SetAim(const XVector3f& point, const XVector3f& direction)
{
    m_AimPoint = point;
    m_AimDirection = direction;
    // atan covers only -pi/2 to pi/2, so a direction to the left needs the half turn added: (-1,
    // 1) gives -0.785 + 3.142 = 2.356. A zero direction gives NaN, which the users of the angle
    // test for.
    m_fAngle = std::atan(direction.y / direction.x);
    if (direction.x < 0.0f) m_fAngle += 3.1415927f;
}

void HudPowerBar::GraphicalUpdate(uint32_t /*uClock*/)
{
    m_Slide.Step();
    if (m_Slide.m_Position == 0) return;
    XVector2f screen{};
    // With an aim that is not finite, the bar keeps its last place and colours.
    if (!std::isfinite(m_fAngle) || !QelFinite(m_AimPoint) || !QelFinite(m_AimDirection)) return;
    if (m_pBar) m_pBar->SetRotation(0.0f, 0.0f, m_fAngle);
    // The offset is added after projection, so it counts in HUD units: an offset of 20 along (1,
    // 0) puts the locator 20 units to the right. If projection fails, the locator stays where it
    // was.
    if (m_pLocator && HudRender::ProjectToHud({m_AimPoint.x, m_AimPoint.y, 0.0f}, screen))
        m_pLocator->SetPosition(screen.x + m_fOffset * m_AimDirection.x, screen.y + m_fOffset * m_AimDirection.y,
                                m_fOffset * m_AimDirection.z);
    if (m_pStrength)
        if (const UISettings* pSettings = UISettings::GetInstance()) m_pStrength->SetValue(pSettings->GetShotPower());
    if (m_pSelfHarm) {
        const HudMan* pHud = HudMan::GetInstance();
        m_pSelfHarm->SetValue(WouldHarmShooter(pHud ? pHud->GetPanelEquip() : 0) ? 1.0f : 0.0f);
    }
}

// The id is stored even when the tuning proves unusable, so a failed read is not repeated each
// frame. The reference is to the cache itself, and a call with another id overwrites what it
// shows.
const HudPowerBar::ShotTuning& HudPowerBar::TuningOf(int32_t nEquipId)
{
    if (m_Tuning.nEquipId == nEquipId) return m_Tuning;
    m_Tuning = ShotTuning{};
    m_Tuning.nEquipId = nEquipId;
    const QelPtr<const QelScript::Datum> pTree = EquipData::Get(nEquipId);
    const QelScript::Datum* pPayload = pTree ? pTree->FindNext("Payload") : nullptr;
    const QelScript::Datum* pGadget = pTree ? pTree->FindNext("Gadget") : nullptr;
    // An item that launches nothing (the empty hand) cannot hurt the shooter.
    if (!pPayload || !pGadget) return m_Tuning;
    ShotTuning& t = m_Tuning;
    // Set before the reads, because ReportUnread never sets it back to true.
    t.bUsable = true;
    ReportUnread(QelScript::ToNumber("GravityFactor", pPayload, t.fGravityFactor), t.bUsable);
    ReportUnread(QelScript::ToNumber("WindFactor", pPayload, t.fWindFactor), t.bUsable);
    ReportUnread(QelScript::ToNumber("Mass", pPayload, t.fMass), t.bUsable);
    ReportUnread(QelScript::ToNumber("MaxShotPower", pGadget, t.fMaxShotPower), t.bUsable);
    XString shape;
    ReportUnread(QelScript::ToString("CollisionShape", pPayload, shape), t.bUsable);
    if (shape.Compare("Box") == 0) {
        ReportUnread(QelScript::ToNumber("CollisionWidth", pPayload, t.halfExtents.x), t.bUsable);
        ReportUnread(QelScript::ToNumber("CollisionHeight", pPayload, t.halfExtents.y), t.bUsable);
    } else {
        // Each shape but "Box" is tested as a square: a radius of 5 puts the corners 5 units out
        // on both axes.
        ReportUnread(QelScript::ToNumber("CollisionRadius", pPayload, t.halfExtents.x), t.bUsable);
        t.halfExtents.y = t.halfExtents.x;
    }
    return m_Tuning;
}

bool HudPowerBar::WouldHarmShooter(int32_t nEquipId)
{
    if (nEquipId < 0 || nEquipId >= static_cast<int32_t>(kEquip_Max)) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
        return false;
    }
    return WouldHarmShooter(TuningOf(nEquipId));
}

bool HudPowerBar::WouldHarmShooter(const ShotTuning& tuning) const
{
    const float fSpeed = tuning.fMaxShotPower * 0.5f;
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    const Grub* pShooter = CurrentShooter();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // The negated comparison turns away NaN as well as a speed too small to move the shot.
    if (!tuning.bUsable || !(fSpeed >= 0.00001f) || !pPhysics || !pShooter || !pTurn || !std::isfinite(m_fAngle))
        return false;

    const XVector2f start = pShooter->GetAvatar().GetPosition();
    float fSine = 0.0f;
    float fCosine = 0.0f;
    QelSinCos(m_fAngle, fSine, fCosine);
    // Velocity is held as distance per step: a maximum power of 1000 at angle 0 gives 500 * 0.033
    // = 16.5 units.
    XVector2f velocity = {fCosine * fSpeed * kStep, fSine * fSpeed * kStep};
    // The pull is a change of velocity per step, so it takes the step twice: 0.033 * 0.033 =
    // 0.001089, times the mass.
    const float fPerStep = kStep * kStep * tuning.fMass;
    const XVector2f pull = {pTurn->GetWind() * 150.0f * tuning.fWindFactor * fPerStep,
                            WorldEnvironment::CurrentRoundGravity() * tuning.fGravityFactor * fPerStep};
    const XVector2f corners[4] = {{-tuning.halfExtents.x, -tuning.halfExtents.y},
                                  {tuning.halfExtents.x, -tuning.halfExtents.y},
                                  {-tuning.halfExtents.x, tuning.halfExtents.y},
                                  {tuning.halfExtents.x, tuning.halfExtents.y}};

    // Has to be a named local: it then lasts through all the casts and ends on each return. A
    // temporary would unskip the shooter before the first cast.
    const ShooterSkipScope skip(*pPhysics, pShooter->GetAvatar());
    const float fLimit = m_fSelfHarmDist * m_fSelfHarmDist;
    XVector2f position = start;
    for (uint32_t uStep = 0; uStep < kMaxSelfHarmSteps; ++uStep) {
        const float dx = position.x - start.x;
        const float dy = position.y - start.y;
        // Tested where a step starts, so the last step may reach past the limit: at 16.5 units a
        // step without pull and a limit of 40, steps start at 0, 16.5 and 33, and the last ends at
        // 49.5.
        if (!(dx * dx + dy * dy < fLimit)) return false;
        // The pull is added before the move, so it already bends the first step.
        velocity = {velocity.x + pull.x, velocity.y + pull.y};
        const XVector2f previous = position;
        position = {position.x + velocity.x, position.y + velocity.y};
        for (const XVector2f& corner : corners) {
            SegmentHit hit;
            // A result of 0 or more counts as a hit, and the first corner to hit settles the
            // answer.
            if (pPhysics->CastSegment({previous.x + corner.x, previous.y + corner.y},
                                      {position.x + corner.x, position.y + corner.y}, g_uTailRaycheckSensor,
                                      kSelfHarmMask, &hit) >= 0.0f)
                return true;
        }
    }
    // A shot still within the distance after 200 steps, or 6.6 in step time, gives no warning.
    return false;
}
