#pragma once
// Up to 20 short texts, each in a name-plate box, pinned to points in the world (component
// kHudComponent_WorldtextItems): the plug hole's count of droplets and the like. Game code adds
// an item and keeps the handle it answers to move it, change its text or colour and remove it
// (HudMan::AddWorldText and its companions). Handles come from one counter of the element that
// only grows, so a stale handle never finds a newer item. Slots 0 to count - 1 are in use; a
// removal moves the last item into the freed slot. Items keep their points while the component
// is off and show again when it is switched on.
//
// A handle that finds no item is reported ("pTextItem != NULL") and changes nothing.

#include "Grubs/Hud/HudBase.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstdint>
#include <string>

class HudWorldTextItems : public HudBase
{
public:
    static constexpr uint32_t kMaxTextItems = 20;
    static constexpr float kTextScale = 10.0f;

    void Initialise() override;
    void Shutdown() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void LoadSettings(const QelScript::Datum& /*settings*/) override {}
    void GraphicalUpdate(uint32_t uClock) override;

    // The new item's handle; -1, reported ("m_uNumTextItems < kMaxTextItems"), when 20 exist.
    // Colours are four bytes, red first; a null text is "".
    int32_t Add(const XVector2f& position, const char* pszText, uint32_t uColour);
    // Moves the item; a text that differs from the item's is set again with its colour and box.
    void Update(int32_t nHandle, const char* pszText, const XVector2f& position);
    void SetPosition(int32_t nHandle, const XVector2f& position);
    void SetColour(int32_t nHandle, uint32_t uColour);
    void SetText(int32_t nHandle, const char* pszText);
    void Set(int32_t nHandle, const XVector2f& position, const char* pszText, uint32_t uColour);
    // Nothing for a handle no item has.
    void Remove(int32_t nHandle);

    uint32_t GetCount() const { return m_uNumTextItems; }
    bool IsShown() const { return m_bShown; }
    // The slot of the handle, -1 for none.
    int32_t FindSlot(int32_t nHandle) const;
    int32_t GetHandle(uint32_t uSlot) const { return uSlot < kMaxTextItems ? m_aItems[uSlot].nHandle : -1; }
    const std::string& GetText(uint32_t uSlot) const { return m_aItems[uSlot % kMaxTextItems].text; }
    XVector3f GetItemPosition(uint32_t uSlot) const { return m_aItems[uSlot % kMaxTextItems].position; }
    uint32_t GetColour(uint32_t uSlot) const { return m_aItems[uSlot % kMaxTextItems].uColour; }
    IXTextInstance* GetTextInstance(uint32_t uSlot) const { return m_aItems[uSlot % kMaxTextItems].pText; }
    IXMeshInstance* GetBox(uint32_t uSlot) const { return m_apBoxes[uSlot % kMaxTextItems]; }

private:
    struct Item
    {
        int32_t nHandle = -1;
        XVector3f position = {0.0f, 0.0f, 0.0f};
        std::string text;
        uint32_t uColour = 0;
        QelPtr<IXTextInstance> pText;
    };

    // The handle's item, reported when there is none.
    Item* FindItem(int32_t nHandle);
    // The text with the item's colour, and its box sized to it.
    void ApplyText(uint32_t uSlot);
    void SetSlotVisible(uint32_t uSlot, bool bVisible);

    bool m_bShown = false;
    QelPtr<IXMeshInstance> m_apBoxes[kMaxTextItems];
    Item m_aItems[kMaxTextItems];
    uint32_t m_uNumTextItems = 0;
    int32_t m_nNextHandle = 0;
};
