/*
 * Lists the speech banks a player may use, writes the chosen one into the team and plays sample
 * lines. BuildList gives each bank two entries that carry the bank's key as a dictionary code, and
 * OnGuiEvent sends an activated entry to ChooseBank or PlaySample by whether its value is even or
 * odd. Initialise notes the team's bank on arrival in m_Previous, and the destructor compares
 * against it to decide whether anything changed. m_LoadedBank names the bank held for listening,
 * which has to be unloaded before another is loaded and when the screen closes.
 */
#include "Grubs/Menus/ScreenSpeechbankHandler.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeRandom.h"
#include "Grubs/FrontEnd/FeScrollChildImpl.h"
#include "Grubs/FrontEnd/FeScrollParent.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Menus/UniformScreen.h"
#include "Grubs/Menus/UniformStrings.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Sound/SoundResourceMan.h"
#include "Grubs/Users/Achievements.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/UserMan.h"

#include "app/IXMediaManagers.h"
#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XS/XCamera.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// Named: the unity build joins this file with the other screens.
namespace Speechbank {

// One row's worth of data while BuildList sorts: the key identifies the bank in the team's data
// and in the dictionary, and the shown name just decides its place.
struct Bank
{
    XString Key;
    XString Shown;  // the displayed name, the sort's key
};

// Without an application or a camera the origin is returned, so callers get a usable position
// either way.
XVector3f CameraPosition()
{
    QelHelp::Qel3dAppBase* pApp = CameraApp::Find();
    const QelPtr<XCamera> pCamera = pApp ? CameraApp::HeldCamera(*pApp) : nullptr;
    return pCamera ? pCamera->GetPosition() : XVector3f{0.0f, 0.0f, 0.0f};
}

}  // namespace Speechbank

ScreenSpeechbankHandler::ScreenSpeechbankHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunctionOf<ScreenSpeechbankHandler>);
}

ScreenSpeechbankHandler::~ScreenSpeechbankHandler()
{
    // Compares the bank on leaving with the one on arrival, not the number of choices made: going
    // from A to B and back to A counts as no change. FindTeam and the gamer lookup need m_GuiUser,
    // which still exists because the base is destroyed after this body.
    const UserTeamData* pTeam = FindTeam();
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser)).GetGamer();
    if (pTeam && gamer && QelStrcmp(UniformStrings::Get(*pTeam, UniformStrings::kSpeechBank).CStr(), m_Previous.CStr()) != 0) {
        ProgressTracking::CompleteObjective(gamer, kObjective);
        Achievements::CheckAchievement(gamer, kAchievement);
    }
    RecordVisit("Soundbank");
    // The bank loaded for listening belongs to this screen and goes with it; an empty name means
    // that no sample loaded one.
    if (SoundResourceMan* pSounds = SoundResourceMan::GetInstance(); pSounds && !m_LoadedBank.IsEmpty())
        pSounds->UnloadSpeechBank(m_LoadedBank.CStr());
    m_pSample = nullptr;
}

FeBaseScreenHandler* ScreenSpeechbankHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                     const FeScreenArgs&)
{
    return new ScreenSpeechbankHandler(Parent, uName);
}

// May return null, so each caller checks the result before using the team.
UserTeamData* ScreenSpeechbankHandler::FindTeam() const
{
    return UniformScreen::FindTeam(m_GuiUser);
}

void ScreenSpeechbankHandler::Initialise()
{
    // Has to come before BuildList, which marks the entry whose key equals m_Previous. Without a
    // team the name stays empty.
    if (const UserTeamData* pTeam = FindTeam()) m_Previous = UniformStrings::Get(*pTeam, UniformStrings::kSpeechBank);
    BuildList();
    UpdatePreview();
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser)).GetGamer();
    // The visit is counted even for a user without a gamer, under code 0.
    if (IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager())
        pAnalytics->Count(gamer ? gamer.GetGamerCode() : 0, "Soundbank", "CustomiseScreens");
}

void ScreenSpeechbankHandler::BuildList()
{
    const Gui::Ref<Gui::GridItemImpl> list(m_Screen.FindPath(kList));
    // The type is checked before the casts to FeScrollParent below. Without a proper list no
    // entries are made.
    if (!list || !list->IsKindOf(FeScrollParent::g_TypeId)) {
        QelAssertFailed(__FILE__, __LINE__, "pScrollControl!=0 && \"Item not found\"");
        return;
    }
    // Page mode: the list links only the entries it shows, after each layout.
    static_cast<FeScrollParent*>(list.Get())->SetPageMode(true);
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser)).GetGamer();
    std::vector<Speechbank::Bank> banks;
    for (uint32_t i = 0; i < ResourceGroupMan::GetSpeechBankCount(); ++i) {
        SpeechBankInfo info;
        // The group name becomes the bank's key, so a bank without one can't be listed.
        if (XFAILED(ResourceGroupMan::ReadSpeechBank(i, info)) || !info.GroupName) continue;
        // A bank with no criterion, or an empty one, is open to everybody; otherwise the gamer
        // must have met it.
        if (info.ProgressRequired && *info.ProgressRequired &&
            !ProgressTracking::IsCriteriaMet(gamer, ProgressTracking::ResolveCriteriaIndex(info.ProgressRequired)))
            continue;
        banks.push_back({XString(info.GroupName), XString(Gui::TextLibImpl::Lookup(info.Name ? info.Name : ""))});
    }
    // Byte order of the displayed names; equal names keep the groups' order, the same every run.
    std::stable_sort(banks.begin(), banks.end(), [](const Speechbank::Bank& a, const Speechbank::Bank& b) {
        return std::strcmp(a.Shown.CStr(), b.Shown.CStr()) < 0;
    });
    const int32_t nPeep = static_cast<int32_t>(UserMan::GuiUserToPeepIndex(static_cast<int32_t>(m_GuiUser)));
    int32_t nChosen = -1;
    for (size_t j = 0; j < banks.size(); ++j) {
        // The pair's values are 2j and 2j + 1. The third bank (j = 2) gets "Speech4" with value 4
        // for choosing and "Play5" with value 5 for playing, so the lowest bit tells the two
        // apart.
        const uint32_t n = static_cast<uint32_t>(2 * j);
        // Both entries carry the key as a dictionary code, which ChooseBank and PlaySample turn
        // back into text and MarkChosen compares as a number.
        const int32_t nKey = Dictionary::InternText(banks[j].Key.CStr());
        for (uint32_t uPlay = 0; uPlay < 2; ++uPlay) {
            Gui::Ref<FeScrollSpeechbankItem> item;
            // The pointer is converted to the base type before it becomes an integer, since the
            // integer no longer knows which class it came from.
            Gui::BaseItem::Create(&EventFunctionOf<ScreenSpeechbankHandler>, item,
                                  Gui::Hash::Of(uPlay ? kPlayTemplate : kChooseTemplate),
                                  reinterpret_cast<uintptr_t>(static_cast<FeBaseScreenHandler*>(this)));
            // If one entry can't be created, only that entry is missing; the values of the others
            // don't shift.
            if (!item) continue;
            char szId[32];
            std::snprintf(szId, sizeof szId, uPlay ? "Play%u" : "Speech%u", n + uPlay);
            item->SetId(Gui::Hash::Of(szId));
            item->SetPeepIndex(nPeep);
            // The play entry keeps its record's caption; the choose entry shows the bank.
            item->SetCustomText(uPlay != 0);
            item->SetSpeechBank(nKey);
            // An odd value is a play entry.
            item->SetValue(static_cast<int32_t>(n + uPlay));
            // Only the choose entry is marked. Its value is remembered for the first selection; -1
            // stands for none, because 0 is the first bank's value.
            if (!uPlay && QelStrcmp(banks[j].Key.CStr(), m_Previous.CStr()) == 0) {
                item->SetSelected(true);
                nChosen = static_cast<int32_t>(n);
            }
            list.AddChild(item);
        }
    }
    // The list opens on the team's bank or, if that isn't listed, on value 0, the first bank's
    // choose entry. An empty list has nothing to select.
    if (!banks.empty())
        static_cast<FeScrollParent*>(list.Get())->SelectByValue(static_cast<int32_t>(m_GuiUser), nChosen >= 0 ? nChosen : 0, true);
}

void ScreenSpeechbankHandler::ChooseBank(int32_t nKey)
{
    UserTeamData* pTeam = FindTeam();
    if (!pTeam) return;
    XString key;
    Dictionary::GetString(nKey, key);
    // The team must be written before MarkChosen, which reads the bank back from it. m_Previous is
    // left as it was, so the destructor can still see the change.
    UniformStrings::Set(*pTeam, UniformStrings::kSpeechBank, key.CStr());
    if (ToyMan* pToys = ToyMan::GetInstance()) pToys->ActivateToys("ChangeUniformToy");
    MarkChosen();
}

void ScreenSpeechbankHandler::MarkChosen()
{
    const Gui::Ref<Gui::GridItemImpl> list(m_Screen.FindPath(kList));
    if (!list) {
        QelAssertFailed(__FILE__, __LINE__, "pScrollControl!=0 && \"Item not found\"");
        return;
    }
    const UserTeamData* pTeam = FindTeam();
    // Without a team the code is -1, the value PlaySample also treats as no bank.
    const int32_t nChosen = pTeam ? Dictionary::InternText(UniformStrings::Get(*pTeam, UniformStrings::kSpeechBank).CStr()) : -1;
    for (int32_t k = 0; k < list->GetCount(); ++k) {
        const Gui::Ref<Gui::BaseItemImpl> child = list.GetChildAt(k);
        if (!child || !child->IsKindOf(FeScrollSpeechbankItem::g_TypeId)) continue;
        auto* pEntry = static_cast<FeScrollSpeechbankItem*>(child.Get());
        // Sets or clears the mark on each entry, so the previous choice loses its mark in the same
        // pass. The play entry of the chosen bank has the same code, but its odd value keeps it
        // unmarked.
        pEntry->SetSelected((pEntry->GetValue() & 1) == 0 && pEntry->GetSpeechBank() == nChosen);
    }
}

void ScreenSpeechbankHandler::PlaySample(int32_t nKey)
{
    SoundResourceMan* pSounds = SoundResourceMan::GetInstance();
    if (!pSounds || nKey == -1) return;
    XString key;
    Dictionary::GetString(nKey, key);
    SpeechBankInfo info;
    // The key names the resource group, while SpeechBankName names the sound data to load; without
    // the latter there is nothing to play.
    if (XFAILED(ResourceGroupMan::ReadSpeechBankByName(key.CStr(), info)) || !info.SpeechBankName || !*info.SpeechBankName)
        return;
    // The front end's own generator: the match's stream is never drawn from here.
    const uint32_t r = FeRandom().Next() % kSampleLines.size();
    // Playing from bank A twice and then from B loads A once, reuses it, then unloads A and loads
    // B. The name is recorded after loading so that the next change or the destructor unloads the
    // right bank.
    if (QelStrcmp(info.SpeechBankName, m_LoadedBank.CStr()) != 0) {
        if (!m_LoadedBank.IsEmpty()) pSounds->UnloadSpeechBank(m_LoadedBank.CStr());
        pSounds->LoadSpeechBank(info.SpeechBankName);
        m_LoadedBank = info.SpeechBankName;
    }
    char szEvent[256];
    // The event name is the bank's path, a slash and the line. Anything beyond 255 characters is
    // cut off, and a shortened name would not match its event.
    std::snprintf(szEvent, sizeof szEvent, "%s/%s", pSounds->GetSpeechBankPath(info.SpeechBankName).CStr(), kSampleLines[r]);
    const SoundMan* pSoundMan = SoundMan::GetInstance();
    // Kept in a member so that the reference outlasts this call; the next sample replaces it. A
    // line the bank has no event for stays silent.
    m_pSample = pSoundMan ? pSoundMan->FindEvent(szEvent) : nullptr;
    if (!m_pSample) return;
    XVector3f position = Speechbank::CameraPosition();
    // The sound is placed 10 units further along z than the camera: a camera at z = -50 gives -40,
    // and with no camera the sound sits at (0, 0, 10).
    position.z += 10.0f;
    m_pSample->SetPosition(position, true);
    m_pSample->Play();
}

void ScreenSpeechbankHandler::UpdatePreview()
{
    UniformScreen::ShowPreview(m_Screen, m_GuiUser);
}

bool ScreenSpeechbankHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    if (nKind == kGuiEvent_Activated) {
        if (const FeScrollSpeechbankItem* pEntry = UniformScreen::EntryOf<FeScrollSpeechbankItem>(pEvent)) {
            // Value 5 has its lowest bit set and plays a sample; value 4 chooses the bank. An
            // activation that comes from no entry skips this block and reaches the base.
            if (pEntry->GetValue() & 1) PlaySample(pEntry->GetSpeechBank());
            else ChooseBank(pEntry->GetSpeechBank());
            return true;
        }
    }
    if (nKind == Gui::kEvent_InputPressed && pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) {
        const int32_t nChannel = static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel();
        const bool bUp = nChannel == FeGetNavigationChannel(kFeChannel_NavigatePageUp) ||
                         nChannel == FeGetNavigationChannel(kFeChannel_NavigateScrollUp);
        const bool bDown = nChannel == FeGetNavigationChannel(kFeChannel_NavigatePageDown) ||
                           nChannel == FeGetNavigationChannel(kFeChannel_NavigateScrollDown);
        // Page and scroll inputs both move the list by a page. The press is used up even when the
        // list can't be found, so the base doesn't see it.
        if (bUp || bDown) {
            const Gui::Ref<Gui::BaseItemImpl> list = m_Screen.FindPath(kList);
            if (list && list->IsKindOf(FeScrollParent::g_TypeId))
                static_cast<FeScrollParent*>(list.Get())
                    ->Page(bUp ? FeScrollParent::kDirection_Up : FeScrollParent::kDirection_Down, FeUserOf(pEvent));
            return true;
        }
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}
