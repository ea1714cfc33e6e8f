#pragma once
// The charm's toss: before the toss the player switches with "FuseNext" between a lucky charm
// (mode 0) and an unlucky one (mode 1). The mode picks the holder's pose set (the item's second
// or first "Poser") and the colour it paints on the holder, a caption and the gadget icon, and
// reaches the charm through the toss's mode bytes (its lucky byte is the mode's negation). Every
// use starts lucky.
//
// Live state: the 24-byte two-mode run, then the toss block (265 bytes). Its handler
// "GrubCharmTossGadget" is registered under the gadget's node id.

#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/TossGadget.h"
#include "Grubs/Gadgets/TossModeSupport.h"

#include "XBase/QelLiveLevel.h"

class GrubCharmTossGadget : public QelLiveLevel<TossGadget, TossModeLive, 24>
{
    using LiveLevel = QelLiveLevel<TossGadget, TossModeLive, 24>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kInputName = "GrubCharmTossGadget";
    static constexpr const char* kCaptionLucky = "Com.GrubCharm.Lucky";
    static constexpr const char* kCaptionUnlucky = "Com.GrubCharm.Unlucky";
    // The gadget icon's value while unlucky.
    static constexpr uint32_t kUnluckyIcon = 18;

    void Start() override;
    void Reset() override;
    void LoadTweaks(int32_t nEquipId, const QelScript::Datum* pEquipData, int32_t nTeamIndex, int32_t nCreatureIndex,
                    const AvatarHandle& holder, TrackableHandle holderTracking, uint32_t uHolderStoryId) override;
    uint32_t GetPoserHash() const override;
    // The toss's (unlucky), the handler linked, then one switch: every use comes up lucky.
    void ReleaseControls() override;
    // "ShaderName", "ParameterName" and "AttractMagnetColour" unlucky, "RepellMagnetColour" lucky.
    void GetShaderParams(GadgetShaderParams& out) override;
    void RegisterLiveData() override;
    // A poser hash the tweak cache does not know returns the gadget to its reset state.
    void OnPostRestore() override;

    void BeginToss() override;
    // The toss's ready state, then a switch on a release of "FuseNext" while a toss may be made.
    void UpdateReady(GadgetUpdateRecord& record) override;
    // The mode before the switch kept for the creature in the UI settings, the switch, and (not
    // while the AI simulates) its caption and icon value.
    void ToggleMode() override;

    void HandleOwnInput(const HelperEvent& event) { ApplyTossModeInput(m_live, event); }
    const TossModeLive& GetModeLive() const { return m_live; }
    bool IsUnlucky() const { return GetMode(); }

private:
    GadgetInputLink m_InputLink{kInputName};
};
