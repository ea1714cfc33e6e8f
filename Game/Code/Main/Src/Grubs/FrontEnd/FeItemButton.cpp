/*
 * Keeps a mesh child fitted to the button and swings it while focused. ShowFocused loads a frame
 * counter and queues the first pump; each Pump steps the counter, derives the angle from it and
 * queues the next, until ShowUnfocused or Refresh sets the counter to zero. Draw applies the
 * current angle and a fitting scale through PlaceItem before the children are drawn.
 */
#include "Grubs/FrontEnd/FeItemButton.h"

#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "app/IXResourceManagers.h"

#include "XMath/XBound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace FeItem {

constexpr uint32_t kItemId = Gui::Hash::Of("Item");
constexpr uint32_t kBoxId = Gui::Hash::Of("Box");
constexpr uint32_t kBoxButtonId = Gui::Hash::Of("BoxButton");
// The mesh item's own flag beside the visible bit, as the item's record sets it.
constexpr uint32_t kItemShownFlags = 0x02000001;

float Radians(float fDegrees)
{
    return fDegrees * std::numbers::pi_v<float> / 180.0f;
}

}  // namespace FeItem

FeItemButton::FeItemButton(Gui::DataCursor& Cursor) : FeBaseButtonImpl(Cursor)
{
    // The base constructor has already read its part of the record, so what is left is the item
    // value. With nothing left it stays 0.
    if (Cursor.m_Size != 0) Cursor.Read(m_ItemValue);
    Refresh();
}

Gui::ObjectImpl* FeItemButton::Factory(Gui::DataCursor& Cursor)
{
    return new FeItemButton(Cursor);
}

void FeItemButton::Refresh()
{
    m_WobbleAngle = 0.0f;
    m_WobbleFrames = 0;
    RefreshState();
}

void FeItemButton::SetItemMesh(const char* pszMesh)
{
    Gui::BaseItemImpl* pItem = FindById(FeItem::kItemId);
    if (!pItem) return;
    if (!pszMesh || !*pszMesh) {
        pItem->SetFlags(0, Gui::kBaseFlag_Shown);
        return;
    }
    Gui::Text mesh;
    mesh.FromString(pszMesh);
    // The mesh is named before the item is shown, so it does not become visible under its previous
    // name.
    Gui::Ref<Gui::MeshItemImpl>(pItem).SetMeshName(mesh);
    pItem->SetFlags(FeItem::kItemShownFlags, 0);
}

void FeItemButton::ShowFocused(int32_t)
{
    m_WobbleFrames = kWobbleFrames;
    Gui::Ref<Gui::MeshItemImpl>(FindById(FeItem::kBoxId)).SetColour(1.0f, 1.0f, 0.0f, 1.0f);
    QueuePump();
    Gui::ScreenImpl::InvalidateLayout();
}

void FeItemButton::ShowUnfocused(int32_t)
{
    m_WobbleAngle = 0.0f;
    m_WobbleFrames = 0;
    // The focused look tinted "Box": it goes back with the focus.
    Gui::Ref<Gui::MeshItemImpl>(FindById(FeItem::kBoxId)).SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    Gui::Ref<Gui::MeshItemImpl>(FindById(FeItem::kBoxButtonId)).SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    Gui::ScreenImpl::InvalidateLayout();
}

void FeItemButton::Pump()
{
    if (m_WobbleFrames > 0) {
        // Zero means no swing, so the counter wraps from 1 to 66 and never rests at zero here. The
        // first pump after focus gives 65, an angle of about -2.85 degrees; 33 and 66 give
        // practically none.
        if (--m_WobbleFrames == 0) m_WobbleFrames = kWobbleFrames;
        m_WobbleAngle = kWobbleDegrees * std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(m_WobbleFrames) /
                                                  static_cast<float>(kWobbleFrames));
        Gui::ScreenImpl::InvalidateLayout();
        QueuePump();
    }
    FeBaseButtonImpl::Pump();
    RefreshState();
}

void FeItemButton::PlaceItem()
{
    auto* pItem = static_cast<Gui::MeshItemImpl*>(FindById(FeItem::kItemId));
    // The kind is tested before any mesh method is called through the cast pointer.
    if (!pItem || !pItem->IsKindOf(Gui::MeshItemImpl::g_TypeId)) return;
    // The turn is set before the bounds are asked for, so it applies even when the scale cannot be
    // computed. It ranges between 60 and 120 degrees.
    pItem->SetRotation(0.0f, FeItem::Radians(kFacingDegrees + m_WobbleAngle), 0.0f);
    IXMeshInstance* pInstance = pItem->GetInstance();
    XBoundBox box = XBoundBox::kEmpty;
    if (!pInstance || XFAILED(pInstance->GetLocalBounds(box))) return;
    const float dx = box.maximum.x - box.minimum.x;
    const float dy = box.maximum.y - box.minimum.y;
    const float dz = box.maximum.z - box.minimum.z;
    // Half the box's diagonal: extents of 2, 2 and 1 give a diagonal of 3 and a radius of 1.5.
    const float fRadius = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
    // A mesh of no extent would scale without bound: it keeps the scale it has.
    if (!std::isfinite(fRadius) || fRadius <= 0.0f) return;
    // The smaller side of the button spans the bounding sphere's radius.
    const float fSide = std::min(GetWidth(), GetHeight());
    const float fItemSide = std::min(pItem->GetWidth(), pItem->GetHeight());
    // Written as negated comparisons so that a side that is not a number is turned away along with
    // zero and negative ones.
    if (!(fItemSide > 0.0f) || !(fSide > 0.0f)) return;
    // Dividing by the item's own side offsets the size it already has. A button side of 100, a
    // radius of 2 and an item side of 50 give a scale of 1.
    const float fScale = fSide / (fRadius * fItemSide);
    pItem->SetModelScale(fScale, fScale);
    pItem->SetDepthScale();
}

int32_t FeItemButton::Draw(int32_t Order, const Gui::ChildLayout& Transform)
{
    if (AreAnyFlags(Gui::kBaseFlag_Shown)) PlaceItem();
    return FeBaseButtonImpl::Draw(Order, Transform);
}
