/*
 * Runs the five uniform pickers as one class, with the kind selecting a row in the tables of
 * settings and team strings. Opening notes the team's present strings, then lists the readable,
 * unlocked entries and focuses the current one. An activated entry goes back from its interned
 * code to a key, is written into the working team, and the marks are then redrawn from the team.
 * Closing compares the team with the noted strings to decide on the objective. Back in the fort
 * picker writes the team and waits on pump events until the save manager is idle, swallowing other
 * input meanwhile.
 */
#include "Grubs/Menus/ScreenTeamUniformChooserHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeScrollParent.h"
#include "Grubs/FrontEnd/FeScrollUniformItem.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Menus/ScreenTeamUniformHandler.h"
#include "Grubs/Menus/UniformScreen.h"
#include "Grubs/Users/Achievements.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cstdio>

// Named: the unity build joins this file with the other screens.
namespace UniformChooser {

using UniformStrings::Index;

// The team strings a chooser writes: the helmet's head, eyes and mouth, one for the others.
constexpr Index kStrings[ScreenTeamUniformChooserHandler::kKindCount][3] = {
    {UniformStrings::kVictoryDance, UniformStrings::kVictoryDance, UniformStrings::kVictoryDance},
    {UniformStrings::kTrinket, UniformStrings::kTrinket, UniformStrings::kTrinket},
    {UniformStrings::kHead, UniformStrings::kEyes, UniformStrings::kMouth},
    {UniformStrings::kGravestone, UniformStrings::kGravestone, UniformStrings::kGravestone},
    {UniformStrings::kFort, UniformStrings::kFort, UniformStrings::kFort},
};

// A null second string counts as empty, so an unset string and a null key compare equal.
bool Same(const XString& a, const char* b)
{
    return QelStrcmp(a.CStr(), b ? b : "") == 0;
}

// With no save manager there is nothing to wait for, so that counts as idle; otherwise the fort's
// Back would be swallowed for good.
bool IsSaveIdle()
{
    const SaveGameMan* pSaves = SaveGameMan::GetInstance();
    return !pSaves || pSaves->IsIdle();
}

void ActivateToys(const char* pszToy)
{
    if (ToyMan* pToys = ToyMan::GetInstance()) pToys->ActivateToys(pszToy);
}

}  // namespace UniformChooser

// The kind must lie below kKindCount, since it indexes both the config table and kStrings without
// a further check. Create makes sure of that.
ScreenTeamUniformChooserHandler::ScreenTeamUniformChooserHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                                 Kind eKind)
    : FeBaseScreenHandler(Parent, uName), m_Kind(eKind), m_CurrentDance("Normal")
{
    if (m_Screen) m_Screen->SetHandler(&EventFunctionOf<ScreenTeamUniformChooserHandler>);
}

// The change is judged by the end result, not by the clicks: going from A to B and back to A
// completes nothing. The visit is recorded either way.
ScreenTeamUniformChooserHandler::~ScreenTeamUniformChooserHandler()
{
    const UserTeamData* pTeam = FindTeam();
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser)).GetGamer();
    // The fort's objective is 0, so this block is skipped for it.
    if (pTeam && gamer && GetConfig().uObjective != 0) {
        bool bChanged = false;
        // For the kinds with one string the three turns compare the same pair; only the helmet has
        // three different slots, and a change in one of them is enough.
        for (size_t i = 0; i < 3; ++i)
            bChanged |= !UniformChooser::Same(m_Previous[i], UniformStrings::Get(*pTeam, UniformChooser::kStrings[m_Kind][i]).CStr());
        if (bChanged) {
            ProgressTracking::CompleteObjective(gamer, GetConfig().uObjective);
            Achievements::CheckAchievement(gamer, kAchievement);
        }
    }
    RecordVisit(GetConfig().pszVisit);
}

FeBaseScreenHandler* ScreenTeamUniformChooserHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                             const FeScreenArgs& Args)
{
    // The argument is a plain number from the factory row, so it is checked before the cast: 0 to
    // 4 pass, while -1 or 5 assert and give no screen.
    if (Args.nFirst < 0 || Args.nFirst >= kKindCount) {
        QelAssertFailed(__FILE__, __LINE__, "a uniform chooser of a kind there is none of");
        return nullptr;
    }
    return new ScreenTeamUniformChooserHandler(Parent, uName, static_cast<Kind>(Args.nFirst));
}

UserTeamData* ScreenTeamUniformChooserHandler::FindTeam() const
{
    return UniformScreen::FindTeam(m_GuiUser);
}

// The order matters: BuildList finds the current choice by comparing with m_Previous, so the
// strings must be noted first. For the victory dance it also sets the dance variable before the
// preview is shown.
void ScreenTeamUniformChooserHandler::Initialise()
{
    if (GetConfig().pszHeader)
        Gui::Ref<Gui::TextItemImpl>(m_Screen.FindPath("TextHeaderCentre")).SetTextId(Gui::Hash::Of(GetConfig().pszHeader));
    // Without a team the three strings stay empty.
    if (const UserTeamData* pTeam = FindTeam())
        for (size_t i = 0; i < 3; ++i) m_Previous[i] = UniformStrings::Get(*pTeam, UniformChooser::kStrings[m_Kind][i]);
    BuildList();
    UpdatePreview();
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser)).GetGamer();
    // A user without a gamer is still counted, under code 0.
    if (IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager())
        pAnalytics->Count(gamer ? gamer.GetGamerCode() : 0, GetConfig().pszVisit, "CustomiseScreens");
}

// ---- Entries ------------------------------------------------------------------------------------

uint32_t ScreenTeamUniformChooserHandler::CountEntries() const
{
    switch (m_Kind) {
    case kKind_VictoryDance: return ResourceGroupMan::GetVictoryDanceCount();
    case kKind_Trinket:
    case kKind_Helmet: return ResourceGroupMan::GetAttachmentCount();
    case kKind_Gravestone: return ResourceGroupMan::GetGravestoneCount();
    default: return ResourceGroupMan::GetFortCount();
    }
}

bool ScreenTeamUniformChooserHandler::IsUnlocked(const char* pszCriterion) const
{
    // An empty criterion: always there.
    if (!pszCriterion || !*pszCriterion) return true;
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser)).GetGamer();
    return ProgressTracking::IsCriteriaMet(gamer, ProgressTracking::ResolveCriteriaIndex(pszCriterion));
}

// A false return can leave the entry partly filled, so the caller must drop it and start the next
// one fresh. The key is set only once the entry has passed the tests.
bool ScreenTeamUniformChooserHandler::ReadEntry(uint32_t uIndex, Entry& entry) const
{
    const char* pszKey = nullptr;
    const char* pszCriterion = nullptr;
    switch (m_Kind) {
    case kKind_VictoryDance: {
        VictoryDanceInfo info;
        if (XFAILED(ResourceGroupMan::ReadVictoryDance(uIndex, info))) return false;
        pszKey = info.GroupName;
        pszCriterion = info.ProgressRequired;
        // A dance without an animation name is still listed, with an empty name.
        entry.AnimName = info.AnimName ? info.AnimName : "";
        break;
    }
    case kKind_Trinket:
    case kKind_Helmet: {
        GrubAttachmentInfo info;
        if (XFAILED(ResourceGroupMan::ReadAttachment(uIndex, "SD", info))) return false;
        entry.bHead = info.CoversHead;
        entry.bEyes = info.CoversEyes;
        entry.bMouth = info.CoversMouth;
        // A trinket covers nothing; a helmet covers something. The vital creature's crown is the
        // match's to give, not a team's to choose.
        if ((entry.bHead || entry.bEyes || entry.bMouth) != (m_Kind == kKind_Helmet)) return false;
        if (GrubAttachmentInfo::IsVitalKey(info.GroupName)) return false;
        pszKey = info.GroupName;
        pszCriterion = info.ProgressRequired;
        break;
    }
    case kKind_Gravestone: {
        GravestoneInfo info;
        if (XFAILED(ResourceGroupMan::ReadGravestone(uIndex, info))) return false;
        pszKey = info.GroupName;
        pszCriterion = info.ProgressRequired;
        break;
    }
    default: {
        FortInfo info;
        if (XFAILED(ResourceGroupMan::ReadFort(uIndex, info))) return false;
        pszKey = info.GroupName;
        pszCriterion = info.ProgressRequired;
        break;
    }
    }
    // The lock is tested last, for the kinds alike, so a locked entry takes up no place in the
    // list.
    if (!pszKey || !IsUnlocked(pszCriterion)) return false;
    entry.Key = pszKey;
    return true;
}

bool ScreenTeamUniformChooserHandler::IsPreviousChoice(const Entry& entry) const
{
    // The other kinds have the same string in their three slots, so the first one answers for
    // them.
    if (m_Kind != kKind_Helmet) return UniformChooser::Same(m_Previous[0], entry.Key.CStr());
    // The mouth first, then the eyes, then the head.
    if (entry.bMouth) return UniformChooser::Same(m_Previous[2], entry.Key.CStr());
    if (entry.bEyes) return UniformChooser::Same(m_Previous[1], entry.Key.CStr());
    return entry.bHead && UniformChooser::Same(m_Previous[0], entry.Key.CStr());
}

// Two numberings run side by side: i walks the resource table and uListed counts what was really
// added. If entry 1 of 0, 1 and 2 is locked, entries 0 and 2 become Accessory0 and Accessory1 with
// the values 0 and 1.
void ScreenTeamUniformChooserHandler::BuildList()
{
    const Gui::Ref<Gui::GridItemImpl> list(m_Screen.FindPath(kList));
    // The type is checked here because the list is cast to FeScrollParent at the end to set the
    // focus.
    if (!list || !list->IsKindOf(FeScrollParent::g_TypeId)) {
        QelAssertFailed(__FILE__, __LINE__, "pScrollControl!=0 && \"Item not found\"");
        return;
    }
    uint32_t uListed = 0;
    int32_t nChosen = -1;
    const uint32_t uCount = CountEntries();
    for (uint32_t i = 0; i < uCount; ++i) {
        Entry entry;
        if (!ReadEntry(i, entry)) continue;
        Gui::Ref<FeScrollUniformItem> item;
        // The handler is passed as its base class before it becomes an integer. The cast back must
        // use the same type, or the pointer could be off.
        Gui::BaseItem::Create(&EventFunctionOf<ScreenTeamUniformChooserHandler>, item, Gui::Hash::Of(GetConfig().pszTemplate),
                              reinterpret_cast<uintptr_t>(static_cast<FeBaseScreenHandler*>(this)));
        // An entry whose item could not be made uses up no number, so the ids stay without gaps.
        if (!item) continue;
        char szId[32];
        std::snprintf(szId, sizeof szId, GetConfig().pszIdFormat, uListed);
        item->SetId(Gui::Hash::Of(szId));
        item->SetControlType(GetConfig().nControlType);
        // The item carries the key as its interned code. OnGuiEvent turns the code back into text,
        // and MarkChosen compares codes instead of strings.
        item->SetIndex(Dictionary::InternText(entry.Key.CStr()));
        item->SetValue(static_cast<int32_t>(uListed));
        list.AddChild(item);
        // More than one helmet piece can match, for example one for the head and one for the
        // mouth. Each is marked, but the last match takes the focus because nChosen is
        // overwritten.
        if (IsPreviousChoice(entry)) {
            item->SetSelected(true);
            // This is the place in the list, the same number given to SetValue, because
            // SelectByValue looks for that and not for the table index.
            nChosen = static_cast<int32_t>(uListed);
            if (m_Kind == kKind_VictoryDance) {
                m_CurrentDance = entry.AnimName;
                if (ToyMan* pToys = ToyMan::GetInstance()) pToys->SetVariable("DanceName", entry.AnimName.CStr());
            }
        }
        ++uListed;
    }
    // The chosen entry, else the first, takes the focus.
    if (uListed > 0)
        static_cast<FeScrollParent*>(list.Get())->SelectByValue(static_cast<int32_t>(m_GuiUser), nChosen >= 0 ? nChosen : 0, true);
}

// ---- Choosing -----------------------------------------------------------------------------------

void ScreenTeamUniformChooserHandler::ChooseEntry(const char* pszKey)
{
    UserTeamData* pTeam = FindTeam();
    if (!pTeam || !pszKey) return;
    if (m_Kind == kKind_Helmet) {
        ChooseHelmet(*pTeam, pszKey);
    } else {
        // One write is enough, since the three slots of these kinds name the same string.
        UniformStrings::Set(*pTeam, UniformChooser::kStrings[m_Kind][0], pszKey);
        if (m_Kind == kKind_VictoryDance) {
            VictoryDanceInfo dance;
            // If the dance cannot be found by its key, the team keeps the new key, but the dance
            // variable stays as it was and the toys are not activated.
            if (XSUCCEEDED(ResourceGroupMan::ReadVictoryDanceByName(pszKey, dance))) {
                m_CurrentDance = dance.AnimName ? dance.AnimName : "";
                // The variable is set before the toys are activated, so they start with the new
                // dance's name in place.
                if (ToyMan* pToys = ToyMan::GetInstance()) pToys->SetVariable("DanceName", m_CurrentDance.CStr());
                UniformChooser::ActivateToys(GetConfig().pszChooseToy);
            }
        } else {
            UniformChooser::ActivateToys(GetConfig().pszChooseToy);
        }
    }
    MarkChosen();
}

// Works on copies of the three slots and writes them back together. The key is stored in one slot
// only, the first the piece covers in the order head, eyes, mouth. With head X and mouth M,
// choosing Y that covers both gives head Y and an empty mouth; choosing Y again empties the head
// as well. An unknown key changes no slot, though the toys are still activated.
void ScreenTeamUniformChooserHandler::ChooseHelmet(UserTeamData& team, const char* pszKey)
{
    GrubAttachmentInfo info;
    if (XSUCCEEDED(ResourceGroupMan::FindEntryByName(pszKey, "SD", info))) {
        XString head = UniformStrings::Get(team, UniformStrings::kHead);
        XString eyes = UniformStrings::Get(team, UniformStrings::kEyes);
        XString mouth = UniformStrings::Get(team, UniformStrings::kMouth);
        // Choosing the one worn again takes it off; what it also covers comes off.
        const auto toggle = [pszKey](XString& slot) { slot = UniformChooser::Same(slot, pszKey) ? "" : pszKey; };
        if (info.CoversHead) {
            toggle(head);
            if (info.CoversEyes) eyes = "";
            if (info.CoversMouth) mouth = "";
        } else if (info.CoversEyes) {
            toggle(eyes);
            if (info.CoversMouth) mouth = "";
        } else if (info.CoversMouth) {
            toggle(mouth);
        }
        UniformStrings::Set(team, UniformStrings::kHead, head.CStr());
        UniformStrings::Set(team, UniformStrings::kMouth, mouth.CStr());
        UniformStrings::Set(team, UniformStrings::kEyes, eyes.CStr());
    }
    UniformChooser::ActivateToys(GetConfig().pszChooseToy);
}

// Goes by the team's strings, not by the last click, and sets the mark on or off for each entry,
// so old marks vanish without being tracked.
void ScreenTeamUniformChooserHandler::MarkChosen()
{
    const Gui::Ref<Gui::GridItemImpl> list(m_Screen.FindPath(kList));
    const UserTeamData* pTeam = FindTeam();
    if (!list) {
        QelAssertFailed(__FILE__, __LINE__, "pScrollControl!=0 && \"Item not found\"");
        return;
    }
    if (!pTeam) return;
    // Every entry whose key the team now holds for this chooser is marked (the helmet's up to three).
    int32_t aCodes[3] = {-1, -1, -1};
    for (size_t i = 0; i < 3; ++i) {
        const XString& key = UniformStrings::Get(*pTeam, UniformChooser::kStrings[m_Kind][i]);
        // An empty slot keeps the code -1, which stands for no choice.
        if (!key.IsEmpty()) aCodes[i] = Dictionary::InternText(key.CStr());
    }
    for (int32_t k = 0; k < list->GetCount(); ++k) {
        const Gui::Ref<Gui::BaseItemImpl> child = list.GetChildAt(k);
        // Children of another type are passed over, as the cast below holds only for uniform
        // items.
        if (!child || !child->IsKindOf(FeScrollUniformItem::g_TypeId)) continue;
        auto* pEntry = static_cast<FeScrollUniformItem*>(child.Get());
        const int32_t nCode = pEntry->GetIndex();
        // With the codes 7, -1 and 9 the entries 7 and 9 are marked. The test against -1 keeps an
        // entry without a code from matching an empty slot.
        pEntry->SetSelected(nCode != -1 && (nCode == aCodes[0] || nCode == aCodes[1] || nCode == aCodes[2]));
    }
}

// The fort has no creature preview, so for it this does nothing.
void ScreenTeamUniformChooserHandler::UpdatePreview()
{
    if (m_Kind != kKind_Fort) UniformScreen::ShowPreview(m_Screen, m_GuiUser);
}

// ---- Events -------------------------------------------------------------------------------------

bool ScreenTeamUniformChooserHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    if (nKind == Gui::kEvent_Pump && m_Step) (this->*m_Step)();
    if (m_Saving && nKind != Gui::kEvent_Pump && nKind != Gui::kEvent_Kill && nKind != Gui::kEvent_KillFinal) return true;
    if (nKind == kGuiEvent_Activated) {
        // An activation that does not come from a uniform entry falls through to the base handler.
        if (const FeScrollUniformItem* pEntry = UniformScreen::EntryOf<FeScrollUniformItem>(pEvent)) {
            XString key;
            Dictionary::GetString(pEntry->GetIndex(), key);
            ChooseEntry(key.CStr());
            if (m_Kind == kKind_VictoryDance || m_Kind == kKind_Helmet) UpdatePreview();
            return true;
        }
    }
    // The event's type is checked as well as its kind, since the channel is read through a cast.
    if (nKind == Gui::kEvent_InputPressed && pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) {
        const int32_t nChannel = static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel();
        const bool bNext = nChannel == FeGetNavigationChannel(kFeChannel_Next);
        if (bNext || nChannel == FeGetNavigationChannel(kFeChannel_Prior)) {
            const Gui::Ref<Gui::BaseItemImpl> list = m_Screen.FindPath(kList);
            if (list && list->IsKindOf(FeScrollParent::g_TypeId))
                static_cast<FeScrollParent*>(list.Get())
                    ->Page(bNext ? FeScrollParent::kDirection_Right : FeScrollParent::kDirection_Left, FeUserOf(pEvent));
            else QelAssertFailed(__FILE__, __LINE__, "pScrollControl!=0 && \"Item not found\"");
            // The key counts as handled even when the list was not found.
            return true;
        }
    }
    if (nKind == kGuiEvent_BackActivated && m_Kind == kKind_Fort) {
        // A busy save machine swallows the Back; the next one once it is idle saves and leaves.
        if (UniformChooser::IsSaveIdle()) {
            // Without a team or a valid sibling nothing is written, but the gamer list is still
            // synced and the wait still leads back.
            const Sibling sibling = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser));
            if (const UserTeamData* pTeam = FindTeam(); pTeam && sibling.IsValid()) SaveGameHelper::WriteTeamData(pTeam, sibling);
            if (SaveGameMan* pSaves = SaveGameMan::GetInstance()) pSaves->SyncGamerList();
            m_Step = &ScreenTeamUniformChooserHandler::WaitForSaveThenBack;
            m_Saving = true;
            // This screen does not pump by itself. The first pump is asked for here, and
            // WaitForSaveThenBack asks for each further one while the save is busy.
            m_Screen.QueuePump();
        }
        return true;
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

// Runs once per pump until the save manager is idle.
void ScreenTeamUniformChooserHandler::WaitForSaveThenBack()
{
    if (!UniformChooser::IsSaveIdle()) {
        m_Screen.QueuePump();
        return;
    }
    // The step and the saving flag are cleared before going back, so the events that follow are no
    // longer swallowed and the step does not run twice.
    m_Step = nullptr;
    m_Saving = false;
    // The save holds the whole team now: the hub's snapshot follows it.
    ScreenTeamUniformHandler::OnTeamSaved();
    // The hub must have its new snapshot before this, or it would still see the saved fort as an
    // unsaved change and could put the old one back.
    FeGoBack(kChangeSeconds, m_GuiUser);
}
