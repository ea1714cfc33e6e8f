// Finding people (press start, a key or the left mouse button to join), tying them to pads and
// signed-in gamers through the platform's "PadBinding" messages, telling the platform about lost
// controllers, matching peeps to the members of a match confab, and loading each person's
// controls from the person's team profile.

#include "Grubs/Users/UserMan.h"

#include "Grubs/Users/UserManState.h"

#include "Grubs/Game/GameUnit.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Users/InputMapper.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/SaveGameHelper.h"

#include "QelPlatform/Matron.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace UserManState;

namespace UserManState {

QelPlatform::Gamer FindSignedInGamer(uint64_t uGamerCode)
{
    return Platform::GetPortal().FindGamer(uGamerCode);
}

// A null gamer gives an empty Sibling without asking the save helper.
Sibling DefaultSibling(const QelPlatform::Gamer& pGamer)
{
    return pGamer ? SaveGameHelper::GetDefaultSibling(pGamer) : Sibling();
}

// Fills the peep's first binder from the saved data of the sibling. An invalid sibling, missing
// data or an empty tree all lead to the default bindings, so a person without a profile can still
// play. A slot without a binder is left alone.
void LoadBindings(uint32_t uPeepIndex, const Sibling& sibling)
{
    InputBinder* pBinder = Get().g_Peeps[uPeepIndex].m_Binders[0];
    if (!pBinder) return;
    const QelPtr<QelScript::Datum> pSaved = sibling.IsValid() ? SaveGameHelper::GetBinderData(sibling) : nullptr;
    if (pSaved && pSaved->GetCount() > 0)
        InputSystem::ImportBinders(pBinder, pSaved);
    else
        UserMan::SetDefaultBindings(uPeepIndex, pBinder);
}

}  // namespace UserManState

namespace {

uint32_t ActivePeepCount()
{
    return static_cast<uint32_t>(std::count_if(std::begin(Get().g_Peeps), std::end(Get().g_Peeps), IsActivePeep));
}

// uIndex is meaningful only when this returns true; a source without a device simply has no such
// action.
bool DiscoveryDeviceHas(const InputSource* pSource, const char* pszAction, uint32_t& uIndex)
{
    return pSource->GetDevice() && XSUCCEEDED(pSource->GetDevice()->FindAction(pszAction, uIndex));
}

bool IsKeyboardSource(const InputSource* pSource)
{
    return QelStricmp(pSource->GetNameText(), "Keyboard") == 0;
}

// The sources come from the slot's own binder, so a slot without a binder hears nothing and
// bindings must be set before it starts to listen.
InputSourceList DiscoverySourcesOf(const Peep& peep)
{
    InputSourceList sources;
    if (peep.m_Binders[0]) peep.m_Binders[0]->CollectSources(sources);
    return sources;
}

// The listening bits of a slot about to listen, from what its sources hold now.
void StartListening(uint32_t uSlot)
{
    Peep& peep = Get().g_Peeps[uSlot];
    for (const QelPtr<InputSource>& pSource : DiscoverySourcesOf(peep)) {
        uint32_t uStart = 0;
        if (DiscoveryDeviceHas(pSource, "start", uStart)) {
            peep.m_Flags |= UserMan::kFlag_ListenPad;
            // A start button already down on entry is marked as held, so that letting go of it
            // does not count as a press to join.
            if (pSource->GetValue(uStart) != 0.0f) peep.m_Flags |= UserMan::kFlag_PadStartHeld;
        }
        if (!IsKeyboardSource(pSource)) continue;
        // This bit also opens the left mouse button check in PollDiscoverySlot.
        peep.m_Flags |= UserMan::kFlag_ListenKeyboard;
        for (uint32_t uKey = 0; uKey < pSource->GetValueCount(); ++uKey) {
            if (pSource->GetValue(uKey) == 0.0f) continue;
            peep.m_Flags |= UserMan::kFlag_KeyHeld;
            // Only the first key found down is remembered; the slot waits for that key to be let
            // go before it accepts a new one.
            Get().g_Keys[uSlot] = static_cast<int32_t>(uKey);
            break;
        }
    }
}

// One slot's sources this frame; true when its person pressed and let go. bKeyboardOrMouse tells
// where the find came from.
bool PollDiscoverySlot(uint32_t uSlot, bool& bKeyboardOrMouse)
{
    // Pad, keyboard and mouse each run the same small state machine: wait out a held button, note
    // a press, and find on release. With start held on entry, values 1, 0, 1, 0 over four frames
    // do nothing, clear PadStartHeld, set PadStartDown and then report the find. The down bits
    // stay set here; DiscoverUser clears them.
    Peep& peep = Get().g_Peeps[uSlot];
    int32_t& nKey = Get().g_Keys[uSlot];
    uint32_t& uFlags = peep.m_Flags;
    bool bFound = false;
    for (const QelPtr<InputSource>& pSource : DiscoverySourcesOf(peep)) {
        uint32_t uIndex = 0;
        if ((uFlags & UserMan::kFlag_ListenPad) && DiscoveryDeviceHas(pSource, "start", uIndex)) {
            const float fValue = pSource->GetValue(uIndex);
            if (uFlags & UserMan::kFlag_PadStartHeld) {
                if (fValue == 0.0f) uFlags &= ~UserMan::kFlag_PadStartHeld;
            } else if (fValue == 1.0f) {
                uFlags |= UserMan::kFlag_PadStartDown;
            } else if (fValue == 0.0f && (uFlags & UserMan::kFlag_PadStartDown)) {
                bFound = true;
            }
        }
        if (IsKeyboardSource(pSource) && (uFlags & UserMan::kFlag_ListenKeyboard)) {
            if (uFlags & UserMan::kFlag_KeyHeld) {
                // The key remembered by StartListening has been let go. Resetting nKey to -1 lets
                // the next frame look for a fresh press.
                if (nKey >= 0 && pSource->GetValue(static_cast<uint32_t>(nKey)) == 0.0f) {
                    uFlags &= ~UserMan::kFlag_KeyHeld;
                    nKey = -1;
                }
            } else if (nKey < 0) {
                // No key is tracked yet, so the first one with a value is taken.
                for (uint32_t uKey = 0; uKey < pSource->GetValueCount(); ++uKey) {
                    if (pSource->GetValue(uKey) == 0.0f) continue;
                    nKey = static_cast<int32_t>(uKey);
                    uFlags |= UserMan::kFlag_KeyDown;
                    break;
                }
            } else {
                // Only the tracked key is watched from here on. If A is pressed and then B,
                // releasing B does nothing and releasing A makes the find.
                const float fValue = pSource->GetValue(static_cast<uint32_t>(nKey));
                if (fValue == 1.0f) uFlags |= UserMan::kFlag_KeyDown;
                if (fValue == 0.0f && (uFlags & UserMan::kFlag_KeyDown)) bFound = bKeyboardOrMouse = true;
            }
        }
        if ((uFlags & UserMan::kFlag_ListenKeyboard) && DiscoveryDeviceHas(pSource, "MouseLeft", uIndex)) {
            const float fValue = pSource->GetValue(uIndex);
            if (uFlags & UserMan::kFlag_MouseHeld) {
                if (fValue == 0.0f) uFlags &= ~UserMan::kFlag_MouseHeld;
            } else if (fValue == 1.0f) {
                uFlags |= UserMan::kFlag_MouseDown;
            } else if (fValue == 0.0f && (uFlags & UserMan::kFlag_MouseDown)) {
                bFound = bKeyboardOrMouse = true;
            }
        }
    }
    // An invitation pending for this slot's pad counts as a find without any press. It leaves
    // bKeyboardOrMouse alone, so DiscoverUser keeps this slot instead of moving the find.
    for (const PadBindingEntry& entry : Get().g_Map)
        if (entry.PadIndex == peep.m_PadIndex && entry.InvitePending) bFound = true;
    return bFound;
}

void ReleaseDiscoveryBinder()
{
    // The early return matters: without a discovery binder, GUI user 0 may belong to a person who
    // joined and must not be switched off.
    if (!Get().g_DiscoveryBinder) return;
    Get().g_DiscoveryBinder = nullptr;
    Gui::CoreImpl::Enable(0, false);
}

// The first pad-binding entry of the gamer whose sibling index fits; null when none.
PadBindingEntry* FindPadBindingEntry(uint64_t uGamerCode, int32_t nSiblingIndex)
{
    // An ArgUint of ~0u fits any sibling. An entry with 1 fits sibling 1 but not sibling 0, and an
    // unset sibling index of -1 casts to ~0u, so it matches only the open entries.
    for (PadBindingEntry& entry : Get().g_Map)
        if (entry.GamerCode == uGamerCode &&
            (entry.ArgUint == ~0u || entry.ArgUint == static_cast<uint32_t>(nSiblingIndex)))
            return &entry;
    return nullptr;
}

PadBindingEntry* FindPadBindingOfPad(int32_t nPadIndex)
{
    for (PadBindingEntry& entry : Get().g_Map)
        if (entry.PadIndex == nPadIndex) return &entry;
    return nullptr;
}

// Returns the end of the map when the gamer has no entry. With several entries for one gamer, the
// first is the one that Remove and Update work on.
std::vector<PadBindingEntry>::iterator FindPadBindingOfGamer(uint64_t uGamerCode)
{
    std::vector<PadBindingEntry>& map = Get().g_Map;
    return std::find_if(map.begin(), map.end(), [&](const PadBindingEntry& e) { return e.GamerCode == uGamerCode; });
}

// A field of the page; none when the page lacks it (a missing field is tolerated).
template <class T>
std::optional<T> PadField(const QelPlatform::DataPage& page, const char* pszName)
{
    // Returning an optional keeps a field that is absent apart from one that is present and zero,
    // which Update depends on.
    T value{};
    if (page.Get(pszName, value) != kResult_Success) return std::nullopt;
    return value;
}

// Applies one message to g_Map. Insert fills missing fields with neutral values, while Remove and
// Update need an existing entry and assert when there is none. An operation that is none of these
// asserts too.
void ApplyPadBindingPage(const QelPlatform::DataPage& page)
{
    std::vector<PadBindingEntry>& map = Get().g_Map;
    const uint64_t uCode = PadField<uint64_t>(page, "GamerCode").value_or(0);
    const XString operation = PadField<XString>(page, "Operation").value_or(XString());
    if (QelStrcmp(operation.CStr(), "Insert") == 0) {
        PadBindingEntry entry;
        entry.GamerCode = uCode;
        entry.PadIndex = PadField<int32_t>(page, "PadIndex").value_or(-1);
        entry.InvitePending = PadField<bool>(page, "InvitePending").value_or(false);
        entry.LoginCode = PadField<uint64_t>(page, "LoginCode").value_or(0);
        entry.ServerCode = PadField<uint64_t>(page, "ServerCode").value_or(0);
        // The entry is appended without looking for an earlier one of the same gamer. Growing the
        // vector can move the entries, so pointers from the find functions must not be kept from
        // one page to the next.
        map.push_back(entry);
    } else if (QelStrcmp(operation.CStr(), "Remove") == 0) {
        const auto it = FindPadBindingOfGamer(uCode);
        if (it == map.end()) {
            QelAssertFailed(__FILE__, __LINE__, "pIter != g_Map.GetTail()");
            return;
        }
        map.erase(it);
    } else if (QelStrcmp(operation.CStr(), "Update") == 0) {
        // Set before the lookup, so an Update for a gamer without an entry still counts as a
        // change.
        Get().g_GamerListChanged = 1;
        const auto it = FindPadBindingOfGamer(uCode);
        if (it == map.end()) {
            QelAssertFailed(__FILE__, __LINE__, "pIter != g_Map.GetTail()");
            return;
        }
        // Only fields present in the page are written. A page that carries just PadIndex 3 moves
        // the gamer to pad 3 and leaves the invitation, ArgUint and server code as they were.
        if (const auto nPad = PadField<int32_t>(page, "PadIndex")) it->PadIndex = *nPad;
        if (const auto bInvite = PadField<bool>(page, "InvitePending")) it->InvitePending = *bInvite;
        if (const auto uArg = PadField<uint32_t>(page, "ArgUint")) it->ArgUint = *uArg;
        if (const auto uServer = PadField<uint64_t>(page, "ServerCode")) it->ServerCode = *uServer;
    } else {
        QelAssertFailed(__FILE__, __LINE__, "false");
    }
}

// RefreshPadBindings asks this before handing out a gamer, so that one person does not end up on
// two active peeps.
bool IsGamerOfActivePeep(uint64_t uGamerCode)
{
    for (const Peep& peep : Get().g_Peeps)
        if (IsActivePeep(peep) && peep.m_Sibling.GetGamer() && GamerCode(peep.m_Sibling.GetGamer()) == uGamerCode)
            return true;
    return false;
}

// Gives the slot the gamer signed in with the code, its default sibling, and marks it involved.
bool TakeSignedInGamer(Peep& peep, uint64_t uGamerCode)
{
    const QelPlatform::Gamer pGamer = FindSignedInGamer(uGamerCode);
    // The peep is untouched when nobody is signed in with the code.
    if (!pGamer) return false;
    peep.m_Sibling = DefaultSibling(pGamer);
    // The default sibling can come back without a gamer. The gamer is then put in by hand with the
    // same index, because later code tells a peep with a person by GetGamer.
    if (!peep.m_Sibling.GetGamer()) peep.m_Sibling = Sibling(pGamer, peep.m_Sibling.GetIndex());
    SetInvolved(pGamer, true);
    return true;
}

}  // namespace

// ---- Discovery -------------------------------------------------------------------------------

HRESULT UserMan::EnterDiscovery()
{
    // Turns the free slots into listening ones, then lets their combined input drive the GUI until
    // someone joins. DiscoverUser polls the slots afterwards and LeaveDiscovery frees those that
    // nobody took.
    State& state = Get();
    for (uint32_t i = 0; i < kMaxPeeps; ++i) {
        Peep& peep = state.g_Peeps[i];
        // Any flag means the slot is in use, so peeps that have joined keep their state and a
        // second call does not rebuild listening slots.
        if (peep.m_Flags != 0) continue;
        peep.m_PadIndex = RandomFreePad();
        // The cast to 32 bits keeps the upper half of the code zero. Pad -1 becomes 0xFFFFFFFF,
        // the same value LeaveDiscovery writes into a free slot.
        peep.m_ControllerCode = static_cast<uint32_t>(peep.m_PadIndex);
        peep.m_Flags = kFlag_Allocated;
        peep.m_Binders[0] = new InputBinder();
        peep.m_AnyInput = NewAnyInput();
        // Must come before StartListening, which finds the slot's devices through the binder.
        SetDefaultBindings(i, peep.m_Binders[0]);
        StartListening(i);
    }
    const bool bListening = std::any_of(std::begin(state.g_Peeps), std::end(state.g_Peeps), [](const Peep& peep) {
        return (peep.m_Flags & (kFlag_ListenPad | kFlag_ListenOther)) != 0;
    });
    // The slots allocated above stay allocated on this path; LeaveDiscovery releases them.
    if (!bListening) return E_FAIL;
    const bool bAnyGuiUser = std::any_of(std::begin(state.g_Peeps), std::end(state.g_Peeps),
                                         [](const Peep& peep) { return peep.m_GuiUser != -1; });
    // With no GUI user assigned yet, GUI user 0 is lent to the discovery binder so that the
    // connected devices can work the screen together.
    if (!bAnyGuiUser) {
        state.g_DiscoveryBinder = new InputBinder();
        for (uint32_t uChannel = 0; uChannel < InputSystem::GetChannelCount(); ++uChannel) {
            QelPtr<InputMapper> pCombined;
            for (const Peep& peep : state.g_Peeps) {
                InputMapper* pMapper = peep.m_Binders[0] ? peep.m_Binders[0]->GetMapper(uChannel) : nullptr;
                if (!pMapper) continue;
                // Mappers are folded pairwise: three slots with A, B and C give Xor(Xor(A, B), C).
                // A single mapper is shared as it is, and a channel that no slot binds gets null.
                pCombined = pCombined ? QelPtr<InputMapper>(new InputMapXor(pCombined, pMapper))
                                      : QelPtr<InputMapper>(pMapper);
            }
            state.g_DiscoveryBinder->SetMapper(uChannel, pCombined);
        }
        Gui::CoreImpl::Enable(0, true);
    }
    // Cleared so that the next person found becomes the principal.
    state.g_Principal = -1;
    return S_OK;
}

// Reports at most one new person per call, as a slot index, or kInvalidPeep when nobody joined.
// Joining assigns the GUI user, the mesh name and, where a pad binding is known, the signed-in
// gamer.
uint32_t UserMan::DiscoverUser()
{
    State& state = Get();
    // An active peep takes a GUI user when it joins, so no more people are accepted than the GUI
    // has users.
    if (ActivePeepCount() >= static_cast<uint32_t>(Gui::kMaxUsers)) return kInvalidPeep;
    uint32_t uFound = kInvalidPeep;
    bool bKeyboardOrMouse = false;
    // Polling stops at the first find. The slots after it are not polled in this call and keep
    // their state for the next one.
    for (uint32_t i = 0; i < kMaxPeeps && uFound == kInvalidPeep; ++i) {
        if (!(state.g_Peeps[i].m_Flags & (kFlag_ListenPad | kFlag_ListenOther))) continue;
        if (PollDiscoverySlot(i, bKeyboardOrMouse)) uFound = i;
    }
    if (uFound == kInvalidPeep) return kInvalidPeep;

    // The press is used up, so no slot that heard it finds again next frame; every slot hears
    // the one keyboard and mouse.
    state.g_Peeps[uFound].m_Flags &= ~kFlag_PadStartDown;
    for (uint32_t i = 0; i < kMaxPeeps && bKeyboardOrMouse; ++i) {
        state.g_Peeps[i].m_Flags &= ~(kFlag_MouseDown | kFlag_KeyDown);
        state.g_Keys[i] = -1;
    }
    // Since several slots hear the keyboard, the first to report it need not be the right one. If
    // slot 0 reports and pad index 2 sits in slot 3, the find moves to slot 3. When no slot has
    // pad index 2, the first find stands.
    if (bKeyboardOrMouse && state.g_Peeps[uFound].m_PadIndex != 2) {
        for (uint32_t i = 0; i < kMaxPeeps; ++i) {
            if (state.g_Peeps[i].m_PadIndex != 2) continue;
            uFound = i;
            break;
        }
        // The keyboard's own slot has joined already: activating it again would take a second
        // GUI user.
        if (IsActivePeep(state.g_Peeps[uFound])) return kInvalidPeep;
    }
    // Has to come before EnableGuiUser below: it switches off GUI user 0, which may be the very
    // user the new peep is given.
    ReleaseDiscoveryBinder();
    Peep& peep = state.g_Peeps[uFound];
    // Assigned rather than added, which drops the listening bits and so keeps this slot from being
    // polled again.
    peep.m_Flags = kFlag_Allocated | kFlag_Active;
    peep.m_GuiUser = RandomFreeGuiUser();
    peep.m_MeshName = PadMeshName(peep.m_PadIndex);
    peep.m_Host = -1;
    // -1 marks both a slot without a pad and a binding without one, so the search is skipped to
    // keep the two from being paired.
    const PadBindingEntry* pEntry = peep.m_PadIndex == -1 ? nullptr : FindPadBindingOfPad(peep.m_PadIndex);
    if (!pEntry) {
        // The peep joins all the same, without a gamer; RefreshPadBindings can supply one when a
        // binding for its pad arrives.
        LogGameInfo(" **** DiscoverUser   no match in g_Map  \n");
    } else if (TakeSignedInGamer(peep, pEntry->GamerCode)) {
        char szLine[64];
        QelSnprintf(szLine, sizeof szLine, "  **********    DiscoverUser   did set Gamer  %d \n", static_cast<int32_t>(uFound));
        LogGameInfo(szLine);
    } else {
        LogGameInfo(" **** DiscoverUser   no match in vGamers  \n");
    }
    // Replaces the name taken from the pad index above, whether or not the gamer was found signed
    // in.
    if (pEntry) peep.m_MeshName = XString("DigiMeshPC");
    EnableGuiUser(peep.m_GuiUser, true);
    // Only the first person to join gets the role; later ones leave it alone.
    if (state.g_Principal == -1) state.g_Principal = static_cast<int32_t>(uFound);
    return uFound;
}

// Resets the slots that did not become active and drops their binders. People who joined keep pad,
// GUI user and bindings.
void UserMan::LeaveDiscovery()
{
    for (Peep& peep : Get().g_Peeps) {
        if (IsActivePeep(peep)) continue;
        peep.m_Flags = 0;
        peep.m_GuiUser = -1;
        peep.m_PadIndex = -1;
        peep.m_ControllerCode = 0xFFFFFFFFull;
        peep.m_Binders[0] = nullptr;
        peep.m_Host = -1;
    }
    ReleaseDiscoveryBinder();
}

// Tells whether the shared GUI binder exists, not whether slots are listening. It turns false
// after the first successful find, and stays false when EnterDiscovery ran with a GUI user already
// assigned.
bool UserMan::IsDiscovering()
{
    return Get().g_DiscoveryBinder != nullptr;
}

// ---- Pad binding -----------------------------------------------------------------------------

void UserMan::ProcessPadBindings()
{
    // Drains the waiting messages one at a time. The peeps are refreshed after each page because a
    // later page may remove or change the entry that the earlier one brought.
    for (QelPlatform::DataPage page; QelPlatform::Matron::TakeAppletPage("PadBinding", page); page.Release()) {
        ApplyPadBindingPage(page);
        RefreshPadBindings();
    }
}

void UserMan::RefreshPadBindings()
{
    State& state = Get();
    for (uint32_t i = 0; i < kMaxPeeps; ++i) {
        Peep& peep = state.g_Peeps[i];
        if (!IsActivePeep(peep)) continue;
        // A peep with a gamer follows that person's entry, wherever the pad has moved. One without
        // a gamer can only be matched by the pad it holds.
        const PadBindingEntry* pEntry = peep.m_Sibling.GetGamer()
                                            ? FindPadBindingEntry(GamerCode(peep.m_Sibling.GetGamer()), peep.m_Sibling.GetIndex())
                                            : FindPadBindingOfPad(peep.m_PadIndex);
        if (!pEntry) continue;
        // A peep with a host borrows the host's sibling in LoadBindingsForTeam, so it is not given
        // a gamer of its own.
        if (!peep.m_Sibling.GetGamer() && peep.m_Host == -1 && !IsGamerOfActivePeep(pEntry->GamerCode))
            TakeSignedInGamer(peep, pEntry->GamerCode);
        // Nothing to move: the entry names no pad, or the peep already uses it.
        if (pEntry->PadIndex == -1 || pEntry->PadIndex == peep.m_PadIndex) continue;
        char szPad[24];
        std::snprintf(szPad, sizeof szPad, "GamePad%u", static_cast<uint32_t>(pEntry->PadIndex));
        InputSource* pPad = InputSystem::FindSource(szPad);
        // The pad index is written only once the source exists, so a peep whose new pad is not
        // there yet stays on the old one and is tried again at the next refresh.
        if (!pPad) continue;
        peep.m_PadIndex = pEntry->PadIndex;
        peep.m_ControllerCode = static_cast<uint32_t>(pEntry->PadIndex);
        ForEachBinderNode(i, pPad);
    }
}

// Reads the flag without clearing it. Among the pad-binding messages only Update raises it.
bool UserMan::HasGamerListChanged()
{
    return Get().g_GamerListChanged != 0;
}

const std::vector<UserMan::PadBindingEntry>& UserMan::GetPadBindings()
{
    return Get().g_Map;
}

void UserMan::RequestControllerConnection(const QelPlatform::Gamer& pGamer, int32_t nArg, uint32_t uArgUint)
{
    SendConnection(GamerCode(pGamer), true, true, nArg, uArgUint);
}

void UserMan::RequestControllerPrompt(const QelPlatform::Gamer& pGamer, uint32_t uArgUint)
{
    RequestControllerConnection(pGamer, 2, uArgUint);
}

uint32_t UserMan::CountConnectedPads()
{
    uint32_t uCount = 0;
    for (uint32_t n = 0; n < 8; ++n) {
        char szPad[24];
        std::snprintf(szPad, sizeof szPad, "GamePad%u", n);
        const InputSource* pPad = InputSystem::FindSource(szPad);
        // A source can exist while its pad is unplugged, so its status is checked as well.
        if (pPad && pPad->GetStatus() == InputSource::kStatusConnected) ++uCount;
    }
    return uCount;
}

bool UserMan::AnyPadConnected()
{
    return CountConnectedPads() > 0;
}

// ---- Confab members --------------------------------------------------------------------------

void UserMan::AttachRivals(const std::vector<QelPlatform::Gamer>& Members)
{
    // Links members of the match to the local peeps that play them, by gamer code. The first
    // active peep that fits is used, and a rival already set is kept, so calling this again with
    // the same list changes nothing.
    for (const QelPlatform::Gamer& pMember : Members) {
        const uint64_t uCode = GamerCode(pMember);
        Peep* pPeep = nullptr;
        for (Peep& peep : Get().g_Peeps)
            if (!pPeep && IsActivePeep(peep) && peep.m_Sibling.GetGamer() && GamerCode(peep.m_Sibling.GetGamer()) == uCode)
                pPeep = &peep;
        // A member no local peep plays is someone else's.
        if (pPeep && !pPeep->m_Rival) pPeep->m_Rival = pMember;
    }
}

// Makes a peep for each member that no active peep stands for yet, as far as slots allow.
void UserMan::JoinConfabMembers(const std::vector<QelPlatform::Gamer>& Members)
{
    for (const QelPlatform::Gamer& pMember : Members) {
        if (RivalToPeepIndex(pMember) != kInvalidPeep && IsPeepActive(RivalToPeepIndex(pMember))) continue;
        const uint32_t uPeep = CreatePeep();
        // No slot is left, so the remaining members get no peep. The loop ends but AttachRivals
        // still runs.
        if (uPeep == kInvalidPeep) break;
        Get().g_Peeps[uPeep].m_Rival = pMember;
        Get().g_Peeps[uPeep].m_MeshName = XString("DigiMeshPC");
    }
    // Called with the full list, so local peeps with a matching gamer get their rival even when
    // the loop above stopped early.
    AttachRivals(Members);
}

// Undoes the match membership. A peep with a gamer stays and only loses its rival, while an active
// peep without one is removed altogether.
void UserMan::DropRivals()
{
    for (uint32_t i = 0; i < kMaxPeeps; ++i) {
        Peep& peep = Get().g_Peeps[i];
        if (!IsActivePeep(peep)) continue;
        if (peep.m_Sibling.GetGamer())
            peep.m_Rival.Release();
        else
            RemovePeep(i);
    }
}

void UserMan::RemovePeepsWithoutGamer()
{
    for (uint32_t i = 0; i < kMaxPeeps; ++i)
        if (IsActivePeep(Get().g_Peeps[i]) && !Get().g_Peeps[i].m_Sibling.GetGamer()) RemovePeep(i);
}

// ---- Profiles and bindings -------------------------------------------------------------------

void UserMan::AssignDefaultSibling(uint32_t uPeepIndex)
{
    if (!CheckPeep(uPeepIndex)) return;
    Peep& peep = Get().g_Peeps[uPeepIndex];
    // Already complete: both a gamer and a sibling index are set. An index of -1 means the sibling
    // has not been chosen yet.
    if (peep.m_Sibling.GetGamer() && peep.m_Sibling.GetIndex() != -1) return;
    if (!peep.m_Sibling.GetGamer()) {
        QelAssertFailed(__FILE__, __LINE__, "g_Peeps[uPeepIndex].m_Sibling.GetGamer().IsValid()");
        return;
    }
    peep.m_Sibling = DefaultSibling(peep.m_Sibling.GetGamer());
}

// Gives a gamer to an active peep that has no complete sibling yet, then loads that person's
// controls. A peep with both gamer and sibling index is left unchanged.
void UserMan::GiveGamer(uint32_t uPeepIndex, const QelPlatform::Gamer& pGamer)
{
    if (!CheckPeep(uPeepIndex) || !pGamer) return;
    Peep& peep = Get().g_Peeps[uPeepIndex];
    if (!IsActivePeep(peep) || (peep.m_Sibling.GetGamer() && peep.m_Sibling.GetIndex() != -1)) return;
    peep.m_Sibling = DefaultSibling(pGamer);
    // Keeps the gamer even when no default sibling is known. The index of -1 lets
    // AssignDefaultSibling choose one later.
    if (!peep.m_Sibling.GetGamer()) peep.m_Sibling = Sibling(pGamer, -1);
    SetInvolved(pGamer, true);
    LoadBindings(uPeepIndex, peep.m_Sibling);
}

void UserMan::LoadBindingsForTeam(int32_t nTeam)
{
    for (uint32_t i = 0; i < kMaxPeeps; ++i) {
        Peep& peep = Get().g_Peeps[i];
        if (!IsActivePeep(peep) || peep.m_Team != nTeam) continue;
        // A peep without a sibling index plays with its host's controls: index -1 and host 0 loads
        // the sibling of peep 0. With host -1 or one outside the table it falls back to its own,
        // which also keeps the array access below in range.
        const bool bOwn = peep.m_Sibling.GetIndex() != -1 || peep.m_Host < 0 || peep.m_Host >= int32_t(kMaxPeeps);
        LoadBindings(i, bOwn ? peep.m_Sibling : Get().g_Peeps[peep.m_Host].m_Sibling);
        char szPad[24];
        std::snprintf(szPad, sizeof szPad, "GamePad%u", static_cast<uint32_t>(peep.m_PadIndex));
        // Must follow LoadBindings: the loaded bindings may refer to another pad, and
        // ReplaceSource points them at the one this peep holds. A pad index of -1 would print as
        // GamePad4294967295, so no source is looked up for it.
        InputSource* pPad = peep.m_PadIndex >= 0 ? InputSystem::FindSource(szPad) : nullptr;
        if (pPad && peep.m_Binders[0]) peep.m_Binders[0]->ReplaceSource(pPad);
    }
}

void UserMan::LoadPrincipalBindings()
{
    const uint32_t uPrincipal = GetPrincipal();
    if (uPrincipal == kInvalidPeep) return;
    const Sibling principal = GetPeep(uPrincipal);
    for (uint32_t i = 0; i < kMaxPeeps; ++i) {
        const Peep& peep = Get().g_Peeps[i];
        // Gamer code and sibling index must both agree, because two peeps can share a gamer and
        // differ only in the sibling.
        if (!IsActivePeep(peep) || GamerCode(peep.m_Sibling.GetGamer()) != GamerCode(principal.GetGamer()) ||
            peep.m_Sibling.GetIndex() != principal.GetIndex())
            continue;
        LoadBindings(i, peep.m_Sibling);
        return;
    }
}

// Finds the peep by gamer code alone, since the sibling index is what may be changing, and reloads
// its controls from the new sibling. Only the first match is updated; without one nothing happens.
void UserMan::SetPeepSibling(const Sibling& sibling)
{
    const uint64_t uCode = GamerCode(sibling.GetGamer());
    for (uint32_t i = 0; i < kMaxPeeps; ++i) {
        Peep& peep = Get().g_Peeps[i];
        if (!IsActivePeep(peep) || !peep.m_Sibling.GetGamer() || GamerCode(peep.m_Sibling.GetGamer()) != uCode) continue;
        peep.m_Sibling = sibling;
        LoadBindings(i, sibling);
        return;
    }
}

// Prefers the principal's binder and then takes the first other slot in use. A binder counts only
// if exporting it yields at least one entry, so one emptied by ClearMappers is passed over. Null
// comes back, after an assertion, when no binder qualifies.
QelPtr<InputBinder> UserMan::FindBinderWithBindings()
{
    const auto HasBindings = [](InputBinder* pBinder) {
        if (!pBinder) return false;
        const QelPtr<QelScript::Datum> pData = InputSystem::ExportBinders(pBinder);
        return pData && pData->GetCount() > 0;
    };
    const uint32_t uPrincipal = GetPrincipal();
    // The range test also covers having no principal, as kInvalidPeep lies outside the table.
    if (uPrincipal < kMaxPeeps && HasBindings(Get().g_Peeps[uPrincipal].m_Binders[0]))
        return Get().g_Peeps[uPrincipal].m_Binders[0];
    for (uint32_t i = 0; i < kMaxPeeps; ++i) {
        const Peep& peep = Get().g_Peeps[i];
        if (i == uPrincipal || !(peep.m_Flags & (kFlag_Allocated | kFlag_Active))) continue;
        if (HasBindings(peep.m_Binders[0])) return peep.m_Binders[0];
    }
    QelAssertFailed(__FILE__, __LINE__, "0&&\"principal or other user has with bindings!\"");
    return nullptr;
}
