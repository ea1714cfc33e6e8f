#pragma once
// The volume control of the audio settings screen: a data-driven button with ten segment children
// "BoxMusicSegment0" to "BoxMusicSegment9", a mute child "BoxMusicMute" and the step-down and
// step-up children "BoxMusicMinus" and "BoxMusicPlus". It shows a level from 0 to 10 by the
// segments' meshes ("FE_VolumeSegment" within the level, "FE_VolumeSegment_Red" above it) and
// keeps, per GUI user, the part the user's pointer is over (kPart_Minus, kPart_Plus, kPart_Mute,
// kPart_FirstSegment + i for segment i, kPart_None), which the screen reads when it handles a click.
//
// Type tree: FeAudioButton, FeButtonItemImpl, ... Registered as the GUI item type
// "FeAudioButton"; its record is FeButtonItemImpl's. Main thread only.

#include "Grubs/FrontEnd/FeButtonItemImpl.h"

#include <cstdint>

class FeAudioButton : public FeButtonItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeAudioButton");
    static constexpr uint32_t kSegments = 10;
    static constexpr uint32_t kMaxLevel = 10;
    static constexpr int32_t kPart_Minus = 0;
    static constexpr int32_t kPart_Plus = 1;
    static constexpr int32_t kPart_Mute = 2;
    static constexpr int32_t kPart_FirstSegment = 3;
    static constexpr int32_t kPart_None = 13;
    static constexpr const char* kSegmentMesh = "FE_VolumeSegment";
    static constexpr const char* kSegmentOffMesh = "FE_VolumeSegment_Red";

    explicit FeAudioButton(Gui::DataCursor& Cursor);

    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // The button's refresh, level 10, the parts bound to their hover handler and enabled, no part
    // under any pointer.
    void Refresh() override;

    // Levels above 10 count as 10; an unchanged level changes nothing (so the meshes the GUI file
    // gives stay until the level first differs).
    void SetLevel(uint32_t uLevel);
    uint32_t GetLevel() const { return m_Level; }
    // The part under the pointer of a GUI user (0 to 4); kPart_None for any other user.
    int32_t GetHoverPart(int32_t nUser) const;

    // Read by the audio settings screen, by the GUI user of the event it handles.
    int32_t m_HoverPart[Gui::kMaxUsers] = {kPart_None, kPart_None, kPart_None, kPart_None, kPart_None};

private:
    // The hover handler of the segments and the mute child; the button is the handler data. It
    // never takes the event, which goes on up to the button and the screen.
    static bool PartHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    // kPart_Mute or kPart_FirstSegment + i for the child's id; kPart_None for another.
    static int32_t PartOf(uint32_t uId);

    uint32_t m_Level = kMaxLevel;
};
