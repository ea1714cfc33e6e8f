/*
 * Turns bar parts and GUI events into plain numbers, and holds a screen open until its save is
 * done. The event helpers check the event's type before casting and answer with a fixed value when
 * it does not fit. PumpUntilSaved relies on IsSaveIdle, which counts a missing save manager as
 * idle, so leaving never waits on one.
 */
#include "Grubs/Menus/SettingsScreens.h"

#include "Grubs/FrontEnd/FeAudioButton.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/SaveGameMan.h"

#include <algorithm>

namespace SettingsScreens {

int32_t LevelOfPart(int32_t nPart)
{
    if (nPart < FeAudioButton::kPart_Mute || nPart >= FeAudioButton::kPart_None) return kNoLevel;
    // Part 5 gives 5 - 2 = 3; the clamp holds higher parts at the top level.
    return std::clamp(nPart - FeAudioButton::kPart_Mute, 0, static_cast<int32_t>(FeAudioButton::kMaxLevel));
}

uint32_t ItemIdOf(const Gui::BaseEventImpl* pEvent)
{
    if (!pEvent || !pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) return 0;
    const Gui::BaseItemImpl* pItem = static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem();
    return pItem ? pItem->GetId() : 0;
}

int32_t ChannelOf(const Gui::BaseEventImpl* pEvent)
{
    if (!pEvent || !pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) return -1;
    return static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel();
}

bool IsChannel(const Gui::BaseEventImpl* pEvent, const char* pszChannel)
{
    const int32_t nChannel = ChannelOf(pEvent);
    const uint32_t uWanted = InputSystem::FindChannel(pszChannel);
    // Both "none" values are ruled out before the cast, so an event without a channel cannot match
    // an unknown name.
    return nChannel >= 0 && uWanted != InputSystem::kNoChannel && static_cast<uint32_t>(nChannel) == uWanted;
}

bool IsSaveIdle()
{
    const SaveGameMan* pSaves = SaveGameMan::GetInstance();
    return !pSaves || pSaves->IsIdle();
}

void PumpUntilSaved(bool& bLeaving, const Gui::Ref<Gui::GridItemImpl>& Screen, uint32_t uGuiUser)
{
    if (!IsSaveIdle()) {
        // Does not block: it asks for another pump and returns, and the idle test is made again
        // then.
        Screen.QueuePump();
        return;
    }
    bLeaving = false;
    FeGoBack(0.3f, uGuiUser);
}

void SaveGamerList()
{
    if (SaveGameMan* pSaves = SaveGameMan::GetInstance()) pSaves->SyncGamerList();
}

}  // namespace SettingsScreens
