#pragma once
// The entries of the front end's scroll lists (FeScrollParent). An entry is a grid that also
// knows its cell in the list's grid, how many cells it lies outside the list's visible window,
// whether it is the list's selected entry, and the scale it is drawn at. The list places and
// scales the entries; the entries load and release their contents by their distance, and tell
// the list when they take a user's focus and when a user navigates away from them.
//
// FeScrollSpeechbankItem, the simplest kind, shows the display name of a speech bank.
//
// Type tree: FeScrollChildImpl, GridItemImpl, ListItemImpl, BaseItemImpl, ObjectImpl; each kind
// adds its own id above. Every kind is built from its record exactly as a grid (the templates
// "UniformControlSmall" and the like); its own fields start at the values below.
//
// Children the kinds look up by path: "Button.TickBox" (the tick of the selected entry) and
// "Button.TextDescriptive" (the caption). Items named "BoxXBoxA" keep their size whatever the
// scale. Main thread only.

#include "Grubs/Gui/GuiGridItemImpl.h"

#include <cstdint>

class FeScrollChildImpl : public Gui::GridItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeScrollChildImpl");
    // The view distance of an entry that the list has not placed yet.
    static constexpr uint32_t kFarAway = 100;
    static constexpr const char* kTickPath = "Button.TickBox";
    static constexpr const char* kCaptionPath = "Button.TextDescriptive";
    static constexpr uint32_t kFixedSizeId = Gui::Hash::Of("BoxXBoxA");

    explicit FeScrollChildImpl(Gui::DataCursor& Cursor) : GridItemImpl(Cursor) {}

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Pump (kind 0) calls Pump. A focus gained (7) first reaches the list as a kGuiEvent_Scroll-
    // ChildFocused event about the entry, then goes on as every other kind. Navigation (19 to 23)
    // is raised again about the entry, so the list's map finds the entry whatever child of it
    // had the focus. Every other kind: the handler, then the parent.
    bool HandleEvent(Gui::BaseEventImpl* Event) override;

    virtual void SetViewDistance(uint32_t Distance) { m_ViewDistance = Distance; }
    // Within two cells of the window.
    virtual bool IsNearView() const { return m_ViewDistance < 3; }
    virtual void SetSelected(bool bSelected) { m_bSelected = bSelected; }
    // The entry's pump event.
    virtual void Pump() {}
    // Rescales the subtree from the old scale to the current one. A scale of 0 on either axis is
    // reported ("OldScale.m_X!=0 && OldScale.m_Y!=0 && ...", "m_CurrentScale.m_X!=0 && ...") and
    // leaves the tree as it is: an entry is hidden, never scaled to nothing.
    virtual void OnScaleChanged(float OldX, float OldY);
    virtual void OnGridPositionChanged(int32_t, int32_t) {}
    // The target's size (unless it is "BoxXBoxA", or the entry itself, which SetCurrentScale has
    // resized already) and its children's offsets scale by new / old per axis; grid children are rescaled the same way, text children's text size by the
    // vertical factor only (their instances are made again at the new size), other children's
    // size like the target's.
    virtual void RescaleTree(Gui::ListItemImpl* Target, float OldX, float OldY, float NewX, float NewY);

    // Resizes the entry from its current scale to this one and rescales its subtree; nothing when
    // the scale is the current one. A scale of 0 on either axis (or one that is not finite) is
    // reported as OnScaleChanged reports it and changes nothing. The layout is redone at the next
    // pump.
    void SetCurrentScale(float x, float y);
    float GetCurrentScaleX() const { return m_CurrentScaleX; }
    float GetCurrentScaleY() const { return m_CurrentScaleY; }

    // Written by the list as it lays its entries out; OnGridPositionChanged follows a change.
    void SetGridPosition(int32_t x, int32_t y);
    int32_t GetGridX() const { return m_GridX; }
    int32_t GetGridY() const { return m_GridY; }
    uint32_t GetViewDistance() const { return m_ViewDistance; }
    bool IsSelected() const { return m_bSelected; }

    // The owner's value of the entry (a choice's index, a brush size); the list's SelectByValue
    // compares it. Every kind stores one.
    int32_t GetValue() const { return m_Value; }
    void SetValue(int32_t Value) { m_Value = Value; }

protected:
    // Stores the flag and shows the tick when it changes; nothing when it does not.
    void SetSelectedWithTick(bool bSelected);
    // The user of a user event; -1 for an event of another class.
    static int32_t UserOf(const Gui::BaseEventImpl* Event);

    int32_t m_GridX = -1;
    int32_t m_GridY = -1;
    float m_CurrentScaleX = 1.0f;
    float m_CurrentScaleY = 1.0f;
    uint32_t m_ViewDistance = kFarAway;
    bool m_bSelected = false;
    int32_t m_Value = 0;
};

// An entry that shows a speech bank's display name in its caption.
//
// Type tree: FeScrollSpeechbankItem above FeScrollChildImpl. Registered as the GUI item type
// "FeScrollSpeechbankItem".
class FeScrollSpeechbankItem : public FeScrollChildImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeScrollSpeechbankItem");
    // The peep index of no local user.
    static constexpr int32_t kNoPeep = 100;

    explicit FeScrollSpeechbankItem(Gui::DataCursor& Cursor) : FeScrollChildImpl(Cursor) {}
    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Stored only once a speech bank is set: until then the entry stays far away.
    void SetViewDistance(uint32_t Distance) override;
    // Shows or hides the tick as the flag changes.
    void SetSelected(bool bSelected) override { SetSelectedWithTick(bSelected); }

    // A new code (the dictionary code of the bank's name; -1 none) is stored and the caption
    // refreshed.
    void SetSpeechBank(int32_t Code);
    int32_t GetSpeechBank() const { return m_SpeechBank; }
    // The caption becomes the localised text of the bank's "SpeechBankName"; it stays when the
    // caption is the owner's own, the caption child is missing or no loaded speech bank has that
    // name.
    void Refresh();
    // The owner's caption; nothing while the custom-text flag is set. Null is reported
    // ("pszText!=0 && \"No Text supplied\"") and changes nothing.
    void SetText(const char* pszText);

    void SetCustomText(bool bCustom) { m_bCustomText = bCustom; }
    bool HasCustomText() const { return m_bCustomText; }
    // The local user the owner shows the entry for (kNoPeep none); the entry never reads it.
    void SetPeepIndex(int32_t Peep) { m_PeepIndex = Peep; }
    int32_t GetPeepIndex() const { return m_PeepIndex; }

private:
    int32_t m_SpeechBank = -1;
    bool m_bCustomText = false;
    int32_t m_PeepIndex = kNoPeep;
};
