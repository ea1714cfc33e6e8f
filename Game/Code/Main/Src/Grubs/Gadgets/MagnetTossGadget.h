#pragma once
// The magnet's toss: before the toss the player switches with "FuseNext" between repelling (mode
// 0) and attracting (mode 1). The mode picks the holder's pose set (the item's second or first
// "Poser") and the colour it paints on the holder, a caption and the gadget icon, and reaches the
// payload through the toss's mode bytes. A fresh use starts repelling.
//
// Live state: the 24-byte two-mode run, then the toss block (265 bytes).

#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/TossGadget.h"
#include "Grubs/Gadgets/TossModeSupport.h"

#include "XBase/QelLiveLevel.h"

class MagnetTossGadget : public QelLiveLevel<TossGadget, TossModeLive, 24>
{
    using LiveLevel = QelLiveLevel<TossGadget, TossModeLive, 24>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kInputName = "MagnetTossGadget";
    static constexpr const char* kCaptionAttract = "Com.MagnetMode.Attract";
    static constexpr const char* kCaptionRepel = "Com.MagnetMode.Repel";
    // The gadget icon's value in attract mode.
    static constexpr uint32_t kAttractIcon = 18;

    void Start() override;
    void Reset() override;
    void LoadTweaks(int32_t nEquipId, const QelScript::Datum* pEquipData, int32_t nTeamIndex, int32_t nCreatureIndex,
                    const AvatarHandle& holder, TrackableHandle holderTracking, uint32_t uHolderStoryId) override;
    uint32_t GetPoserHash() const override;
    void ReleaseControls() override;
    // "ShaderName", "ParameterName" and the colour of the current mode.
    void GetShaderParams(GadgetShaderParams& out) override;
    void RegisterLiveData() override;
    // A poser hash the tweak cache does not know returns the gadget to its reset state.
    void OnPostRestore() override;

    void BeginToss() override;
    // The toss's ready state, then a switch on a release of "FuseNext" while a toss may be made.
    void UpdateReady(GadgetUpdateRecord& record) override;
    void ToggleMode() override;

    void HandleOwnInput(const HelperEvent& event) { ApplyTossModeInput(m_live, event); }
    const TossModeLive& GetModeLive() const { return m_live; }

private:
    GadgetInputLink m_InputLink{kInputName};
};
