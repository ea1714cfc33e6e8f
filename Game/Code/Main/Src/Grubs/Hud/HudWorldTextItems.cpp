/*
 * Keeps a packed array of world texts, with a parallel array of boxes under the same slot numbers.
 * Callers hold handles, which are looked up by a linear search, because a removal can move an item
 * to another slot. The setters store the item's data and refresh its text instance where needed;
 * GraphicalUpdate alone turns world points into HUD places. Boxes are made at the start, whereas a
 * slot's text instance is made when the slot is first filled and then reused.
 */
#include "Grubs/Hud/HudWorldTextItems.h"

#include "Grubs/Hud/HudRender.h"

#include "XBase/QelAssert.h"

void HudWorldTextItems::Initialise()
{
    for (QelPtr<IXMeshInstance>& pBox : m_apBoxes) {
        pBox = nullptr;
        if (HudRender::MakeMesh("HUD_GrubNamePlate", HudRender::kHudPass, pBox, "XSUCCEEDED(hRes)")) pBox->SetVisible(false);
    }
    // Replacing the items also releases their text instances. m_nNextHandle is deliberately not
    // part of this reset: handles given out earlier then do not match new items.
    for (Item& item : m_aItems) item = Item{};
    m_bShown = false;
    m_uNumTextItems = 0;
}

void HudWorldTextItems::Shutdown()
{
    for (QelPtr<IXMeshInstance>& pBox : m_apBoxes) pBox = nullptr;
    for (Item& item : m_aItems) item.pText = nullptr;
}

void HudWorldTextItems::SetSlotVisible(uint32_t uSlot, bool bVisible)
{
    if (m_aItems[uSlot].pText) m_aItems[uSlot].pText->SetActive(bVisible);
    if (m_apBoxes[uSlot]) m_apBoxes[uSlot]->SetVisible(bVisible);
}

void HudWorldTextItems::Show(int32_t /*nPerFrame*/)
{
    if (m_bShown) return;
    m_bShown = true;
    // Only slots in use are shown; the others may hold instances left by removed items.
    for (uint32_t i = 0; i < m_uNumTextItems; ++i) SetSlotVisible(i, true);
}

void HudWorldTextItems::Hide(int32_t /*nPerFrame*/)
{
    if (!m_bShown) return;
    m_bShown = false;
    for (uint32_t i = 0; i < kMaxTextItems; ++i) SetSlotVisible(i, false);
}

int32_t HudWorldTextItems::FindSlot(int32_t nHandle) const
{
    // Free slots carry -1, so a negative handle is refused before the search.
    if (nHandle < 0) return -1;
    for (uint32_t i = 0; i < m_uNumTextItems; ++i)
        if (m_aItems[i].nHandle == nHandle) return static_cast<int32_t>(i);
    return -1;
}

HudWorldTextItems::Item* HudWorldTextItems::FindItem(int32_t nHandle)
{
    const int32_t nSlot = FindSlot(nHandle);
    if (nSlot < 0) {
        QelAssertFailed(__FILE__, __LINE__, "pTextItem != NULL");
        return nullptr;
    }
    return &m_aItems[nSlot];
}

// Brings a slot's instance and box into line with its item, so it must run after the item's fields
// have changed. Without a text instance it does nothing, and the item keeps its data.
void HudWorldTextItems::ApplyText(uint32_t uSlot)
{
    Item& item = m_aItems[uSlot];
    if (!item.pText) return;
    item.pText->SetText(item.text.c_str());
    item.pText->SetColour(HudRender::ColourBytes(item.uColour));
    // The width is read after SetText so that it belongs to the new text. A text width of 3
    // becomes 30 when scaled, and the box is posed at (15 + 3) * 0.009 = 0.162.
    const float w = item.pText->GetTextWidth() * kTextScale;
    HudRender::PoseClip(m_apBoxes[uSlot], "Width", (w * 0.5f + 3.0f) * 0.009f);
    HudRender::PoseClip(m_apBoxes[uSlot], "Height", 0.063f);
}

int32_t HudWorldTextItems::Add(const XVector2f& position, const char* pszText, uint32_t uColour)
{
    if (m_uNumTextItems >= kMaxTextItems) {
        QelAssertFailed(__FILE__, __LINE__, "m_uNumTextItems < kMaxTextItems");
        return -1;
    }
    const uint32_t uSlot = m_uNumTextItems;
    Item& item = m_aItems[uSlot];
    // An instance left by a removed item is used again. If making one fails, the item still takes
    // its slot and gets a handle, and a later Add into an empty-handed slot tries again.
    if (!item.pText && HudRender::MakeText(HudRender::kFont, HudRender::kHudPass, item.pText)) {
        if (item.pText->GetAlignment() != 0) {
            item.pText->SetAlignment(0);
            item.pText->LayoutGlyphs();
        }
        HudRender::PlaceText(item.pText, {0.0f, 0.0f, 0.0f}, {kTextScale, kTextScale, kTextScale});
    }
    item.position = {position.x, position.y, 0.0f};
    item.uColour = uColour;
    item.text = pszText ? pszText : "";
    item.nHandle = m_nNextHandle;
    // The counter never gives -1 ("none") or a handle twice in a match.
    m_nNextHandle = m_nNextHandle == INT32_MAX ? 0 : m_nNextHandle + 1;
    ApplyText(uSlot);
    ++m_uNumTextItems;
    // The text and box are not at the item's point yet; the next shown GraphicalUpdate puts them
    // there.
    SetSlotVisible(uSlot, m_bShown);
    return item.nHandle;
}

void HudWorldTextItems::Update(int32_t nHandle, const char* pszText, const XVector2f& position)
{
    Item* pItem = FindItem(nHandle);
    if (!pItem) return;
    pItem->position = {position.x, position.y, 0.0f};
    const char* pszNew = pszText ? pszText : "";
    // Callers can repeat the same text each frame without paying for a new layout and box; the
    // position has already been stored.
    if (pItem->text == pszNew) return;
    pItem->text = pszNew;
    // FindItem returns a pointer into m_aItems, so the subtraction gives back the slot.
    ApplyText(static_cast<uint32_t>(pItem - m_aItems));
}

void HudWorldTextItems::SetPosition(int32_t nHandle, const XVector2f& position)
{
    if (Item* pItem = FindItem(nHandle)) pItem->position = {position.x, position.y, 0.0f};
}

void HudWorldTextItems::SetColour(int32_t nHandle, uint32_t uColour)
{
    Item* pItem = FindItem(nHandle);
    if (!pItem) return;
    pItem->uColour = uColour;
    // The box depends on the text alone, so a change of colour needs no ApplyText.
    if (pItem->pText) pItem->pText->SetColour(HudRender::ColourBytes(uColour));
}

void HudWorldTextItems::SetText(int32_t nHandle, const char* pszText)
{
    Item* pItem = FindItem(nHandle);
    if (!pItem) return;
    pItem->text = pszText ? pszText : "";
    ApplyText(static_cast<uint32_t>(pItem - m_aItems));
}

void HudWorldTextItems::Set(int32_t nHandle, const XVector2f& position, const char* pszText, uint32_t uColour)
{
    Item* pItem = FindItem(nHandle);
    if (!pItem) return;
    pItem->position = {position.x, position.y, 0.0f};
    pItem->text = pszText ? pszText : "";
    pItem->uColour = uColour;
    ApplyText(static_cast<uint32_t>(pItem - m_aItems));
}

// With handles 4, 5 and 6 in slots 0 to 2, removing 4 copies 6 into slot 0 and leaves 6, 5. Unlike
// the setters, it does not report an unknown handle.
void HudWorldTextItems::Remove(int32_t nHandle)
{
    const int32_t nSlot = FindSlot(nHandle);
    if (nSlot < 0) return;
    const uint32_t uLast = m_uNumTextItems - 1;
    if (static_cast<uint32_t>(nSlot) != uLast) {
        Item& item = m_aItems[nSlot];
        const Item& last = m_aItems[uLast];
        // The fields are copied one by one to leave pText out: each slot keeps its own instance,
        // which ApplyText then refreshes with the moved text.
        item.text = last.text;
        item.uColour = last.uColour;
        item.position = last.position;
        item.nHandle = last.nHandle;
        ApplyText(static_cast<uint32_t>(nSlot));
    }
    SetSlotVisible(uLast, false);
    m_aItems[uLast].nHandle = -1;
    --m_uNumTextItems;
}

void HudWorldTextItems::GraphicalUpdate(uint32_t /*uClock*/)
{
    if (!m_bShown) return;
    // Projected again on each shown frame, so the texts follow their world points when the view
    // moves. An item whose point is not finite or cannot be projected is passed over and keeps its
    // last place.
    for (uint32_t i = 0; i < m_uNumTextItems; ++i) {
        const Item& item = m_aItems[i];
        XVector2f at{};
        if (!QelFinite(item.position) || !HudRender::ProjectToHud(item.position, at)) continue;
        HudRender::PlaceText(item.pText, {at.x, at.y, 0.0f}, {kTextScale, kTextScale, kTextScale});
        if (m_apBoxes[i]) m_apBoxes[i]->SetPosition(at.x, at.y, 0.0f);
    }
}
