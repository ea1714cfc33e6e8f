#pragma once
// What the game's systems ask of the HUD: the HUD manager implements it and files itself with
// the object manager under CLSID_HudMan while it runs; callers find it with FindGameService
// (Grubs/Game/GameServices.h). Without a HUD the call is skipped, and while the AI simulates a
// shot it is never made.

#include "XBase/IXUnknown.h"

#include <cstdint>

inline constexpr GUID CLSID_HudMan = QelMakeGuid("{9653BDC6-0C83-42F3-A904-48F0BEEC0E9A}");
inline constexpr GUID IID_IGameHud = QelMakeGuid("{9A62DBBF-DC7B-4974-9F87-4CCF292F6481}");

// The HUD's components, one bit each in its component set.
enum kHudComponent : uint32_t
{
    kHudComponent_Timer,
    kHudComponent_Reticle,
    kHudComponent_Power,
    kHudComponent_TrackerArrows,
    kHudComponent_EquipPanel,
    kHudComponent_GadgetIcon,
    kHudComponent_EquipNumbers,
    kHudComponent_TeamHealth,
    kHudComponent_GrubHealth,
    kHudComponent_GrubName,
    kHudComponent_GrubArrow,
    kHudComponent_Commentary,
    kHudComponent_Replay,
    kHudComponent_HotSeat,
    kHudComponent_WidescreenBorder,
    kHudComponent_Wind,
    kHudComponent_GrubSelect,
    kHudComponent_FuseTime,
    kHudComponent_EfmvBars,
    kHudComponent_Subtitle,
    kHudComponent_SpeechBubbles,
    kHudComponent_GeneralArrow,
    kHudComponent_WorldtextItems,
};

class IGameHud : public IXUnknown
{
public:
    // Switches one component's bit on or off.
    virtual void SetComponent(kHudComponent eComponent, bool bOn) = 0;
    // The equipment panel shows the equipment as the one held.
    virtual void SetEquippedItem(int32_t nEquip) = 0;
};
