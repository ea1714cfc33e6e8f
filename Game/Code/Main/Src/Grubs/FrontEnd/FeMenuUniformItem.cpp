/*
 * Turns a dictionary code into a preview mesh and keeps track of whether a loaded resource must be
 * given back. SetIndex and SetViewDistance both lead to Refresh, which does its work once and then
 * rests on m_bLoaded until UnloadPreview clears it. Set the control type before the index: the
 * type is read only when Refresh looks a choice up, and changing it neither unloads nor refreshes.
 */
#include "Grubs/FrontEnd/FeMenuUniformItem.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeUniformResources.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"

#include "XBase/QelAssert.h"

namespace {

constexpr uint32_t kMenuButtonId = Gui::Hash::Of("Button");
constexpr int32_t kMenuLastControlType = 4;

void SetMenuViewerShown(Gui::BaseItemImpl* Item, bool bShown)
{
    // Null is accepted so that a FindPath result can be handed in unchecked. SetFlags takes the
    // bits to set first and the bits to clear second.
    if (!Item) return;
    if (bShown) Item->SetFlags(Gui::kBaseFlag_Shown, 0);
    else Item->SetFlags(0, Gui::kBaseFlag_Shown);
}

}  // namespace

FeMenuUniformItem::FeMenuUniformItem(Gui::DataCursor& Cursor) : FeScrollChildImpl(Cursor)
{
    // The type is 0 already; the call is made for its other effect, hiding the contents icon.
    SetControlType(0);
}

FeMenuUniformItem::~FeMenuUniformItem()
{
    UnloadPreview();
}

Gui::ObjectImpl* FeMenuUniformItem::Factory(Gui::DataCursor& Cursor)
{
    return new FeMenuUniformItem(Cursor);
}

bool FeMenuUniformItem::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || FeScrollChildImpl::IsKindOf(TypeId);
}

void FeMenuUniformItem::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

void FeMenuUniformItem::SetControlType(int32_t eType)
{
    if (eType < 0 || eType > kMenuLastControlType) {
        QelAssertFailed(__FILE__, __LINE__, "!\"Unknown control type\"");
        return;
    }
    m_eControlType = eType;
    SetMenuViewerShown(FindPath("Button.ContentsIcon"), false);
}

void FeMenuUniformItem::SetIndex(int32_t Index)
{
    if (Index == m_Index) return;
    // Must come before Refresh, which returns at once while m_bLoaded is still true and would
    // leave the old preview in place.
    if (m_Index != -1) UnloadPreview();
    m_Index = Index;
    Refresh();
}

void FeMenuUniformItem::SetViewDistance(uint32_t Distance)
{
    // Without an index the distance is not stored either, so the same value can still count as a
    // change once an index is set.
    if (m_Index == -1 || Distance == m_ViewDistance) return;
    m_ViewDistance = Distance;
    if (IsNearView()) {
        Refresh();
        SetMenuViewerShown(FindPath(kViewerPath), true);
    } else {
        UnloadPreview();
        SetMenuViewerShown(FindPath(kViewerPath), false);
    }
}

void FeMenuUniformItem::Refresh()
{
    if (m_Index == -1 || m_bLoaded) return;
    XString Name;
    Dictionary::GetString(m_Index, Name);
    FeUniformChoice Choice;
    FeReadUniformChoice(m_eControlType, Name.CStr(), Choice);
    m_ResourceName = Choice.Resource;
    m_ResourcePath = Choice.Path;
    if (!m_ResourcePath.IsEmpty()) {
        const HRESULT hRes = FeLoadPreview(m_ResourcePath.CStr(), m_ResourceName.CStr());
        if (XFAILED(hRes)) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
        // Only S_OK counts as a hold. Another success code, such as S_FALSE, passes the check
        // above but leaves nothing for UnloadPreview to release.
        m_bHoldsResource = hRes == S_OK;
    }
    // Set even when the path was empty or the load failed, so a failed load is not tried again
    // until UnloadPreview has run.
    m_bLoaded = true;
    if (const Gui::Ref<Gui::MeshItemImpl> Viewer(FindPath(kViewerPath)); Viewer) {
        Gui::Text Mesh;
        Mesh.FromString(m_ResourceName.CStr());
        if (!(Viewer->GetMeshName() == Mesh)) Viewer->SetMeshName(Mesh);
    }
}

void FeMenuUniformItem::UnloadPreview()
{
    if (!m_bLoaded) return;
    // The release goes by resource name, so it has to happen before the name is cleared below.
    if (m_bHoldsResource && XFAILED(FeUnloadPreview(m_ResourceName.CStr())))
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
    m_bHoldsResource = false;
    m_ResourceName = XString();
    m_ResourcePath = XString();
    // The viewer keeps the mesh name it was given.
    m_bLoaded = false;
}

void FeMenuUniformItem::SetButtonAction(const char* pszAction)
{
    Gui::BaseItemImpl* Button = FindById(kMenuButtonId);
    if (Button && Button->IsKindOf(FeButtonItemImpl::g_TypeId))
        static_cast<FeButtonItemImpl*>(Button)->SetTargetScreen(Gui::Hash::Of(pszAction ? pszAction : ""));
}

void FeMenuUniformItem::SetText(const char* pszText)
{
    if (!pszText) {
        QelAssertFailed(__FILE__, __LINE__, "pszText!=0 && \"No Text supplied\"");
        return;
    }
    Gui::Ref<Gui::TextItemImpl>(FindPath(kCaptionPath)).SetTextId(Gui::Hash::Of(pszText));
}
