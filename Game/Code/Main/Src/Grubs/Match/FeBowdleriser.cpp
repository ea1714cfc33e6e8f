/*
 * Runs one text check at a time over a team's creature names and remembers whose names were
 * checked. Request fills the pending entry and sends one page per slot; Poll watches the gopher,
 * applies the answer to the cached team and moves the pending entry into the kept list; Forget
 * undoes this with the count stored there. The gopher doubles as the busy flag, so pending has
 * meaning only while it is set.
 */
#include "Grubs/Match/FeBowdleriser.h"

#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Match/FeOnlineCache.h"
#include "Grubs/Match/UserTeamData.h"
#include "Grubs/Online/PlatformRequests.h"

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Gopher.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace FeBowdleriser {

namespace {

struct BowdleriserEntry
{
    QelPlatform::Gamer owner;
    uint64_t uOwnerCode = 0;
    uint32_t uChecked = 0;  // the slots the check sent, from 0
};

struct BowdleriserState
{
    QelPlatform::Gopher gopher;
    BowdleriserEntry pending;
    std::vector<BowdleriserEntry> entries;
};

// Allocated once and never deleted, so no destructor of this state runs at exit.
BowdleriserState& State()
{
    static BowdleriserState* pState = new BowdleriserState();
    return *pState;
}

// The stand-in name of a refused creature in the slot; the key itself when the table lacks it.
XString SafeNameOf(uint32_t uSlot)
{
    // The prefix takes 26 characters and a 32-bit number at most 10, so with the terminator 37 of
    // the 40 bytes are needed.
    char key[40];
    std::snprintf(key, sizeof(key), "Gui.Common.NaughtyGrubName%u", uSlot);
    Gui::Text text;
    if (!text.SetFromId(Gui::Hash::Of(key)) || text.IsEmpty()) return key;
    return text.GetChars();
}

void SetSafeName(UserTeamData& team, uint32_t uSlot, const XString& name)
{
    UserGrubEntry grub = team.GetGrub(static_cast<uint8_t>(uSlot));
    grub.m_SafeName = name;
    // The team may have fewer creatures now than when it was checked, so a slot past its current
    // count is not written back.
    if (uSlot < team.GetNumGrubs()) team.SetGrub(static_cast<uint8_t>(uSlot), grub);
}

// Applies the answer pages to the team within both counts; false when the team is gone.
bool Apply(const BowdleriserEntry& entry, const QelPlatform::Gopher& gopher)
{
    const uint32_t uAnswers = gopher.GetAnswerCount();
    // A differing count is reported but does not stop the work: RefusedSlots goes no further than
    // the smaller one.
    if (uAnswers != entry.uChecked) QelAssertFailed(__FILE__, __LINE__, "g_Gopher.GetLength() == g_NewEntry.m_VerifyStringsNum");
    UserTeamData* pTeam = FeOnlineCache::FindTeam(entry.owner);
    if (!pTeam) return false;
    std::vector<QelPlatform::DataPage> answer;
    for (uint32_t i = 0; i < uAnswers; ++i) answer.push_back(gopher.GetAnswer(i));
    for (const uint32_t uSlot : RefusedSlots(answer, entry.uChecked)) SetSafeName(*pTeam, uSlot, SafeNameOf(uSlot));
    return true;
}

}  // namespace

std::vector<uint32_t> RefusedSlots(const std::vector<QelPlatform::DataPage>& answer, uint32_t uChecked)
{
    std::vector<uint32_t> refused;
    const size_t uPages = std::min({answer.size(), size_t{uChecked}, size_t{kMaxVersusGameGrubs}});
    for (uint32_t i = 0; i < uPages; ++i) {
        bool bPass = true;
        // Page i answers slot i. Only a "Pass" that was read and is false refuses the slot; a
        // failed read leaves it out of the list.
        if (answer[i].Get("Pass", bPass) == kResult_Success && !bPass) refused.push_back(i);
    }
    return refused;
}

void Request(const QelPlatform::Gamer& owner, const UserTeamData& team)
{
    BowdleriserState& state = State();
    if (state.gopher) {
        QelAssertFailed(__FILE__, __LINE__, "FeBowdleriser is busy. Come back later");
        return;
    }
    state.pending.owner = owner;
    state.pending.uOwnerCode = owner.GetGamerCode();
    state.pending.uChecked = std::min<uint32_t>(team.GetNumGrubs(), kMaxVersusGameGrubs);
    std::vector<QelPlatform::DataPage> texts;
    // Slot order matters, as an answer page is matched to its creature by position alone.
    for (uint32_t i = 0; i < state.pending.uChecked; ++i) {
        QelPlatform::DataPage text = Platform::CreateRequestPage("TextVerify");
        text.CheckedSet("Text", team.GetGrub(static_cast<uint8_t>(i)).GetDisplayName());
        texts.push_back(text);
    }
    QelPlatform::DataPage request = Platform::CreateRequestPage("PortalTextVerify");
    if (!request.WriteDocket("TextList", texts)) QelAssertFailed(__FILE__, __LINE__, "Res == kResult_Success");
    state.gopher = Platform::SendRequest(request);
}

QelResult Poll()
{
    BowdleriserState& state = State();
    if (!state.gopher) return kResult_Failure;
    const QelResult Result = state.gopher.GetResult();
    if (Result == kResult_Success) {
        if (Apply(state.pending, state.gopher)) {
            const auto it = std::find_if(state.entries.begin(), state.entries.end(),
                                         [&](const BowdleriserEntry& e) { return e.uOwnerCode == state.pending.uOwnerCode; });
            // A repeated check replaces the owner's entry, so Forget finds the latest count and
            // has one entry to erase.
            if (it != state.entries.end()) *it = state.pending;
            else state.entries.push_back(state.pending);
        }
    }
    // Any final result, failure included, frees the gopher for the next Request. This has to
    // follow the apply step, which still reads the answers and the owner.
    if (Result != kResult_Pending && Result != kResult_Running) {
        state.pending = BowdleriserEntry();
        state.gopher = QelPlatform::Gopher();
    }
    return Result;
}

void Forget(const QelPlatform::Gamer& owner)
{
    std::vector<BowdleriserEntry>& entries = State().entries;
    const uint64_t uCode = owner.GetGamerCode();
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const BowdleriserEntry& e) { return e.uOwnerCode == uCode; });
    if (it == entries.end()) return;
    // All checked slots are cleared, refused or not. The entry is erased last because the loop
    // reads its count, and it goes even when the team has left.
    if (UserTeamData* pTeam = FeOnlineCache::FindTeam(it->owner))
        for (uint32_t i = 0; i < std::min<uint32_t>(it->uChecked, kMaxVersusGameGrubs); ++i) SetSafeName(*pTeam, i, XString());
    entries.erase(it);
}

bool IsBusy()
{
    return static_cast<bool>(State().gopher);
}

bool HasEntries()
{
    return !State().entries.empty();
}

void Reset()
{
    State() = BowdleriserState();
}

}  // namespace FeBowdleriser
