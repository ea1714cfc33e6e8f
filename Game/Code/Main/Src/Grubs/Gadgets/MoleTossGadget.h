#pragma once
// The mole's toss: before the toss the player switches with "FuseNext" between digging down (mode
// 0) and leaping up first (mode 1). The mode picks the holder's pose set (the item's second or
// first "Poser"), its draw and hold animations, a caption and the HUD's indicator, and reaches
// the payload through the toss's mode bytes. A fresh use starts digging down.
//
// Live state: the 24-byte two-mode run, then the toss block (265 bytes). Its handler
// "MoleTossGadget" is registered under the gadget's node id.

#include "Grubs/Gadgets/TossModeGadget.h"

class MoleTossGadget : public TossModeGadget
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kInputName = "MoleTossGadget";
    static constexpr const char* kCaptionLeapUp = "Com.MoleMode.LeapUp";
    static constexpr const char* kCaptionDigDown = "Com.MoleMode.DigDown";
    // The HUD's general arrow beside the holder: its offset, and its turn in leap-up mode (it
    // points down while digging).
    static constexpr float kArrowOffsetX = 16.0f;
    static constexpr float kArrowOffsetY = 12.0f;
    static constexpr float kArrowLeapUpAngle = 3.1415927f;

    MoleTossGadget() : TossModeGadget(kInputName) {}

    // The two-mode reset with the HUD's general arrow off.
    void Reset() override;
    // The base's animations, with the draw and hold animations of the current mode.
    void GetAnims(GadgetAnims& out) override;

    void BeginToss() override;
    // The facing kept, the HUD's general arrow while the holder stands ready, a switch on a release
    // of "FuseNext", then the toss's ready state.
    void UpdateReady(GadgetUpdateRecord& record) override;
    void UpdateCompleting(GadgetUpdateRecord& record) override;
    // The previous mode into the UI settings, the other mode, its caption and indicator.
    void ToggleMode() override;

private:
    static void ShowArrow(bool bOn);
};
