/*
 * Keeps the local players in a fixed table of slots inside one shared State and hands on each
 * active slot's input once an Update. A create takes a free slot, gives it a GUI user, a binder
 * and default controls, then lets the pad refresh settle its pad; a removal clears the slot for
 * reuse. Update settles the pads, then passes each slot's channel values to the GUI and the slot's
 * targets. The lookups find a slot by GUI user, team, rival or sibling and answer kInvalidPeep, -1
 * or an empty object for none. Slot numbers are reused, so one kept past a removal can name
 * another player.
 */
#include "Grubs/Users/UserMan.h"

#include "Grubs/Users/UserManState.h"

#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/GameUnit.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Users/DefaultBindings.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/RawInputTranslator.h"
#include "Grubs/Users/SaveGameHelper.h"

#include "QelPlatform/Gopher.h"
#include "QelPlatform/Matron.h"
#include "QelPlatform/PlatformEnums.h"

#include "port/win32/PerformanceCounter.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace UserManState {

// Built on the first call, so it can be used at any point of start-up. The slots, the principal
// and the replaceable counter share this one object.
State& Get()
{
    static State s_State;
    return s_State;
}

// The bounds check behind PeepAt and SetPrincipal. kInvalidPeep fails it and is reported like
// other bad numbers, so callers for whom "no peep" is normal, such as SetTeam and
// RemoveQueuedPeeps, test for that first.
bool CheckPeep(uint32_t uPeepIndex)
{
    if (uPeepIndex < kMaxPeeps) return true;
    QelAssertFailed(__FILE__, __LINE__, "uPeepIndex < kMaxPeeps");
    return false;
}

// A counter set through SetCounterSource replaces the performance counter, which makes the picks
// of free GUI users and pads repeatable; an empty one brings the performance counter back.
int64_t ReadCounter()
{
    if (Get().g_Counter) return Get().g_Counter();
    int64_t nCount = 0;
    port::QueryPerformanceCounter(&nCount);
    return nCount;
}

// Code 0 stands for no gamer, so two empty references compare equal by code. A lookup that must
// not match slots without a gamer has to rule that out itself.
uint64_t GamerCode(const QelPlatform::Gamer& pGamer)
{
    return pGamer ? pGamer.GetGamerCode() : 0;
}

// Makes a new source for each caller on the one shared device; UpdatePeep writes the peep's
// activity into it.
QelPtr<UserMan::LocalSource> NewAnyInput()
{
    return QelPtr<UserMan::LocalSource>(new UserMan::LocalSource(Get().g_AnyInputDevice));
}

void EnableGuiUser(int32_t nGuiUser, bool bEnable)
{
    if (nGuiUser != -1) Gui::CoreImpl::Enable(nGuiUser, bEnable);
}

XString PadMeshName(int32_t nPadIndex)
{
    // Eight letters, at most eleven characters for a 32-bit number and the closing zero need 20
    // bytes, so the name is not cut.
    char szName[32];
    std::snprintf(szName, sizeof szName, "DigiMesh%d", nPadIndex);
    return XString(szName);
}

namespace {

// The first value after a counter-chosen start, cyclically, that no allocated slot holds; -1
// when every value is held.
template <class Field>
int32_t RandomFreePeepValue(int32_t nModulus, Field field)
{
    // A remainder keeps the sign of the count, so a negative one is folded back into range: -3
    // with modulus 4 gives -3, then 1.
    const int64_t nCount = ReadCounter();
    int32_t nValue = static_cast<int32_t>(((nCount % nModulus) + nModulus) % nModulus);
    // The value is stepped before it is tested, so the start itself comes last. With modulus 4 and
    // count 6 the start is 2 and the order is 3, 0, 1, 2, which tries each value once.
    for (int32_t nTry = 0; nTry < nModulus; ++nTry) {
        nValue = (nValue + 1) % nModulus;
        bool bHeld = false;
        // Slots without flags are passed over, because a cleared slot can still carry its old pad
        // number, which must not count as held.
        for (const Peep& peep : Get().g_Peeps) bHeld = bHeld || (peep.m_Flags != 0 && field(peep) == nValue);
        if (!bHeld) return nValue;
    }
    return -1;
}

}  // namespace

int32_t RandomFreeGuiUser()
{
    return RandomFreePeepValue(Gui::kMaxUsers, [](const Peep& peep) { return peep.m_GuiUser; });
}

int32_t RandomFreePad()
{
    return RandomFreePeepValue(static_cast<int32_t>(kMaxPeeps), [](const Peep& peep) { return peep.m_PadIndex; });
}

// Sends nothing when no page can be made. The optional number is written only when it was passed,
// so without it the page gets no "ArgUint" entry from here.
void SendConnection(uint64_t uGamerCode, bool bConnected, bool bReassigned, int32_t nArg, std::optional<uint32_t> ArgUint)
{
    const QelPlatform::Matron matron = QelPlatform::Matron::GetRoot();
    QelPlatform::DataPage page = matron.CreatePage("ControllerConnection");
    if (!page) return;
    page.Set("GamerCode", uGamerCode);
    page.Set("Connected", bConnected);
    page.Set("Reassigned", bReassigned);
    page.Set("Arg", nArg);
    if (ArgUint) page.Set("ArgUint", *ArgUint);
    QelPlatform::Gopher::Request(matron, page);
}

// An empty gamer is accepted and ignored, which lets ClearPeep call this for a peep that has none.
void SetInvolved(const QelPlatform::Gamer& pGamer, bool bInvolved)
{
    if (!pGamer) return;
    if (bInvolved)
        pGamer.SetInvolved(QelPlatform::kInvolvedType_Active);
    else
        pGamer.ClearInvolved(QelPlatform::kInvolvedType_Active);
}

}  // namespace UserManState

using namespace UserManState;

namespace {

Peep* PeepAt(uint32_t uPeepIndex)
{
    return CheckPeep(uPeepIndex) ? &Get().g_Peeps[uPeepIndex] : nullptr;
}

// The value a peep's targets are handed for a channel: a blocked channel reads 0.
float HandedValue(const InputBinder& binder, uint32_t uChannel)
{
    float fValue = 0.0f;
    binder.GetValue(uChannel, fValue);
    return UserMan::IsChannelBlocked(uChannel) ? 0.0f : fValue;
}

// The first slot (in slot order) with one of the flags wanted (any slot for 0) that matches;
// kInvalidPeep when none.
template <class Match>
uint32_t FindUserPeep(Match match, uint32_t uFlags = UserMan::kFlag_Active)
{
    for (uint32_t i = 0; i < kMaxPeeps; ++i) {
        const Peep& peep = Get().g_Peeps[i];
        if ((uFlags == 0 || (peep.m_Flags & uFlags)) && match(peep)) return i;
    }
    return kInvalidPeep;
}

// The lookups scan every slot whatever its flags, as the slots keep -1 keys while free.
template <class Match>
const Peep* FindAnyUserPeep(Match match)
{
    for (const Peep& peep : Get().g_Peeps)
        if (match(peep)) return &peep;
    return nullptr;
}

// The pointer must point into g_Peeps, as the index is its distance from the first slot.
uint32_t UserPeepIndexOf(const Peep* pPeep)
{
    return pPeep ? static_cast<uint32_t>(pPeep - Get().g_Peeps) : kInvalidPeep;
}

// Two siblings without gamers and with equal indices match here, unlike in Sibling's own
// comparison, so PeepBySibling asks for a gamer first.
bool IsSamePeepSibling(const Sibling& a, const Sibling& b)
{
    return GamerCode(a.GetGamer()) == GamerCode(b.GetGamer()) && a.GetIndex() == b.GetIndex();
}

// A value outside 0..31 gives no bit.
uint32_t UserMaskBitOf(int32_t nValue)
{
    // The range test comes before the shift because shifting a 32-bit value by a negative count or
    // by 32 and more is undefined.
    return nValue >= 0 && nValue < 32 ? 1u << nValue : 0u;
}

// Steps 2 to 6 of a creation, shared by the four creates: the slot with its GUI user, binder,
// own source and default controls, the GUI user's input enabled. kInvalidPeep when no GUI user or
// no slot is free.
uint32_t StartUserPeep(int32_t nPadIndex, uint64_t uControllerCode, const Sibling* pSibling)
{
    const int32_t nGuiUser = RandomFreeGuiUser();
    const uint32_t uPeep = FindUserPeep([](const Peep& peep) { return peep.m_Flags == 0; }, 0);
    if (uPeep == kInvalidPeep) return kInvalidPeep;
    QELASSERT(nGuiUser != -1 && "a free GUI user");
    // Nothing has been written to the slot yet, so giving up here leaves it free.
    if (nGuiUser == -1) return kInvalidPeep;
    Peep& peep = Get().g_Peeps[uPeep];
    peep.m_GuiUser = nGuiUser;
    // From here on the slot counts as taken: the searches for a free slot, GUI user or pad go by
    // nonzero flags.
    peep.m_Flags = UserMan::kFlag_Allocated | UserMan::kFlag_Active;
    // The pad and the peep's own source must be in place before SetDefaultBindings below, which
    // reads both from the slot and fails while the pad is negative.
    peep.m_PadIndex = nPadIndex;
    peep.m_ControllerCode = uControllerCode;
    peep.m_Binders[0] = new InputBinder();
    peep.m_AnyInput = NewAnyInput();
    peep.m_Host = -1;
    if (pSibling) {
        peep.m_Sibling = *pSibling;
        SetInvolved(pSibling->GetGamer(), true);
    }
    UserMan::SetDefaultBindings(uPeep, peep.m_Binders[0]);
    EnableGuiUser(nGuiUser, true);
    return uPeep;
}

// Step 7: the pad the slot ends with, after the pad refresh.
void FinishUserPeep(uint32_t uPeep, int32_t nPadIndex, uint64_t uControllerCode)
{
    Peep& peep = Get().g_Peeps[uPeep];
    peep.m_PadIndex = nPadIndex;
    peep.m_ControllerCode = uControllerCode;
    // The refresh may leave the slot with another pad than the one just stored, so callers that
    // name the mesh after the pad read m_PadIndex again afterwards.
    UserMan::RefreshPadBindings();
}

// A guest plays at its host's controller: its default controls read the host's pad.
uint32_t CreateGuestOf(uint32_t uHost)
{
    const int32_t nHostPad = Get().g_Peeps[uHost].m_PadIndex;
    const uint32_t uPeep = StartUserPeep(nHostPad, ~0ull, nullptr);
    if (uPeep == kInvalidPeep) return kInvalidPeep;
    Peep& peep = Get().g_Peeps[uPeep];
    // Set before FinishUserPeep, so the slot is already marked as a guest when the pad refresh
    // runs.
    peep.m_Host = static_cast<int32_t>(uHost);
    FinishUserPeep(uPeep, nHostPad, static_cast<uint32_t>(nHostPad));
    Get().g_Peeps[uPeep].m_MeshName = XString("DigiMeshPC");
    return uPeep;
}

}  // namespace

void UserMan::SetCounterSource(CounterSource source)
{
    Get().g_Counter = std::move(source);
}

// ---- Life cycle ------------------------------------------------------------------------------

void UserMan::Shutdown()
{
    // Peeps go while the rest of the state still stands, since a removal can send a connection
    // message, switches off the GUI user and clears the gamer's active mark.
    for (uint32_t i = 0; i < kMaxPeeps; ++i) RemovePeep(i);
    State& state = Get();
    state.g_Recorded.clear();
    state.g_AnyInput.clear();
    state.g_Blocked.clear();
    state.g_DiscoveryBinder = nullptr;
    state.g_AnyInputDevice = nullptr;
    state.g_Map.clear();
    state.g_GamerListChanged = 0;
}

// The order matters: pads are settled first, so the peeps read their current controls. Discovery
// follows the peeps, so for a GUI user fed by both, the discovery value is the one set last.
void UserMan::Update()
{
    ProcessPadBindings();
    RefreshPadBindings();
    for (uint32_t i = 0; i < kMaxPeeps; ++i) UpdatePeep(i);
    HandDiscoveryValues();
    // The translator hears that the sources were read only after the peeps and discovery have
    // taken their values.
    if (RawInputTranslator* pTranslator = RawInputTranslator::GetInstance()) pTranslator->SourcesRead();
}

// Feeds the GUI's input user straight from the discovery binder, whether or not a peep owns that
// user. Without a discovery binder nothing is set, and channels past the GUI's own limit are left
// out.
void UserMan::HandDiscoveryValues()
{
    const InputBinder* pDiscovery = Get().g_DiscoveryBinder;
    if (!pDiscovery) return;
    const int32_t nUser = Gui::CoreImpl::GetInputUser();
    const uint32_t uCount = std::min<uint32_t>(InputSystem::GetChannelCount(), Gui::kCoreInput_Limit);
    for (uint32_t uChannel = 0; uChannel < uCount; ++uChannel) {
        float fValue = 0.0f;
        pDiscovery->GetValue(uChannel, fValue);
        Gui::CoreImpl::SetInput(nUser, static_cast<int32_t>(uChannel), fValue);
    }
}

// Reads the binder on the spot, not a value stored by Update. A bad index is reported, while an
// inactive peep or one without a binder just reads 0.
float UserMan::GetChannelValue(uint32_t uPeepIndex, uint32_t uChannel)
{
    const Peep* pPeep = PeepAt(uPeepIndex);
    if (!pPeep || !IsActivePeep(*pPeep) || !pPeep->m_Binders[0]) return 0.0f;
    return HandedValue(*pPeep->m_Binders[0], uChannel);
}

// One pass for one peep: the connection event, then the any-input value, then the hand-out. The
// later steps build on the earlier ones, and all of them read the top binder only.
void UserMan::UpdatePeep(uint32_t uPeepIndex)
{
    Peep* pPeep = PeepAt(uPeepIndex);
    if (!pPeep || !IsActivePeep(*pPeep) || !pPeep->m_Binders[0]) return;
    Peep& peep = *pPeep;
    InputBinder& binder = *peep.m_Binders[0];

    // Only a peep with a saved team takes the event, as the message needs its gamer's code. For
    // other peeps TakeAnyEvent is not called and the Connected flag is left alone.
    if (peep.m_Sibling.GetGamer() && peep.m_Sibling.GetIndex() != -1) {
        bool bConnected = false, bReassigned = false;
        int32_t nArg = -1;
        if (binder.TakeAnyEvent(bConnected, bReassigned, nArg)) {
            SendConnection(GamerCode(peep.m_Sibling.GetGamer()), bConnected, bReassigned, nArg);
            if (bConnected)
                peep.m_Flags |= kFlag_Connected;
            else
                peep.m_Flags &= ~kFlag_Connected;
        }
    }

    const uint32_t uCount = InputSystem::GetChannelCount();
    float fAny = 0.0f;
    // Stops at the first nonzero channel, so the result tells that something is active, not how
    // strongly: with 0.4 on channel 3 and 1.0 on channel 7, both counting, it is 0.4.
    for (uint32_t uChannel = 0; uChannel < uCount && fAny == 0.0f; ++uChannel) {
        if (!CountsForAnyInput(uChannel) || !binder.GetMapper(uChannel) || IsChannelBlocked(uChannel)) continue;
        binder.GetValue(uChannel, fAny);
    }
    // Stored before the hand-out below, so a channel that reads the peep's own source gets this
    // pass's activity and not the last one's.
    if (peep.m_AnyInput && peep.m_AnyInput->GetValueCount() > 0) peep.m_AnyInput->SetValue(0, fAny);

    // Zeros are handed on like other values, which is how a target learns of a release or of a
    // channel that has become blocked. The GUI gets the channels below its limit, the targets get
    // them all.
    for (uint32_t uChannel = 0; uChannel < uCount; ++uChannel) {
        const float fValue = HandedValue(binder, uChannel);
        if (peep.m_GuiUser != -1 && uChannel < static_cast<uint32_t>(Gui::kCoreInput_Limit))
            Gui::CoreImpl::SetInput(peep.m_GuiUser, static_cast<int32_t>(uChannel), fValue);
        for (const QelPtr<InputTarget>& pTarget : peep.m_Targets)
            if (pTarget) pTarget->SetValue(uChannel, fValue);
    }
}

// Starts on pad 0 because the default controls need a pad that is not negative, then gives it up
// with -1 and leaves the choice to the refresh. If that assigns pad 1, the mesh name changes from
// DigiMesh0 to DigiMesh1; if it assigns none, DigiMesh0 stays.
uint32_t UserMan::CreatePeep()
{
    const uint32_t uPeep = StartUserPeep(0, 0, nullptr);
    if (uPeep == kInvalidPeep) return kInvalidPeep;
    Get().g_Peeps[uPeep].m_MeshName = PadMeshName(0);
    FinishUserPeep(uPeep, -1, ~0ull);
    Peep& peep = Get().g_Peeps[uPeep];
    if (peep.m_PadIndex != -1) peep.m_MeshName = PadMeshName(peep.m_PadIndex);
    return uPeep;
}

// Takes the same pad steps as CreatePeep, but stores the sibling and marks its gamer as active.
// The mesh name does not depend on the pad, so it needs no second look.
uint32_t UserMan::CreateGamerPeep(const Sibling& sibling)
{
    const uint32_t uPeep = StartUserPeep(0, 0, &sibling);
    if (uPeep == kInvalidPeep) return kInvalidPeep;
    FinishUserPeep(uPeep, -1, ~0ull);
    Get().g_Peeps[uPeep].m_MeshName = XString("DigiMeshPC");
    return uPeep;
}

// Ends on a fixed pad instead of giving the pad up. The name still follows the pad the refresh
// leaves: DigiMesh2 if it stays unchanged.
uint32_t UserMan::CreatePcPeep()
{
    const uint32_t uPeep = StartUserPeep(0, 0, nullptr);
    if (uPeep == kInvalidPeep) return kInvalidPeep;
    Get().g_Peeps[uPeep].m_MeshName = PadMeshName(0);
    FinishUserPeep(uPeep, 2, 2);
    Peep& peep = Get().g_Peeps[uPeep];
    if (peep.m_PadIndex != -1) peep.m_MeshName = PadMeshName(peep.m_PadIndex);
    return uPeep;
}

// Seeks the host among allocated slots, active or not, by gamer code and sibling index. The slot
// must have a gamer, or an empty pGamer would match a slot without one through code 0. With no
// host nothing is created.
uint32_t UserMan::CreateGuestPeep(const QelPlatform::Gamer& pGamer, int32_t nSiblingIndex)
{
    const uint64_t uCode = GamerCode(pGamer);
    const uint32_t uHost = FindUserPeep(
        [&](const Peep& peep) {
            return peep.m_Sibling.GetGamer() && GamerCode(peep.m_Sibling.GetGamer()) == uCode &&
                   peep.m_Sibling.GetIndex() == nSiblingIndex;
        },
        kFlag_Allocated);
    QELASSERT(uHost != kInvalidPeep && "a guest needs a host");
    if (uHost == kInvalidPeep) return kInvalidPeep;
    return CreateGuestOf(uHost);
}

// The new peep is a guest only while the principal is active. With no principal, GetPrincipal
// answers kInvalidPeep, the range test fails and a peep of its own is made.
uint32_t UserMan::AddGuestPeep()
{
    const uint32_t uHost = GetPrincipal();
    return uHost < kMaxPeeps && IsActivePeep(Get().g_Peeps[uHost]) ? CreateGuestOf(uHost) : CreatePeep();
}

// An active peep with a saved team that is no guest and is not marked as connected is announced as
// connected before it goes. That has to happen ahead of ClearPeep, which wipes the flags and the
// sibling the message is built from.
void UserMan::RemovePeep(uint32_t uPeepIndex)
{
    Peep* pPeep = PeepAt(uPeepIndex);
    if (!pPeep) return;
    Peep& peep = *pPeep;
    if (peep.m_Host == -1 && IsActivePeep(peep) && !(peep.m_Flags & kFlag_Connected) && peep.m_Sibling.GetGamer() &&
        peep.m_Sibling.GetIndex() != -1)
        SendConnection(GamerCode(peep.m_Sibling.GetGamer()), true, false, -1);
    ClearPeep(uPeepIndex);
}

// Empties the queue from the back, so the index queued last goes first; a duplicate finds its slot
// already cleared. Unlike RemovePeep, this also takes the pad number from the slot, gives up the
// principal if it was this peep, and sends the message only for a peep that still has a pad.
void UserMan::RemoveQueuedPeeps(std::vector<uint32_t>& queue)
{
    while (!queue.empty()) {
        const uint32_t uPeepIndex = queue.back();
        queue.pop_back();
        // A team that found no free peep queued "none".
        if (uPeepIndex == kInvalidPeep) continue;
        Peep* pPeep = PeepAt(uPeepIndex);
        if (!pPeep) continue;
        Peep& peep = *pPeep;
        const QelPlatform::Gamer gamer = peep.m_Sibling.GetGamer();
        if (IsActivePeep(peep) && !(peep.m_Flags & kFlag_Connected) && peep.m_Host == -1 && gamer && peep.m_PadIndex != -1)
            SendConnection(GamerCode(gamer), true, false, -1);
        ClearPeep(uPeepIndex);
        peep.m_PadIndex = -1;
        if (Get().g_Principal == static_cast<int32_t>(uPeepIndex)) Get().g_Principal = -1;
    }
}

// Zero flags make the slot free for the next create. Pad number, controller code and mesh name
// stay behind, so they mean nothing while the flags are 0. The index must have been checked by the
// caller.
void UserMan::ClearPeep(uint32_t uPeepIndex)
{
    Peep& peep = Get().g_Peeps[uPeepIndex];
    peep.m_Flags = 0;
    // The GUI user is switched off while its number is still known; the -1 then keeps GUI lookups
    // from finding the empty slot.
    if (peep.m_GuiUser != -1) {
        EnableGuiUser(peep.m_GuiUser, false);
        peep.m_GuiUser = -1;
    }
    for (QelPtr<InputBinder>& pBinder : peep.m_Binders) pBinder = nullptr;
    for (QelPtr<InputTarget>& pTarget : peep.m_Targets) pTarget = nullptr;
    // Needs the gamer, so it has to run before the sibling is reset.
    SetInvolved(peep.m_Sibling.GetGamer(), false);
    peep.m_Sibling.Reset();
    peep.m_Rival.Release();
    peep.m_AnyInput = nullptr;
    peep.m_Team = -1;
    peep.m_Host = -1;
    // Guests of this slot lose their host, or the next peep created here would pass for it. If
    // slot 1 is cleared while slot 3 has host 1, slot 3 gets -1 and no longer counts as a guest.
    for (Peep& other : Get().g_Peeps)
        if (other.m_Host == static_cast<int32_t>(uPeepIndex)) other.m_Host = -1;
}

// ---- Principal and activity ------------------------------------------------------------------

void UserMan::SetPrincipal(uint32_t uPeepIndex)
{
    // Only the range is checked. The peep need not be active, so a caller that depends on that,
    // like AddGuestPeep, tests it itself.
    if (CheckPeep(uPeepIndex)) Get().g_Principal = static_cast<int32_t>(uPeepIndex);
}

uint32_t UserMan::GetPrincipal()
{
    return Get().g_Principal == -1 ? kInvalidPeep : static_cast<uint32_t>(Get().g_Principal);
}

bool UserMan::IsPeepActive(uint32_t uPeepIndex)
{
    return uPeepIndex < kMaxPeeps && IsActivePeep(Get().g_Peeps[uPeepIndex]);
}

// Lists in slot order and leaves the entries from uCount on unwritten. If another active peep
// turns up once Gui::kMaxUsers are listed, that is reported and the list keeps what it has.
void UserMan::ListActivePeeps(uint32_t& uCount, uint32_t (&aPeeps)[kMaxGuiUsers])
{
    uCount = 0;
    for (uint32_t i = 0; i < kMaxPeeps; ++i) {
        if (!IsActivePeep(Get().g_Peeps[i])) continue;
        if (uCount >= static_cast<uint32_t>(Gui::kMaxUsers)) {
            QelAssertFailed(__FILE__, __LINE__, "*Count < Gui::kMaxUsers");
            return;
        }
        aPeeps[uCount++] = i;
    }
}

// The 0 lifts the usual demand for the Active flag, so Connected alone decides. Finding none is
// reported; AnyControllerConnected asks the same question without a report.
int32_t UserMan::FirstConnectedPeep()
{
    const uint32_t uPeep = FindUserPeep([](const Peep& peep) { return (peep.m_Flags & kFlag_Connected) != 0; }, 0);
    if (uPeep != kInvalidPeep) return static_cast<int32_t>(uPeep);
    QelAssertFailed(__FILE__, __LINE__, "0&&\"invalid user\"");
    return -1;
}

bool UserMan::AnyControllerConnected()
{
    return FindUserPeep([](const Peep& peep) { return (peep.m_Flags & kFlag_Connected) != 0; }, 0) != kInvalidPeep;
}

// ---- Fields and lookups ----------------------------------------------------------------------

int32_t UserMan::MapUserToGui(uint32_t uPeepIndex)
{
    // A bad index is reported and still logged, with -1 as its GUI user.
    const Peep* pPeep = PeepAt(uPeepIndex);
    const int32_t nGuiUser = pPeep ? pPeep->m_GuiUser : -1;
    char szLine[64];
    QelSnprintf(szLine, sizeof szLine, "   *********   MapUserToGui   %d  %d  \n", static_cast<int32_t>(uPeepIndex), nGuiUser);
    LogGameInfo(szLine);
    return nGuiUser;
}

int32_t UserMan::GetPadIndex(uint32_t uPeepIndex)
{
    const Peep* pPeep = PeepAt(uPeepIndex);
    return pPeep ? pPeep->m_PadIndex : -1;
}

int32_t UserMan::MapUserToTeam(uint32_t uPeepIndex)
{
    const Peep* pPeep = PeepAt(uPeepIndex);
    return pPeep ? pPeep->m_Team : -1;
}

void UserMan::SetTeam(uint32_t uPeepIndex, int32_t nTeam)
{
    // "No peep" is accepted quietly, while other bad indices are reported by PeepAt.
    if (uPeepIndex == kInvalidPeep) return;
    if (Peep* pPeep = PeepAt(uPeepIndex)) pPeep->m_Team = nTeam;
}

// Answers a copy, which stays as it is when the slot is cleared or given to another peep.
Sibling UserMan::GetPeep(uint32_t uPeepIndex)
{
    const Peep* pPeep = PeepAt(uPeepIndex);
    return pPeep ? pPeep->m_Sibling : Sibling();
}

QelPlatform::Gamer UserMan::GetRival(uint32_t uPeepIndex)
{
    const Peep* pPeep = PeepAt(uPeepIndex);
    return pPeep ? pPeep->m_Rival : QelPlatform::Gamer();
}

// This is the top of the binder stack. PushBinder, PopBinder and CopyBinder change which binder
// that is, so ask again after them.
InputBinder* UserMan::GetBinder(uint32_t uPeepIndex)
{
    const Peep* pPeep = PeepAt(uPeepIndex);
    return pPeep ? static_cast<InputBinder*>(pPeep->m_Binders[0]) : nullptr;
}

uint32_t UserMan::GetFlags(uint32_t uPeepIndex)
{
    const Peep* pPeep = PeepAt(uPeepIndex);
    return pPeep ? pPeep->m_Flags : 0;
}

int32_t UserMan::GetHost(uint32_t uPeepIndex)
{
    const Peep* pPeep = PeepAt(uPeepIndex);
    return pPeep ? pPeep->m_Host : -1;
}

uint64_t UserMan::GetControllerCode(uint32_t uPeepIndex)
{
    const Peep* pPeep = PeepAt(uPeepIndex);
    return pPeep ? pPeep->m_ControllerCode : ~0ull;
}

XString UserMan::GetMeshName(uint32_t uPeepIndex)
{
    const Peep* pPeep = PeepAt(uPeepIndex);
    return pPeep ? pPeep->m_MeshName : XString();
}

InputSource* UserMan::GetAnyInput(uint32_t uPeepIndex)
{
    const Peep* pPeep = PeepAt(uPeepIndex);
    return pPeep ? static_cast<InputSource*>(pPeep->m_AnyInput) : nullptr;
}

void UserMan::SetRival(uint32_t uPeepIndex, const QelPlatform::Gamer& pRival)
{
    if (Peep* pPeep = PeepAt(uPeepIndex)) pPeep->m_Rival = pRival;
}

namespace {

auto PeepByGuiUser(int32_t nGuiUser)
{
    return [nGuiUser](const Peep& peep) { return peep.m_GuiUser == nGuiUser; };
}
auto PeepByTeam(int32_t nTeam)
{
    return [nTeam](const Peep& peep) { return peep.m_Team == nTeam; };
}
// An empty reference matches no slot.
auto PeepByRival(const QelPlatform::Gamer& pRival)
{
    const uint64_t uCode = GamerCode(pRival);
    return [uCode](const Peep& peep) { return uCode != 0 && GamerCode(peep.m_Rival) == uCode; };
}
// The matcher holds a reference to the sibling and must not outlive it; the callers here use it up
// within one expression. A sibling without a gamer matches no slot.
auto PeepBySibling(const Sibling& sibling)
{
    return [&sibling](const Peep& peep) {
        return sibling.GetGamer() && IsSamePeepSibling(peep.m_Sibling, sibling);
    };
}

}  // namespace

// -1 is refused up front because cleared slots carry it as their GUI user, and the first of them
// would be found.
uint32_t UserMan::GuiUserToPeepIndex(int32_t nGuiUser)
{
    return nGuiUser == -1 ? kInvalidPeep : UserPeepIndexOf(FindAnyUserPeep(PeepByGuiUser(nGuiUser)));
}

QelPlatform::Gamer UserMan::GuiUserToRival(int32_t nGuiUser)
{
    const uint32_t uPeep = GuiUserToPeepIndex(nGuiUser);
    return uPeep == kInvalidPeep ? QelPlatform::Gamer() : Get().g_Peeps[uPeep].m_Rival;
}

Sibling UserMan::GuiUserToSibling(int32_t nGuiUser)
{
    const uint32_t uPeep = GuiUserToPeepIndex(nGuiUser);
    return uPeep == kInvalidPeep ? Sibling() : Get().g_Peeps[uPeep].m_Sibling;
}

int32_t UserMan::GuiUserToTeam(int32_t nGuiUser)
{
    const uint32_t uPeep = GuiUserToPeepIndex(nGuiUser);
    return uPeep == kInvalidPeep ? -1 : Get().g_Peeps[uPeep].m_Team;
}

// Here too -1 is refused first: it is the team of a cleared slot and can be that of a peep without
// a team.
uint32_t UserMan::TeamToPeepIndex(int32_t nTeam)
{
    return nTeam == -1 ? kInvalidPeep : UserPeepIndexOf(FindAnyUserPeep(PeepByTeam(nTeam)));
}

QelPlatform::Gamer UserMan::TeamToRival(int32_t nTeam)
{
    const uint32_t uPeep = TeamToPeepIndex(nTeam);
    return uPeep == kInvalidPeep ? QelPlatform::Gamer() : Get().g_Peeps[uPeep].m_Rival;
}

Sibling UserMan::TeamToSibling(int32_t nTeam)
{
    const uint32_t uPeep = TeamToPeepIndex(nTeam);
    return uPeep == kInvalidPeep ? Sibling() : Get().g_Peeps[uPeep].m_Sibling;
}

// A team without a valid sibling, which includes one with no local peep, reads as on. pfnRead is
// therefore called with valid siblings only.
bool UserMan::IsTeamProfileSwitchOn(uint32_t uTeam, bool (*pfnRead)(const Sibling&))
{
    const Sibling sibling = TeamToSibling(static_cast<int32_t>(uTeam));
    return !sibling.IsValid() || pfnRead(sibling);
}

bool UserMan::IsSubtitlesOn(uint32_t uTeam)
{
    return IsTeamProfileSwitchOn(uTeam, &SaveGameHelper::GetSubtitlesOn);
}

bool UserMan::IsTutorialBoxesOn(uint32_t uTeam)
{
    return IsTeamProfileSwitchOn(uTeam, &SaveGameHelper::GetTutorialBoxesOn);
}

int32_t UserMan::TeamToGuiUser(int32_t nTeam)
{
    const uint32_t uPeep = TeamToPeepIndex(nTeam);
    return uPeep == kInvalidPeep ? -1 : Get().g_Peeps[uPeep].m_GuiUser;
}

// Goes from the team to its peep and on to the host's slot. A peep that is no guest has host -1
// and gives an invalid sibling.
Sibling UserMan::TeamToHostSibling(int32_t nTeam)
{
    const uint32_t uPeep = TeamToPeepIndex(nTeam);
    if (uPeep == kInvalidPeep) return Sibling();
    const int32_t nHost = Get().g_Peeps[uPeep].m_Host;
    return nHost < 0 || nHost >= static_cast<int32_t>(kMaxPeeps) ? Sibling() : Get().g_Peeps[nHost].m_Sibling;
}

uint32_t UserMan::RivalToPeepIndex(const QelPlatform::Gamer& pRival)
{
    return UserPeepIndexOf(FindAnyUserPeep(PeepByRival(pRival)));
}

int32_t UserMan::RivalToTeam(const QelPlatform::Gamer& pRival)
{
    const uint32_t uPeep = RivalToPeepIndex(pRival);
    return uPeep == kInvalidPeep ? -1 : Get().g_Peeps[uPeep].m_Team;
}

int32_t UserMan::RivalToGuiUser(const QelPlatform::Gamer& pRival)
{
    const uint32_t uPeep = RivalToPeepIndex(pRival);
    return uPeep == kInvalidPeep ? -1 : Get().g_Peeps[uPeep].m_GuiUser;
}

uint32_t UserMan::SiblingToPeepIndex(const Sibling& sibling)
{
    return UserPeepIndexOf(FindAnyUserPeep(PeepBySibling(sibling)));
}

int32_t UserMan::SiblingToTeam(const Sibling& sibling)
{
    const uint32_t uPeep = SiblingToPeepIndex(sibling);
    return uPeep == kInvalidPeep ? -1 : Get().g_Peeps[uPeep].m_Team;
}

int32_t UserMan::SiblingToGuiUser(const Sibling& sibling)
{
    const uint32_t uPeep = SiblingToPeepIndex(sibling);
    return uPeep == kInvalidPeep ? -1 : Get().g_Peeps[uPeep].m_GuiUser;
}

QelPlatform::Gamer UserMan::SiblingToRival(const Sibling& sibling)
{
    const uint32_t uPeep = SiblingToPeepIndex(sibling);
    return uPeep == kInvalidPeep ? QelPlatform::Gamer() : Get().g_Peeps[uPeep].m_Rival;
}

// Answers the sibling stored in the slot, so the result carries the slot's gamer reference and
// tells the caller whether a peep uses that team at all.
Sibling UserMan::RivalToSibling(const QelPlatform::Gamer& pGamer, int32_t nSiblingIndex)
{
    const uint32_t uPeep = SiblingToPeepIndex(Sibling(pGamer, nSiblingIndex));
    return uPeep == kInvalidPeep ? Sibling() : Get().g_Peeps[uPeep].m_Sibling;
}

QelPlatform::Gamer UserMan::FindGamerByInput(uint32_t uTeam)
{
    // Takes active peeps only, unlike the TeamTo lookups, which look at slots whatever their
    // flags.
    const uint32_t uPeep = FindUserPeep(PeepByTeam(static_cast<int32_t>(uTeam)));
    if (uPeep == kInvalidPeep) return QelPlatform::Gamer();
    const Peep& peep = Get().g_Peeps[uPeep];
    // The gamer of the saved team goes first; the rival serves only a peep that has no such gamer.
    return peep.m_Sibling.GetGamer() ? peep.m_Sibling.GetGamer() : peep.m_Rival;
}

// Requires a gamer in the slot, so code 0 does not match a peep without one. If several active
// peeps share the gamer, the first in slot order gives the team.
int32_t UserMan::GetTeamIndexOfGamer(uint64_t uGamerCode)
{
    const uint32_t uPeep = FindUserPeep([uGamerCode](const Peep& peep) {
        return peep.m_Sibling.GetGamer() && GamerCode(peep.m_Sibling.GetGamer()) == uGamerCode;
    });
    return uPeep == kInvalidPeep ? -1 : Get().g_Peeps[uPeep].m_Team;
}

Sibling UserMan::SiblingOfGamer(const QelPlatform::Gamer& pGamer)
{
    const uint64_t uCode = GamerCode(pGamer);
    const uint32_t uPeep = FindUserPeep([uCode](const Peep& peep) {
        return uCode != 0 && GamerCode(peep.m_Sibling.GetGamer()) == uCode;
    });
    return uPeep == kInvalidPeep ? Sibling() : Get().g_Peeps[uPeep].m_Sibling;
}

// Acts on the first active peep that uses the old sibling and does nothing if there is none. The
// new sibling is stored before its bindings are loaded, so the slot already shows it while
// LoadBindings runs.
void UserMan::SetPeepSibling(const Sibling& OldSibling, const Sibling& NewSibling)
{
    const uint32_t uPeep = FindUserPeep(PeepBySibling(OldSibling));
    if (uPeep == kInvalidPeep) return;
    Get().g_Peeps[uPeep].m_Sibling = NewSibling;
    LoadBindings(uPeep, NewSibling);
}

// ---- Binders and targets ---------------------------------------------------------------------

void UserMan::PushBinder(uint32_t uPeepIndex)
{
    Peep* pPeep = PeepAt(uPeepIndex);
    if (!pPeep) return;
    QelPtr<InputBinder>* aBinders = pPeep->m_Binders;
    // A full stack is refused, since the shift below would overwrite the deepest binder.
    if (aBinders[kMaxBinders - 1]) {
        QelAssertFailed(__FILE__, __LINE__, "g_Peeps[uPeepIndex].m_Binders[kMaxBinders - 1] == 0");
        return;
    }
    // Runs from the deepest place towards the top, so no binder is overwritten before it has
    // moved. The old top ends in place 1 and place 0 gets a copy of it, which leaves the peep's
    // controls the same until the copy is changed.
    for (uint32_t i = kMaxBinders - 1; i > 0; --i) aBinders[i] = std::move(aBinders[i - 1]);
    aBinders[0] = aBinders[1] ? new InputBinder(*aBinders[1]) : new InputBinder();
}

void UserMan::PopBinder(uint32_t uPeepIndex)
{
    Peep* pPeep = PeepAt(uPeepIndex);
    if (!pPeep) return;
    QelPtr<InputBinder>* aBinders = pPeep->m_Binders;
    // Popping the last binder would leave the peep none to read.
    if (!aBinders[1]) {
        QelAssertFailed(__FILE__, __LINE__, "g_Peeps[uPeepIndex].m_Binders[0] != 0");
        return;
    }
    // Moves each binder one place towards the top. The binder from before the last push is read
    // again, and changes made to the dropped copy go with it.
    for (uint32_t i = 0; i + 1 < kMaxBinders; ++i) aBinders[i] = std::move(aBinders[i + 1]);
    aBinders[kMaxBinders - 1] = nullptr;
}

void UserMan::CopyBinder(uint32_t uSourcePeepIndex, uint32_t uGuestPeepIndex)
{
    // Both indices are judged before leaving, so two bad ones give two reports.
    const bool bSource = uSourcePeepIndex < kMaxPeeps;
    const bool bGuest = uGuestPeepIndex < kMaxPeeps;
    QELASSERT(uSourcePeepIndex < kMaxPeeps);
    QELASSERT(uGuestPeepIndex < kMaxPeeps);
    if (!bSource || !bGuest) return;
    // This pointer also holds when a peep copies from itself: PushBinder moves the binder to place
    // 1 and keeps it alive.
    const InputBinder* pSource = Get().g_Peeps[uSourcePeepIndex].m_Binders[0];
    Peep& guest = Get().g_Peeps[uGuestPeepIndex];
    // PushBinder refuses a full stack too, but its caller cannot tell. Without this test the last
    // line would replace the top binder instead of adding one.
    if (guest.m_Binders[kMaxBinders - 1]) {
        QelAssertFailed(__FILE__, __LINE__, "g_Peeps[uPeepIndex].m_Binders[kMaxBinders - 1] == 0");
        return;
    }
    PushBinder(uGuestPeepIndex);
    guest.m_Binders[0] = pSource ? new InputBinder(*pSource) : new InputBinder();
}

// Takes the first empty place; when there is none, that is reported and the target is not added. A
// target added twice holds two places, is handed each value twice in a pass and has to be removed
// twice.
void UserMan::AddTarget(InputTarget* pTarget, uint32_t uPeepIndex)
{
    Peep* pPeep = PeepAt(uPeepIndex);
    if (!pPeep) return;
    for (QelPtr<InputTarget>& pSlot : pPeep->m_Targets) {
        if (!pSlot) {
            pSlot = pTarget;
            return;
        }
    }
    QelAssertFailed(__FILE__, __LINE__, "false");
}

void UserMan::RemoveTarget(InputTarget* pTarget, uint32_t uPeepIndex)
{
    Peep* pPeep = PeepAt(uPeepIndex);
    if (!pPeep) return;
    // Clears the first match only, and a target that is not in the list is ignored without a
    // report.
    for (QelPtr<InputTarget>& pSlot : pPeep->m_Targets) {
        if (pSlot == pTarget) {
            pSlot = nullptr;
            return;
        }
    }
}

void UserMan::ForEachBinderNode(uint32_t uPeepIndex, InputSource* pSource)
{
    Peep* pPeep = PeepAt(uPeepIndex);
    if (!pPeep || !pSource) return;
    // The whole stack is served, not just the top, so a binder that PopBinder uncovers later has
    // the new source as well.
    for (const QelPtr<InputBinder>& pBinder : pPeep->m_Binders)
        if (pBinder) pBinder->ReplaceSource(pSource);
}

// Fails without touching the binder while the peep has no pad, which is why the creates that end
// without one start on pad 0.
HRESULT UserMan::SetDefaultBindings(uint32_t uPeepIndex, InputBinder* pBinder)
{
    const Peep* pPeep = PeepAt(uPeepIndex);
    if (!pPeep || pPeep->m_PadIndex < 0) return E_FAIL;
    return DefaultBindings::Apply(static_cast<uint32_t>(pPeep->m_PadIndex), pPeep->m_AnyInput, pBinder);
}

// ---- Other -----------------------------------------------------------------------------------

uint32_t UserMan::GetTeamGuiUserMask(int32_t nTeam)
{
    // The team's first active peep sets the start, then other peeps join if their pad is not
    // covered yet. With the team on GUI user 2 and pad 0, the mask is 4 and the pads are 1. A peep
    // on GUI user 0 and pad 0 is skipped, and one on GUI user 1 and pad 1 makes the mask 6 and the
    // pads 3.
    uint32_t uMask = 0, uPads = 0;
    const uint32_t uFirst = FindUserPeep(PeepByTeam(nTeam));
    if (uFirst != kInvalidPeep) {
        uMask = UserMaskBitOf(Get().g_Peeps[uFirst].m_GuiUser);
        uPads = UserMaskBitOf(Get().g_Peeps[uFirst].m_PadIndex);
    }
    for (const Peep& peep : Get().g_Peeps) {
        // Further peeps of the same team add nothing, and neither do guests.
        if (!IsActivePeep(peep) || peep.m_Team == nTeam || peep.m_Host != -1) continue;
        if (peep.m_Rival) continue;
        const uint32_t uPad = UserMaskBitOf(peep.m_PadIndex);
        // A peep without a pad has no bit here, so this test does not stop it and its GUI user
        // joins the mask.
        if (uPads & uPad) continue;
        uMask |= UserMaskBitOf(peep.m_GuiUser);
        uPads |= uPad;
    }
    return uMask;
}

Gui::Ref<Gui::BaseItemImpl> UserMan::GetPeepMesh(uint32_t uPeepIndex)
{
    Gui::Ref<Gui::BaseItemImpl> pItem;
    // "No peep" is reported here, other bad indices by PeepAt; in both cases the reference comes
    // back empty.
    if (uPeepIndex == kInvalidPeep) {
        QelAssertFailed(__FILE__, __LINE__, "uPeepIndex != kInvalidPeep");
        return pItem;
    }
    const Peep* pPeep = PeepAt(uPeepIndex);
    if (pPeep) Gui::BaseItem::Create(nullptr, pItem, Gui::Hash::Of(pPeep->m_MeshName.CStr()));
    return pItem;
}

QelPlatform::Login UserMan::GetPlatformProfile(uint32_t uPeepIndex)
{
    const Peep* pPeep = PeepAt(uPeepIndex);
    if (!pPeep) return QelPlatform::Login();
    std::vector<QelPlatform::Login> profiles;
    Platform::GetBridge().GetLogins(profiles);
    // A peep with a saved team is matched by its gamer's code, another by its controller code. If
    // no login has that code, the answer is an empty one.
    const uint64_t uCode = pPeep->m_Sibling.GetGamer() ? GamerCode(pPeep->m_Sibling.GetGamer()) : pPeep->m_ControllerCode;
    for (const QelPlatform::Login& profile : profiles)
        if (profile && profile.GetCode() == uCode) return profile;
    return QelPlatform::Login();
}

void UserMan::DumpPeep(uint32_t uPeepIndex)
{
    const Peep* pPeep = PeepAt(uPeepIndex);
    if (!pPeep) return;
    QelPrintf("peep %u flags 0x%x gamer %s rival %s\n", uPeepIndex, pPeep->m_Flags,
              GetGamerName(pPeep->m_Sibling.GetGamer()).CStr(), GetGamerName(pPeep->m_Rival).CStr());
}

void UserMan::DumpPeeps()
{
    // Free slots are printed too, with flags 0x0, so the list always covers the whole table.
    for (uint32_t i = 0; i < kMaxPeeps; ++i) DumpPeep(i);
}
