/*
 * Shows one choice of a scrolling list as a mesh or icon preview and makes entries take turns at
 * loading. SetControlType picks the viewer and has to come before SetIndex, which stores a
 * dictionary id and, for an entry close to the window, calls Fill to turn it into a resource name
 * and path. Fill applies the names at once when there is nothing to load; otherwise StartLoad asks
 * for a slot shared by the entries. Pump retries while an entry waits and later counts the slot
 * down. Apply dresses the viewer, and UnloadPreview gives slot and resource back when the entry
 * moves away or is destroyed.
 */
#include "Grubs/FrontEnd/FeScrollUniformItem.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeUniformResources.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <string>

namespace {

// The process-wide loading slot of the uniform entries.
struct UniformLoadingSlot
{
    // A raw pointer that owns nothing. UnloadPreview clears it, and the destructor runs
    // UnloadPreview, so it does not outlive its entry.
    FeScrollUniformItem* pLoading = nullptr;
    // Pumps the owner still has to wait before it frees the slot; a new owner starts it again at
    // kSlotCountdown.
    int32_t nCountdown = 0;
    // The one entry that goes next. Other waiting entries are not queued here; they ask again from
    // their own Pump.
    FeScrollUniformItem* pPending = nullptr;
};

UniformLoadingSlot& LoadingSlot()
{
    static UniformLoadingSlot s_Slot;
    return s_Slot;
}

constexpr uint32_t kUniformButtonId = Gui::Hash::Of("Button");
constexpr const char* kBrushOverlay = "BrushTip";

bool IsMeshKind(int32_t eType)
{
    // The range test depends on the order of the enum: a type inserted between these two becomes a
    // mesh kind.
    return (eType >= FeScrollUniformItem::kControlType_Helmet && eType <= FeScrollUniformItem::kControlType_VictoryDance) ||
           eType == FeScrollUniformItem::kControlType_InsigniaLayer;
}

bool IsBrush(int32_t eType)
{
    return eType == FeScrollUniformItem::kControlType_SquareBrush || eType == FeScrollUniformItem::kControlType_CircleBrush;
}

// Null for a null item or one of another class, which lets SetViewerName try the same viewer as a
// mesh and then as an icon.
Gui::MeshItemImpl* AsMesh(Gui::BaseItemImpl* Item)
{
    return Item && Item->IsKindOf(Gui::MeshItemImpl::g_TypeId) ? static_cast<Gui::MeshItemImpl*>(Item) : nullptr;
}

Gui::IconItemImpl* AsIcon(Gui::BaseItemImpl* Item)
{
    return Item && Item->IsKindOf(Gui::IconItemImpl::g_TypeId) ? static_cast<Gui::IconItemImpl*>(Item) : nullptr;
}

void SetUniformShown(Gui::BaseItemImpl* Item, bool bShown)
{
    if (!Item) return;
    if (bShown) Item->SetFlags(Gui::kBaseFlag_Shown, 0);
    else Item->SetFlags(0, Gui::kBaseFlag_Shown);
}

// The localised text of the key with "#Value#" replaced by the number.
Gui::Text PromptWithValue(const char* pszKey, int32_t nValue)
{
    Gui::Text text;
    text.SetFromIdReplace(Gui::Hash::Of(pszKey), "Value", std::to_string(nValue).c_str());
    return text;
}

}  // namespace

FeScrollUniformItem::FeScrollUniformItem(Gui::DataCursor& Cursor) : FeScrollChildImpl(Cursor)
{
    // kControlType_Num means that no type is chosen yet: SetControlType only stores it, and
    // SetIndex refuses to work until it is replaced.
    SetControlType(kControlType_Num);
}

FeScrollUniformItem::~FeScrollUniformItem()
{
    UnloadPreview();
}

Gui::ObjectImpl* FeScrollUniformItem::Factory(Gui::DataCursor& Cursor)
{
    return new FeScrollUniformItem(Cursor);
}

bool FeScrollUniformItem::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || FeScrollChildImpl::IsKindOf(TypeId);
}

void FeScrollUniformItem::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

const FeScrollUniformItem* FeScrollUniformItem::GetLoadingEntry()
{
    return LoadingSlot().pLoading;
}

const FeScrollUniformItem* FeScrollUniformItem::GetPendingEntry()
{
    return LoadingSlot().pPending;
}

int32_t FeScrollUniformItem::GetSlotCountdown()
{
    return LoadingSlot().nCountdown;
}

Gui::BaseItemImpl* FeScrollUniformItem::ButtonItem() const
{
    return FindById(kUniformButtonId);
}

// ---- Choosing and reading the choice -----------------------------------------------------------

void FeScrollUniformItem::SetControlType(int32_t eType)
{
    m_eControlType = eType;
    if (eType == kControlType_Num) return;
    const char* pszOther = nullptr;
    if (IsMeshKind(eType)) {
        m_ViewerPath = kMeshPath;
        pszOther = kIconPath;
    } else if (eType == kControlType_Theme || eType == kControlType_EditorIcon) {
        m_ViewerPath = kIconPath;
        pszOther = kMeshPath;
    } else if (IsBrush(eType)) {
        m_ViewerPath = kIconPath;
        // Brushes draw their tip in the icon viewer with this overlay shown as well. pszOther
        // stays null, so no other viewer is hidden for them.
        if (Gui::IconItemImpl* Overlay = AsIcon(FindPath(kOverlayPath))) {
            Gui::Text Name;
            Name.FromString(kBrushOverlay);
            Overlay->SetIconName(Name, 0);
            Overlay->SetFlags(Gui::kBaseFlag_Shown, 0);
        }
    } else {
        QelAssertFailed(__FILE__, __LINE__, "!\"Unknown control type\"");
        return;
    }
    if (pszOther) SetUniformShown(FindPath(pszOther), false);
    // The viewer is looked up only while the reference is empty; one found by an earlier call is
    // kept.
    if (m_Viewer.IsEmpty()) {
        m_Viewer.Assign(FindPath(m_ViewerPath.CStr()));
        if (m_Viewer.IsEmpty()) QelAssertFailed(__FILE__, __LINE__, "m_Viewer.IsValid() && \"\"");
    }
    if (m_LockedItem.IsEmpty()) m_LockedItem.Assign(FindPath(kLockedPath));
}

void FeScrollUniformItem::SetIndex(int32_t Index)
{
    if (m_eControlType == kControlType_Num) {
        QelAssertFailed(__FILE__, __LINE__, "m_eControlType!=kControlType_Num && \"SetControlType must be called first\"");
        return;
    }
    if (Index == m_Index) return;
    // An index is meant to be set once. A change is reported, but the old preview is still
    // unloaded first, because Fill returns early while m_bApplied is set.
    if (m_Index != -1) {
        QelAssertFailed(__FILE__, __LINE__, "!\"Whats doing this\"");
        UnloadPreview();
    }
    m_Index = Index;
    // An entry two or more cells away loads nothing yet; SetViewDistance calls Fill when it comes
    // near.
    if (m_ViewDistance < 2) Fill();
    Place();
}

void FeScrollUniformItem::SetViewDistance(uint32_t Distance)
{
    if (Distance == m_ViewDistance) return;
    // Stored even before there is an index, since SetIndex reads it to decide whether to fill and
    // StartLoad compares it between waiting entries.
    m_ViewDistance = Distance;
    if (m_Index == -1) return;
    if (IsNearView() && !m_bRequested) {
        m_bRequested = true;
        Fill();
        // UnloadPreview hid the viewer when the entry went away, so it is shown again here without
        // waiting for the load. A locked entry keeps it hidden.
        if (!m_bLocked) SetUniformShown(m_Viewer.Get(), true);
    } else if (!IsNearView() && m_bRequested) {
        m_bRequested = false;
        UnloadPreview();
    }
}

bool FeScrollUniformItem::ReadChoice(const char* pszName)
{
    FeUniformChoice Choice;
    const bool bFound = FeReadUniformChoice(m_eControlType, pszName, Choice);
    // The fields are overwritten whether or not the choice was found, so nothing of an earlier
    // choice stays in them.
    m_ResourceName = Choice.Resource;
    m_ResourcePath = Choice.Path;
    m_ScaleMultiplier = Choice.ScaleMultiplier;
    m_Offset = Choice.Offset;
    if (m_eControlType <= kControlType_Trinket) m_Rotation = Choice.Rotation;
    if (m_eControlType == kControlType_Theme) m_Caption = Choice.Caption;
    return bFound;
}

void FeScrollUniformItem::Fill()
{
    if (m_Index == -1) {
        if (m_Viewer.IsEmpty()) m_Viewer.Assign(FindPath(m_ViewerPath.CStr()));
        SetViewerName(XString());
        m_LoadState = kLoad_Idle;
        return;
    }
    // An entry already dressed is left alone, so a second request neither loads again nor takes
    // the slot.
    if (m_bApplied) return;
    m_Offset = {0.0f, 0.0f, 0.0f};
    m_ScaleMultiplier = 1.0f;
    XString Name;
    Dictionary::GetString(m_Index, Name);
    switch (m_eControlType) {
    case kControlType_Helmet:
    case kControlType_Trinket:
    case kControlType_Gravestone:
    case kControlType_Fort:
    case kControlType_VictoryDance:
    case kControlType_Theme:
        ReadChoice(Name.CStr());
        break;
    case kControlType_EditorIcon:
    case kControlType_InsigniaLayer:
        // For these two types the dictionary string is itself the resource name, and the empty
        // path means there is nothing to load.
        m_ResourceName = Name;
        m_ResourcePath = XString();
        if (m_eControlType == kControlType_InsigniaLayer) {
            m_Offset = {0.0f, 0.0f, 2.0f};
            m_ScaleMultiplier = 0.05f;
        } else {
            m_Caption = Gui::Text();
        }
        Apply();
        return;
    case kControlType_SquareBrush:
        m_ResourceName = "BrushTip_Square";
        m_ResourcePath = XString();
        // Square brush values start at 0 and the prompt counts from 1: value 2 reads as 3. m_Value
        // must therefore be set before the entry is filled.
        m_Caption = PromptWithValue(kSquareBrushPrompt, m_Value + 1);
        break;
    case kControlType_CircleBrush:
        m_ResourceName = "BrushTip_Circle";
        m_ResourcePath = XString();
        // Circle brush values start at 64, so value 66 also reads as 3.
        m_Caption = PromptWithValue(kCircleBrushPrompt, m_Value - 63);
        break;
    default:
        QelAssertFailed(__FILE__, __LINE__, "!\"What is it then?\"");
        return;
    }
    // With nothing to load the names go on at once.
    if (m_ResourcePath.IsEmpty()) {
        Apply();
        return;
    }
    if (!StartLoad()) {
        // The slot was refused. Pump calls StartLoad again until it is granted or UnloadPreview
        // sets the state back to idle.
        m_LoadState = kLoad_Waiting;
        QueuePump();
    }
}

// ---- The loading slot --------------------------------------------------------------------------

bool FeScrollUniformItem::StartLoad()
{
    UniformLoadingSlot& Slot = LoadingSlot();
    const bool bHeld = FeIsPreviewHeld(m_ResourceName.CStr());
    if (!bHeld) {
        // The slot is free but promised to another entry, which takes it at its own next pump.
        if (!Slot.pLoading && Slot.pPending && Slot.pPending != this) return false;
        if (Slot.pLoading && Slot.pLoading != this) {
            // The nearer entry wins the pending place: at distance 1 this entry replaces a pending
            // one at distance 3, while an equal distance changes nothing. The replaced entry is
            // still waiting and keeps asking.
            if (!Slot.pPending || (Slot.pPending != this && m_ViewDistance < Slot.pPending->m_ViewDistance))
                Slot.pPending = this;
            return false;
        }
    }
    if (Slot.pPending == this) Slot.pPending = nullptr;
    if (!bHeld) {
        const HRESULT hRes = FeLoadPreview(m_ResourcePath.CStr(), m_ResourceName.CStr());
        if (XFAILED(hRes)) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
        // Only an entry whose own load returned S_OK has a resource to give back in UnloadPreview.
        m_bHoldsResource = hRes == S_OK;
    }
    // Headless nothing loads, and the slot is never taken for it.
    if (bHeld || m_bHoldsResource) {
        // With a held resource this can replace another owner; that entry sees at its next pump
        // that the slot is no longer its own and goes idle.
        Slot.pLoading = this;
        Slot.nCountdown = kSlotCountdown;
    }
    Apply();
    return true;
}

void FeScrollUniformItem::Pump()
{
    UniformLoadingSlot& Slot = LoadingSlot();
    if (m_LoadState == kLoad_Waiting) {
        StartLoad();
        QueuePump();
    } else if (m_LoadState == kLoad_Counting) {
        // Entries applied without taking the slot also end here, going idle at their first pump
        // without touching the countdown.
        if (Slot.pLoading != this) {
            m_LoadState = kLoad_Idle;
        } else if (Slot.nCountdown == 0) {
            m_LoadState = kLoad_Idle;
            Slot.pLoading = nullptr;
        } else {
            // The slot is freed on the pump after the count reaches 0: from 2, two pumps count
            // down and the third frees it.
            --Slot.nCountdown;
            QueuePump();
        }
    }
}

void FeScrollUniformItem::UnloadPreview()
{
    UniformLoadingSlot& Slot = LoadingSlot();
    if (Slot.pLoading == this) {
        Slot.pLoading = nullptr;
        Slot.nCountdown = 0;
    }
    if (Slot.pPending == this) Slot.pPending = nullptr;
    // A pump still queued now finds the idle state and does nothing, so it cannot restart the
    // load.
    m_LoadState = kLoad_Idle;
    // Editor icons keep their name, visibility and m_bApplied, so a later Fill returns at once
    // with the icon still in place.
    if (m_eControlType == kControlType_EditorIcon) return;
    if (m_bApplied) {
        // The resource is released by name, so this has to come before m_ResourceName is cleared.
        if (m_bHoldsResource && XFAILED(FeUnloadPreview(m_ResourceName.CStr())))
            QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
        m_bHoldsResource = false;
        m_ResourceName = XString();
        m_ResourcePath = XString();
        SetViewerName(XString());
    }
    m_bApplied = false;
    SetUniformShown(m_Viewer.Get(), false);
    SetUniformShown(m_LockedItem.Get(), false);
}

// ---- Names and placement -----------------------------------------------------------------------

void FeScrollUniformItem::SetViewerName(const XString& Name)
{
    Gui::Text Text;
    Text.FromString(Name.CStr());
    if (Gui::MeshItemImpl* Mesh = AsMesh(m_Viewer.Get())) {
        // Apply runs again on each scale change, so a name that is already set is not set a second
        // time.
        if (!(Mesh->GetMeshName() == Text)) Mesh->SetMeshName(Text);
    } else if (Gui::IconItemImpl* Icon = AsIcon(m_Viewer.Get())) {
        if (!(Icon->GetIconName() == Text)) Icon->SetIconName(Text, 0);
    }
}

void FeScrollUniformItem::ShowViewer()
{
    if (!m_bLocked) SetUniformShown(m_Viewer.Get(), true);
}

// Runs after a load, directly from Fill when there is none, and again from OnScaleChanged, so the
// steps it calls must bear repetition.
void FeScrollUniformItem::Apply()
{
    Gui::BaseItemImpl* Button = ButtonItem();
    switch (m_eControlType) {
    case kControlType_Helmet:
    case kControlType_Trinket:
    case kControlType_Gravestone:
    case kControlType_InsigniaLayer:
        SetViewerName(m_ResourceName);
        ApplyMeshPlacement();
        break;
    case kControlType_Fort:
    case kControlType_VictoryDance:
    case kControlType_EditorIcon:
        SetViewerName(m_ResourceName);
        break;
    case kControlType_Theme:
        SetViewerName(m_ResourceName);
        if (Button) Button->SetFlag16Text(true, m_Caption);
        break;
    case kControlType_SquareBrush:
    case kControlType_CircleBrush:
        ApplyBrush();
        SetViewerName(m_ResourceName);
        if (Button) Button->SetFlag16Text(true, m_Caption);
        break;
    default:
        break;
    }
    // Set for entries without the slot too; Pump tells the two apart by the slot's owner.
    m_LoadState = kLoad_Counting;
    m_bApplied = true;
    QueuePump();
    ShowViewer();
}

// Can be repeated because it first removes the placement recorded in m_AppliedScale and
// m_AppliedOffset. The viewer's size and position must already be in the current scale, and the
// scales and multiplier must not be zero, since they are divided by.
void FeScrollUniformItem::ApplyMeshPlacement()
{
    auto* Button = Gui::Ref<Gui::ListItemImpl>::CheckType(ButtonItem());
    Gui::BaseItemImpl* Viewer = m_Viewer.Get();
    if (!Button || !Viewer) return;
    const int32_t Slot = Button->IndexOf(Viewer);
    if (Slot < 0) return;
    const float k = std::min(m_CurrentScaleX, m_CurrentScaleY);
    const float S = m_ScaleMultiplier * k;
    const Gui::Vector2 O{m_Offset.x * k, m_Offset.y * k};
    // The placement is taken off and put on again in unscaled space.
    Gui::Vector2 Size{Viewer->GetWidth() / m_CurrentScaleX, Viewer->GetHeight() / m_CurrentScaleY};
    Gui::Vector2 Position = Button->GetChildPosition(Slot);
    Position = {Position.x / m_CurrentScaleX - m_AppliedOffset.x, Position.y / m_CurrentScaleY - m_AppliedOffset.y};
    // With scale 0.8 and multiplier 0.5, S is 0.4 and an unscaled width of 200 becomes 200 * 0.4 *
    // 0.8 = 64. The next run gets back 64 / 0.8 / 0.4 = 200 and starts from there.
    Size = {Size.x / m_AppliedScale.x, Size.y / m_AppliedScale.y};
    // UnloadPreview leaves these records alone, as the viewer keeps its changed size and the next
    // Apply has to take it off.
    m_AppliedScale = {S, S};
    m_AppliedOffset = O;
    Size = {Size.x * S * m_CurrentScaleX, Size.y * S * m_CurrentScaleY};
    Position = {(Position.x + O.x) * m_CurrentScaleX, (Position.y + O.y) * m_CurrentScaleY};
    Viewer->SetSize(Size.x, Size.y);
    if (Gui::MeshItemImpl* Mesh = AsMesh(Viewer)) {
        Mesh->SetDepth(m_Offset.z);
        Mesh->SetRotation(m_Rotation.x, m_Rotation.y, m_Rotation.z);
        if (m_eControlType <= kControlType_Gravestone) Mesh->SetDepthScale();
    }
    Button->SetChildPosition(Slot, Position);
}

void FeScrollUniformItem::ApplyBrush()
{
    const Gui::BaseItemImpl* Button = ButtonItem();
    if (!Button || !m_Viewer) return;
    // 0.4 of the button at the smallest brush, the whole button at the largest (sizes 0 to 10).
    const int32_t nStep = m_eControlType == kControlType_SquareBrush ? m_Value : m_Value - 64;
    // Step 5 gives m = 0.5 and a viewer 0.4 + 0.6 * 0.5 = 0.7 of the button. The clamp holds
    // values outside the range at the smallest or largest size.
    const float m = std::clamp(static_cast<float>(nStep) * 0.1f, 0.0f, 1.0f);
    const float w = Button->GetWidth();
    const float h = Button->GetHeight();
    m_Viewer->SetSize(0.4f * w + 0.6f * w * m, 0.4f * h + 0.6f * h * m);
}

void FeScrollUniformItem::Place()
{
    auto* Button = Gui::Ref<Gui::ListItemImpl>::CheckType(ButtonItem());
    Gui::BaseItemImpl* Viewer = m_Viewer.Get();
    if (!Button || !Viewer) return;
    const int32_t Slot = Button->IndexOf(Viewer);
    if (Slot < 0) return;
    if (m_eControlType == kControlType_Fort || m_eControlType == kControlType_VictoryDance) {
        XString Name;
        Dictionary::GetString(m_Index, Name);
        // Read again here because a distant entry has not been through Fill, yet its scale and
        // offset are needed now.
        ReadChoice(Name.CStr());
        const Gui::Vector2 Position = Button->GetChildPosition(Slot);
        Viewer->SetSize(Viewer->GetWidth() * m_ScaleMultiplier * m_CurrentScaleX,
                        Viewer->GetHeight() * m_ScaleMultiplier * m_CurrentScaleY);
        if (Gui::MeshItemImpl* Mesh = AsMesh(Viewer)) {
            Mesh->SetDepth(m_Offset.z);
            Mesh->SetRotation(m_Rotation.x, m_Rotation.y, m_Rotation.z);
        }
        Button->SetChildPosition(Slot, {Position.x + m_Offset.x * m_CurrentScaleX, Position.y + m_Offset.y * m_CurrentScaleY});
    } else if (m_eControlType == kControlType_EditorIcon) {
        m_ScaleMultiplier = 1.0f;
        m_Offset = {0.0f, 0.0f, 0.0f};
        Viewer->SetSize(Viewer->GetWidth() * m_CurrentScaleX, Viewer->GetHeight() * m_CurrentScaleY);
    }
}

void FeScrollUniformItem::OnScaleChanged(float OldX, float OldY)
{
    // The base class goes first, so that Apply places the viewer after the base has dealt with the
    // new scale.
    FeScrollChildImpl::OnScaleChanged(OldX, OldY);
    if (m_bApplied) Apply();
}
