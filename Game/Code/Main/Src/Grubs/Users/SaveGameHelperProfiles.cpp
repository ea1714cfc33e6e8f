// The team profiles of SaveGameHelper: the "Sibling" entries of MainData's "SiblingList", their
// keys, lists and team records.

#include "Grubs/Users/SaveGameHelper.h"

#include "Grubs/Creatures/GrubNameGenerator.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Match/UserTeamData.h"
#include "Grubs/Users/SaveData.h"
#include "Grubs/Users/SaveDataEdit.h"
#include "Grubs/Users/SaveGame.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"

#include <cstring>
#include <string>

namespace {

using QelScript::Datum;
using SaveDataEdit::FindOrAdd;

constexpr const char* kNewProfileNameKey = "Gui.Stables.NewStableName";

// The keys of the customisation texts, in the order a team record is written.
constexpr const char* kProfileTextKeys[SaveGameHelper::kText_Count] = {
    "+FortGID",           "+SpeechBankGID",      "+GravestoneGID",         "+HealthBarGID",
    "+HeadAttachmentGID", "+EyesAttachmentGID",  "+MouthAttachmentGID",    "+TrinketAttachmentGID",
    "+VictoryDanceAnimGID", "?CrewName",         "?CrewTitleGID",          "?CrewInsigniaGID",
};

// The pointer leads into the caller's names, so ReadTeamData fills the record through it and
// WriteTeamData reads from it. The fields stand in the order of kProfileTextKeys, because one
// ProfileText indexes both: 9 gives "?CrewName" there and CrewName here. A new text has to take
// the same place in both tables.
XString* TeamText(UserTeamNames& names, SaveGameHelper::ProfileText eText)
{
    // The array is built on each call because it holds addresses inside this particular names. The
    // index is not checked here; both callers count up to kText_Count.
    XString* const fields[SaveGameHelper::kText_Count] = {
        &names.FortGID,           &names.SpeechBank,        &names.GravestoneGID,        &names.HealthBarGID,
        &names.HeadAttachmentGID, &names.EyesAttachmentGID, &names.MouthAttachmentGID,   &names.TrinketAttachmentGID,
        &names.VictoryDanceAnim,  &names.CrewName,          &names.CrewTitleGID,         &names.CrewInsigniaGID,
    };
    return fields[eText];
}

// The entry of the code in a sibling list; null when no entry has it. Codes are unsigned in the
// save and signed in a Sibling, -1 naming none.
template <class D>
D* FindProfileEntry(D* pMain, int32_t nCode)
{
    // A negative code is turned away before the cast below, which would make -1 the code
    // 4294967295 and match an entry holding that number.
    D* pList = pMain && nCode >= 0 ? pMain->FindNext("SiblingList") : nullptr;
    for (uint32_t i = 0; pList && i < pList->GetCount(); ++i) {
        D* pEntry = pList->GetAt(i);
        uint32_t uCode = 0;
        // An entry whose code is missing or unreadable is passed over, so the 0 in uCode is not
        // taken for a real code 0. When two entries share a code, the first one wins.
        if (XSUCCEEDED(QelScript::ToNumber("?SiblingCode", pEntry, uCode)) && uCode == static_cast<uint32_t>(nCode))
            return pEntry;
    }
    return nullptr;
}

void ReportSiblingNotFound()
{
    QelAssertFailed(__FILE__, __LINE__, "false && \"SaveGameHelper::GetSiblingData() : sibling not found\"");
}

// Copies MainData, lets the change work on the profile's entry inside the copy and puts the copy
// back when the change succeeded. A profile that is not there is reported and nothing changes.
template <class Change>
void ChangeSibling(const Sibling& sibling, Change change)
{
    // pMainCopy owns the tree that pEntry points into, so it has to live until the change has run
    // and the copy has been handed over.
    QelPtr<Datum> pMainCopy;
    Datum* pEntry = SaveGameHelper::GetSiblingDataForWrite(sibling, pMainCopy);
    // A change that returns false drops the copy with whatever it had already edited, so a
    // half-made change does not reach the save. The change also gets the root of the copy, for
    // keys that lie outside the profile's entry, such as the "CrewId" of WriteTeamData.
    if (pEntry && change(pEntry, static_cast<Datum*>(pMainCopy))) SaveGame::SetMainData(sibling.GetGamer(), pMainCopy);
}

// A text at a "?" or "+" path, added as a child of the bare name when an optional key is missing.
bool SetOrAddText(Datum* pEntry, const char* pszPath, const char* pszText)
{
    // A "+" key has to be in the entry already: a failure is asserted and returned, and a caller
    // that passes the result on to ChangeSibling thereby gives up the whole change.
    if (pszPath[0] == '+') {
        const HRESULT Result = QelScript::SetText(pszPath, pEntry, pszText);
        QELASSERT(XSUCCEEDED(Result));
        return XSUCCEEDED(Result);
    }
    // Adding one to the path skips the "?", so "?CrewName" becomes a child named "CrewName".
    // Entries that lack an optional key gain it the first time it is set.
    if (XFAILED(QelScript::SetText(pszPath, pEntry, pszText))) pEntry->InsertChild(pszPath + 1, pszText);
    return true;
}

bool GetSwitch(const Sibling& sibling, const char* pszPath)
{
    // The switch counts as on until the save says otherwise: a profile that is not found leaves
    // this value as it is.
    bool bOn = true;
    if (const Datum* pEntry = SaveGameHelper::GetSiblingData(sibling)) QelScript::ToBool(pszPath, pEntry, bOn);
    return bOn;
}

void SetSwitch(const Sibling& sibling, const char* pszPath, bool bOn)
{
    // The result of SetOrAddText decides whether the copy is kept. With the "?" paths used for the
    // switches it is true, whether the key was there or had to be added.
    ChangeSibling(sibling, [&](Datum* pEntry, Datum*) { return SetOrAddText(pEntry, pszPath, bOn ? "true" : "false"); });
}

// The new-profile name with the number: the text's "#Value#" token replaced, or " n" appended to
// a text without one. The text is never a format.
XString NewProfileName(uint32_t uNumber)
{
    const std::string number = std::to_string(uNumber);
    Gui::Text text;
    text.FromString(Gui::TextLibImpl::Lookup(kNewProfileNameKey));
    // This has to be a copy: ReplaceToken changes the text itself, and the comparison below needs
    // the characters from before.
    const std::string before = text.GetChars();
    text.ReplaceToken("Value", number.c_str());
    // Unchanged characters mean that there was no token to replace. With the number 3, a text
    // "Team" stays "Team" and comes out as "Team 3".
    if (before != text.GetChars()) return XString(text.GetChars());
    return XString((before + " " + number).c_str());
}

// Adds a copy of the entry to the gamer's profiles with a fresh name and the smallest free code.
Sibling AddProfile(const QelPlatform::Gamer& gamer, const Datum& source)
{
    // The number of profiles, the free name and the free code are all read from the current
    // MainData, before ChangeMainData makes the change.
    const uint32_t uProfiles = SaveGameHelper::GetNumSiblings(gamer);
    XString name;
    // Each profile takes at most one number, so one of the first count + 1 is free.
    for (uint32_t n = 1; n <= uProfiles + 1; ++n) {
        // With two profiles n runs from 1 to 3: if the names for 1 and 2 are taken, the loop ends
        // with the name for 3.
        name = NewProfileName(n);
        if (!SaveGameHelper::IsSiblingNameUsed(gamer, name.CStr())) break;
    }
    const uint32_t uCode = SaveGameHelper::FindFreeSiblingCode(gamer);
    // The source may be an entry of the live MainData, as in CopySibling, so the name and code are
    // changed in a clone. Everything else in the clone stays as the source had it.
    const QelPtr<Datum> pEntry = source.Clone();
    pEntry->SetName("Sibling");
    Datum* pName = FindOrAdd(pEntry, "Name");
    pName->SetKind(QelScript::TokenKind::String);
    pName->SetValue(name.CStr());
    SaveDataEdit::SetCreatedNumber(pEntry, "SiblingCode", uCode);

    // This stays a default Sibling unless the entry has really been appended, which is how callers
    // learn that nothing was added.
    Sibling added;
    SaveDataEdit::ChangeMainData(gamer, [&](Datum* pMain) {
        Datum* pList = pMain->FindNext("SiblingList");
        QELASSERT(pList && "trying to add a sibling to a save with no siblings");
        if (!pList) return false;
        pList->AppendChild(pEntry);
        added = Sibling(gamer, static_cast<int32_t>(uCode));
        return true;
    });
    return added;
}

}  // namespace

Sibling SaveGameHelper::GetDefaultSibling(const QelPlatform::Gamer& gamer)
{
    return SaveData::GetDefaultSibling(gamer);
}

void SaveGameHelper::SetDefaultSibling(const QelPlatform::Gamer& gamer, uint32_t uCode)
{
    // The code is stored as given, without a look-up here for a profile that carries it, so the
    // caller passes one that exists.
    SaveDataEdit::ChangeMainData(gamer, [&](Datum* pMain) { return SaveDataEdit::SetCreatedNumber(pMain, "DefaultSibling", uCode); });
}

void SaveGameHelper::SetDefaultSibling(const Sibling& sibling)
{
    QELASSERT(sibling.IsValid());
    // An invalid sibling stops here, since the cast would turn an index of -1 into 4294967295 and
    // store that as the default.
    if (sibling.IsValid()) SetDefaultSibling(sibling.GetGamer(), static_cast<uint32_t>(sibling.GetIndex()));
}

uint32_t SaveGameHelper::GetNumSiblings(const QelPlatform::Gamer& gamer)
{
    return SaveGame::GetMainData(gamer) ? SaveData::GetSiblingCount(gamer) : 0;
}

Sibling SaveGameHelper::GetSibling(const QelPlatform::Gamer& gamer, uint32_t uIndex)
{
    return SaveData::GetSibling(gamer, uIndex);
}

// The result points into the gamer's current MainData and is not the caller's to keep. After a
// call that puts a new MainData in place, such as SetSiblingName, it has to be fetched again.
const QelScript::Datum* SaveGameHelper::GetSiblingData(const Sibling& sibling)
{
    // A gamer without save data reads as missing, as every key does.
    const Datum* pMain = SaveGame::GetMainData(sibling.GetGamer());
    // Null without a report: a gamer with no data is an ordinary case, while a code that the
    // existing data lacks is reported below.
    if (!pMain) return nullptr;
    const Datum* pEntry = FindProfileEntry<const Datum>(pMain, sibling.GetIndex());
    if (!pEntry) ReportSiblingNotFound();
    return pEntry;
}

QelScript::Datum* SaveGameHelper::GetSiblingDataForWrite(const Sibling& sibling, QelPtr<QelScript::Datum>& pMainCopy)
{
    // The entry returned lies inside this copy. The caller keeps the copy alive while it edits,
    // and the edits count only once the copy goes to SaveGame::SetMainData, as ChangeSibling does.
    pMainCopy = SaveGame::CloneMainData(sibling.GetGamer());
    if (!pMainCopy) return nullptr;
    Datum* pEntry = FindProfileEntry<Datum>(pMainCopy, sibling.GetIndex());
    if (!pEntry) ReportSiblingNotFound();
    return pEntry;
}

// Replaces the whole entry, code included: the copy keeps the "SiblingCode" of pEntry. Pass an
// entry with the code of the profile it replaces, or later look-ups by the old code find nothing.
void SaveGameHelper::SetSiblingData(const Sibling& sibling, const QelScript::Datum* pEntry)
{
    QELASSERT(pEntry != 0);
    if (!pEntry) return;
    SaveDataEdit::ChangeMainData(sibling.GetGamer(), [&](Datum* pMain) {
        Datum* pOld = FindProfileEntry<Datum>(pMain, sibling.GetIndex());
        if (!pOld) QelAssertFailed(__FILE__, __LINE__, "false && \"SaveGameHelper::SetSiblingData() : sibling not found\"");
        if (!pOld) return false;
        // The tree gets a clone, so the caller's entry stays its own and may lie in another tree.
        const QelPtr<Datum> pCopy = pEntry->Clone();
        pCopy->SetName("Sibling");
        pOld->GetParent()->ReplaceChild(pOld, pCopy);
        return true;
    });
}

Sibling SaveGameHelper::CreateSibling(const QelPlatform::Gamer& gamer)
{
    // pInitSave owns the template and is gone when this method returns; AddProfile takes its own
    // clone before that.
    const QelPtr<Datum> pInitSave = Datum::Load(SaveGame::kInitialSave);
    const Datum* pTemplate = pInitSave ? pInitSave->FindPath("MainData.SiblingList.Sibling") : nullptr;
    QELASSERT(pTemplate != 0);
    return pTemplate ? AddProfile(gamer, *pTemplate) : Sibling();
}

Sibling SaveGameHelper::CopySibling(const Sibling& source)
{
    const Datum* pSource = GetSiblingData(source);
    QELASSERT(pSource);
    return pSource ? AddProfile(source.GetGamer(), *pSource) : Sibling();
}

void SaveGameHelper::DeleteSibling(const Sibling& sibling)
{
    const QelPlatform::Gamer& gamer = sibling.GetGamer();
    // The default profile is refused before the count is looked at. With profiles 0 and 1 and the
    // default at 0, profile 1 can go; profile 0 is then refused as the default, before the rule
    // about the last one is reached.
    if (GetDefaultSibling(gamer) == sibling) {
        QelAssertFailed(__FILE__, __LINE__,
                        "(GetDefaultSibling(Sibling.GetGamer()) != Sibling) && \"Attemping to delete the active sibling - "
                        "don't do this\"");
        return;
    }
    if (GetNumSiblings(gamer) <= 1) {
        QelAssertFailed(__FILE__, __LINE__,
                        "(GetNumSiblings(Sibling.GetGamerCode()) > 1) && \"Can't delete the last sibling from a gamer\"");
        return;
    }
    SaveDataEdit::ChangeMainData(gamer, [&](Datum* pMain) {
        Datum* pEntry = FindProfileEntry<Datum>(pMain, sibling.GetIndex());
        if (!pEntry) ReportSiblingNotFound();
        if (!pEntry) return false;
        // The other entries keep their codes, so a gap may remain. FindFreeSiblingCode can give
        // the removed code to a later profile.
        pEntry->GetParent()->RemoveChild(pEntry);
        return true;
    });
}

uint32_t SaveGameHelper::FindFreeSiblingCode(const QelPlatform::Gamer& gamer)
{
    const Datum* pMain = SaveGame::GetMainData(gamer);
    const Datum* pList = pMain ? pMain->FindNext("SiblingList") : nullptr;
    if (!pList) return 0;
    // One pass per collision: a code past every entry's is free, so at most count + 1 passes.
    uint32_t uCode = 0;
    // Entries need not be in code order, so a raised code has to be checked against the earlier
    // ones again. With codes 1, 0, 2 the first pass raises 0 to 1, the second goes to 2 and then
    // 3, and the third finds no collision and ends with 3.
    for (bool bCollided = true; bCollided;) {
        bCollided = false;
        for (uint32_t i = 0; i < pList->GetCount(); ++i) {
            uint32_t uUsed = 0;
            if (XSUCCEEDED(QelScript::ToNumber("?SiblingCode", pList->GetAt(i), uUsed)) && uUsed == uCode) {
                ++uCode;
                bCollided = true;
            }
        }
    }
    return uCode;
}

bool SaveGameHelper::IsSiblingNameUsed(const QelPlatform::Gamer& gamer, const char* pszName)
{
    const Datum* pMain = SaveGame::GetMainData(gamer);
    const Datum* pList = pMain && pszName ? pMain->FindNext("SiblingList") : nullptr;
    for (uint32_t i = 0; pList && i < pList->GetCount(); ++i) {
        const char* pszUsed = QelScript::AsText("?Name", pList->GetAt(i));
        // Names are compared byte for byte, so "Team" and "team" count as different. An entry
        // without a name uses none.
        if (pszUsed && std::strcmp(pszUsed, pszName) == 0) return true;
    }
    return false;
}

XString SaveGameHelper::GetSiblingName(const Sibling& sibling)
{
    const Datum* pEntry = GetSiblingData(sibling);
    // Without a profile the result is empty and nothing is written; the gamer's name is stored
    // only for a profile that exists.
    if (!pEntry) return XString();
    XString name;
    QelScript::ToString("?Name", pEntry, name);
    if (!name.IsEmpty()) return name;
    name = sibling.GetGamer().GetName();
    // This getter can write: the gamer's name becomes the stored one, and entry pointers fetched
    // before the call must not be used after it.
    SetSiblingName(sibling, name.CStr());
    return name;
}

void SaveGameHelper::SetSiblingName(const Sibling& sibling, const char* pszName)
{
    ChangeSibling(sibling, [&](Datum* pEntry, Datum*) {
        Datum* pName = FindOrAdd(pEntry, "Name");
        pName->SetKind(QelScript::TokenKind::String);
        pName->SetValue(pszName);
        return true;
    });
}

HRESULT SaveGameHelper::ReadTeamData(UserTeamData* pTeamData, const Sibling& sibling)
{
    QELASSERT(pTeamData);
    const Datum* pEntry = pTeamData ? GetSiblingData(sibling) : nullptr;
    if (!pEntry) return E_FAIL;
    UserTeamData& team = *pTeamData;
    // A profile without a name takes the gamer's, which puts a new MainData in place: the entry
    // is looked up again after it.
    team.SetName(GetSiblingName(sibling).CStr());
    pEntry = GetSiblingData(sibling);
    if (!pEntry) return E_FAIL;
    team.SetEquipPanelType(GetEquipPanelType(sibling));
    team.SetSibling(sibling);

    // The save may hold any number of entries; a team record holds kMaxVersusGameGrubs.
    const Datum* pGrubs = pEntry->FindNext("GrubList");
    // A missing list gives a team of no grubs rather than a failure. A list two entries too long
    // is reported, and its last two are left out.
    uint32_t uCount = pGrubs ? pGrubs->GetCount() : 0;
    QELASSERT(uCount <= kMaxVersusGameGrubs);
    if (uCount > kMaxVersusGameGrubs) uCount = kMaxVersusGameGrubs;
    team.SetNumGrubs(static_cast<uint8_t>(uCount));
    for (uint32_t i = 0; i < uCount; ++i) {
        const Datum* pGrub = pGrubs->GetAt(i);
        UserGrubEntry grub;
        QelScript::ToString("+Name", pGrub, grub.Name);
        XString className;
        QelScript::ToString("+Class", pGrub, className);
        grub.SetClass(className.CStr());
        team.SetGrub(static_cast<uint8_t>(i), grub);
    }

    // The work starts from the team's own appearance and replaces the fields that have a
    // ProfileText, so a field outside that table would keep its value.
    UserTeamNames names = team.GetAppearance();
    // The texts go through GetProfileText rather than straight from the entry, so an insignia that
    // is too long arrives empty here as well.
    for (uint32_t i = 0; i < kText_Count; ++i) *TeamText(names, ProfileText(i)) = GetProfileText(sibling, ProfileText(i));
    team.SetAppearance(names);

    uint32_t uCrewId = 0;
    // The crew name comes from the texts just read, so this has to follow them. Without a readable
    // identifier the gamer's crew is left alone.
    if (XSUCCEEDED(ReadCrewId(sibling.GetGamer(), &uCrewId))) sibling.GetGamer().SetCrew(names.CrewName, uCrewId);
    return S_OK;
}

HRESULT SaveGameHelper::WriteTeamData(const UserTeamData* pTeamData, const Sibling& sibling)
{
    QELASSERT(pTeamData);
    if (!pTeamData) return E_FAIL;
    const UserTeamData& team = *pTeamData;
    // A copy, because TeamText hands out pointers that can be written through and the team is
    // const.
    UserTeamNames names = team.GetAppearance();
    // The result stays a failure unless the change below runs to its end, so a missing profile or
    // missing save data reaches the caller as E_FAIL.
    HRESULT hr = E_FAIL;
    ChangeSibling(sibling, [&](Datum* pEntry, Datum* pMain) {
        Datum* pName = FindOrAdd(pEntry, "Name");
        pName->SetKind(QelScript::TokenKind::String);
        pName->SetValue(team.GetName().CStr());
        // Entries missing from "GrubList" are not written: the list never grows here.
        if (Datum* pGrubs = pEntry->FindNext("GrubList")) {
            for (uint8_t i = 0; i < team.GetNumGrubs(); ++i) {
                // Each grub is a newly made node with just a name and a class, the same two keys
                // that ReadTeamData reads.
                const QelPtr<Datum> pGrub = Datum::AllocNode();
                pGrub->InsertChild("Name", team.GetGrub(i).Name.CStr());
                pGrub->InsertChild("Class", team.GetGrub(i).Class.CStr());
                SaveDataEdit::SetListEntry(pGrubs, "Grub", i, pGrub);
            }
        }
        for (uint32_t i = 0; i < kText_Count; ++i)
            SetOrAddText(pEntry, kProfileTextKeys[i], TeamText(names, ProfileText(i))->CStr());
        // The save keeps the low half of the crew identifier.
        SaveDataEdit::SetCreatedNumber(pMain, "CrewId", static_cast<uint32_t>(sibling.GetGamer().GetCrewId()));
        hr = S_OK;
        return true;
    });
    return hr;
}

void SaveGameHelper::NameGrubs(const Sibling& sibling)
{
    ChangeSibling(sibling, [&](Datum* pEntry, Datum*) {
        Datum* pGrubs = pEntry->FindNext("GrubList");
        for (uint32_t i = 0; pGrubs && i < pGrubs->GetCount(); ++i) {
            const XString name = GrubNameGenerator::GetRandomName();
            SetOrAddText(pGrubs->GetAt(i), "?Name", name.CStr());
        }
        // Without a list there is nothing to name, and false keeps the unchanged copy from being
        // put back.
        return pGrubs != nullptr;
    });
}

void SaveGameHelper::RecordCampaignTime(uint32_t uTimeMilliS, const char* pszMission, const Sibling& sibling)
{
    if (!pszMission) return;
    ChangeSibling(sibling, [&](Datum* pEntry, Datum*) {
        Datum* pList = pEntry->FindNext("CampaignList");
        QELASSERT(pList);
        if (!pList) return false;
        for (uint32_t i = 0; i < pList->GetCount(); ++i) {
            Datum* pCampaign = pList->GetAt(i);
            const char* pszName = QelScript::AsText("?Name", pCampaign);
            // A mission already in the list has its time replaced, whether the new one is better
            // or not: 90000 followed by 120000 leaves 120000.
            if (pszName && std::strcmp(pszName, pszMission) == 0)
                return SaveDataEdit::SetCreatedNumber(pCampaign, "CompleteTimeMilliS", uTimeMilliS);
        }
        // The first record for a mission adds its entry, under the "Name" that GetCampaignTime
        // compares.
        Datum* pCampaign = pList->InsertChild("Campaign", "");
        pCampaign->InsertChild("Name", pszMission);
        pCampaign->InsertNumber("CompleteTimeMilliS", uTimeMilliS)->SetKind(QelScript::TokenKind::Word);
        return true;
    });
}

uint32_t SaveGameHelper::GetCampaignTime(const char* pszMission, const Sibling& sibling)
{
    const Datum* pEntry = GetSiblingData(sibling);
    const Datum* pList = pEntry && pszMission ? pEntry->FindNext("CampaignList") : nullptr;
    for (uint32_t i = 0; pList && i < pList->GetCount(); ++i) {
        const Datum* pCampaign = pList->GetAt(i);
        const char* pszName = QelScript::AsText("?Name", pCampaign);
        uint32_t uTime = 0;
        // An entry with the right name but no readable time does not end the search. The final 0
        // stands for no recorded time, so a stored time of 0 looks the same to the caller.
        if (pszName && std::strcmp(pszName, pszMission) == 0 &&
            XSUCCEEDED(QelScript::ToNumber("?CompleteTimeMilliS", pCampaign, uTime)))
            return uTime;
    }
    return 0;
}

bool SaveGameHelper::GetTutorialBoxesOn(const Sibling& sibling)
{
    return GetSwitch(sibling, "?TutorialBoxesOn");
}

void SaveGameHelper::SetTutorialBoxesOn(const Sibling& sibling, bool bOn)
{
    SetSwitch(sibling, "?TutorialBoxesOn", bOn);
}

bool SaveGameHelper::GetSteamDownloadOn(const Sibling& sibling)
{
    return GetSwitch(sibling, "?SteamDownloadOn");
}

void SaveGameHelper::SetSteamDownloadOn(const Sibling& sibling, bool bOn)
{
    SetSwitch(sibling, "?SteamDownloadOn", bOn);
}

bool SaveGameHelper::GetSubtitlesOn(const Sibling& sibling)
{
    return GetSwitch(sibling, "?SubtitlesOn");
}

void SaveGameHelper::SetSubtitlesOn(const Sibling& sibling, bool bOn)
{
    SetSwitch(sibling, "?SubtitlesOn", bOn);
}

uint32_t SaveGameHelper::GetEquipPanelType(const Sibling& sibling)
{
    // A missing profile gives panel type 0.
    uint32_t uType = 0;
    if (const Datum* pEntry = GetSiblingData(sibling)) QelScript::ToNumber("?EquipPanelType", pEntry, uType);
    return uType;
}

void SaveGameHelper::SetEquipPanelType(const Sibling& sibling, uint32_t uType)
{
    ChangeSibling(sibling, [&](Datum* pEntry, Datum*) { return SaveDataEdit::SetCreatedNumber(pEntry, "EquipPanelType", uType); });
}

QelPtr<QelScript::Datum> SaveGameHelper::GetBinderData(const Sibling& sibling)
{
    const Datum* pEntry = GetSiblingData(sibling);
    const Datum* pBinder = pEntry ? pEntry->FindNext("Binder") : nullptr;
    // The caller gets a copy it may change without touching the save; null means no profile or no
    // stored binder.
    return pBinder ? pBinder->Clone() : QelPtr<Datum>();
}

void SaveGameHelper::SetBinderData(const Sibling& sibling, const QelScript::Datum* pBinder)
{
    QELASSERT(pBinder != 0);
    if (!pBinder) return;
    ChangeSibling(sibling, [&](Datum* pEntry, Datum*) {
        const QelPtr<Datum> pCopy = pBinder->Clone();
        // GetBinderData finds the child by this name, so the copy takes it whatever the root of
        // the given tree was called.
        pCopy->SetName("Binder");
        if (Datum* pOld = pEntry->FindNext("Binder"))
            pEntry->ReplaceChild(pOld, pCopy);
        else
            pEntry->AppendChild(pCopy);
        return true;
    });
}

XString SaveGameHelper::GetProfileText(const Sibling& sibling, ProfileText eText)
{
    XString text;
    // The range is tested first, so an eText of kText_Count or more neither looks up the profile
    // nor reads past the end of the key table.
    const Datum* pEntry = eText < kText_Count ? GetSiblingData(sibling) : nullptr;
    if (!pEntry) return text;
    QelScript::ToString(kProfileTextKeys[eText], pEntry, text);
    // Only the insignia has a limit. A text of exactly kMaxInsigniaText characters passes; a
    // longer one is reported and given back empty, not shortened.
    if (eText == kText_CrewInsignia && text.GetLength() > kMaxInsigniaText) {
        QelAssertFailed(__FILE__, __LINE__, "strlen(pszInsignia) < sizeof(m_Text)");
        return XString();
    }
    return text;
}

void SaveGameHelper::SetProfileText(const Sibling& sibling, ProfileText eText, const char* pszText)
{
    if (eText >= kText_Count) return;
    // The prefix in the table decides what a missing key does: a "?" text is added, while for a
    // "+" text the change is given up and the save stays as it was.
    ChangeSibling(sibling, [&](Datum* pEntry, Datum*) { return SetOrAddText(pEntry, kProfileTextKeys[eText], pszText); });
}
