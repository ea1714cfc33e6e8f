#pragma once
// The file-scope state of UserMan, shared only by its three sources (UserMan.cpp,
// UserManChannels.cpp, UserManDiscovery.cpp). Nothing else includes it.

#include "Grubs/Users/UserMan.h"

#include "Grubs/Online/PlatformGamer.h"

#include "QelPlatform/DataPage.h"

#include <optional>

#include <cstdint>
#include <vector>

namespace UserManState {

struct Peep
{
    uint32_t m_Flags = 0;
    int32_t m_PadIndex = -1;
    uint64_t m_ControllerCode = ~0ull;
    int32_t m_GuiUser = -1;
    int32_t m_Team = -1;
    int32_t m_Host = -1;
    Sibling m_Sibling;
    QelPlatform::Gamer m_Rival;
    QelPtr<InputBinder> m_Binders[UserMan::kMaxBinders];
    QelPtr<InputTarget> m_Targets[UserMan::kMaxTargets];
    XString m_MeshName;
    QelPtr<UserMan::LocalSource> m_AnyInput;
};

using PadBindingEntry = UserMan::PadBindingEntry;

struct State
{
    Peep g_Peeps[kMaxPeeps];
    int32_t g_Principal = -1;
    int32_t g_Keys[kMaxPeeps] = {-1, -1, -1, -1, -1, -1, -1};
    QelPtr<InputBinder> g_DiscoveryBinder;
    QelPtr<InputDevice> g_AnyInputDevice;
    // Per channel: recorded, counts for AnyInput, blocked.
    std::vector<uint8_t> g_Recorded;
    std::vector<uint8_t> g_AnyInput;
    std::vector<uint8_t> g_Blocked;
    std::vector<PadBindingEntry> g_Map;
    uint8_t g_GamerListChanged = 0;
    UserMan::CounterSource g_Counter;
};

State& Get();

inline bool IsActivePeep(const Peep& peep)
{
    return (peep.m_Flags & UserMan::kFlag_Active) != 0;
}

// Reports "uPeepIndex < kMaxPeeps" for an index of 7 or more.
bool CheckPeep(uint32_t uPeepIndex);
int64_t ReadCounter();
uint64_t GamerCode(const QelPlatform::Gamer& pGamer);
// A peep's new "AnyInput" source on the AnyInput device.
QelPtr<UserMan::LocalSource> NewAnyInput();
// The GUI core's input for a GUI user, ignored for -1.
void EnableGuiUser(int32_t nGuiUser, bool bEnable);
// Writes "DigiMesh<pad>".
XString PadMeshName(int32_t nPadIndex);
int32_t RandomFreeGuiUser();
int32_t RandomFreePad();
// A "ControllerConnection" request through the platform's matron; nothing without one.
void SendConnection(uint64_t uGamerCode, bool bConnected, bool bReassigned, int32_t nArg,
                    std::optional<uint32_t> ArgUint = std::nullopt);
// The gamer signed in on the platform (a gamer of its portal) with that code; empty when none.
QelPlatform::Gamer FindSignedInGamer(uint64_t uGamerCode);
// The gamer's default sibling (from the saves; invalid without a save helper).
Sibling DefaultSibling(const QelPlatform::Gamer& pGamer);
// Sets or clears the gamer's taking part (kInvolvedType_Active), which the platform is told of.
void SetInvolved(const QelPlatform::Gamer& pGamer, bool bInvolved);
// The binder's saved bindings for the sibling, else the peep's defaults.
void LoadBindings(uint32_t uPeepIndex, const Sibling& sibling);
void ResetChannelTables();

}  // namespace UserManState
