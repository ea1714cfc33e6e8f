#pragma once
// The replays screen ("ScreenReplays"): the recent replays of the replay manager one at a time in
// "TemporaryFile" with "ArrowLeft" and "ArrowRight" to step through them, and the five kept slots
// "PermanentFile1" to "PermanentFile5" (slot k shows the kept replay k + 5). A recent replay is
// kept through its pop-up ("ReplayPopup1", "ButtonB" = save): the screen enters save mode, the
// player presses a slot and confirms ("StandardDialog2"), and the replay moves into that slot's
// id. Leaving after a save writes the replay store once.
//
// At most one pop-up is open; opening one closes the one before. A closed pop-up loses its
// handler before it goes on the kill list, so its kill reaches nothing. The pop-ups' other events
// go to the base handler's function without a handler.
//
// Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"

#include <cstdint>
#include <string>

class FeReplayButton;

class ScreenReplaysHandler : public FeBaseScreenHandler
{
public:
    static constexpr const char* kScreen = "ScreenReplays";
    static constexpr const char* kReplayPopup = "ReplayPopup1";
    static constexpr const char* kConfirmDialog = "StandardDialog2";
    static constexpr int32_t kSlots = 5;
    static constexpr int32_t kFirstRecentId = 1;
    static constexpr int32_t kLastRecentId = 5;
    // Kept slot k shows the kept replay k + kKeptIdOffset.
    static constexpr int32_t kKeptIdOffset = 5;
    static constexpr int32_t kNone = -1;
    static constexpr size_t kMaxDateLength = 80;

    enum Mode : int32_t
    {
        kMode_Browse = 0,
        kMode_Save = 1,
    };
    enum PopupKind : int32_t
    {
        kPopup_Kept = 0,
        kPopup_Recent = 1,
    };

    ScreenReplaysHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenReplaysHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;

    // The recording time as the slots show it: "%Y-%m-%d %H:%M" of the local calendar time in the
    // "C" locale, at most 80 characters (display only).
    static std::string FormatReplayDate(int64_t nTime);

    int32_t GetTemporaryShown() const { return m_TemporaryShown; }
    int32_t GetSlotChosen() const { return m_SlotChosen; }
    bool IsSaved() const { return m_bSaved; }
    int32_t GetMode() const { return m_Mode; }
    const Gui::Ref<Gui::GridItemImpl>& GetPopup() const { return m_Popup; }

private:
    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    static bool PopupEventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    static bool ConfirmEventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    void OnSelected(uint32_t uItem);
    void OnBack();
    bool OnPopupEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnConfirmEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);

    void RefreshList();
    FeReplayButton* FindButton(const char* pszName) const;
    FeReplayButton* FindSlot(int32_t nSlot) const;
    // A button filled with a replay of the store, or set empty when the store has none of the id.
    void ShowReplay(FeReplayButton* pButton, int32_t nId);
    void ShowTemporary(int32_t nId);
    void StepTemporary(int32_t nStep);
    void PressSlot(int32_t nSlot);

    // The pop-up's item made from the GUI file under the root grid, or null.
    bool OpenPopup(const char* pszLayout, Gui::ItemHandler pfnHandler);
    void OpenReplayPopup(int32_t nKind);
    void OpenConfirmation(bool bOverwrite);
    void ClosePopup();
    void SaveIntoChosenSlot();
    void EnterSaveMode(int32_t nUser);
    void EnterBrowseMode(int32_t nUser);
    void SetSelectable(const char* pszName, bool bSelectable) const;
    void SetFrontEndArea(uint32_t uArea) const;

    int32_t m_TemporaryShown = kNone;
    int32_t m_SlotChosen = kNone;
    bool m_bSaved = false;
    Gui::Ref<Gui::GridItemImpl> m_Popup;
    int32_t m_PopupKind = kPopup_Kept;
    int32_t m_Mode = kMode_Browse;
};
