#pragma once
// The mole's toss: before the toss the player switches with "FuseNext" between digging down (mode
// 0) and leaping up first (mode 1). The mode picks the holder's pose set (the item's second or
// first "Poser"), its draw and hold animations, a caption and the HUD's indicator, and reaches
// the payload through the toss's mode bytes. A fresh use starts digging down.
//
// Live state: the 24-byte two-mode run, then the toss block (265 bytes).

#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/TossGadget.h"
#include "Grubs/Gadgets/TossModeSupport.h"

#include "XBase/QelLiveLevel.h"

class MoleTossGadget : public QelLiveLevel<TossGadget, TossModeLive, 24>
{
    using LiveLevel = QelLiveLevel<TossGadget, TossModeLive, 24>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kInputName = "MoleTossGadget";
    static constexpr const char* kCaptionLeapUp = "Com.MoleMode.LeapUp";
    static constexpr const char* kCaptionDigDown = "Com.MoleMode.DigDown";
    // The HUD's general arrow beside the holder: its offset, and its turn in leap-up mode (it
    // points down while digging).
    static constexpr float kArrowOffsetX = 16.0f;
    static constexpr float kArrowOffsetY = 12.0f;
    static constexpr float kArrowLeapUpAngle = 3.1415927f;

    // The toss's start, then the handler "MoleTossGadget" registered under the gadget's node id.
    void Start() override;
    // The toss's reset, the HUD's world text off and the handler unlinked.
    void Reset() override;
    // The base's loading, then the two posers' hashes.
    void LoadTweaks(int32_t nEquipId, const QelScript::Datum* pEquipData, int32_t nTeamIndex, int32_t nCreatureIndex,
                    const AvatarHandle& holder, TrackableHandle holderTracking, uint32_t uHolderStoryId) override;
    uint32_t GetPoserHash() const override;
    // The toss's, then the handler linked and the mode switched once: a use starts in mode 0.
    void ReleaseControls() override;
    // The base's animations, with the draw and hold animations of the current mode.
    void GetAnims(GadgetAnims& out) override;
    void RegisterLiveData() override;
    // A poser hash the tweak cache does not know returns the gadget to its reset state.
    void OnPostRestore() override;

    void BeginToss() override;
    // The facing kept, the HUD's general arrow while the holder stands ready, a switch on a release
    // of "FuseNext", then the toss's ready state.
    void UpdateReady(GadgetUpdateRecord& record) override;
    void UpdateCompleting(GadgetUpdateRecord& record) override;
    // The previous mode into the UI settings, the other mode, its caption and indicator.
    void ToggleMode() override;

    void HandleOwnInput(const HelperEvent& event) { ApplyTossModeInput(m_live, event); }
    const TossModeLive& GetModeLive() const { return m_live; }

private:
    static void ShowArrow(bool bOn);

    GadgetInputLink m_InputLink{kInputName};
};
