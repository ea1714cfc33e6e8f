#pragma once
// The charm's toss: before the toss the player switches with "FuseNext" between a lucky charm
// (mode 0) and an unlucky one (mode 1). The mode picks the holder's pose set (the item's second
// or first "Poser") and the colour it paints on the holder, a caption and the gadget icon, and
// reaches the charm through the toss's mode bytes (its lucky byte is the mode's negation). Every
// use starts lucky. It is the magnet's toss with the charm's names.
//
// Live state: the 24-byte two-mode run, then the toss block (265 bytes). Its handler
// "GrubCharmTossGadget" is registered under the gadget's node id.

#include "Grubs/Gadgets/TossModeGadget.h"

class GrubCharmTossGadget : public ColourModeTossGadget
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kInputName = "GrubCharmTossGadget";
    static constexpr const char* kCaptionLucky = "Com.GrubCharm.Lucky";
    static constexpr const char* kCaptionUnlucky = "Com.GrubCharm.Unlucky";
    // The gadget icon's value while unlucky.
    static constexpr uint32_t kUnluckyIcon = kMode1Icon;

    GrubCharmTossGadget() : ColourModeTossGadget(kInputName, kCaptionLucky, kCaptionUnlucky) {}

    bool IsUnlucky() const { return GetMode(); }
};
