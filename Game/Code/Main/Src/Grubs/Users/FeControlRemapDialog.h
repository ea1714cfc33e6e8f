#pragma once
// The small front-end pop-up that waits for the player to work one control, to give an action a
// new key: it watches up to eight input sources and reports the device action that was pushed
// clearly (beyond 0.4 either way) and let go again (back to exactly 0), with the strongest push
// seen. It reads source values only, changes no binding and saves nothing: the controls screen
// rebinds from the result once the dialog has closed itself, and closes it itself to cancel.
//
// The pop-up is the GUI file's "StandardDialog0". While open it scans on every pump event (kind
// 0) and swallows backs (kind 31); every other event goes on to its parent. Main thread only.

#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiGridItemImpl.h"

#include "XBase/XString.h"

#include <cstdint>
#include <vector>

class FeControlRemapDialog
{
public:
    static constexpr uint32_t kMaxScanSources = 8;
    static constexpr float kPushThreshold = 0.4f;
    static constexpr const char* kLayout = "StandardDialog0";

    FeControlRemapDialog() = default;
    // Kills an open pop-up.
    ~FeControlRemapDialog();
    FeControlRemapDialog(const FeControlRemapDialog&) = delete;
    FeControlRemapDialog& operator=(const FeControlRemapDialog&) = delete;

    // No sources and no choice; the arrays and the chosen value stay.
    void Reset();
    // No sources, no arrays, no choice, value 0: the controls screen's step before every opening.
    void Clear();
    // A ninth source, and any after it, is ignored.
    void AddScanSource(const char* pszName);
    void AddDevice(const char* pszName) { AddScanSource(pszName); }

    // Makes the pop-up under the root with the title and the two body texts (keys, looked up),
    // for the GUI users of the mask, and starts scanning the sources added since the last Clear.
    void Open(const Gui::Ref<Gui::GridItemImpl>& Root, uint32_t UserMask, const char* pszTitle, const char* pszBodyA,
              const char* pszBodyB);
    bool IsOpen() const;
    // Ends the pop-up: its text input stops editing, it calls back no more and is killed at the
    // GUI's next kill step.
    void Close();

    // The choice, once the dialog closed itself: the action's name (a copy) and its strongest push.
    const XString& GetChosenAction() const { return m_ChosenAction; }
    bool HasChosenAction() const { return m_bChosen; }
    float GetChosenValue() const { return m_ChosenValue; }

private:
    static bool HandleEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    void PrepareArrays();
    void Scan();
    void FreeArrays();

    enum ActionState : int32_t
    {
        kState_Unseen = 0,
        kState_AtRest = 1,
        kState_Pushed = 2,
    };

    Gui::Ref<Gui::GridItemImpl> m_Item;
    uint32_t m_uNumScanSources = 0;
    XString m_ScanSources[kMaxScanSources];
    uint32_t m_uNumValues[kMaxScanSources] = {};
    std::vector<float> m_Peaks[kMaxScanSources];
    std::vector<int32_t> m_Values[kMaxScanSources];
    bool m_bArrays = false;
    float m_ChosenValue = 0.0f;
    // Copied: the binder that named it may go before the owner reads it.
    XString m_ChosenAction;
    bool m_bChosen = false;
};
