/*
 * Draws the name plate, class panel and health panel over each creature and works out the height
 * at which the turn arrow hovers. Initialise makes the instances and LoadSettings sizes and fills
 * them, so it has to come second. In a drawn frame GraphicalUpdate steps the shared fades and the
 * element's slide, then places the name plates, then the health panels, and last picks the arrow's
 * height from the heights those two stored. The display behaviour decides which of them show, and
 * a change of the current creature restacks the draw order.
 */
#include "Grubs/Hud/HudGrubName.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Hud/HudGrubPositions.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/TeamColours.h"

#include "QelScript/QelScript.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Name plate and health panel are two instances of this one mesh; the "Width" and "Height" clips
// posed in LoadSettings and BuildPlate give them their own shapes.
constexpr const char* kPlate = "HUD_GrubNamePlate";
constexpr const char* kClassPanel = "HUD_IngameGrubsClassPanel";
constexpr float kNameScale = 10.0f;
// Instances a creature has in the pass: health panel, class panel, plate, two name and two
// health layers.

XColor4ub WithAlpha(XColor4ub colour, uint8_t uAlpha)
{
    colour.a = uAlpha;
    return colour;
}

bool SameColour(XColor4ub a, XColor4ub b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Every byte towards 255 by the factor (truncated).
XColor4ub TowardsWhite(XColor4ub colour, float f)
{
    // The alpha byte is raised along with the colours. With f 0.4 a byte of 100 becomes 102 + 60 =
    // 162.
    const auto Blend = [f](uint8_t u) { return static_cast<uint8_t>(255.0f * f + (1.0f - f) * static_cast<float>(u)); };
    return {Blend(colour.r), Blend(colour.g), Blend(colour.b), Blend(colour.a)};
}

void SetMeshVisible(IXMeshInstance* pMesh, bool bVisible)
{
    if (pMesh) pMesh->SetVisible(bVisible);
}

void SetTextVisible(IXTextInstance* pText, bool bVisible)
{
    if (pText) pText->SetActive(bVisible);
}

const GrubTracker* Tracker(uint32_t uGrub)
{
    // Null stands both for no tracker and for an index beyond its creatures, so the helpers below
    // need one test. Such a creature counts as having health 0 and as not visible.
    const GrubTracker* pTracker = GrubTracker::GetInstance();
    return pTracker && uGrub < pTracker->GetCount() ? pTracker : nullptr;
}

int32_t GrubHealth(uint32_t uGrub)
{
    const GrubTracker* pTracker = Tracker(uGrub);
    return pTracker ? pTracker->GetGrubHealth(static_cast<int32_t>(uGrub)) : 0;
}

bool IsGrubVisible(uint32_t uGrub)
{
    const GrubTracker* pTracker = Tracker(uGrub);
    return pTracker && pTracker->IsGrubActive(static_cast<int32_t>(uGrub));
}

}  // namespace

bool HudGrubName::CheckGrubIndex(int32_t nGrubIndex, uint32_t uLimit, const char* pszCondition)
{
    if (nGrubIndex >= 0 && static_cast<uint32_t>(nGrubIndex) < uLimit) return true;
    QelAssertFailed(__FILE__, __LINE__, pszCondition);
    return false;
}

uint32_t HudGrubName::GrubCount() const
{
    return std::min(m_Positions.GetCount(), kMaxGrubs);
}

// ---- Life cycle -----------------------------------------------------------------------------------

void HudGrubName::Initialise()
{
    m_ShownOffset = {0.0f, 0.0f};
    m_HiddenOffset = {0.0f, 272.0f};
    m_Slide.m_Target = 0;
    m_Slide.m_Position = 0;
    m_NameFade = {kFadeFrames, kFadeFrames, kFadeFrames};
    m_HealthFade = {kFadeFrames, kFadeFrames, kFadeFrames};
    m_uBehaviour = kBehaviour_All;
    MakeInstances();
    HudRender::HudMatchGrub grubs[kMaxGrubs];
    const uint32_t uGrubs = HudRender::CollectMatchGrubs(grubs);
    for (uint32_t i = 0; i < uGrubs; ++i) {
        m_apClassPanels[i] = nullptr;
        if (HudRender::MakeMesh(kClassPanel, HudRender::kHudPass, m_apClassPanels[i], "((HRESULT)(hRes) >= 0)")) {
            m_apClassPanels[i]->SetVisible(false);
            m_apClassPanels[i]->SetScale(0.25f, 0.25f, 0.25f);
        }
    }
    m_HasReachedExitPoint = 0;
    // With -1 no creature is current: Restack puts the groups in plain index order, and the first
    // current creature found later triggers a new stacking. Restack needs the instances, so it
    // comes last.
    m_nLastCurrentGrub = -1;
    Restack();
}

void HudGrubName::MakeInstances()
{
    for (uint32_t i = 0; i < kMaxGrubs; ++i) {
        if (HudRender::MakeMesh(kPlate, HudRender::kHudPass, m_apPlates[i])) m_apPlates[i]->SetVisible(false);
        for (auto& layer : m_apNames)
            if (HudRender::MakeText(HudRender::kFont, HudRender::kHudPass, layer[i])) layer[i]->SetActive(false);
        if (HudRender::MakeMesh(kPlate, HudRender::kHudPass, m_apHealthPanels[i])) m_apHealthPanels[i]->SetVisible(false);
        for (auto& layer : m_apHealthTexts)
            if (HudRender::MakeText(HudRender::kFont, HudRender::kHudPass, layer[i])) layer[i]->SetActive(false);
        // The parameters belong to the meshes just made, so they have to be looked up again
        // whenever the meshes are replaced.
        m_apPlateAlpha[i] = HudRender::FindParameter(m_apPlates[i], kPlate, "AlphaNum");
        m_apPanelAlpha[i] = HudRender::FindParameter(m_apHealthPanels[i], kPlate, "AlphaNum");
    }
    ForgetHealthLooks();
}

void HudGrubName::ForgetHealthLooks()
{
    // UpdateHealthPanels leaves out SetText when text and colours match the remembered look. New
    // or reset texts may not hold that look, so without this they could stay blank or stale.
    for (auto& layer : m_HealthLooks)
        for (HealthTextLook& look : layer) look.bKnown = false;
}

void HudGrubName::Shutdown()
{
    for (uint32_t i = 0; i < kMaxGrubs; ++i) {
        for (uint32_t uLayer = 0; uLayer < kLayers; ++uLayer) {
            m_apNames[uLayer][i] = nullptr;
            m_apHealthTexts[uLayer][i] = nullptr;
        }
        m_apPlateAlpha[i] = nullptr;
        m_apPanelAlpha[i] = nullptr;
        m_apPlates[i] = nullptr;
        m_apHealthPanels[i] = nullptr;
        m_apClassPanels[i] = nullptr;
    }
}

void HudGrubName::LoadSettings(const QelScript::Datum& settings)
{
    HudRender::ReadSetting(settings, "GrubNameShowPos", m_NameShowPos);
    HudRender::ReadSetting(settings, "GrubNameHidePos", m_NameHidePos);
    uint8_t uFrames = m_Slide.m_Frames;
    HudRender::ReadSetting(settings, "GrubNameSlideFrames", uFrames);
    HudRender::ReadSetting(settings, "GrubStatusTextSize", m_HealthTextSize);
    HudRender::ReadSetting(settings, "GrubStatusShowPos", m_HealthShowPos);
    HudRender::ReadSetting(settings, "GrubStatusHidePos", m_HealthHidePos);
    HudRender::ReadSetting(settings, "GrubPanelNameWidthBase", m_fNameWidthBase);
    HudRender::ReadSetting(settings, "GrubPanelNameWidthScale", m_fNameWidthScale);
    HudRender::ReadSetting(settings, "GrubPanelNameHeight", m_fNameHeight);
    HudRender::ReadSetting(settings, "GrubPanelHealthWidth", m_fHealthWidth);
    HudRender::ReadSetting(settings, "GrubPanelHealthHeight", m_fHealthHeight);
    HudRender::ReadSetting(settings, "GrubHealthTextOffsetX", m_fHealthTextOffsetX);
    HudRender::ReadSetting(settings, "MaxPanelAlpha", m_fPanelAlpha);
    HudRender::ReadSetting(settings, "GrubClassOffsetX", m_fClassOffsetX);
    HudRender::ReadSetting(settings, "GrubClassOffsetY", m_fClassOffsetY);

    // Position 0 is the hidden end of the element's slide, so nothing is drawn until the element
    // slides in.
    m_Slide = {uFrames, 0, 0};
    for (uint32_t i = 0; i < kMaxGrubs; ++i) {
        // The two slides of a creature run in opposite senses. For the name plate 0 is the show
        // position and m_Frames means gone; for the health panel m_Frames is the show position and
        // 0 the hide position.
        m_GrubSlides[i] = {uFrames, 0, 0};
        m_Health[i].slide = {uFrames, uFrames, uFrames};
        m_auGrubAlpha[i] = 255;
        HudRender::PoseClip(m_apPlates[i], "Height", m_fNameHeight);
        HudRender::PoseClip(m_apHealthPanels[i], "Width", m_fHealthWidth);
        HudRender::PoseClip(m_apHealthPanels[i], "Height", m_fHealthHeight);
    }
    m_fArrowBaseHeight = m_NameShowPos.y;
    ResetHealthPanels();
    BuildPlate();
}

void HudGrubName::OnRestore()
{
    const uint32_t uGrubs = GrubCount();
    if (!(uGrubs <= kMaxGrubs)) QelAssertFailed(__FILE__, __LINE__, "uNumGrubs <= kMaxGrubsPerRound");
    // Dead creatures start with the plate's slide already at its end, so a restored match does not
    // show their plates sliding or fading away.
    for (uint32_t i = 0; i < uGrubs; ++i)
        if (GrubHealth(i) <= 0) m_GrubSlides[i].m_Target = m_GrubSlides[i].m_Position = m_GrubSlides[i].m_Frames;
    ResetHealthPanels();
    BuildClassPanel();
}

void HudGrubName::Rebuild()
{
    // The plate comes first because it fills m_Colours, which ResetHealthPanels puts on the health
    // texts.
    BuildPlate();
    ResetHealthPanels();
    BuildClassPanel();
}

// ---- Switches -------------------------------------------------------------------------------------

void HudGrubName::Show(int32_t nPerFrame)
{
    m_Slide.SlideIn(nPerFrame);
}

void HudGrubName::Hide(int32_t nPerFrame)
{
    m_Slide.SlideOut(nPerFrame);
}

void HudGrubName::HideItem(int32_t nIndex)
{
    if (!CheckGrubIndex(nIndex, kMaxGrubs, "GrubIndex < kMaxGrubsPerRound")) return;
    // Given the opposite senses of the slides, this sends plate and health panel towards their
    // show positions; UnhideItem sends both the other way.
    m_GrubSlides[nIndex].m_Target = 0;
    m_Health[nIndex].slide.m_Target = m_Health[nIndex].slide.m_Frames;
}

void HudGrubName::UnhideItem(int32_t nIndex)
{
    if (!CheckGrubIndex(nIndex, kMaxGrubs, "GrubIndex < kMaxGrubsPerRound")) return;
    m_GrubSlides[nIndex].m_Target = m_GrubSlides[nIndex].m_Frames;
    m_Health[nIndex].slide.m_Target = 0;
}

void HudGrubName::MarkReachedExitPoint(int32_t nGrubIndex)
{
    if (!CheckGrubIndex(nGrubIndex, 8 * sizeof(m_HasReachedExitPoint), "uGrubIndex < 8 * sizeof(m_HasReachedExitPoint)"))
        return;
    // Indices from 0 to 31 pass the check, since a shift by 32 or more would be undefined. With
    // its bit set the update passes treat the creature as dead, and its plate and panel go.
    m_HasReachedExitPoint |= 1u << nGrubIndex;
}

void HudGrubName::StartNamePulse(int32_t nGrubIndex, float fSeconds)
{
    if (!CheckGrubIndex(nGrubIndex, kMaxGrubs, "uGrubIndex < kMaxGrubsPerRound")) return;
    m_Pulsers[nGrubIndex].Start(13, HudPulser::kPulse_Timed, fSeconds);
}

void HudGrubName::HideNames()
{
    // The class panels are left out: they stay up in kBehaviour_Panels, and UpdateNamePlates hides
    // them in kBehaviour_None.
    for (uint32_t i = 0; i < kMaxGrubs; ++i) {
        SetMeshVisible(m_apPlates[i], false);
        for (auto& layer : m_apNames) SetTextVisible(layer[i], false);
    }
}

void HudGrubName::HideHealthPanels()
{
    // In kBehaviour_None GraphicalUpdate no longer calls UpdateHealthPanels, so what is not
    // switched off here would stay on the screen.
    for (uint32_t i = 0; i < kMaxGrubs; ++i) {
        SetMeshVisible(m_apHealthPanels[i], false);
        for (auto& layer : m_apHealthTexts) SetTextVisible(layer[i], false);
    }
}

void HudGrubName::CycleDisplayBehaviour()
{
    switch (m_uBehaviour) {
    case kBehaviour_All:
        HideNames();
        m_uBehaviour = kBehaviour_Panels;
        break;
    case kBehaviour_Panels:
        HideNames();
        HideHealthPanels();
        m_uBehaviour = kBehaviour_None;
        break;
    case kBehaviour_None: m_uBehaviour = kBehaviour_All; break;
    default:
        QelAssertFailed(__FILE__, __LINE__,
                        "false && \"unhandled name display behaviour in HudGrubName::CycleDisplayBehaviour()\"");
        break;
    }
}

void HudGrubName::ToggleDisplay()
{
    // With the camera far off the names have faded out already, and the step from kBehaviour_All
    // to kBehaviour_Panels would change nothing in view. Two steps are taken then, from
    // kBehaviour_All straight to kBehaviour_None.
    if (m_NameFade.m_Position == 0 && m_uBehaviour == kBehaviour_All) CycleDisplayBehaviour();
    CycleDisplayBehaviour();
}

// ---- Building -------------------------------------------------------------------------------------

void HudGrubName::BuildPlate()
{
    HudRender::HudMatchGrub grubs[kMaxGrubs];
    const uint32_t uGrubs = HudRender::CollectMatchGrubs(grubs);
    for (uint32_t uLayer = 0; uLayer < kLayers; ++uLayer) {
        for (uint32_t i = 0; i < uGrubs; ++i) {
            const uint32_t uColour = HudRender::TeamColourIndex(static_cast<int32_t>(grubs[i].uTeam));
            // Layer 0 is the black under-layer, layer 1 the face, shaded from the team's dark
            // colour at the top to its light one at the bottom. The health texts use the same
            // table.
            m_Colours[uLayer][i] = uLayer == 0 ? TextColours{{0, 0, 0, 255}, {0, 0, 0, 255}}
                                               : TextColours{HudRender::ColourBytes(TeamColours::GetDarkColour(uColour)),
                                                             HudRender::ColourBytes(TeamColours::GetLightColour(uColour))};
            IXTextInstance* pName = m_apNames[uLayer][i];
            if (!pName) continue;
            XString name;
            if (const GrubTracker* pTracker = Tracker(i)) pTracker->GetGrubName(static_cast<int32_t>(i), name);
            else name = MatchSpec::GetGrubDisplayName(grubs[i].uTeam, grubs[i].uUnit);
            pName->SetColours(m_Colours[uLayer][i].top, m_Colours[uLayer][i].bottom);
            pName->SetActive(true);
            pName->SetText(name.CStr());
            HudRender::PlaceText(pName, {0.0f, 0.0f, 0.0f}, {kNameScale, kNameScale, kNameScale});
            // Both layers carry the same name, so one measurement does, and it has to follow
            // SetText. A text width of 20 gives 20 * 10 / 400 = 0.5 times m_fNameWidthScale, plus
            // the base width.
            if (uLayer == 0 && m_apPlates[i]) {
                m_apPlates[i]->SetVisible(true);
                HudRender::PoseClip(m_apPlates[i], "Width",
                                    pName->GetTextWidth() * kNameScale * m_fNameWidthScale / 400.0f + m_fNameWidthBase);
            }
        }
        // Slots without a creature keep no texts.
        for (uint32_t i = uGrubs; i < kMaxGrubs; ++i) {
            m_apNames[uLayer][i] = nullptr;
            m_apHealthTexts[uLayer][i] = nullptr;
        }
    }
}

void HudGrubName::ResetHealthPanels()
{
    ForgetHealthLooks();
    for (uint32_t i = GrubCount(); i-- > 0;) {
        HealthRecord& record = m_Health[i];
        record.nActual = GrubHealth(i);
        // One below the real value, so the first update counts up to it: with health 100 it starts
        // at 99, and the step of 1 / 100 + 1 = 1 makes it 100.
        record.nDisplayed = record.nActual - 1;
        record.uAlpha = record.nActual != 0 ? 255 : 0;
        for (uint32_t uLayer = 0; uLayer < kLayers; ++uLayer) {
            IXTextInstance* pText = m_apHealthTexts[uLayer][i];
            if (!pText) continue;
            HudRender::PlaceText(pText, {0.0f, 0.0f, 0.0f}, {m_HealthTextSize.x, m_HealthTextSize.y, 0.0f});
            pText->SetActive(true);
            pText->SetColours(m_Colours[uLayer][i].top, m_Colours[uLayer][i].bottom);
        }
        SetMeshVisible(m_apHealthPanels[i], false);
    }
}

void HudGrubName::BuildClassPanel()
{
    HudRender::HudMatchGrub grubs[kMaxGrubs];
    const uint32_t uGrubs = HudRender::CollectMatchGrubs(grubs);
    for (uint32_t i = 0; i < uGrubs; ++i) {
        uint32_t uIndex = 0;
        const XString className = MatchSpec::GetGrubClass(grubs[i].uTeam, grubs[i].uUnit);
        IXMeshInstance* pPanel = m_apClassPanels[i];
        // A creature whose class is not in the table keeps the panel's parameters as they are; the
        // others pass the table index plus one, so entry 0 sets 1.
        if (!pPanel ||
            XFAILED(ResourceGroupMan::FindEntry(kResourceType_GrubClass, QelScript::HashName(className.CStr()), &uIndex)))
            continue;
        HudRender::SetParameter(HudRender::FindParameter(pPanel, "HUD_GrubClassPanel", "GrubclassNum"),
                                static_cast<float>(uIndex + 1));
        IXUniformVector4f* pRaw = nullptr;
        if (XSUCCEEDED(pPanel->FindShaderVector4("HUD_GrubClassPanel", "TeamcolourColor", &pRaw)) && pRaw) {
            QelPtr<IXUniformVector4f> pColour;
            pColour.Attach(pRaw);
            const float* pB = TeamColours::GetMultiplierB(HudRender::TeamColourIndex(static_cast<int32_t>(grubs[i].uTeam)));
            pColour->SetValue(pB[0], pB[1], pB[2], pB[3]);
        }
    }
}

// ---- Each frame -----------------------------------------------------------------------------------

void HudGrubName::GraphicalUpdate(uint32_t /*uClock*/)
{
    // Every plate, panel and text, and the arrow's height, is drawing: a headless match would
    // place and colour them in every pass for no one.
    if (!CameraApp::DrawsFrames()) return;
    if (QelHelp::Qel3dAppBase* pApp = CameraApp::Find()) {
        if (const QelPtr<XCamera> pCamera = CameraApp::HeldCamera(*pApp)) {
            const float z = pCamera->GetPosition().z;
            // Names go first as the camera draws back: at z 800 they fade out while the health
            // panels stay, and beyond 1000 both go. Without a camera the last targets stand.
            m_NameFade.m_Target = z > 600.0f ? 0 : kFadeFrames;
            m_HealthFade.m_Target = z > 1000.0f ? 0 : kFadeFrames;
        }
    }
    m_NameFade.Step();
    m_HealthFade.Step();
    m_Slide.Step();
    const XVector2f elementOffset = m_Slide.Interpolate(m_ShownOffset, m_HiddenOffset);
    // This runs in every display behaviour, because it also steps the creatures' slides, places
    // the class panels and stores the plate heights. The counting health numbers rest in
    // kBehaviour_None and catch up afterwards.
    UpdateNamePlates(elementOffset);
    if (m_uBehaviour != kBehaviour_None) UpdateHealthPanels(elementOffset);
    UpdateArrowBaseHeight();
}

void HudGrubName::UpdateNamePlates(const XVector2f& elementOffset)
{
    const XVector2f unit = m_Positions.GetUnitSize();
    for (uint32_t i = 0; i < GrubCount(); ++i) {
        const XVector2f grub = m_Positions.GetPosition(i);
        const XVector2f base = {grub.x + elementOffset.x, grub.y + elementOffset.y};
        HudSlide& slide = m_GrubSlides[i];
        slide.Step();
        m_Pulsers[i].Update();
        uint8_t& uAlpha = m_auGrubAlpha[i];
        // The test against 10 keeps the unsigned byte from wrapping. From 255 the plate is gone
        // after 26 frames (25 steps leave 5, the next gives 0); a living creature is back at 255
        // at once.
        if (GrubHealth(i) == 0 || (m_HasReachedExitPoint >> i & 1u)) uAlpha = uAlpha > 10 ? uAlpha - 10 : 0;
        else uAlpha = 255;

        bool bDrawn = slide.m_Position != slide.m_Frames && m_Slide.m_Position != 0 && uAlpha != 0 && IsGrubVisible(i) &&
                      QelFinite(base);
        float x = 0.0f;
        float y = 0.0f;
        const float fAlpha = static_cast<float>(uAlpha) / 255.0f;
        if (bDrawn) {
            // Squared, so the plate leaves its show position slowly: half way through the slide it
            // has covered a quarter of the way.
            const float q = slide.Fraction() * slide.Fraction();
            x = base.x + m_NameShowPos.x + (m_NameHidePos.x - m_NameShowPos.x) * q;
            // The lift of 6 units plus 5 is the same as in UpdateHealthPanels, so plate and panel
            // keep the distance the settings give them.
            y = base.y + m_NameShowPos.y + (m_NameHidePos.y - m_NameShowPos.y) * q + unit.y * 6.0f + 5.0f;
            m_afPlateY[i] = y;
            if (m_apPlates[i]) {
                m_apPlates[i]->SetPosition(x, y, 0.0f);
                m_apPlates[i]->SetVisible(true);
            }
            HudRender::SetParameter(m_apPlateAlpha[i], m_NameFade.Fraction() * fAlpha * m_fPanelAlpha);
            HudRender::SetParameter(m_apPanelAlpha[i], m_HealthFade.Fraction() * fAlpha * m_fPanelAlpha);
            if (IXMeshInstance* pClass = m_apClassPanels[i]) {
                pClass->SetVisible(m_uBehaviour != kBehaviour_None);
                pClass->SetPosition(x + m_fClassOffsetX, y + m_fClassOffsetY, 0.0f);
            }
        } else {
            SetMeshVisible(m_apClassPanels[i], false);
        }
        // Cleared this late because kBehaviour_Panels still needs the class panel and the stored
        // height from above, while the plate and the name must not be drawn.
        if (m_uBehaviour != kBehaviour_All) bDrawn = false;

        for (uint32_t uLayer = 0; uLayer < kLayers; ++uLayer) {
            IXTextInstance* pName = m_apNames[uLayer][i];
            if (!bDrawn) {
                SetMeshVisible(m_apPlates[i], false);
                SetTextVisible(pName, false);
                continue;
            }
            TextColours& stored = m_Colours[uLayer][i];
            stored.top.a = stored.bottom.a = uAlpha;
            TextColours shown = stored;
            if (uLayer == 1) {
                const float f = m_Pulsers[i].Value() * 0.4f;
                shown = {TowardsWhite(shown.top, f), TowardsWhite(shown.bottom, f)};
            }
            // The camera fade is applied after the whitening, which lifts the alpha too; in the
            // other order a pulsing name would not fade out fully.
            const auto uTopAlpha = static_cast<uint8_t>(static_cast<float>(shown.top.a) * m_NameFade.Fraction());
            const auto uBottomAlpha = static_cast<uint8_t>(static_cast<float>(shown.bottom.a) * m_NameFade.Fraction());
            if (pName) {
                pName->SetActive(true);
                HudRender::PlaceText(pName, {x, y, 0.0f}, {kNameScale, kNameScale, kNameScale});
                pName->SetColours(WithAlpha(shown.top, uTopAlpha), WithAlpha(shown.bottom, uBottomAlpha));
                pName->SetShadowColour({0, 0, 0, static_cast<uint8_t>(uTopAlpha / 2)});
            }
            HudRender::SetParameter(m_apPlateAlpha[i], static_cast<float>(uTopAlpha) / 255.0f * m_fPanelAlpha);
        }
    }
}

void HudGrubName::UpdateHealthPanels(const XVector2f& elementOffset)
{
    const XVector2f unit = m_Positions.GetUnitSize();
    for (uint32_t i = 0; i < GrubCount(); ++i) {
        HealthRecord& record = m_Health[i];
        record.nActual = GrubHealth(i);
        // 64 bits hold the difference of any two healths. The shown number moves by a hundredth of
        // the gap plus one: from 350 to 100 the first step is 2 + 1 = 3, giving 347. A gap of 1
        // moves by 1, so the number lands on the value without passing it.
        const int64_t nDifference = static_cast<int64_t>(record.nActual) - record.nDisplayed;
        if (nDifference > 0) record.nDisplayed = static_cast<int32_t>(record.nDisplayed + nDifference / 100 + 1);
        else if (nDifference < 0) record.nDisplayed = static_cast<int32_t>(record.nDisplayed + nDifference / 100 - 1);
        const bool bAlive = record.nActual != 0 && !(m_HasReachedExitPoint >> i & 1u);
        // The sums are done in int, so min and max see 265 or -5 before the narrowing. This alpha
        // just decides whether the panel is drawn: a dead creature's panel stays for the frames it
        // takes to count down, while the opacity of the texts below comes from the slides.
        record.uAlpha = bAlive ? static_cast<uint8_t>(std::min(record.uAlpha + 10, 255))
                               : static_cast<uint8_t>(std::max(record.uAlpha - 10, 0));

        const XVector2f grub = m_Positions.GetPosition(i);
        const XVector2f base = {grub.x + elementOffset.x, grub.y + elementOffset.y};
        char szHealth[16] = "";
        // If one of these fails, the alpha drops to 0 at once. When they hold again, a living
        // creature's alpha is 10 on the first frame, which is enough to draw the panel.
        if (m_Slide.m_Position != 0 && record.nDisplayed != kNoHealthNumber && IsGrubVisible(i) && QelFinite(base))
            std::snprintf(szHealth, sizeof szHealth, "%d", record.nDisplayed);
        else
            record.uAlpha = 0;
        if (record.uAlpha == 0) {
            SetMeshVisible(m_apHealthPanels[i], false);
            for (auto& layer : m_apHealthTexts) SetTextVisible(layer[i], false);
            continue;
        }

        record.slide.Step();
        // Eases out, quick at first: half way through the slide e is already 0.75, and at e 1 the
        // panel stands at its show position.
        const float e = 1.0f - (1.0f - record.slide.Fraction()) * (1.0f - record.slide.Fraction());
        const float x = base.x + m_HealthShowPos.x + (m_HealthHidePos.x - m_HealthShowPos.x) * (1.0f - e);
        const float y = base.y + m_HealthShowPos.y + unit.y * 6.0f + 5.0f + (m_HealthHidePos.y - m_HealthShowPos.y) * (1.0f - e);
        m_afPanelY[i] = y;
        if (m_apHealthPanels[i]) {
            m_apHealthPanels[i]->SetPosition(x, y, 0.0f);
            m_apHealthPanels[i]->SetVisible(true);
        }
        const auto uAlpha = static_cast<uint8_t>(255.0f * std::min(m_Slide.Fraction(), e));
        HudRender::SetParameter(m_apPlateAlpha[i], m_NameFade.Fraction() * m_fPanelAlpha);
        HudRender::SetParameter(m_apPanelAlpha[i], m_HealthFade.Fraction() * m_fPanelAlpha);
        for (uint32_t uLayer = 0; uLayer < kLayers; ++uLayer) {
            IXTextInstance* pText = m_apHealthTexts[uLayer][i];
            if (!pText) continue;
            pText->SetActive(true);
            HudRender::PlaceText(pText, {x + m_fHealthTextOffsetX, y, 0.0f}, {m_HealthTextSize.x, m_HealthTextSize.y, 0.0f});
            const TextColours shown = {WithAlpha(m_Colours[uLayer][i].top, uAlpha), WithAlpha(m_Colours[uLayer][i].bottom, uAlpha)};
            pText->SetColours(shown.top, shown.bottom);
            HealthTextLook& look = m_HealthLooks[uLayer][i];
            // The colours go out in each pass that draws the panel, but SetText is left out while
            // string and colours are the ones last set.
            if (look.bKnown && std::strcmp(look.szText, szHealth) == 0 && SameColour(look.colours.top, shown.top) &&
                SameColour(look.colours.bottom, shown.bottom))
                continue;
            pText->SetText(szHealth);
            look.bKnown = true;
            static_assert(sizeof look.szText == sizeof szHealth);
            std::memcpy(look.szText, szHealth, sizeof look.szText);
            look.colours = shown;
        }
    }
}

void HudGrubName::UpdateArrowBaseHeight()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // kMaxGrubs stands for no creature: GrubCount() is at most that, so the return below leaves
    // the arrow's height as it was.
    const uint32_t uCurrent = pTurn ? pTurn->GetCurrentGrub() : kMaxGrubs;
    if (uCurrent >= GrubCount()) return;
    switch (m_uBehaviour) {
    case kBehaviour_All:
        // Once the names have faded out, the arrow goes by the health panel instead of a plate
        // that can no longer be seen.
        m_fArrowBaseHeight = m_NameFade.m_Position != 0 ? m_afPlateY[uCurrent] : m_afPanelY[uCurrent];
        break;
    case kBehaviour_Panels: m_fArrowBaseHeight = m_afPanelY[uCurrent]; break;
    default:
        // No plate or panel is up, so the height comes from the creature itself. With a unit
        // height of 2 that is 16 above its position.
        m_fArrowBaseHeight = m_Positions.GetPosition(uCurrent).y + 8.0f * m_Positions.GetUnitSize().y;
        break;
    }
    const auto nCurrent = static_cast<int32_t>(uCurrent);
    // Restacking places the instances of every creature again, so it is done when the current
    // creature changes and not each frame.
    if (nCurrent != m_nLastCurrentGrub) {
        m_nLastCurrentGrub = nCurrent;
        Restack();
    }
}

// ---- Draw order -----------------------------------------------------------------------------------

// Placing an instance into its pass again puts it after every other of the pass, so placing the
// groups one after another stacks them: each creature's instances together, in creature order,
// the current creature's last (above every other).
void HudGrubName::PlaceGroup(uint32_t uGrub)
{
    const auto Place = [](IXPlacedInstance* pInstance) {
        if (pInstance) pInstance->SetLayer(HudRender::kHudPass, -1);
    };
    // The panels and the plate come before the texts, which would otherwise be covered by them.
    Place(m_apHealthPanels[uGrub]);
    Place(m_apClassPanels[uGrub]);
    Place(m_apPlates[uGrub]);
    for (auto& layer : m_apNames) Place(layer[uGrub]);
    for (auto& layer : m_apHealthTexts) Place(layer[uGrub]);
}

void HudGrubName::Restack()
{
    for (uint32_t i = 0; i < kMaxGrubs; ++i)
        if (static_cast<int32_t>(i) != m_nLastCurrentGrub) PlaceGroup(i);
    if (m_nLastCurrentGrub >= 0 && m_nLastCurrentGrub < static_cast<int32_t>(kMaxGrubs))
        PlaceGroup(static_cast<uint32_t>(m_nLastCurrentGrub));
}

void HudGrubName::ReattachNamePlate(int32_t nGrubIndex)
{
    if (!CheckGrubIndex(nGrubIndex, kMaxGrubs, "GrubIndex < kMaxGrubsPerRound")) return;
    // The index is just checked. Placing that one group alone would put it above the current
    // creature's, so the whole order is rebuilt.
    Restack();
}
