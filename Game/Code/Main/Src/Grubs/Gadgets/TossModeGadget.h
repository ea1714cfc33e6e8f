#pragma once
// The two-mode toss kinds (the mole, the magnet and the creature charm): before the toss the
// player switches with "FuseNext" between mode 0 and mode 1. The mode picks the holder's pose set
// (the item's second or first "Poser"), a caption and an indicator, and reaches the payload
// through the toss's mode bytes. A fresh use starts in mode 0.
//
// Live state: the 24-byte two-mode run, then the toss block (265 bytes). The kind's handler is
// registered with the input linker under its class name and the gadget's node id.
//
// TossModeGadget is what every two-mode kind does; ColourModeTossGadget adds what the magnet and
// the charm share: the mode paints the holder with the magnet's colour keys, shows on the gadget
// icon and is kept in the UI settings' mode A. Neither is a class record of its own: each kind's
// record names TossGadget as its base.

#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/TossGadget.h"
#include "Grubs/Gadgets/TossModeSupport.h"

#include "XBase/QelLiveLevel.h"

class TossModeGadget : public QelLiveLevel<TossGadget, TossModeLive, 24>
{
    using LiveLevel = QelLiveLevel<TossGadget, TossModeLive, 24>;

public:
    // The toss's start, then the kind's handler registered under the gadget's node id.
    void Start() override;
    // The toss's reset and the handler unlinked.
    void Reset() override;
    // The base's loading, then the two posers' hashes.
    void LoadTweaks(int32_t nEquipId, const QelScript::Datum* pEquipData, int32_t nTeamIndex, int32_t nCreatureIndex,
                    const AvatarHandle& holder, TrackableHandle holderTracking, uint32_t uHolderStoryId) override;
    uint32_t GetPoserHash() const override;
    // The toss's (mode 1), the handler linked, then one switch: every use starts in mode 0.
    void ReleaseControls() override;
    void RegisterLiveData() override;
    // A poser hash the tweak cache does not know returns the gadget to its reset state.
    void OnPostRestore() override;

    void HandleOwnInput(const HelperEvent& event) { ApplyTossModeInput(m_live, event); }
    const TossModeLive& GetModeLive() const { return m_live; }

protected:
    explicit TossModeGadget(const char* pszInputName) : m_InputLink(pszInputName) {}

    // Whether "FuseNext" was let go while a toss may be made; the latch that says so is consumed.
    bool TakeModeRelease();

private:
    GadgetInputLink m_InputLink;
};

class ColourModeTossGadget : public TossModeGadget
{
public:
    // The gadget icon's value in mode 1 (0 in mode 0).
    static constexpr uint32_t kMode1Icon = 18;

    // "ShaderName", "ParameterName" and "AttractMagnetColour" in mode 1, "RepellMagnetColour" in
    // mode 0 (the keys spelt as the items' tuning spells them).
    void GetShaderParams(GadgetShaderParams& out) override;

    void BeginToss() override;
    // The toss's ready state, then a switch on a release of "FuseNext" while a toss may be made.
    void UpdateReady(GadgetUpdateRecord& record) override;
    // The mode before the switch kept for the creature in the UI settings' mode A, the switch,
    // and (not while the AI simulates) its caption and icon value.
    void ToggleMode() override;

protected:
    ColourModeTossGadget(const char* pszInputName, const char* pszCaptionMode0, const char* pszCaptionMode1)
        : TossModeGadget(pszInputName), m_pszCaptionMode0(pszCaptionMode0), m_pszCaptionMode1(pszCaptionMode1)
    {
    }

private:
    const char* m_pszCaptionMode0;
    const char* m_pszCaptionMode1;
};
