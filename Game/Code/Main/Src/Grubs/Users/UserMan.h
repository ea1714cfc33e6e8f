#pragma once
// The people who play on this machine. Each one is a peep: one of seven fixed slots tying together
// a pad (or the keyboard and mouse), a GUI user of the GUI core, the person's team in the match,
// the person's profile (a Sibling), the person's participant in an online match (a Rival), a stack
// of up to four binders, up to four input targets, the name of the person's pointer mesh and a
// private "AnyInput" source. Once a logical frame Update hands every active peep's channel values
// to the GUI core and to the peep's targets.
//
// UserMan is a class of static functions over file-scope state (UserMan.cpp: peeps, lookups,
// binders and the frame; UserManChannels.cpp: the channel tables, input selections and channel
// binding; UserManDiscovery.cpp: discovery, pad binding, controller connection, confab members and
// profiles). Initialise and Shutdown start and stop it; tests do so per test.
//
// Bad peep indices are reported ("uPeepIndex < kMaxPeeps") and answer the "none" value of the
// operation (kInvalidPeep, -1, an empty reference or sibling, false, null) without changing
// anything. A create answers kInvalidPeep when no slot or no GUI user is free.

#include "Grubs/Online/PlatformGamer.h"
#include "Grubs/Users/InputBinder.h"
#include "Grubs/Users/InputSource.h"
#include "Grubs/Users/InputTarget.h"
#include "Grubs/Users/Sibling.h"

#include "Grubs/Gui/GuiBaseItemImpl.h"

#include "QelPlatform/Login.h"

#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>
#include <functional>
#include <vector>


namespace QelScript {
class Stack;
}

inline constexpr uint32_t kMaxPeeps = 7;
// The peep index every lookup answers for "none".
inline constexpr uint32_t kInvalidPeep = 100;

class UserMan
{
public:
    static constexpr uint32_t kMaxBinders = 4;
    static constexpr uint32_t kMaxTargets = 4;
    // The GUI core's users (Gui::kMaxUsers): at most this many peeps are active.
    static constexpr uint32_t kMaxGuiUsers = 5;

    // m_Flags of a peep.
    enum : uint32_t
    {
        kFlag_Allocated = 0x1,
        kFlag_Active = 0x2,
        kFlag_ListenPad = 0x4,
        kFlag_PadStartHeld = 0x8,
        kFlag_PadStartDown = 0x10,
        kFlag_ListenOther = 0x20,  // tested with kFlag_ListenPad; nothing sets it
        kFlag_MouseHeld = 0x40,
        kFlag_MouseDown = 0x80,
        kFlag_ListenKeyboard = 0x100,
        kFlag_KeyHeld = 0x200,
        kFlag_KeyDown = 0x400,
        kFlag_Connected = 0x800,
    };

    // A peep's own "AnyInput" source; it sits on the AnyInput device and in no registry.
    class LocalSource : public InputSource
    {
    public:
        explicit LocalSource(InputDevice* pDevice) : InputSource("AnyInput", pDevice) {}
    };

    // Which signed-in gamer holds which pad, as the platform's "PadBinding" messages tell it.
    struct PadBindingEntry
    {
        uint64_t GamerCode = 0;
        // The sibling index the gamer uses; ~0u for any.
        uint32_t ArgUint = ~0u;
        int32_t PadIndex = -1;
        bool InvitePending = false;
        int32_t Reserved1 = -1;
        int32_t Reserved2 = -1;
        uint64_t LoginCode = 0;
        uint64_t ServerCode = 0;
        uint8_t Reserved3 = 0;
    };

    // Where the random starts of the GUI-user and pad choices come from: the performance counter,
    // unless a test or a scripted match sets its own (null restores the counter).
    using CounterSource = std::function<int64_t()>;
    static void SetCounterSource(CounterSource source);

    // ---- Life cycle ------------------------------------------------------------------------
    static void Initialise();
    static void Shutdown();
    // Marks the pointer channels analog in the GUI core; Initialise does it, and the game flow
    // again once it has started the core (which starts with every channel digital).
    static void MarkAnalogChannels();
    // Hands every channel's value to the peeps' targets and the GUI, then tells the raw input
    // translator that its sources were read (a tap released before this stays up until then).
    static void Update();
    static void UpdatePeep(uint32_t uPeepIndex);

    static uint32_t CreatePeep();
    static uint32_t CreateGamerPeep(const Sibling& sibling);
    static uint32_t CreatePcPeep();
    // kInvalidPeep when no allocated slot plays the gamer's sibling at that index.
    static uint32_t CreateGuestPeep(const QelPlatform::Gamer& pGamer, int32_t nSiblingIndex);
    static void RemovePeep(uint32_t uPeepIndex);
    // Signs out the queued players, the last queued first, and empties the queue: a signed-in
    // player's own peep (active, its controller not connected, no host, with a gamer and a pad) tells
    // the platform its controller is free ("ControllerConnection": connected, not reassigned, Arg
    // 0xFFFFFFFF); every peep is cleared as RemovePeep clears it, its pad unset and the principal
    // dropped when it names the peep. kInvalidPeep (a team that found no free peep) is skipped;
    // any other index of 7 or more is reported and skipped.
    static void RemoveQueuedPeeps(std::vector<uint32_t>& queue);

    // ---- Principal and activity ------------------------------------------------------------
    static void SetPrincipal(uint32_t uPeepIndex);
    static uint32_t GetPrincipal();
    static bool IsPeepActive(uint32_t uPeepIndex);
    // At most five, in slot order; a sixth active peep is reported and left out.
    static void ListActivePeeps(uint32_t& uCount, uint32_t (&aPeeps)[kMaxGuiUsers]);
    static int32_t FirstConnectedPeep();
    static bool AnyControllerConnected();

    // ---- Fields and lookups ----------------------------------------------------------------
    static int32_t MapUserToGui(uint32_t uPeepIndex);
    static int32_t GetPadIndex(uint32_t uPeepIndex);
    static int32_t MapUserToTeam(uint32_t uPeepIndex);
    static void SetTeam(uint32_t uPeepIndex, int32_t nTeam);
    static Sibling GetPeep(uint32_t uPeepIndex);
    static QelPlatform::Gamer GetRival(uint32_t uPeepIndex);
    static InputBinder* GetBinder(uint32_t uPeepIndex);
    // What Update hands the peep's targets for the channel: its current binder's value, 0 while
    // the channel is blocked or the peep is inactive or has no binder.
    static float GetChannelValue(uint32_t uPeepIndex, uint32_t uChannel);
    static uint32_t GetFlags(uint32_t uPeepIndex);
    static int32_t GetHost(uint32_t uPeepIndex);
    static uint64_t GetControllerCode(uint32_t uPeepIndex);
    static XString GetMeshName(uint32_t uPeepIndex);
    static void SetRival(uint32_t uPeepIndex, const QelPlatform::Gamer& pRival);
    static InputSource* GetAnyInput(uint32_t uPeepIndex);

    static uint32_t GuiUserToPeepIndex(int32_t nGuiUser);
    static QelPlatform::Gamer GuiUserToRival(int32_t nGuiUser);
    static Sibling GuiUserToSibling(int32_t nGuiUser);
    static int32_t GuiUserToTeam(int32_t nGuiUser);
    static uint32_t TeamToPeepIndex(int32_t nTeam);
    static QelPlatform::Gamer TeamToRival(int32_t nTeam);
    static Sibling TeamToSibling(int32_t nTeam);
    static int32_t TeamToGuiUser(int32_t nTeam);
    static Sibling TeamToHostSibling(int32_t nTeam);
    static uint32_t RivalToPeepIndex(const QelPlatform::Gamer& pRival);
    static int32_t RivalToTeam(const QelPlatform::Gamer& pRival);
    static int32_t RivalToGuiUser(const QelPlatform::Gamer& pRival);
    static uint32_t SiblingToPeepIndex(const Sibling& sibling);
    static int32_t SiblingToTeam(const Sibling& sibling);
    static int32_t SiblingToGuiUser(const Sibling& sibling);
    static QelPlatform::Gamer SiblingToRival(const Sibling& sibling);
    static Sibling RivalToSibling(const QelPlatform::Gamer& pGamer, int32_t nSiblingIndex);

    // ---- Binders and targets ---------------------------------------------------------------
    // A push with [3] taken and a pop that would leave no binder are reported and refused.
    static void PushBinder(uint32_t uPeepIndex);
    static void PopBinder(uint32_t uPeepIndex);
    static void CopyBinder(uint32_t uSourcePeepIndex, uint32_t uGuestPeepIndex);
    static void AddTarget(InputTarget* pTarget, uint32_t uPeepIndex);
    static void RemoveTarget(InputTarget* pTarget, uint32_t uPeepIndex);
    // Every mapper of the peep's four binders reads pSource in place of a source of its device.
    static void ForEachBinderNode(uint32_t uPeepIndex, InputSource* pSource);
    // Fills the binder with the default controls for the peep's pad and own source.
    static HRESULT SetDefaultBindings(uint32_t uPeepIndex, InputBinder* pBinder);

    // ---- Other -----------------------------------------------------------------------------
    // The GUI users that may act for the team: its first active peep's, and one per further
    // controller of the other local people.
    static uint32_t GetTeamGuiUserMask(int32_t nTeam);
    static Gui::Ref<Gui::BaseItemImpl> GetPeepMesh(uint32_t uPeepIndex);
    // The bridge's local profile of the peep: the one of its gamer's code, else of its controller
    // code; empty when none.
    static QelPlatform::Login GetPlatformProfile(uint32_t uPeepIndex);
    static void DumpPeep(uint32_t uPeepIndex);
    static void DumpPeeps();

    // ---- Channels and input selections (UserManChannels.cpp) -------------------------------
    static void RegisterUserChannel(const char* pszName, uint8_t uRecorded, uint8_t uAnyInput);
    static uint8_t IsChannelRecorded(uint32_t uChannel);
    static uint8_t CountsForAnyInput(uint32_t uChannel);
    static bool IsChannelBlocked(uint32_t uChannel);
    // True when the name (any case) is an input selection.
    static bool SetSelectionBlocked(const char* pszSelection, uint8_t uValue);
    static void BlockGameInput();
    static void UnblockGameInput();
    // Script functions; their argument "channel" (text) names a selection.
    static HRESULT ScriptEnable(QelScript::Stack& stack);
    static HRESULT ScriptDisable(QelScript::Stack& stack);
    // The hook table's entries: they attach the argument names for the call.
    static HRESULT ScriptEnableThunk(QelScript::Stack& stack);
    static HRESULT ScriptDisableThunk(QelScript::Stack& stack);
    static void BindChannel(uint32_t uPeepIndex, const char* pszChannel, const char* pszSource, const char* pszAction);
    static void UnbindChannel(uint32_t uPeepIndex, const char* pszChannel);
    static QelPtr<InputBinder> CreateDefaultBinder(uint32_t uPeepIndex);
    static void ResetBinder(uint32_t uPeepIndex);
    static void ResetAllBinders();
    static void ClearBinder(uint32_t uPeepIndex);
    static void ReleaseAllMappers();
    static void SetActionValue(InputSource* pSource, uint32_t uIndex, float fValue);

    // ---- Discovery and pad binding (UserManDiscovery.cpp) ----------------------------------
    static HRESULT EnterDiscovery();
    static uint32_t DiscoverUser();
    static void LeaveDiscovery();
    static bool IsDiscovering();
    static void ProcessPadBindings();
    static void RefreshPadBindings();
    static bool HasGamerListChanged();
    static const std::vector<PadBindingEntry>& GetPadBindings();
    static void RequestControllerConnection(const QelPlatform::Gamer& pGamer, int32_t nArg, uint32_t uArgUint);
    static void RequestControllerPrompt(const QelPlatform::Gamer& pGamer, uint32_t uArgUint);
    static uint32_t CountConnectedPads();
    static bool AnyPadConnected();
    // The confab operations take the confab's member list (Rivals) from their caller.
    static void AttachRivals(const std::vector<QelPlatform::Gamer>& Members);
    static void JoinConfabMembers(const std::vector<QelPlatform::Gamer>& Members);
    static void DropRivals();
    static void RemovePeepsWithoutGamer();
    static void AssignDefaultSibling(uint32_t uPeepIndex);
    // An active peep without a gamer, or without a saved team, plays the gamer's default sibling
    // (the gamer with no saved team when its save names none), is marked involved and loads that
    // profile's controls; a peep that has both, or an empty gamer, is left alone.
    static void GiveGamer(uint32_t uPeepIndex, const QelPlatform::Gamer& pGamer);
    static void LoadBindingsForTeam(int32_t nTeam);
    static void LoadPrincipalBindings();
    static void SetPeepSibling(const Sibling& sibling);
    static QelPtr<InputBinder> FindBinderWithBindings();

    // ---- Names other game systems use ------------------------------------------------------
    // The gamer of the first active peep playing the team (its sibling's gamer, else its Rival).
    static QelPlatform::Gamer FindGamerByInput(uint32_t uTeam);
    static QelPlatform::Gamer GetGamerByInput(uint32_t uTeam) { return FindGamerByInput(uTeam); }
    static uint32_t FindPeepByInput(uint32_t uTeam) { return TeamToPeepIndex(static_cast<int32_t>(uTeam)); }
    // The team-profile switches of the sibling that plays the team, from its gamer's save
    // ("?SubtitlesOn", "?TutorialBoxesOn"): true when no sibling plays it, there are no saves or
    // the profile does not say.
    static bool IsSubtitlesOn(uint32_t uTeam);
    static bool IsTutorialBoxesOn(uint32_t uTeam);
    // The team of the active peep whose sibling's gamer has the code; -1 when none.
    static int32_t GetTeamIndexOfGamer(uint64_t uGamerCode);
    static Sibling GuiUserToGamerAndSlot(int32_t nGuiUser) { return GuiUserToSibling(nGuiUser); }
    static QelPlatform::Gamer GuiUserToGamer(int32_t nGuiUser) { return GuiUserToSibling(nGuiUser).GetGamer(); }
    static QelPlatform::Gamer GetPeepGamer(uint32_t uPeepIndex) { return GetPeep(uPeepIndex).GetGamer(); }
    static void GetGuiUsers(uint32_t& uCount, uint32_t (&aPeeps)[kMaxGuiUsers]) { ListActivePeeps(uCount, aPeeps); }
    static uint32_t PeepOfSibling(const Sibling& sibling) { return SiblingToPeepIndex(sibling); }
    // The sibling of the first active peep whose sibling's gamer has the gamer's code.
    static Sibling SiblingOfGamer(const QelPlatform::Gamer& pGamer);
    // The peep playing OldSibling plays NewSibling and loads its bindings.
    static void SetPeepSibling(const Sibling& OldSibling, const Sibling& NewSibling);
    // A guest of the principal for a team no person plays: it plays at the principal's
    // controller, as the guest a person brings on the versus set-up does, so that each team
    // answers to its own player (GetTeamGuiUserMask). A plain peep when there is no principal.
    static uint32_t AddGuestPeep();
    static void BindAction(uint32_t uPeepIndex, const char* pszChannel, const char* pszSource, const char* pszAction)
    {
        BindChannel(uPeepIndex, pszChannel, pszSource, pszAction);
    }
    static void UpdateInput(uint32_t uPeepIndex) { UpdatePeep(uPeepIndex); }
    static void BlockGameActions() { BlockGameInput(); }
    static void UnblockGameActions() { UnblockGameInput(); }

private:
    // The discovery binder's values go to the GUI's input user.
    static void HandDiscoveryValues();
    static bool IsTeamProfileSwitchOn(uint32_t uTeam, bool (*pfnRead)(const Sibling&));
    // Empties a valid slot: flags, GUI user, binders, targets, gamer (no longer involved), rival,
    // team and host, and every guest's host that names it.
    static void ClearPeep(uint32_t uPeepIndex);
};
