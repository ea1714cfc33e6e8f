/*
 * Keeps the table of voice slots and sets the matching routes on the rivals' voice objects.
 * AddRival claims a slot and links the newcomer with the other side, SetRivalMuted switches a
 * rival's routes and flag, and Prune frees slots by comparing them with the session. The table
 * holds gamer codes, not handles, so it keeps no rival alive. Members are collected afresh for
 * each routing or pruning.
 */
#include "Grubs/Online/VoiceChatState.h"

#include "Grubs/Game/GameServices.h"
#include "Grubs/Online/IGamePlatform.h"
#include "Grubs/Users/SaveGame.h"

#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

#include <array>
#include <vector>

namespace {

// The default value is a free slot, unmuted; Reset and Prune free a slot by assigning it.
struct VoiceSlot
{
    uint64_t uGamerCode = 0;
    bool bMuted = false;
};

std::array<VoiceSlot, VoiceChatState::kSlotCount>& Slots()
{
    static std::array<VoiceSlot, VoiceChatState::kSlotCount> s_Slots;
    return s_Slots;
}

VoiceSlot* FindSlot(uint64_t uGamerCode)
{
    // 0 marks a free slot, so searching for it would return the first free one and make a rival
    // without a code look enabled.
    if (uGamerCode == 0) return nullptr;
    for (VoiceSlot& slot : Slots())
        if (slot.uGamerCode == uGamerCode) return &slot;
    return nullptr;
}

VoiceSlot* FindSlot(const QelPtr<IVoiceRival>& rival)
{
    return rival ? FindSlot(rival->GetGamerCode()) : nullptr;
}

// The session's members; none without a session.
std::vector<QelPtr<IVoiceRival>> Members()
{
    std::vector<QelPtr<IVoiceRival>> members;
    if (const QelPtr<IGamePlatform> pPlatform = FindGameService<IGamePlatform>(CLSID_GamePlatform, IID_IGamePlatform))
        pPlatform->CollectVoiceRivals(members);
    return members;
}

// The local player's saved "+MicMode"; 0 (always on) when the save holds none.
uint32_t SavedMicMode(const QelPtr<IVoiceRival>& rival)
{
    uint32_t uMode = 0;
    if (const QelScript::Datum* pMain = SaveGame::GetMainData(rival->GetLocalGamer()))
        QelScript::ToNumber("?MicMode", pMain, uMode);
    return uMode;
}

void SendMicMode(const QelPtr<IVoiceRival>& rival)
{
    // A remote rival may come here through ApplyMicMode; it is passed over, as the mode comes from
    // a local player's save.
    if (rival->IsLocal() && rival->HasVoiceObject()) rival->SetMicMode(SavedMicMode(rival));
}

// The rival's voice to every local member's headset, or not.
void RouteToLocalMembers(const QelPtr<IVoiceRival>& rival, const std::vector<QelPtr<IVoiceRival>>& members, bool bYes)
{
    // The route is set on the rival who speaks, and the listener is named by gamer code.
    if (!rival->HasVoiceObject()) return;
    for (const QelPtr<IVoiceRival>& member : members)
        if (member && member->IsLocal()) rival->UseHeadset(member->GetGamerCode(), bYes);
}

}  // namespace

namespace VoiceChatState {

void Reset()
{
    Slots().fill(VoiceSlot());
}

bool IsRivalEnabled(const QelPtr<IVoiceRival>& rival)
{
    return FindSlot(rival) != nullptr;
}

bool IsRivalMuted(const QelPtr<IVoiceRival>& rival)
{
    const VoiceSlot* pSlot = FindSlot(rival);
    return pSlot && pSlot->bMuted;
}

bool IsRivalVoiceActive(const QelPtr<IVoiceRival>& rival)
{
    // The slot test comes first because it also rules out a null handle before the dereference.
    return IsRivalEnabled(rival) && rival->GetVoiceStatus() != IVoiceRival::kVoiceStatus_None;
}

void AddRival(const QelPtr<IVoiceRival>& rival)
{
    if (!rival) return;
    // A second slot would route the rival twice, and muting would stop only the first.
    if (IsRivalEnabled(rival)) {
        QelAssertFailed(__FILE__, __LINE__, "IsRivalEnabled(Rival) == false");
        return;
    }
    std::array<VoiceSlot, kSlotCount>& slots = Slots();
    // Takes the lowest free slot, so gaps left by Prune are used again: with 0 and 2 taken, the
    // newcomer gets 1.
    uint32_t uSlot = 0;
    while (uSlot < kSlotCount && slots[uSlot].uGamerCode != 0) ++uSlot;
    if (uSlot == kSlotCount) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"attempting to add a fifth user to the voice chat state\"");
        return;
    }
    // The slot is claimed even without a voice object; only the voice calls depend on having one.
    slots[uSlot] = {rival->GetGamerCode(), false};
    if (rival->HasVoiceObject()) rival->EnableVoice(uSlot);

    const std::vector<QelPtr<IVoiceRival>> members = Members();
    if (rival->IsLocal()) {
        SendMicMode(rival);
        float fThreshold = 0.0f;
        uint32_t uHold = 0;
        rival->GetVoiceSettings(fThreshold, uHold);
        // Both settings go out together if either differs: 0.8 with a hold of 300 sends 0.8 and
        // 500.
        if (fThreshold != kVoiceThreshold || uHold != kVoiceHoldMilliseconds)
            rival->SetVoiceSettings(kVoiceThreshold, kVoiceHoldMilliseconds);
        // Remote members routed before this player joined could not reach its headset, so those
        // links are made from this side.
        for (const QelPtr<IVoiceRival>& member : members)
            if (member && !member->IsLocal() && member->HasVoiceObject())
                member->UseHeadset(rival->GetGamerCode(), true);
        return;
    }
    // A remote voice needs both outputs: the speakers, and the headset of each local member.
    if (rival->HasVoiceObject()) rival->UseSpeakers(true);
    RouteToLocalMembers(rival, members, true);
}

void SetRivalMuted(const QelPtr<IVoiceRival>& rival, bool bMute)
{
    if (!rival) return;
    // Compared before the flag is written; afterwards the two would agree for any rival with a
    // slot and be reported each time.
    if (IsRivalMuted(rival) == bMute) QelAssertFailed(__FILE__, __LINE__, "IsRivalMuted(Rival) != Mute");
    if (VoiceSlot* pSlot = FindSlot(rival)) pSlot->bMuted = bMute;
    if (rival->HasVoiceObject()) rival->UseSpeakers(!bMute);
    // The flag is inverted for the routes: muting passes false, which takes the voice off the
    // local headsets.
    RouteToLocalMembers(rival, Members(), !bMute);
}

void ApplyMicMode(const QelPtr<IVoiceRival>& rival)
{
    if (!rival) return;
    if (!IsRivalEnabled(rival)) QelAssertFailed(__FILE__, __LINE__, "IsRivalEnabled(Rival)");
    SendMicMode(rival);
}

void Prune()
{
    // Without a session the list is empty, so every slot is freed.
    const std::vector<QelPtr<IVoiceRival>> members = Members();
    for (VoiceSlot& slot : Slots()) {
        bool bMember = false;
        for (const QelPtr<IVoiceRival>& member : members) bMember = bMember || (member && member->GetGamerCode() == slot.uGamerCode);
        // The muted flag goes with the slot, so a gamer who is added again later starts unmuted.
        // Only the table changes; no route is touched here.
        if (!bMember) slot = VoiceSlot();
    }
}

uint64_t GetSlotGamerCode(uint32_t uSlot)
{
    // Index 3 is the last slot; 4 gives 0 instead of reading past the array.
    return uSlot < kSlotCount ? Slots()[uSlot].uGamerCode : 0;
}

}  // namespace VoiceChatState
