#pragma once
// The calls that the game's task tree, its clock and the network time scale make into game
// systems built elsewhere in the game (platform, network game, GUI, network waiting dots,
// cameras).
//
// One process-wide table, one named entry per call, in the order the logical pass makes them. A
// library fills its entries when it starts and clears them (sets them to null) when it stops:
//   GetGameHooks().pfnNetGamePump = &NetGame::Pump;
// An empty entry is skipped; an empty query answers false. A library adds the entries it needs at
// their place in this table.

#include <cstdint>

class TaskObject;

struct GameHooks
{
    // The logical pass's pumps, in their order.
    void (*pfnNetGamePump)() = nullptr;            // network game channels, received input included
    void (*pfnNetGameSendInput)() = nullptr;       // network game's input channel

    // Network waiting dots: arm them, and set their show time (0xFFFFFFFF: none).
    void (*pfnArmDots)() = nullptr;
    void (*pfnSetDotsShowTime)(uint32_t uShowTime) = nullptr;

    // Network game's shared clock: whether it runs, and its time in ms.
    bool (*pfnIsNetClockRunning)() = nullptr;
    uint32_t (*pfnGetNetClock)() = nullptr;
    // The game flow's match start: whether the match specification is still on its way from the
    // host (empty: it is here), and sending it to the peers once the match starts (empty: skipped).
    bool (*pfnIsWaitingForMatchSpec)() = nullptr;
    void (*pfnSendMatchSpec)() = nullptr;

    // ---- Content: resource groups and the theme manager ----------------------------------------
    // The online service's time (seconds since 1970), when it knows it; false otherwise.
    bool (*pfnGetServerTime)(int64_t* pnSeconds) = nullptr;
    // The landscape editor's theme hash, while an editor exists and is enabled; false otherwise.
    bool (*pfnGetEditorThemeHash)(uint32_t* puThemeHash) = nullptr;

    // ---- Front end ------------------------------------------------------------------------------
    // The name filter: whether text checks it sent out are still unanswered; empty: none are.
    bool (*pfnHasNameChecksPending)() = nullptr;
    // The game server's login of a gamer (by gamer code): its state (4 logged in, 5 failed, other
    // values under way; empty: not logged in), a new login, and the server's player id.
    uint32_t (*pfnGetServerLoginState)(uint64_t uGamerCode) = nullptr;
    void (*pfnStartServerLogin)(uint64_t uGamerCode, const char* pszGamerName) = nullptr;
    int64_t (*pfnGetServerPlayerId)(uint64_t uGamerCode) = nullptr;
    // The server data cache: 1 when the named data of the key is cached, -1 when its fetch failed,
    // another value while it is fetched (an entry it lacks is fetched); empty: not cached.
    int32_t (*pfnGetServerData)(const char* pszName, const char* pszKey) = nullptr;

    // ---- The HUD's equipment panel and the network game -------------------------------------------
    // A local choice (71: the panel closes) or shop purchase sent to the peers, the choice one
    // logical step later when asked; and the oldest due choice or purchase received, with the gamer
    // code of the player who sent it: false when none is due. Empty outside a network match:
    // nothing is sent or received, and the panel applies local choices and purchases itself.
    void (*pfnSendEquip)(uint32_t uEquip, bool bOneStepLater) = nullptr;
    bool (*pfnRecvEquip)(uint32_t* puEquip, uint64_t* puSender) = nullptr;
    void (*pfnSendShopPurchase)(uint32_t uEquip) = nullptr;
    bool (*pfnRecvShopPurchase)(uint32_t* puEquip, uint64_t* puSender) = nullptr;

    // ---- Logical input routing -----------------------------------------------------------------
    // Switches a node (and the routing flag of its GUI item) on or off.
    void (*pfnSetInputNodeActive)(uint32_t uNode, bool bActive) = nullptr;
};

GameHooks& GetGameHooks();

// The helpers through which the game calls the table: each skips an empty entry.
namespace GameHook {

void Call(void (*pfn)());
bool Ask(bool (*pfn)());

}  // namespace GameHook
