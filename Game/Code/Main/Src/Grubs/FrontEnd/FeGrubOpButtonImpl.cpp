/*
 * Runs a button whose look and motion advance on separate paths. Focus changes, refreshes and
 * enabled changes only record a visual state and raise the apply flag; Draw later writes that
 * state's highlight into the loaded entry boxes and lowers the flag. Motion is carried by Pump,
 * which focus and activation queue and which queues itself again while a phase flag is set or an
 * animation is current. Draw advances the rig through Animate and turns its locator into a scale
 * for the children. Refresh must have chosen a style row before a highlight can be written.
 */
#include "Grubs/FrontEnd/FeGrubOpButtonImpl.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "app/IXResourceManagers.h"

#include <cstdio>
#include <iterator>

namespace FeGrubOp {

constexpr uint32_t kColour = 0x143494FF;
// The row of null pointers ends the search in Refresh, so it must stay last. A button that lands
// on it has no material or uniform, and ApplyVisualState then returns without touching a box.
constexpr FeGrubOpButtonImpl::Style kStyles[] = {
    {"FE_Button_001", "FE_Button", "Normal_highlightNum", kColour},
    {"FE_Button_002", "FE_Button", "Normal_highlightNum", kColour},
    {"FE_Button_003", "FE_Button", "Normal_highlightNum", kColour},
    {"FE_Button_004", "FE_Button", "Normal_highlightNum", kColour},
    {"FE_VolumeBar", "FE_Button", "Normal_highlightNum", kColour},
    {"FE_Arrow_Big", "FE_Arrow", "Normal_highlightNum", kColour},
    {"FE_Arrow_Small", "FE_Arrow", "Normal_highlightNum", kColour},
    {nullptr, nullptr, nullptr, 0},
};
constexpr const char* kLocatorNode = "locator1";
// While any of these is set, Pump keeps itself queued even when no animation id is current.
constexpr uint32_t kPhaseFlags = kButtonFlag_EndPending | kButtonFlag_StartPhase | kButtonFlag_Activating;

}  // namespace FeGrubOp

FeGrubOpButtonImpl::FeGrubOpButtonImpl(Gui::DataCursor& Cursor) : FeRigButtonImpl(Cursor)
{
    Refresh();
}

FeGrubOpButtonImpl::~FeGrubOpButtonImpl()
{
    m_AnimName.Release();
    m_pRig = nullptr;
}

Gui::ObjectImpl* FeGrubOpButtonImpl::Factory(Gui::DataCursor& Cursor)
{
    return new FeGrubOpButtonImpl(Cursor);
}

std::span<const FeGrubOpButtonImpl::Style> FeGrubOpButtonImpl::GetStyles()
{
    return FeGrubOp::kStyles;
}

bool FeGrubOpButtonImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || FeBaseButtonImpl::IsKindOf(TypeId);
}

void FeGrubOpButtonImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

Gui::BaseItemImpl* FeGrubOpButtonImpl::FindEntryBox(uint32_t uIndex) const
{
    char szPath[32];
    std::snprintf(szPath, sizeof(szPath), "Entry%u.BoxButton", uIndex);
    Gui::BaseItemImpl* pItem = FindPath(szPath);
    // The kind test lets the callers cast the result to a mesh item without testing again. A
    // missing child and a child of another kind both come back as null.
    return pItem && pItem->IsKindOf(Gui::MeshItemImpl::g_TypeId) ? pItem : nullptr;
}

bool FeGrubOpButtonImpl::HasLoadedBox() const
{
    for (uint32_t i = 0; i < kEntryBoxes; ++i)
        if (const Gui::BaseItemImpl* pBox = FindEntryBox(i); pBox && static_cast<const Gui::MeshItemImpl*>(pBox)->IsLoaded())
            return true;
    return false;
}

void FeGrubOpButtonImpl::Refresh()
{
    // Without entry box 0 the first row stays chosen. With it, the walk compares mesh names:
    // "FE_Arrow_Small" passes six rows and stops at the seventh, whose material is "FE_Arrow".
    m_pStyle = &FeGrubOp::kStyles[0];
    if (const Gui::BaseItemImpl* pBox = FindEntryBox(0)) {
        const Gui::Text mesh = static_cast<const Gui::MeshItemImpl*>(pBox)->GetMeshName();
        while (m_pStyle->pszMesh && !(mesh == m_pStyle->pszMesh)) ++m_pStyle;
        m_Highlight[kVisual_Disabled] = 2.0f;
        m_Highlight[kVisual_Normal] = 0.0f;
        m_Highlight[kVisual_Focused] = 1.0f;
    }
    // The rig is made once: a refresh keeps it and its running animation.
    if (!m_pRig) Gui::RenderAccess::CreateInstanceIn(kRig, kRigLayers, IID_IXMeshInstance, m_pRig);
    // The state restarts as normal even for an inactive button; the next Draw sees the cleared
    // active bit and moves it to disabled.
    m_VisualState = kVisual_Normal;
    SetFlags(kButtonFlag_ApplyShader, 0);
    RefreshState();
}

void FeGrubOpButtonImpl::ApplyVisualState()
{
    if (!m_pStyle || !m_pStyle->pszMaterial || !m_pStyle->pszUniform) return;
    for (uint32_t i = 0; i < kEntryBoxes; ++i) {
        auto* pBox = static_cast<Gui::MeshItemImpl*>(FindEntryBox(i));
        // Boxes without a loaded mesh are skipped. A focused button writes 1.0 here, a normal one
        // 0.0 and a disabled one 2.0.
        if (pBox && pBox->IsLoaded()) pBox->SetUniform(m_pStyle->pszMaterial, m_pStyle->pszUniform, GetHighlight(m_VisualState));
    }
}

bool FeGrubOpButtonImpl::GetLocatorMatrix()
{
    // With no rig or a finished animation the matrix is not read, and Draw keeps the children at
    // scale 1.
    if (!m_pRig || IsAnimDone()) return false;
    return XSUCCEEDED(m_pRig->GetNodeMatrix(FeGrubOp::kLocatorNode, m_LocatorMatrix));
}

int32_t FeGrubOpButtonImpl::Draw(int32_t Order, const Gui::ChildLayout& Transform)
{
    // The base item's draw is called directly and its result dropped, because the children are
    // drawn by the loop below, under the rig's scale.
    Gui::BaseItemImpl::Draw(Order, Transform);
    const bool bEnabled = AreAnyFlags(Gui::kBaseFlag_Active);
    // Only a change of the active bit raises the apply flag, so a steady button does not rewrite
    // its uniforms at each drawing. Leaving disabled leads to normal.
    if (bEnabled && m_VisualState == kVisual_Disabled) {
        m_VisualState = kVisual_Normal;
        SetFlags(kButtonFlag_ApplyShader, 0);
    } else if (!bEnabled && m_VisualState != kVisual_Disabled) {
        m_VisualState = kVisual_Disabled;
        SetFlags(kButtonFlag_ApplyShader, 0);
    }
    if (!AreAnyFlags(Gui::kBaseFlag_Shown)) {
        Unload();
        return Order;
    }
    Animate();
    RefreshState();
    Gui::ChildLayout scale = Gui::ChildLayout::Scale({1.0f, 1.0f});
    // Only the matrix's first two diagonal elements are used, as x and y scale. Values of 1.1 and
    // 0.9 widen the children by a tenth and flatten them by a tenth; the locator's translation is
    // ignored.
    if (GetLocatorMatrix()) scale.PreScale({m_LocatorMatrix.m[0][0], m_LocatorMatrix.m[1][1]});
    const Gui::ChildLayout outer = Gui::ChildLayout::Compose(Transform, scale);
    // Each child takes the order the previous one returned, and the last result is the button's
    // own answer.
    for (int32_t i = 0; i < GetCount(); ++i) Order = GetChild(i)->Draw(Order, Gui::ChildLayout::Compose(outer, *GetLayout(i)));
    // The flag stays up until at least one box has its mesh, so a highlight asked for before
    // loading is not lost.
    if (AreAnyFlags(kButtonFlag_ApplyShader) && HasLoadedBox()) {
        SetFlags(0, kButtonFlag_ApplyShader);
        ApplyVisualState();
    }
    return Order;
}

void FeGrubOpButtonImpl::Unload()
{
    SetFlags(kButtonFlag_ApplyShader, 0);
    FeBaseButtonImpl::Unload();
}

void FeGrubOpButtonImpl::Close()
{
    // The empty name is no animation: it only stops the one running.
    PlayAnim("", true);
    FeBaseButtonImpl::Close();
}

void FeGrubOpButtonImpl::Pump()
{
    if (m_bClosed) return;
    // The name test keeps "End" from being started again at each pump while the flag is still set.
    if (AreAnyFlags(kButtonFlag_EndPending) && !(m_AnimName == "End")) PlayAnim("End", false);
    // The chain of pumps stops when the button is hidden anywhere up to the root, or when no phase
    // flag and no animation is left.
    if ((AreAnyFlags(FeGrubOp::kPhaseFlags) || m_AnimId != -1) && IsShownUpToRoot()) {
        Gui::ScreenImpl::InvalidateLayout();
        QueuePump();
    }
}

void FeGrubOpButtonImpl::Activate(int32_t User)
{
    SetFlags(kButtonFlag_Activating, 0);
    SendOwnEvent(kGuiEvent_Activated, User);
    FePlaySoundCue(kFeCue_Select);
    QueuePump();
}

void FeGrubOpButtonImpl::ShowFocused(int32_t)
{
    FePlaySoundCue(kFeCue_Shift);
    m_VisualState = kVisual_Focused;
    SetFlags(kButtonFlag_ApplyShader, 0);
    // If the focus returns while the rig still idles, dropping the pending end is enough and the
    // loop runs on. Otherwise the start phase begins, without restarting a "Start" that is already
    // the current animation.
    if (AreAnyFlags(kButtonFlag_Idle)) {
        SetFlags(0, kButtonFlag_EndPending);
    } else {
        SetFlags(kButtonFlag_StartPhase, kButtonFlag_EndPending);
        if (!(m_AnimName == "Start")) PlayAnim("Start", false);
    }
    QueuePump();
    Gui::ScreenImpl::InvalidateLayout();
}

void FeGrubOpButtonImpl::ShowUnfocused(int32_t)
{
    m_VisualState = kVisual_Normal;
    // "End" is not played here: the flag makes the next Pump start it.
    SetFlags(kButtonFlag_ApplyShader | kButtonFlag_EndPending, kButtonFlag_StartPhase);
    QueuePump();
    Gui::ScreenImpl::InvalidateLayout();
}
