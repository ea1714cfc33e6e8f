/*
 * Runs a button whose "BoxButton" mesh selects a style: the material and uniform that show the
 * highlight, the focus shadow and the animation rig. Focus, activation and command events mostly
 * just set the visual state and phase flags; Draw and Pump then act on them. Draw brings the state
 * in line with the Active flag, steps the animation, scales the children by the rig and applies
 * the highlight once the box is loaded, while Pump starts "End" and queues itself again as long as
 * a phase or animation runs on a shown button.
 */
#include "Grubs/FrontEnd/FeButtonItemImpl.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Users/UserMan.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr uint32_t kFocusShadow = 0x143494FF;

// BindBoxButton walks this table by mesh name up to the null name, so the null row has to stay
// last; it also serves as the style of an unlisted mesh. A box with mesh "FE_Arrow_Small" stops at
// index 6 and gets the rig "ArrowLocator".
constexpr FeButtonStyle kStyles[] = {
    {"FE_Button_001", "FE_Button", "Normal_highlightNum", kFocusShadow, "ButtonLocator"},
    {"FE_Button_002", "FE_Button", "Normal_highlightNum", kFocusShadow, "ButtonLocator"},
    {"FE_Button_003", "FE_Button", "Normal_highlightNum", kFocusShadow, "ButtonLocator"},
    {"FE_Button_004", "FE_Button", "Normal_highlightNum", kFocusShadow, "ButtonLocator"},
    {"FE_VolumeBar", "FE_VolumeButton_Mat", "Normal_highlightNum", kFocusShadow, "ButtonLocator"},
    {"FE_Arrow_Big", "FE_Arrow", "Normal_highlightNum", kFocusShadow, "ArrowLocator"},
    {"FE_Arrow_Small", "FE_Arrow_small", "Normal_highlightNum", kFocusShadow, "ArrowLocator"},
    {"HUD_WeaponSlot", "HUD_WeaponSlot_Mat", "Normal_highlightNum", kFocusShadow, "ButtonLocator"},
    {"FE_LobbyIcons", "FE_LobbyIcons1", "HighlightNum", kFocusShadow, "ArrowLocator"},
    {"MissionDotRed", "MissionDotRed1", "Normal_highlightNum", kFocusShadow, "DotLocator"},
    {"MissionDotGreen", "MissionDotGreen1", "Normal_highlightNum", kFocusShadow, "DotLocator"},
    {"MissionDotGold", "MissionDotGold1", "Normal_highlightNum", kFocusShadow, "DotLocator"},
    // The skull shares the gold dot's material.
    {"MissionSkull", "MissionDotGold1", "Normal_highlightNum", kFocusShadow, "DotLocator"},
    {nullptr, "FE_Button", "Normal_highlightNum", kFocusShadow, "ButtonLocator"},
};
static_assert(std::size(kStyles) == 14);

constexpr uint32_t kBoxButtonId = Gui::Hash::Of("BoxButton");
constexpr uint32_t kTextDescriptiveId = Gui::Hash::Of("TextDescriptive");
constexpr const char* kLocatorNode = "locator1";
// While one of these is set, Pump keeps queueing itself for a shown button.
constexpr uint32_t kPhaseFlags = kButtonFlag_EndPending | kButtonFlag_StartPhase | kButtonFlag_Activating;

// A range test, so the command kinds have to stay together between these two values: HandleEvent
// passes a kind inside the range to DoCommand and never on to the base class.
bool IsCommand(int32_t nKind)
{
    return nKind >= kGuiEvent_HideButton && nKind <= kGuiEvent_ClearStateFlag;
}

}  // namespace

FeButtonItemImpl::FeButtonItemImpl(Gui::DataCursor& Cursor) : FeRigButtonImpl(Cursor)
{
    m_StateLook[kVisual_Disabled].fHighlight = 2.0f;
    m_StateLook[kVisual_Focused].fHighlight = 1.0f;
    // The reads follow the order of the record. An empty one leaves the target, the topic and both
    // flags at their initial values.
    if (Cursor.m_Size != 0) {
        Cursor.Read(m_TargetScreen);
        Cursor.ReadBytes(1, &m_bNoNavigate);
        Cursor.Read(m_ChatTopic);
        Cursor.ReadBytes(1, &m_bSilent);
    }
    // Possible only once the topic has been read; without one the button listens to no chat of its
    // own.
    if (HasTopic(m_ChatTopic)) Gui::ChatImpl::Subscribe(m_ChatTopic, this);
    Refresh();
}

// The base item leaves its chat topics as it dies.
FeButtonItemImpl::~FeButtonItemImpl() = default;

Gui::ObjectImpl* FeButtonItemImpl::Factory(Gui::DataCursor& Cursor)
{
    return new FeButtonItemImpl(Cursor);
}

std::span<const FeButtonStyle> FeButtonItemImpl::GetStyles()
{
    return kStyles;
}

bool FeButtonItemImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || FeBaseButtonImpl::IsKindOf(TypeId);
}

void FeButtonItemImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

bool FeButtonItemImpl::DoCommand(int32_t Kind)
{
    switch (Kind) {
    case kGuiEvent_HideButton:
        SetShown(false);
        return true;
    case kGuiEvent_ShowButton:
        SetShown(true);
        return true;
    case kGuiEvent_SetStateFlag:
        SetStateFlag(true);
        return true;
    case kGuiEvent_ClearStateFlag:
        SetStateFlag(false);
        return true;
    default:
        return false;
    }
}

bool FeButtonItemImpl::HandleEvent(Gui::BaseEventImpl* Event)
{
    const int32_t nKind = Event->GetKind();
    if (IsCommand(nKind)) return DoCommand(nKind);
    if (nKind == Gui::kEvent_Chat && Event->IsKindOf(Gui::ChatEventImpl::g_TypeId) && HasTopic(m_ChatTopic)) {
        const auto* pChat = static_cast<Gui::ChatEventImpl*>(Event);
        // A message on the button's own topic ends here even when it carries no command, such as
        // the kGuiEvent_TopicActivated that Activate sends. Senders on this topic have to pass a
        // BaseEventImpl or null as the data, because it is cast to that type.
        if (pChat->GetTopic() == m_ChatTopic) {
            // The topic's messages are events (the button's own activations among them).
            const auto* pInner = static_cast<const Gui::BaseEventImpl*>(pChat->GetData());
            if (pInner && IsCommand(pInner->GetKind())) DoCommand(pInner->GetKind());
            return true;
        }
    }
    return FeBaseButtonImpl::HandleEvent(Event);
}

int32_t FeButtonItemImpl::Draw(int32_t Order, const Gui::ChildLayout& Transform)
{
    Gui::BaseItemImpl::Draw(Order, Transform);
    const bool bEnabled = AreAnyFlags(Gui::kBaseFlag_Active);
    // The Active flag decides, whatever state the events left. A button disabled while focused
    // comes back as normal, since the earlier focus is not remembered.
    if (!bEnabled && m_VisualState != kVisual_Disabled) SetVisualState(kVisual_Disabled);
    else if (bEnabled && m_VisualState == kVisual_Disabled) SetVisualState(kVisual_Normal);
    if (!AreAnyFlags(Gui::kBaseFlag_Shown)) {
        // A hidden button gives up its resources at its first hidden draw; Unload also raises
        // kButtonFlag_ApplyShader, so the highlight returns when it is shown again.
        Unload();
        return Order;
    }
    // The animation is stepped before the children are drawn, because DrawChildren takes their
    // scale from the rig's locator.
    Animate();
    RefreshState();
    DrawChildren(Order, Transform);
    // The flag stays up while the mesh is still loading, so the highlight is tried again at each
    // draw instead of being lost.
    if (AreAnyFlags(kButtonFlag_ApplyShader)) {
        const Gui::Ref<Gui::MeshItemImpl> box(FindById(kBoxButtonId));
        if (box && box->IsLoaded()) {
            SetFlags(0, kButtonFlag_ApplyShader);
            ApplyVisualState();
        }
    }
    return Order;
}

void FeButtonItemImpl::DrawChildren(int32_t& Order, const Gui::ChildLayout& Transform)
{
    Gui::ChildLayout scale = Gui::ChildLayout::Scale(m_ContentScale);
    // The two diagonal entries are the x and y scale as long as the locator does not turn. A
    // content scale of 0.5 with a locator scale of 1.2 draws the children at 0.6; without a
    // running animation or a readable node the content scale stands alone.
    if (m_pRig && IsAnimActive() && XSUCCEEDED(m_pRig->GetNodeMatrix(kLocatorNode, m_LocatorMatrix)))
        scale.PreScale({m_LocatorMatrix.m[0][0], m_LocatorMatrix.m[1][1]});
    const Gui::ChildLayout outer = Gui::ChildLayout::Compose(Transform, scale);
    // Scaled up, a focused button reaches over its neighbours, which stand in its plane: met
    // depth for depth, which of them showed changed from frame to frame as the rig breathed.
    // Lifted, it covers them until its "End" has played.
    const bool bLifted = m_VisualState == kVisual_Focused || IsAnimActive();
    for (int32_t i = 0; i < GetCount(); ++i) {
        Gui::ChildLayout child = Gui::ChildLayout::Compose(outer, *GetLayout(i));
        if (bLifted) child.spare = -kFocusLift;
        Order = GetChild(i)->Draw(Order, child);
    }
}

void FeButtonItemImpl::SetFadeFactors(float fFirst, float fSecond)
{
    // An unchanged pair returns at once, which spares the lookups for a caller that sets it every
    // frame.
    if (fFirst == m_FadeFactors[0] && fSecond == m_FadeFactors[1]) return;
    m_FadeFactors[0] = fFirst;
    m_FadeFactors[1] = fSecond;
    // The factors multiply: 0.5 and 0.5 give 0.25, so the box gets alpha 0.25 and the text's alpha
    // byte becomes 64 (63.75 rounded). The text keeps its other colour bytes.
    const float fAlpha = std::clamp(fFirst * fSecond, 0.0f, 1.0f);
    Gui::Ref<Gui::MeshItemImpl>(FindById(kBoxButtonId)).SetColour(1.0f, 1.0f, 1.0f, fAlpha);
    if (const Gui::Ref<Gui::TextItemImpl> text(FindById(kTextDescriptiveId)); text) {
        Gui::Colour colour = text->GetColour();
        colour.Bytes[0] = static_cast<uint8_t>(std::lround(fAlpha * 255.0f));
        text->SetColour(colour);
    }
}

void FeButtonItemImpl::Unload()
{
    // Makes the first draw that finds the box loaded again set its highlight anew.
    SetFlags(kButtonFlag_ApplyShader, 0);
    FeBaseButtonImpl::Unload();
}

void FeButtonItemImpl::Close()
{
    // The handle belongs to this rig and -1 stands for no animation, so it is stopped and reset
    // before the base class closes.
    if (m_pRig && m_AnimId != -1) m_pRig->StopAnim(m_AnimId);
    m_AnimId = -1;
    FeBaseButtonImpl::Close();
}

void FeButtonItemImpl::Refresh()
{
    // Comes first because the focus shadow below depends on the style found here.
    BindBoxButton();
    const Gui::Ref<Gui::TextItemImpl> text(FindById(kTextDescriptiveId));
    if (text) {
        // The text's present colours become the normal and disabled look, so a Refresh replaces
        // what SetStateLookColours had set.
        m_TextColours[0] = text->GetColour();
        m_TextColours[1] = text->GetShadowColour();
        for (int32_t nState : {kVisual_Disabled, kVisual_Normal}) {
            m_StateLook[nState].Text = m_TextColours[0];
            m_StateLook[nState].Shadow = m_TextColours[1];
        }
        m_StateLook[kVisual_Focused].Text = Gui::Colour::FromValue(0xFFFFFFFF);
        // A box with an unlisted mesh ends on the null row and keeps the text's own shadow when
        // focused. A button without a box counts as the first style and takes that style's shadow.
        m_StateLook[kVisual_Focused].Shadow =
            m_pStyle && m_pStyle->pszMesh ? Gui::Colour::FromValue(m_pStyle->uFocusShadow) : m_TextColours[1];
    }
    m_ContentScale = {1.0f, 1.0f};
    SetVisualState(kVisual_Normal);
    RefreshState();
}

void FeButtonItemImpl::BindBoxButton()
{
    m_pStyle = &kStyles[0];
    const Gui::Ref<Gui::MeshItemImpl> box(FindById(kBoxButtonId));
    // Without a box the first style stands, and the rig and highlights stay as they were.
    if (!box) return;
    const Gui::Text mesh = box->GetMeshName();
    while (m_pStyle->pszMesh && !(mesh == m_pStyle->pszMesh)) ++m_pStyle;

    m_StateLook[kVisual_Normal].fHighlight = 0.0f;
    m_StateLook[kVisual_Focused].fHighlight = 1.0f;
    m_StateLook[kVisual_Disabled].fHighlight = 2.0f;

    // A new rig plays nothing: the handle of the old one means nothing to it.
    m_pRig = nullptr;
    m_AnimId = -1;
    // The name is cleared with the rig; a leftover "Start" would make ShowFocused believe the new
    // rig is already playing it.
    m_AnimName.Release();
    Gui::RenderAccess::CreateInstanceIn(m_pStyle->pszRig, kRigLayers, IID_IXMeshInstance, m_pRig);
}

bool FeButtonItemImpl::IsAnimActive() const
{
    return !IsAnimDone();
}

void FeButtonItemImpl::SetContentScale(float x, float y)
{
    m_ContentScale = {x, y};
}

const FeButtonItemImpl::StateLook& FeButtonItemImpl::GetStateLook(int32_t State) const
{
    // A state out of range reads as the normal look without a report, while SetStateLookColours
    // reports it and changes nothing.
    return m_StateLook[State >= 0 && State < kVisualStateCount ? State : kVisual_Normal];
}

void FeButtonItemImpl::SetStateLookColours(int32_t State, Gui::Colour Text, Gui::Colour Shadow)
{
    if (!(State >= 0 && State < kVisualStateCount)) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= State) && (State < kVisualStateCount)");
        return;
    }
    m_StateLook[State].Text = Text;
    m_StateLook[State].Shadow = Shadow;
}

void FeButtonItemImpl::SetVisualState(int32_t State)
{
    m_VisualState = State;
    // Raised even when the state is the same, so setting it again has the highlight applied
    // afresh. The range is checked later, in ApplyVisualState.
    SetFlags(kButtonFlag_ApplyShader, 0);
}

void FeButtonItemImpl::SetShown(bool bShown)
{
    if (bShown) SetFlags(Gui::kBaseFlag_Shown, 0);
    else SetFlags(0, Gui::kBaseFlag_Shown);
}

void FeButtonItemImpl::SetStateFlag(bool)
{
    SetVisualState(m_VisualState);
}

void FeButtonItemImpl::ApplyVisualState()
{
    if (!m_pStyle || !m_pStyle->pszMaterial || !m_pStyle->pszUniform) return;
    const Gui::Ref<Gui::MeshItemImpl> box(FindById(kBoxButtonId));
    if (!box || !box->IsLoaded()) return;
    if (!(m_VisualState >= 0 && m_VisualState < kVisualStateCount)) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= m_VisualState) && (m_VisualState < kVisualStateCount)");
        return;
    }
    // For example, a focused button with the mesh "FE_LobbyIcons" sets "HighlightNum" of the
    // material "FE_LobbyIcons1" to 1; normal would be 0 and disabled 2.
    box->SetUniform(m_pStyle->pszMaterial, m_pStyle->pszUniform, m_StateLook[m_VisualState].fHighlight);
}

void FeButtonItemImpl::Pump()
{
    if (m_bClosed) return;
    // "End" starts here and not in ShowUnfocused, so focus that returns before this pump clears
    // the flag and "End" never plays. The name test keeps a running "End" from starting over at
    // each pump.
    if (AreAnyFlags(kButtonFlag_EndPending) && !(m_AnimName == "End")) PlayAnim("End", false);
    // A button hidden anywhere up to the root stops asking for pumps, even in the middle of a
    // phase.
    if ((AreAnyFlags(kPhaseFlags) || IsAnimActive()) && IsShownUpToRoot()) {
        Gui::ScreenImpl::InvalidateLayout();
        QueuePump();
    }
    if (StepToyFocus()) QueuePump();
}

// The front-end toys follow the focused button: its box's place becomes the highlight position.
// A box not placed yet (at the origin) asks for another pump, and so does a place that moved.
bool FeButtonItemImpl::StepToyFocus()
{
    ToyMan* pToys = ToyMan::GetInstance();
    // The start phase counts as focus too. ShowUnfocused ends both conditions, so the button that
    // lost focus no longer moves the highlight.
    if (!pToys || (m_VisualState != kVisual_Focused && !AreAnyFlags(kButtonFlag_StartPhase))) return false;
    const Gui::Ref<Gui::MeshItemImpl> box(FindById(kBoxButtonId));
    float position[3] = {};
    if (box.IsEmpty() || XFAILED(box.GetWorldPosition(position))) return false;
    if (position[0] == 0.0f && position[1] == 0.0f && position[2] == 0.0f) return true;
    return pToys->SetHighlightPosition(position[0], position[1], position[2]);
}

void FeButtonItemImpl::Activate(int32_t User)
{
    SetFlags(kButtonFlag_Activating, 0);
    if (HasTopic(m_ChatTopic)) {
        Gui::UserEventImpl announcement(kGuiEvent_TopicActivated, this, User);
        Gui::ChatImpl::Send(m_ChatTopic, &announcement);
    }
    // The button's own event goes out before any navigation: a handler that returns true keeps the
    // screen from changing, yet the select cue still plays.
    const bool bTaken = SendOwnEvent(kGuiEvent_Activated, User);
    bool bSelectCue = !m_bSilent;
    if (!bTaken && HasTopic(m_TargetScreen)) {
        if (m_TargetScreen == kBackTarget) {
            FePlaySoundCue(kFeCue_Back);
            // FeBaseScreenHandler::OnGuiEvent answers this event by going back. The back cue
            // replaces the select cue and plays for a silent button as well.
            SendOwnEvent(kGuiEvent_BackActivated, User);
            bSelectCue = false;
        } else {
            FeGoToScreen(m_TargetScreen, kTargetSeconds, static_cast<uint32_t>(User));
        }
    }
    if (bSelectCue) FePlaySoundCue(kFeCue_Select);
    QueuePump();
}

void FeButtonItemImpl::ShowFocused(int32_t)
{
    FePlaySoundCue(kFeCue_Shift);
    SetVisualState(kVisual_Focused);
    // An idle button needs no new "Start": dropping the pending "End" is enough. Otherwise the
    // start phase begins, and a "Start" that is already the current animation goes on without a
    // restart.
    if (AreAnyFlags(kButtonFlag_Idle)) {
        SetFlags(0, kButtonFlag_EndPending);
    } else {
        SetFlags(kButtonFlag_StartPhase, kButtonFlag_EndPending);
        if (!(m_AnimName == "Start")) PlayAnim("Start", false);
    }
    QueuePump();
    Gui::ScreenImpl::InvalidateLayout();
}

void FeButtonItemImpl::ShowUnfocused(int32_t)
{
    // Normal even for an inactive button; the next Draw turns it to disabled.
    SetVisualState(kVisual_Normal);
    // The two phases exclude each other: each focus change sets its own flag and clears the other
    // in one call.
    SetFlags(kButtonFlag_EndPending, kButtonFlag_StartPhase);
    QueuePump();
    Gui::ScreenImpl::InvalidateLayout();
}

// The lowest set bit wins: 0x0C (users 2 and 3) gives 2. Bits from kMaxUsers up are ignored, so a
// mask with only those is reported like 0 and the principal's GUI user is returned.
int32_t FeFirstUserOfMask(uint32_t uMask)
{
    for (int32_t nUser = 0; nUser < Gui::kMaxUsers; ++nUser)
        if (uMask & (1u << nUser)) return nUser;
    QelAssertFailed(__FILE__, __LINE__, "(Flag & 0x1f) != 0");
    return UserMan::MapUserToGui(UserMan::GetPrincipal());
}

void FeSetPointerMode(bool bPointerMode)
{
    Gui::CoreImpl::SetPointerMode(bPointerMode);
}

bool FeIsPointerMode()
{
    return Gui::CoreImpl::IsPointerMode();
}
