// The versus set-up screen's players who join a match: profile teams, guests and computer teams.

#include "Grubs/Menus/ScreenVsGameSetupHandler.h"
#include "Grubs/Menus/ScreenVsGameSetupValues.h"

#include "Grubs/FrontEnd/FeRandom.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiItemRefs.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Match/ButtonValueMapping.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Match/UserMatchParameters.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Online/PlatformGamer.h"
#include "Grubs/Online/PresenceHelper.h"
#include "Grubs/Users/InputSource.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/SaveGame.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace Ump = UserMatchParameters;

namespace {

// The kinds of the entries' third word.
constexpr uint32_t kEntryProfile = 0;
// Guest rows carry this kind as well. OnAddPlayerPicked tells them from saved teams by a second
// word of kNoWord together with the kGuestMask bit.
constexpr uint32_t kEntryProfileTeam = 1;
constexpr uint32_t kEntryComputer = 2;
constexpr uint32_t kGuestMask = 0x100;
constexpr uint32_t kComputerMask = 0x400;
constexpr uint32_t kNoWord = 0xFFFFFFFFu;
// Handed to RequestControllerConnection when no more than one pad is connected, so the player is
// not asked to pick one.
constexpr uint32_t kNoPadChoicePad = 2;
constexpr float kPadPressed = 9.99999975e-06f;
// A guest's name holds at most this many characters; the number always stays.
constexpr size_t kMaxGuestName = 15;

// The gamers are collected afresh on each call, so one who was listed when the list was built can
// be gone when AddProfile looks for them.
std::vector<QelPlatform::Gamer> SignedInGamers()
{
    std::vector<QelPlatform::Gamer> gamers;
    Platform::CollectSignedInGamers(gamers);
    return gamers;
}

XString Localised(const char* pszKey)
{
    return XString(Gui::TextLibImpl::Lookup(pszKey));
}

// An entry without a criterion is open to everyone, even with no gamer. One with a criterion needs
// a valid gamer who has completed it, so an empty gamer is left with the entries that have none.
bool IsUnlocked(const QelPlatform::Gamer& gamer, const char* pszCriterion)
{
    if (!pszCriterion || !*pszCriterion) return true;
    return gamer && ProgressTracking::IsComplete(gamer, ProgressTracking::GetCriteriaIndex(pszCriterion));
}

// The key (group name) of a fort drawn from the front end's choices among the forts other than
// the one named; "" when there is none.
XString DrawOtherFort(const char* pszExclude)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < ResourceGroupMan::GetFortCount(); ++i) {
        FortInfo info;
        if (XSUCCEEDED(ResourceGroupMan::ReadFort(i, info)) && info.GroupName && *info.GroupName &&
            (!pszExclude || std::strcmp(info.GroupName, pszExclude) != 0))
            names.emplace_back(info.GroupName);
    }
    if (names.empty()) return XString("");
    return XString(names[FeChoiceRandomBelow(static_cast<uint32_t>(names.size()))].c_str());
}

// The name of an unlocked entry of a table drawn from the front end's choices: readEntry (i,
// name, criterion) answers false for an entry that does not read. "" when none is unlocked.
template <class ReadEntry>
XString DrawUnlocked(uint32_t uCount, const QelPlatform::Gamer& gamer, ReadEntry readEntry)
{
    // The open entries are gathered first and one is drawn from them, which gives each the same
    // chance however many locked ones lie between. The names are copied, so the list does not
    // depend on how long the reader's pointers last.
    std::vector<std::string> unlocked;
    for (uint32_t i = 0; i < uCount; ++i) {
        const char* pszName = nullptr;
        const char* pszCriterion = nullptr;
        // The entry must be read before IsUnlocked, since the reader fills in the criterion. An
        // unlocked entry with a null name stays in the draw as "".
        if (readEntry(i, pszName, pszCriterion) && IsUnlocked(gamer, pszCriterion)) unlocked.emplace_back(pszName ? pszName : "");
    }
    if (unlocked.empty()) return XString("");
    return XString(unlocked[FeChoiceRandomBelow(static_cast<uint32_t>(unlocked.size()))].c_str());
}

}  // namespace

// The low half is mixed and the high half XORed in last: code 0 gives 177573 x 33 = 5859909, code
// 1 gives 177572 x 33 = 5859876. The code cannot be had back from the hash, so AddProfile hashes
// the signed-in gamers again and compares.
uint32_t ScreenVsGameSetupHandler::GamerCodeHash(uint64_t uGamerCode)
{
    const uint32_t uLow = static_cast<uint32_t>(uGamerCode);
    const uint32_t uHigh = static_cast<uint32_t>(uGamerCode >> 32);
    return ((177573u ^ uLow) * 33u) ^ uHigh;
}

// ---- The list ---------------------------------------------------------------------------------------

void ScreenVsGameSetupHandler::AddPickHeading(const XString& label)
{
    // The key -1 lies outside m_PickEntries, so a heading can never lead to an entry.
    m_PickRows.push_back({true, label, -1});
}

void ScreenVsGameSetupHandler::AddPickChoice(const XString& label, uint32_t uWord0, uint32_t uWord1, uint32_t uWord2)
{
    // The key is the entry count before the push, so the row must be added first: with two entries
    // present the row gets key 2 and its entry lands at index 2. Headings take rows but no
    // entries, so a row's position is not its key.
    m_PickRows.push_back({false, label, static_cast<int32_t>(m_PickEntries.size())});
    m_PickEntries.push_back({uWord0, uWord1, uWord2, 0});
}

void ScreenVsGameSetupHandler::OpenAddPlayerPickList()
{
    BuildAddPlayerList();
    ShowPickList(&OnAddPlayerPickedThunk, -1);
}

void ScreenVsGameSetupHandler::OnAddPlayerPickedThunk(int32_t nValue1, int32_t nValue2, int32_t nResult, void* pContext)
{
    QELASSERT(pContext);
    if (!pContext) return;
    auto* pScreen = static_cast<ScreenVsGameSetupHandler*>(pContext);
    // The list is let go before the answer is handled, so the dialog or step that follows starts
    // with no pick list held.
    pScreen->m_PickList = nullptr;
    pScreen->OnAddPlayerPicked(nValue1, nValue2, nResult);
}

void ScreenVsGameSetupHandler::BuildAddPlayerList()
{
    // Rows and entries are cleared together because the rows' keys index the entries. Both stay
    // filled after the list closes, as OnAddPlayerPicked still reads the chosen entry.
    m_PickEntries.clear();
    m_PickRows.clear();
    // One flag serves both kinds of profile row, so there is a single heading above them all. The
    // first gamer with something to list decides which of the two texts it shows.
    bool bHeader = false;
    for (const QelPlatform::Gamer& gamer : SignedInGamers()) {
        if (SaveGame::GetMainData(gamer)) {
            const uint32_t uTeams = SaveGameHelper::GetNumSiblings(gamer);
            bool bNamed = false;
            for (uint32_t t = 0; t < uTeams; ++t) {
                const Sibling sibling = SaveGameHelper::GetSibling(gamer, t);
                bool bInMatch = false;
                for (uint8_t uSlot = 0; uSlot < Ump::GetNumTeams(); ++uSlot)
                    if (!Ump::IsSlotAI(uSlot) && Ump::GetSlotOwnerData(uSlot) == sibling) bInMatch = true;
                if (bInMatch) continue;
                // Headings wait for the first row below them, so a gamer whose teams are all in
                // the match leaves none behind.
                if (!bHeader) AddPickHeading(Localised("Gui.Versus.GuestProfile"));
                bHeader = true;
                // The gamer's name is shown when they own several teams, counted before those in
                // the match are left out: with two teams, one of them playing, the remaining one
                // still stands under the name.
                if (uTeams > 1 && !bNamed) AddPickHeading(gamer.GetName());
                bNamed = true;
                // Team 3 is stored as 0x803, and AddProfile takes the index back from the low
                // byte. Indices below 256 never touch the guest or computer bits.
                AddPickChoice(SaveGameHelper::GetSiblingName(sibling), t | kSiblingMask, GamerCodeHash(gamer.GetGamerCode()),
                              kEntryProfileTeam);
            }
        } else {
            if (!bHeader) AddPickHeading(Localised("Gui.Versus.Profiles"));
            bHeader = true;
            // The whole code is kept here, low half first: 0x0000000500000007 becomes the words 7
            // and 5. AddProfile puts both halves to the test, without the hash.
            const uint64_t uCode = gamer.GetGamerCode();
            AddPickChoice(gamer.GetName(), static_cast<uint32_t>(uCode), static_cast<uint32_t>(uCode >> 32), kEntryProfile);
        }
    }
    bool bGuestHeader = false;
    for (uint8_t uSlot = 0; uSlot < Ump::GetNumTeams(); ++uSlot) {
        // A host must be a person's slot with a valid sibling, because AddGuest creates the
        // guest's user from that sibling's gamer and index.
        if (Ump::IsSlotAI(uSlot) || !Ump::GetSlotOwnerData(uSlot).IsValid()) continue;
        if (!bGuestHeader) AddPickHeading(Localised("Gui.Common.Guest"));
        bGuestHeader = true;
        Gui::Text label;
        label.FromString(Gui::TextLibImpl::Lookup("Gui.Versus.GuestOf"));
        label.ReplaceToken("host", SaveGameHelper::GetSiblingName(Ump::GetSlotOwnerData(uSlot)).CStr());
        AddPickChoice(XString(label.GetChars()), uSlot | kGuestMask, kNoWord, kEntryProfileTeam);
    }
    AddPickHeading(Localised("Gui.Versus.AiProfiles"));
    // Unlike saved teams, computer teams already in the match are listed again. A team's stored
    // name is a text key, hence the look-up; one that is not found keeps a row with an empty
    // label, and choosing it adds nothing.
    for (uint32_t i = 0; i < UserDataCache::CountAITeams(); ++i) {
        const UserTeamData* pTeam = UserDataCache::FindTeam(UserDataCache::MakeAIToken(static_cast<int32_t>(i)));
        AddPickChoice(pTeam ? Localised(pTeam->GetName().CStr()) : XString(""), i | kComputerMask, kNoWord, kEntryComputer);
    }
}

// ---- A choice -----------------------------------------------------------------------------------------

void ScreenVsGameSetupHandler::OnAddPlayerPicked(int32_t nKey, int32_t, int32_t nResult)
{
    if (nResult == kPickNone) return;
    if (nResult != kPickLeft) QelAssertFailed(__FILE__, __LINE__, "Result == FePickList::kButtonLeft");
    if (nKey < 0 || static_cast<size_t>(nKey) >= m_PickEntries.size()) {
        QelAssertFailed(__FILE__, __LINE__, "Key < m_PickEntries.GetTailSize()");
        return;
    }
    // A copy, so the choice stays whole whatever happens to the list while it is carried out.
    const PickEntry entry = m_PickEntries[static_cast<size_t>(nKey)];
    bool bPadChoice = false;
    // The guest case leaves early because AddGuest does its own refreshing and installs its own
    // waiting step.
    if (entry.Words[1] == kNoWord && (entry.Words[0] & kGuestMask)) {
        AddGuest(static_cast<uint8_t>(entry.Words[0] & 0xFF));
        return;
    }
    if (entry.Words[1] == kNoWord && (entry.Words[0] & kComputerMask)) {
        AddComputerTeam(entry.Words[0] & 0xFF);
    } else {
        bPadChoice = AddProfile(entry);
    }
    LimitGrubsPerTeam();
    RefreshSlots();
    RefreshVuzoz();
    // False also covers a save still loading, when AddProfile has put OnGamerLoaded in m_Pump.
    // Returning here keeps WaitForPad from replacing that step.
    if (!bPadChoice) return;
    QELASSERT(m_Pump == nullptr);
    QELASSERT(!m_Dialog.IsActive());
    InstallStep(&ScreenVsGameSetupHandler::WaitForPad);
    // User 3 gives the mask 8. An index of 8 or more falls back to the mask for any user, which
    // also keeps the shift in range.
    const uint32_t uMask = m_GuiUser < 8 ? 1u << m_GuiUser : VsSetup::kAnyUser;
    // The dialog is given no button texts: WaitForPad closes it once a pad is used.
    m_Dialog.Show(FeGetGuiRootGrid(), uMask, VsSetup::TextOf("Gui.HelpAndOptions.GamePadControls"),
                  VsSetup::TextOf("Gui.SelectPad.Body"), Gui::Text(), Gui::Text(), Gui::Text(), true,
                  FeStandardDialog::kHighlight_Default);
    // This must follow Show, since the body item is looked up in the dialog's own screen.
    SetDialogBodyToken("Gui.SelectPad.Body", "Player", SaveGameHelper::GetSiblingName(m_SiblingWaitingForPad));
}

void ScreenVsGameSetupHandler::SetDialogBodyToken(const char* pszBody, const char* pszToken, const XString& value)
{
    Gui::Ref<Gui::FlowItemImpl>(m_Dialog.GetScreen().FindPath("Body")).SetTextId(Gui::Hash::Of(pszBody), pszToken, value.CStr());
}

void ScreenVsGameSetupHandler::AddComputerTeam(uint32_t uIndex)
{
    const UserTeamData* pStable = UserDataCache::FindTeam(UserDataCache::MakeAIToken(static_cast<int32_t>(uIndex)));
    if (!pStable) return;
    // The fort is changed on a copy, so the cached team keeps its own and serves the next choice
    // unchanged.
    UserTeamData team(*pStable);
    UserTeamNames names = team.GetAppearance();
    names.FortGID = DrawOtherFort(names.FortGID.CStr());
    team.SetAppearance(names);
    const auto& skills = ButtonValueMapping::GetMapping<kButtonValue_GuestProfile>();
    Ump::AddAITeam(team, skills.GetValue(2), UserDataCache::MakeAIToken(static_cast<int32_t>(uIndex)));
}

// A team whose save is loaded joins the match at once. Otherwise the sibling is queued in
// m_LoadGamerList and OnGamerLoaded adds the team later, so false means no pad question, not
// failure.
bool ScreenVsGameSetupHandler::AddProfile(const PickEntry& entry)
{
    QelPlatform::Gamer gamer;
    for (const QelPlatform::Gamer& candidate : SignedInGamers()) {
        const uint64_t uCode = candidate.GetGamerCode();
        const bool bMatch = entry.Words[2] == kEntryProfile
                                ? (static_cast<uint32_t>(uCode) == entry.Words[0] && static_cast<uint32_t>(uCode >> 32) == entry.Words[1])
                                : GamerCodeHash(uCode) == entry.Words[1];
        if (bMatch) gamer = candidate;
    }
    if (!gamer) return false;  // signed out meanwhile
    if (entry.Words[2] == kEntryProfile) {
        ActivateGamer(gamer);
        // No team was chosen for such a profile, so its default sibling is queued.
        m_LoadGamerList.push_back(SaveGameHelper::GetDefaultSibling(gamer));
        InstallStep(&ScreenVsGameSetupHandler::OnGamerLoaded);
        return false;
    }
    if ((entry.Words[0] & kSiblingMask) == 0) QelAssertFailed(__FILE__, __LINE__, "(uBottomWord & kSiblingMask) != 0");
    const Sibling sibling = SaveGameHelper::GetSibling(gamer, entry.Words[0] & 0xFF);
    if (!sibling.IsValid()) return false;
    // The save was loaded when the list was built but need not be now. It is loaded again, and the
    // very team chosen is queued rather than the default one.
    if (!SaveGame::GetMainData(gamer)) {
        LoadGamerSave(gamer);
        m_LoadGamerList.push_back(sibling);
        InstallStep(&ScreenVsGameSetupHandler::OnGamerLoaded);
        return false;
    }
    bool bPadChoice = false;
    // A new user is made when neither the gamer nor the sibling has one yet. A gamer already
    // playing with another team therefore gets no second user and no pad question.
    if (UserMan::RivalToPeepIndex(gamer) >= kMaxPeeps && UserMan::SiblingToPeepIndex(sibling) >= kMaxPeeps) {
        const uint32_t uPeep = UserMan::CreateGamerPeep(sibling);
        if (uPeep < kMaxPeeps) UserDataCache::ResetWorkingTeam(uPeep);
        if (UserMan::CountConnectedPads() > 1) {
            QELASSERT(!m_SiblingWaitingForPad.IsValid());
            // Steps take no arguments, so the sibling is left here for WaitForPad, which clears it
            // when a pad answers.
            m_SiblingWaitingForPad = sibling;
            bPadChoice = true;
        } else {
            UserMan::RequestControllerConnection(gamer, sibling.GetIndex(), kNoPadChoicePad);
        }
    }
    // The team joins the match without waiting for the pad, so its slot is filled while the pad
    // dialog is still open.
    UserTeamData team;
    DefaultTeamForGamer(team, sibling);
    Ump::AddPersonTeam(sibling, team);
    return bPadChoice;
}

void ScreenVsGameSetupHandler::DefaultTeamForGamer(UserTeamData& Team, const Sibling& sibling) const
{
    // Without a cached team, Team keeps what the caller put in it; OnGamerLoaded relies on this
    // and sets a name beforehand.
    if (const UserTeamData* pCached = UserDataCache::FindTeam(UserDataCache::TokenFromSibling(sibling))) Team = *pCached;
    Team.SetNumGrubs(4);
}

// ---- Guests --------------------------------------------------------------------------------------------

XString ScreenVsGameSetupHandler::GuestName(uint32_t uPlace)
{
    // Mended: the number is kept whatever the length of the localised word; the word is cut.
    char szNumber[8];
    std::snprintf(szNumber, sizeof szNumber, " %u", uPlace + 1);
    std::string word = Gui::TextLibImpl::Lookup("Gui.Common.Guest");
    // Place 0 gives " 1", two characters, which leaves 13 for the word: a word of 14 loses its
    // last character and the whole comes to 15.
    const size_t uRoom = kMaxGuestName - std::strlen(szNumber);
    if (word.size() > uRoom) word.resize(uRoom);
    return XString((word + szNumber).c_str());
}

void ScreenVsGameSetupHandler::AddGuest(uint8_t uHostSlot)
{
    uint32_t uPlace = 0;
    while (uPlace < kMaxGuests && m_GuestPeeps[uPlace] < kMaxPeeps && UserMan::IsPeepActive(m_GuestPeeps[uPlace])) ++uPlace;
    // The search stops at the first place never filled or whose user is no longer active, so
    // numbers are used again: with places 0 and 2 taken, the next guest gets place 1 and the
    // number 2.
    if (uPlace >= kMaxGuests) {
        QelAssertFailed(__FILE__, __LINE__, "Guest < kMaxGuests");
        return;
    }
    const Sibling host = Ump::GetSlotOwnerData(uHostSlot);
    const uint32_t uPeep = UserMan::CreateGuestPeep(host.GetGamer(), host.GetIndex());
    if (uPeep >= kMaxPeeps) return;
    // The place must be recorded before MakeGuestTeam, which finds the guest's number by looking
    // for this user in m_GuestPeeps.
    m_GuestPeeps[uPlace] = uPeep;
    UserTeamData team;
    // A guest starts as a copy of the host's team, then gets its own name and a fort other than
    // the host's.
    DefaultTeamForGamer(team, host);
    team.SetName(GuestName(uPlace).CStr());
    UserTeamNames names = team.GetAppearance();
    names.FortGID = DrawOtherFort(names.FortGID.CStr());
    team.SetAppearance(names);
    Ump::AddGuestTeam(team, uPeep, host);
    // The guest has just been added as the last team, so its slot is the count less one.
    MakeGuestTeam(static_cast<uint8_t>(Ump::GetNumTeams() - 1));
    LimitGrubsPerTeam();
    RefreshSlots();
    RefreshVuzoz();

    QELASSERT(!m_Dialog.IsActive());
    if (UserMan::AnyPadConnected()) {
        m_Dialog.Show(FeGetGuiRootGrid(), VsSetup::kAnyUser, VsSetup::TextOf("Gui.Versus.GuestProfile"),
                      VsSetup::TextOf("Gui.Versus.GuestProfile.Body"), VsSetup::TextOf("Gui.Common.Okay"), Gui::Text(), Gui::Text(),
                      true, FeStandardDialog::kHighlight_Default);
        SetDialogBodyToken("Gui.Versus.GuestProfile.Body", "Player", SaveGameHelper::GetSiblingName(host));
    }
    // The step is installed even when no pad is connected and no dialog was shown; it ends at the
    // first pump that finds the result not open.
    InstallStep(&ScreenVsGameSetupHandler::WaitForDialogClosed);
}

// Works on a copy of the slot's team and writes it back at the end. A user with no guest place
// leaves the team untouched.
void ScreenVsGameSetupHandler::MakeGuestTeam(uint8_t uSlot)
{
    UserTeamData team(*Ump::GetTeam(uSlot));
    QELASSERT(!team.IsAI());
    QELASSERT(!team.GetSibling().IsValid());
    const uint32_t uPeep = Ump::GetSlotGuestPeep(uSlot);
    uint32_t uPlace = 0;
    while (uPlace < kMaxGuests && m_GuestPeeps[uPlace] != uPeep) ++uPlace;
    if (uPlace >= kMaxGuests) return;
    char szSuffix[8];
    std::snprintf(szSuffix, sizeof szSuffix, " %u", uPlace + 1);
    for (uint8_t uGrub = 0; uGrub < team.GetNumGrubs(); ++uGrub) {
        UserGrubEntry grub = team.GetGrub(uGrub);
        // In place 1 a creature "Bob" becomes "Bob 2".
        grub.Name = XString((std::string(grub.Name.CStr()) + szSuffix).c_str());
        team.SetGrub(uGrub, grub);
    }
    // Tells StripGuestSuffixes that there is one suffix to take off. Calling this function again
    // before that would add a second one.
    m_GuestSuffixed[uPlace] = true;
    UserTeamNames names = team.GetAppearance();
    // The look is drawn while the flag is zero and the flag is then set, so a team that comes
    // through here again keeps its appearance.
    if (!names.m_Flag) {
        DrawGuestAppearance(names);
        names.m_Flag = 1;
    }
    team.SetAppearance(names);
    Ump::SetTeam(uSlot, team);
}

void ScreenVsGameSetupHandler::DrawGuestAppearance(UserTeamNames& names) const
{
    // Unlocks are judged by the progress of the user working this screen, not by that of the
    // guest's host.
    const QelPlatform::Gamer gamer = UserMan::GuiUserToSibling(static_cast<int32_t>(m_GuiUser)).GetGamer();
    // Mended: each draw is over the unlocked entries that exist, so a table that is empty or all
    // locked leaves its field empty rather than dividing by nothing or walking for ever. A field
    // holds the entry's key (its group's name), as the uniform choosers store it, never the text
    // key of its shown name; the vital creature's crown is never drawn.
    const auto Attachment = [&](bool bCovering) {
        return DrawUnlocked(ResourceGroupMan::GetAttachmentCount(), gamer, [&](uint32_t i, const char*& pszName, const char*& pszCriterion) {
            GrubAttachmentInfo info;
            if (XFAILED(ResourceGroupMan::ReadAttachment(i, nullptr, info))) return false;
            // An attachment covering head, eyes or mouth belongs to the covering draw, and one
            // covering none of them to the trinket draw, so the two never share an entry.
            if ((info.CoversHead || info.CoversEyes || info.CoversMouth) != bCovering) return false;
            if (GrubAttachmentInfo::IsVitalKey(info.GroupName)) return false;
            pszName = info.GroupName;
            pszCriterion = info.ProgressRequired;
            return true;
        });
    };
    const XString covering = Attachment(true);
    // All three places are emptied first, so the guest wears one covering at most and nothing of
    // the host's remains.
    names.HeadAttachmentGID = names.EyesAttachmentGID = names.MouthAttachmentGID = XString("");
    GrubAttachmentInfo info;
    if (!covering.IsEmpty() && XSUCCEEDED(ResourceGroupMan::FindEntryByName(covering.CStr(), nullptr, info))) {
        // An attachment covering several parts takes the first of head, eyes and mouth: one for
        // head and mouth goes to the head.
        if (info.CoversHead) names.HeadAttachmentGID = covering;
        else if (info.CoversEyes) names.EyesAttachmentGID = covering;
        else names.MouthAttachmentGID = covering;
    }
    names.TrinketAttachmentGID = Attachment(false);
    // This field and the two after it are overwritten even when nothing is unlocked, so they
    // become empty rather than keep the host's choice.
    names.GravestoneGID = DrawUnlocked(ResourceGroupMan::GetGravestoneCount(), gamer, [](uint32_t i, const char*& pszName, const char*& pszCriterion) {
        GravestoneInfo entry;
        if (XFAILED(ResourceGroupMan::ReadGravestone(i, entry))) return false;
        pszName = entry.GroupName;
        pszCriterion = entry.ProgressRequired;
        return true;
    });
    names.VictoryDanceAnim = DrawUnlocked(ResourceGroupMan::GetVictoryDanceCount(), gamer, [](uint32_t i, const char*& pszName, const char*& pszCriterion) {
        VictoryDanceInfo entry;
        if (XFAILED(ResourceGroupMan::ReadVictoryDance(i, entry))) return false;
        pszName = entry.GroupName;
        pszCriterion = entry.ProgressRequired;
        return true;
    });
    names.SpeechBank = DrawUnlocked(ResourceGroupMan::GetSpeechBankCount(), gamer, [](uint32_t i, const char*& pszName, const char*& pszCriterion) {
        SpeechBankInfo entry;
        if (XFAILED(ResourceGroupMan::ReadSpeechBank(i, entry))) return false;
        pszName = entry.GroupName;
        pszCriterion = entry.ProgressRequired;
        return true;
    });
}

void ScreenVsGameSetupHandler::StripGuestSuffixes()
{
    for (uint8_t uSlot = 0; uSlot < Ump::GetNumTeams(); ++uSlot) {
        if (!Ump::IsSlotGuest(uSlot)) continue;
        const uint32_t uPeep = Ump::GetSlotGuestPeep(uSlot);
        for (uint32_t uPlace = 0; uPlace < kMaxGuests; ++uPlace) {
            if (m_GuestPeeps[uPlace] != uPeep || !m_GuestSuffixed[uPlace]) continue;
            // Mended: only the suffix the set-up gave is taken off, once; real characters of a
            // name stay however many matches follow.
            char szSuffix[8];
            // Must be built exactly as in MakeGuestTeam, or the names would no longer match and
            // would keep their numbers.
            std::snprintf(szSuffix, sizeof szSuffix, " %u", uPlace + 1);
            const size_t uSuffix = std::strlen(szSuffix);
            UserTeamData team(*Ump::GetTeam(uSlot));
            for (uint8_t uGrub = 0; uGrub < team.GetNumGrubs(); ++uGrub) {
                UserGrubEntry grub = team.GetGrub(uGrub);
                const std::string_view name(grub.Name.CStr());
                // "Bob 2" becomes "Bob". The size must be greater than the suffix's, so a name is
                // never cut to nothing, and a name that does not end in the suffix is left alone.
                if (name.size() > uSuffix && name.ends_with(szSuffix)) {
                    grub.Name = XString(std::string(name.substr(0, name.size() - uSuffix)).c_str());
                    team.SetGrub(uGrub, grub);
                }
            }
            Ump::SetTeam(uSlot, team);
            // Cleared so that a second call takes nothing more off.
            m_GuestSuffixed[uPlace] = false;
        }
    }
}

// ---- The waits --------------------------------------------------------------------------------------------

void ScreenVsGameSetupHandler::WaitForDialogClosed()
{
    if (m_Dialog.GetResult() == FeStandardDialog::kResult_Open) {
        // A step that has to go on waiting must queue the next pump itself and leave m_Pump set;
        // clearing m_Pump ends the wait.
        m_Screen.QueuePump();
        return;
    }
    m_Pump = nullptr;
}

void ScreenVsGameSetupHandler::WaitForPad()
{
    for (uint32_t uPad = 0; uPad < 8; ++uPad) {
        char szPad[16];
        std::snprintf(szPad, sizeof szPad, "GamePad%1u", uPad);
        const InputSource* pPad = InputSystem::FindSource(szPad);
        if (!pPad) continue;
        // Every value of the pad is looked at without its sign, so a stick pushed either way
        // counts as much as a button. The first pad found in use, in number order, is taken.
        for (uint32_t uAction = 0; uAction < pPad->GetValueCount(); ++uAction) {
            if (std::fabs(pPad->GetValue(uAction)) <= kPadPressed) continue;
            QELASSERT(m_SiblingWaitingForPad.IsValid());
            m_Dialog.Close(true);
            // The request needs the waiting sibling, so it comes before the member is cleared. An
            // empty member is also what AddProfile expects before it stores the next one.
            UserMan::RequestControllerConnection(m_SiblingWaitingForPad.GetGamer(), m_SiblingWaitingForPad.GetIndex(), uPad);
            m_SiblingWaitingForPad = Sibling();
            m_Pump = nullptr;
            return;
        }
    }
    m_Screen.QueuePump();
}

void ScreenVsGameSetupHandler::LoadGamerSave(const QelPlatform::Gamer& gamer)
{
    const uint32_t uPeep = UserMan::CreateGamerPeep(SaveGameHelper::GetDefaultSibling(gamer));
    if (SaveGameMan* pSaves = SaveGameMan::GetInstance()) {
        // The gamer is registered with the save manager before the load is asked for.
        // OnGamerLoaded then waits for the manager to be idle.
        if (!pSaves->IsGamerRegistered(gamer)) pSaves->AddGamer(gamer);
        pSaves->LoadGamer(gamer, true);
    }
    if (uPeep < kMaxPeeps) UserDataCache::ResetWorkingTeam(uPeep);
    PresenceHelper::SetFrontEndArea(VsSetup::kFrontEndVersusMenu);
    PresenceHelper::SetPresence(gamer);
}

// Does the work of LoadGamerSave in another order: here the load is asked for before the user is
// created.
void ScreenVsGameSetupHandler::ActivateGamer(const QelPlatform::Gamer& gamer)
{
    if (SaveGameMan* pSaves = SaveGameMan::GetInstance()) {
        if (!pSaves->IsGamerRegistered(gamer)) pSaves->AddGamer(gamer);
        pSaves->LoadGamer(gamer, true);
    }
    const uint32_t uPeep = UserMan::CreateGamerPeep(SaveGameHelper::GetDefaultSibling(gamer));
    if (uPeep < kMaxPeeps) UserDataCache::ResetWorkingTeam(uPeep);
    PresenceHelper::SetFrontEndArea(VsSetup::kFrontEndVersusMenu);
    PresenceHelper::SetPresence(gamer);
}

void ScreenVsGameSetupHandler::OnGamerLoaded()
{
    // With no save manager there is nothing to wait for, and the queue is worked off at once.
    if (const SaveGameMan* pSaves = SaveGameMan::GetInstance(); pSaves && !pSaves->IsIdle()) {
        m_Screen.QueuePump();
        return;
    }
    if (m_LoadGamerList.empty()) {
        QelAssertFailed(__FILE__, __LINE__, "m_LoadGamerList.GetTailSize()");
        m_Pump = nullptr;
        return;
    }
    const Sibling sibling = m_LoadGamerList.front();
    // Taken off the queue before the team is added, so the tests for an empty list below speak of
    // the gamers still to come.
    m_LoadGamerList.erase(m_LoadGamerList.begin());
    UserTeamData team;
    // A fallback name for a gamer with no cached team; DefaultTeamForGamer replaces the whole team
    // when there is one.
    team.SetName(sibling.GetGamer().GetName().CStr());
    DefaultTeamForGamer(team, sibling);
    if (sibling.IsValid()) Ump::AddPersonTeam(sibling, team);
    LimitGrubsPerTeam();
    RefreshSlots();
    RefreshVuzoz();
    if (m_LoadGamerList.empty()) {
        m_Pump = nullptr;
        return;
    }
    // The next gamer stays at the front of the queue while loading, and m_Pump is left set, so
    // this step runs again and adds that team when the manager is idle.
    LoadGamerSave(m_LoadGamerList.front().GetGamer());
    m_Screen.QueuePump();
}
