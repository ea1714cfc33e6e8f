#pragma once
// The magnet's toss: before the toss the player switches with "FuseNext" between repelling (mode
// 0) and attracting (mode 1). The mode picks the holder's pose set (the item's second or first
// "Poser") and the colour it paints on the holder, a caption and the gadget icon, and reaches the
// payload through the toss's mode bytes. A fresh use starts repelling.
//
// Live state: the 24-byte two-mode run, then the toss block (265 bytes). Its handler
// "MagnetTossGadget" is registered under the gadget's node id.

#include "Grubs/Gadgets/TossModeGadget.h"

class MagnetTossGadget : public ColourModeTossGadget
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kInputName = "MagnetTossGadget";
    static constexpr const char* kCaptionAttract = "Com.MagnetMode.Attract";
    static constexpr const char* kCaptionRepel = "Com.MagnetMode.Repel";
    // The gadget icon's value in attract mode.
    static constexpr uint32_t kAttractIcon = kMode1Icon;

    MagnetTossGadget() : ColourModeTossGadget(kInputName, kCaptionRepel, kCaptionAttract) {}
};
