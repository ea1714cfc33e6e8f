/*
 * Loads and writes the save files of the registered gamers with a state machine that LogicalUpdate
 * moves on by one state call at a time. A load goes through StateEnumerate, StateWaitEnumerate and
 * StateWaitLoad, and ApplyGamerData then hands the data to sound, schemes, teams, progress
 * tracking and controls. A write alternates between StateWrite and StateWaitWrite until no gamer
 * has data left to write. m_pfUpdate holds the current state; requests that arrive while it is
 * busy are kept as flags or in a queue for StartQueuedWork. AddGamer has to register a gamer
 * before its file can be loaded or written.
 */
#include "Grubs/Users/SaveGameMan.h"

#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Match/UserTeamData.h"
#include "Grubs/Sound/SoundResourceMan.h"
#include "Grubs/Users/Achievements.h"
#include "Grubs/Users/InputBinder.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/RawInputTranslator.h"
#include "Grubs/Users/SaveData.h"
#include "Grubs/Users/SaveGame.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/Realm.h"
#include "QelPlatform/Storage.h"

#include "XBase/QelAssert.h"
#include "XBase/Win32Timer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

QEL_IMPLEMENT_TASK_CLASS(SaveGameMan, Service, XServiceClass, &CLSID_SaveGameMan);

namespace {

using QelPlatform::Gamer;
using QelScript::Datum;

const int32_t g_SaveGameManRealm = QelPlatform::Realm::Register("SaveGameMan");
const int32_t g_ProgressTrackingRealm = QelPlatform::Realm::Register("ProgressTracking");

constexpr const char* kIconLayer = "PostProcess:Gui2";
constexpr const char* kIconClip = "Idle";
// Position as a share of the GUI size: on a GUI of 1280 by 720 the icon stands at 1024, 612.
constexpr float kIconX = 0.8f;
constexpr float kIconY = 0.85f;
// Bytes that should stay free in the fixed-size file. Falling below this is reported by
// BuildFileImage, but the image is still built.
constexpr uint32_t kNearFullMargin = 128;
// Deeper than any binding a binder takes: a saved tree nested further is not walked.
constexpr uint32_t kMaxMapperDepth = InputBinder::kMaxMapperDepth;

// The localised text of a key, copied (the table's text itself when there is one).
XString TextOf(const char* pszKey)
{
    const char* pszText = Gui::TextLibImpl::Lookup(pszKey);
    return XString(pszText ? pszText : "");
}

// The platform layer's storage (the game's side opens it once its portal runs).
QelPlatform::Storage CurrentStorage()
{
    return QelPlatform::Storage::GetCurrent();
}

uint32_t NowMs()
{
    return Win32Timer::GetElapsedMilliseconds();
}

void RetargetMapper(Datum* pMapper, const char* pszPattern, const char* pszPad, uint32_t uDepth)
{
    // Null is an ordinary case here, since a "Map" may lack its "Mapper" child. The depth limit
    // ends the recursion on a tree nested too deeply.
    if (!pMapper || uDepth > kMaxMapperDepth) return;
    const char* pszKind = pMapper->GetValue().CStr();
    if (std::strcmp(pszKind, "Get") == 0) {
        Datum* pSource = pMapper->GetChild("Source");
        // The whole source is replaced, not just the part that matched. With the pattern "GamePad"
        // and the pad "GamePad1", a source "GamePad0" becomes "GamePad1", while one without the
        // pattern stays as it is.
        if (pSource && std::strstr(pSource->GetValue().CStr(), pszPattern)) pSource->SetValue(pszPad);
    } else if (std::strcmp(pszKind, "Xor") == 0) {
        for (uint32_t i = 0; i < pMapper->GetCount(); ++i)
            RetargetMapper(pMapper->GetAt(i), pszPattern, pszPad, uDepth + 1);
    } else if (std::strcmp(pszKind, "Map") == 0) {
        // By name: an edited save need not keep the children in their written order.
        RetargetMapper(pMapper->GetChild("Mapper"), pszPattern, pszPad, uDepth + 1);
    } else if (*pszKind) {
        // An empty kind is passed over silently; just a kind with an unknown name is reported.
        QelAssertFailed(__FILE__, __LINE__, "0 && \"Controls screen failure, invalid mapper type\"");
    }
}

}  // namespace

// ---- Life cycle ------------------------------------------------------------------------------

SaveGameMan::SaveGameMan()
{
    QELASSERT(c_pTheInstance == 0);
    // The instance has to be set before Initialise, which compares it with this to decide who
    // creates the achievement manager.
    if (!c_pTheInstance) c_pTheInstance = this;
    Initialise();
}

SaveGameMan::~SaveGameMan()
{
    // Shutdown comes first because it too compares the instance with this; with the pointer
    // already cleared, the achievement manager would not be released.
    Shutdown();
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void SaveGameMan::Initialise()
{
    (void)g_SaveGameManRealm;
    (void)g_ProgressTrackingRealm;
    if (Gui::RenderAccess::CreateInstanceIn(kAutosaveIcon, kIconLayer, IID_IXMeshInstance, m_AutosaveIcon) ==
        Gui::RenderResult::kMade) {
        const Gui::CoreSettings& gui = Gui::CoreImpl::GetSettings();
        // The animation may run from the start, but the icon stays hidden until UpdateAutosaveIcon
        // sees a write on its way.
        m_AutosaveIcon->SetVisible(false);
        m_AutosaveIcon->SetPosition(kIconX * gui.Size.x, kIconY * gui.Size.y, 0.0f);
        m_AutosaveIcon->SetScale(1.0f, 1.0f, 1.0f);
        m_AutosaveIcon->PlayAnim(kIconClip, 1.0f, true, nullptr);
    }
    m_IconShownAt = 0;
    // A second manager, refused as the instance, leaves the first one's achievements alone.
    if (c_pTheInstance == this) Achievements::CreateAchvManager();
    ProgressTracking::Initialise();
}

void SaveGameMan::Shutdown()
{
    if (c_pTheInstance == this) Achievements::ReleaseAchvManager();
    RemoveAllGamers();
    m_AutosaveIcon = nullptr;
}

// ---- The file image --------------------------------------------------------------------------

std::vector<uint8_t> SaveGameMan::BuildFileImage(const std::vector<uint8_t>& text)
{
    const uint32_t uSizeOfData = static_cast<uint32_t>(text.size());
    if (static_cast<uint64_t>(uSizeOfData) + sizeof(uint32_t) + kNearFullMargin >= kFixedSaveSize)
        QelAssertFailed(__FILE__, __LINE__,
                        "uSizeOfData + sizeof(uSizeOfData) + 128 < kFixedSaveSize && \"Save size is too close to Fixed "
                        "Size, increase fixed size\"");
    // The file has the fixed size unless the text and its four length bytes need more; then it
    // grows to exactly that, so text is not cut off.
    const size_t uFileSize = std::max<size_t>(kFixedSaveSize, size_t{uSizeOfData} + sizeof(uint32_t));
    std::vector<uint8_t> image(uFileSize, 0);
    std::copy(text.begin(), text.end(), image.begin());
    // The length goes into the last four bytes, lowest byte first, with zeros between it and the
    // text. A text of 300 bytes ends the file with 2C 01 00 00.
    for (uint32_t i = 0; i < 4; ++i) image[uFileSize - 4 + i] = static_cast<uint8_t>(uSizeOfData >> (8 * i));
    return image;
}

bool SaveGameMan::ReadFileImage(const uint8_t* pBytes, uint32_t uCount, uint32_t& uTextLength)
{
    // Set before the checks, so each refusal leaves a length of 0.
    uTextLength = 0;
    if (!pBytes || uCount < sizeof(uint32_t)) return false;
    const uint8_t* pLength = pBytes + uCount - sizeof(uint32_t);
    // Each byte is widened before it is shifted: as a plain int, a byte of 0x80 or more moved up
    // by 24 would reach the sign bit.
    const uint32_t uStored = uint32_t{pLength[0]} | uint32_t{pLength[1]} << 8 | uint32_t{pLength[2]} << 16 |
                             uint32_t{pLength[3]} << 24;
    // The text must fit in front of the length field: a file of 100 bytes may claim at most 96.
    // The subtraction cannot wrap, because shorter input has already been refused.
    if (uStored > uCount - sizeof(uint32_t)) return false;
    uTextLength = uStored;
    return true;
}

// ---- Gamers ----------------------------------------------------------------------------------

SaveGameMan::SaveSettings* SaveGameMan::FindSettings(const Gamer& gamer)
{
    // The result points into m_SaveSettings, so it must not be kept across AddGamer or
    // RemoveGamer. Null means not registered; unlike GetSaveSettings, this look-up does not report
    // it.
    for (SaveSettings& record : m_SaveSettings)
        if (record.Gamer == gamer) return &record;
    return nullptr;
}

const SaveGameMan::SaveSettings* SaveGameMan::FindSettings(const Gamer& gamer) const
{
    for (const SaveSettings& record : m_SaveSettings)
        if (record.Gamer == gamer) return &record;
    return nullptr;
}

const SaveGameMan::SaveSettings* SaveGameMan::GetSaveSettings(const Gamer& gamer) const
{
    const SaveSettings* pRecord = FindSettings(gamer);
    if (!pRecord) QelAssertFailed(__FILE__, __LINE__, "i != ~0u && \"Gamer not registered in SaveGameMan\"");
    return pRecord;
}

Gamer SaveGameMan::FindGamer(uint64_t uGamerCode) const
{
    for (const SaveSettings& record : m_SaveSettings)
        if (record.Gamer && record.Gamer.GetGamerCode() == uGamerCode) return record.Gamer;
    // An empty Gamer tells the caller that no registered gamer has the code.
    return Gamer();
}

bool SaveGameMan::IsGamerRegistered(const Gamer& gamer) const
{
    return FindSettings(gamer) != nullptr;
}

void SaveGameMan::AddGamer(const Gamer& gamer)
{
    if (!gamer) return;
    if (FindSettings(gamer)) {
        QelAssertFailed(__FILE__, __LINE__, "m_SaveSettings.SearchItem(Gamer) == ~0u");
        return;
    }
    // The save data has to exist before the helper calls below, which look for the default profile
    // and its grubs in it.
    SaveGame::AddGamer(gamer);
    SaveSettings record;
    record.Gamer = gamer;
    m_SaveSettings.push_back(record);

    if (m_TempSibling.IsValid()) QelAssertFailed(__FILE__, __LINE__, "!m_TempSibling.IsValid()");
    m_TempSibling = SaveGameHelper::GetDefaultSibling(gamer);
    // The naming comes before ReadTeamData so that the team picks up the new names. Read earlier,
    // the team would bring the old names back when WriteTeamData stores it.
    SaveGameHelper::NameGrubs(m_TempSibling);
    UserTeamData team;
    if (XSUCCEEDED(SaveGameHelper::ReadTeamData(&team, m_TempSibling))) {
        team.SetName(gamer.GetName().CStr());
        SaveGameHelper::WriteTeamData(&team, m_TempSibling);
    }
}

void SaveGameMan::RemoveGamer(const Gamer& gamer)
{
    const auto it = std::find_if(m_SaveSettings.begin(), m_SaveSettings.end(),
                                 [&](const SaveSettings& record) { return record.Gamer == gamer; });
    if (it == m_SaveSettings.end()) {
        QelAssertFailed(__FILE__, __LINE__, "i != ~0u && \"Gamer not registered in SaveGameMan\"");
        return;
    }
    // Tracked is set by ApplyGamerData, so a gamer whose data was never applied has no progress
    // tracking to remove.
    if (it->Tracked) ProgressTracking::RemoveGamer(gamer);
    SaveData::RemoveGamer(gamer);
    m_SaveSettings.erase(it);
    // Fresh saves still waiting for this gamer are dropped, so the queue does not later start work
    // for a gamer without a record.
    std::erase(m_FreshSaves, gamer);
    if (m_TempSibling.GetGamer() == gamer) m_TempSibling.Reset();
}

void SaveGameMan::RemoveAllGamers()
{
    for (const SaveSettings& record : m_SaveSettings) {
        if (record.Tracked) ProgressTracking::RemoveGamer(record.Gamer);
        SaveData::RemoveGamer(record.Gamer);
    }
    m_SaveSettings.clear();
    m_FreshSaves.clear();
    m_TempSibling.Reset();
}

// ---- Requests --------------------------------------------------------------------------------

bool SaveGameMan::IsIdle() const
{
    // Rest means more than the idle state: nothing queued and the icon hidden again. After the
    // last write the manager therefore counts as busy until UpdateAutosaveIcon has cleared
    // m_IconShownAt.
    if (m_pfUpdate != &SaveGameMan::StateIdle || m_IconShownAt != 0 || m_WriteRequested || !m_FreshSaves.empty())
        return false;
    return std::none_of(m_SaveSettings.begin(), m_SaveSettings.end(),
                        [](const SaveSettings& record) { return record.LoadRequested != 0; });
}

void SaveGameMan::LoadGamer(const Gamer& gamer, bool bSaveIfMissing)
{
    if (m_SaveSettings.empty()) return;
    SaveSettings* pRecord = FindSettings(gamer);
    if (!pRecord) {
        QelAssertFailed(__FILE__, __LINE__, "i != ~0u && \"Gamer not registered in SaveGameMan\"");
        return;
    }
    // The flag survives a busy machine; StateEnumerate clears it when it takes the gamer up.
    // Asking twice before that gives one load.
    pRecord->LoadRequested = 1;
    m_SaveIfMissing = bSaveIfMissing ? 1 : 0;
    // A machine at work takes the load up when it comes back to rest.
    if (m_pfUpdate == &SaveGameMan::StateIdle) m_pfUpdate = &SaveGameMan::StateEnumerate;
}

void SaveGameMan::SyncGamerList()
{
    if (m_SaveSettings.empty()) return;
    if (m_pfUpdate == &SaveGameMan::StateIdle)
        m_pfUpdate = &SaveGameMan::StateWrite;
    else
        m_WriteRequested = 1;
}

void SaveGameMan::SaveGamerData(const Gamer& gamer)
{
    // Marked as unsaved first, since BeginSaveMainData skips a gamer whose data is not dirty.
    SaveData::MarkMainDataSaved(gamer, false);
    SyncGamerList();
}

void SaveGameMan::CreateFreshSave(const Gamer& gamer)
{
    if (m_SaveSettings.empty()) return;
    if (m_pfUpdate == &SaveGameMan::StateIdle)
        StartFreshSave(gamer);
    else
        m_FreshSaves.push_back(gamer);
}

void SaveGameMan::StartFreshSave(const Gamer& gamer)
{
    SaveSettings* pRecord = FindSettings(gamer);
    // Without a running storage (the portal down, or no platform) nothing can be saved.
    const QelPlatform::Storage storage = CurrentStorage();
    if (!pRecord || !storage || storage.GetResult() != kResult_Running) return;
    m_SaveGamer = gamer;
    SaveData::MarkMainDataSaved(gamer, false);
    // The files are listed anew because BeginSaveMainData writes only to files that a successful
    // enumeration has listed.
    pRecord->FileEnum.Start(CurrentStorage(), gamer, kContainer);
    // ApplyGamerData takes its gamer from m_LoadGamer, so that has to be set before the call.
    m_LoadGamer = m_SaveGamer;
    ApplyGamerData();
    m_pfUpdate = &SaveGameMan::StateWaitEnumerateForWrite;
}

bool SaveGameMan::StartQueuedWork()
{
    const bool bLoad = std::any_of(m_SaveSettings.begin(), m_SaveSettings.end(),
                                   [](const SaveSettings& record) { return record.LoadRequested != 0; });
    // Loads come before writes, and writes before fresh saves. A load flag is not cleared here,
    // because StateEnumerate still needs it to find the gamer.
    if (bLoad) {
        m_pfUpdate = &SaveGameMan::StateEnumerate;
        return true;
    }
    if (m_WriteRequested) {
        // Cleared before the pass begins, so a request made during the pass sets it again and gets
        // a pass of its own.
        m_WriteRequested = 0;
        m_pfUpdate = &SaveGameMan::StateWrite;
        return true;
    }
    if (!m_FreshSaves.empty()) {
        const Gamer gamer = m_FreshSaves.front();
        // Taken out of the queue before the start, which may return without leaving the idle
        // state. The next update then moves on to the next gamer instead of trying this one again.
        m_FreshSaves.erase(m_FreshSaves.begin());
        StartFreshSave(gamer);
        return true;
    }
    return false;
}

// ---- The update ------------------------------------------------------------------------------

uint32_t SaveGameMan::LogicalUpdate(uint32_t)
{
    // Runs before the state call, so the icon follows the state that the previous update left
    // behind.
    UpdateAutosaveIcon();
    if (!m_pfUpdate) {
        QelAssertFailed(__FILE__, __LINE__, "m_pfUpdate");
        m_pfUpdate = &SaveGameMan::StateIdle;
    }
    // Work picked up here changes m_pfUpdate, and its first state runs in this same update.
    if (m_pfUpdate == &SaveGameMan::StateIdle) StartQueuedWork();
    (this->*m_pfUpdate)();
    return kUpdateMs;
}

void SaveGameMan::ShowAutosaveIcon(bool bShow)
{
    if (m_AutosaveIcon) m_AutosaveIcon->SetVisible(bShow);
}

void SaveGameMan::UpdateAutosaveIcon()
{
    const uint32_t uNow = NowMs();
    if (m_pfUpdate == &SaveGameMan::StateWaitWrite) {
        if (m_IconShownAt == 0) {
            // 0 means that the icon is hidden, so a clock reading of 0 is stored as 1. Without
            // that the icon would count as not shown.
            m_IconShownAt = std::max<uint32_t>(uNow, 1);
            ShowAutosaveIcon(true);
        }
        return;
    }
    if (m_IconShownAt == 0 || uNow < m_IconShownAt) return;
    m_IconShownAt = 0;
    ShowAutosaveIcon(false);
}

// ---- Loading ---------------------------------------------------------------------------------

void SaveGameMan::StateEnumerate()
{
    // Takes one gamer per call, the first in the list with its flag set. The waiting states lead
    // back here, so several loads run one after another until none is left.
    const auto it = std::find_if(m_SaveSettings.begin(), m_SaveSettings.end(),
                                 [](const SaveSettings& record) { return record.LoadRequested != 0; });
    if (it == m_SaveSettings.end()) {
        m_pfUpdate = &SaveGameMan::StateIdle;
        return;
    }
    m_LoadGamer = it->Gamer;
    // Cleared before the enumeration starts, so a request made while this load is under way leads
    // to another load.
    it->LoadRequested = 0;
    it->FileEnum.Start(CurrentStorage(), it->Gamer, kContainer);
    m_pfUpdate = &SaveGameMan::StateWaitEnumerate;
}

void SaveGameMan::StateWaitEnumerate()
{
    SaveSettings* pRecord = FindSettings(m_LoadGamer);
    // The gamer may have been removed while the platform was working; the search for the next load
    // then goes on.
    if (!pRecord) {
        m_pfUpdate = &SaveGameMan::StateEnumerate;
        return;
    }
    const QelPlatform::FileEnum& files = pRecord->FileEnum;
    const QelResult Result = files.GetResult();
    if (Result == kResult_Pending) return;
    // The next state for the early returns below; the cases of a missing file and of a started
    // load set their own.
    m_pfUpdate = &SaveGameMan::StateEnumerate;
    if (Result == kResult_Aborted) {
        pRecord->LoadFailed = 1;
        // An aborted enumeration turns saving off for the gamer, and the data in memory is still
        // applied so that play can go on.
        pRecord->SaveEnabled = 0;
        ApplyGamerData();
        return;
    }
    if (Result == kResult_Failure || files.GetCount() == 0) {
        for (uint32_t i = 0; i < files.GetCount(); ++i) {
            // A duplicated file turns saving off; any other failure here just marks the load as
            // failed and leaves saving as it was.
            if (files.GetFileResult(i) != kResult_FileDuplicated) continue;
            pRecord->Duplicated = 1;
            pRecord->SaveEnabled = 0;
        }
        pRecord->LoadFailed = 1;
        ApplyGamerData();
        return;
    }

    // A new request, so files added for the previous gamer are not loaded again.
    m_FileLoad = QelPlatform::FileLoad();
    uint32_t uMissing = 0;
    bool bCorrupt = false;
    for (uint32_t i = 0; i < files.GetCount(); ++i) {
        const QelResult FileResult = files.GetFileResult(i);
        if (FileResult == kResult_FileCorrupt) bCorrupt = true;
        if (!files.GetExists(i)) {
            ++uMissing;
        } else if (FileResult == kResult_Success) {
            // The file's name selects its text: a file named "MainData" gives the key
            // "GUI.MainDataSubTitleText".
            const std::string key = std::string("GUI.") + files.GetName(i).CStr() + "SubTitleText";
            m_FileLoad.Add(files.GetFileData(i), TextOf(key.c_str()).CStr());
        }
    }
    // Tested before the missing files: with one file damaged and another missing, the branch for a
    // new player could start a write.
    if (bCorrupt) {
        // Written over, the damaged file would be lost for good: it is kept for the player.
        RefuseFile(*pRecord, "the platform answered it as damaged");
        ApplyGamerData();
        return;
    }
    if (uMissing > 0) {
        // A new player: the initial data is what it plays with, and with bSaveIfMissing it is
        // written at once. Applying it gave the gamer's peeps their profile and working team:
        // rebuilding the teams once more added each peep's team to the cache a second time.
        m_pfUpdate = &SaveGameMan::StateIdle;
        ApplyGamerData();
        if (m_SaveIfMissing) {
            // The state is already idle at this point, so the call goes straight to StateWrite.
            // Loads of other gamers keep their flags and are taken up after the write.
            SyncGamerList();
        } else {
            pRecord->LoadFailed = 1;
        }
        return;
    }
    m_FileLoad.Start(CurrentStorage(), m_LoadGamer);
    m_pfUpdate = &SaveGameMan::StateWaitLoad;
}

void SaveGameMan::StateWaitLoad()
{
    if (m_FileLoad.GetResult() == kResult_Pending) return;
    m_pfUpdate = &SaveGameMan::StateEnumerate;
    SaveSettings* pRecord = FindSettings(m_LoadGamer);
    if (!pRecord) return;
    const uint32_t uCount = m_FileLoad.GetCount();
    bool bCorrupt = false;
    for (uint32_t i = 0; i < uCount; ++i) {
        const QelResult FileResult = m_FileLoad.GetFileResult(i);
        // One failed file ends the whole load before LoadMainData has read any of the others.
        if (FileResult == kResult_Failure) {
            pRecord->LoadFailed = 1;
            ApplyGamerData();
            return;
        }
        if (FileResult == kResult_FileCorrupt) bCorrupt = true;
    }
    if (uCount == 0) {
        pRecord->LoadFailed = 1;
        ApplyGamerData();
        return;
    }
    // Flags from an earlier attempt are cleared once the platform has answered without a failure;
    // RefuseFile may set LoadFailed again further on.
    pRecord->LoadFailed = 0;
    pRecord->Duplicated = 0;
    if (bCorrupt) {
        RefuseFile(*pRecord, "the platform answered it as damaged");
        ApplyGamerData();
        return;
    }
    for (uint32_t i = 0; i < uCount; ++i)
        if (m_FileLoad.GetFileResult(i) == kResult_Success) LoadMainData(i);
}

void SaveGameMan::LoadMainData(uint32_t uIndex)
{
    SaveSettings* pRecord = FindSettings(m_LoadGamer);
    if (!pRecord) return;
    if (std::strcmp(m_FileLoad.GetName(uIndex).CStr(), kMainData) != 0) {
        QelAssertFailed(__FILE__, __LINE__, "0");
        return;
    }
    // Kept in a variable because the pointer from Begin is used during the call below.
    const QelPlatform::DataBuffer bytes = m_FileLoad.GetData(uIndex);
    // A refused file does not stop ApplyGamerData: the gamer goes on with the data in memory, and
    // RefuseFile has turned its saving off.
    if (const char* pszWhy = ReadSaveFile(m_LoadGamer, bytes.Begin(), bytes.GetTailSize())) RefuseFile(*pRecord, pszWhy);
    ApplyGamerData();
}

// Returns null on success, otherwise the reason as a phrase that RefuseFile puts in brackets in
// its report.
const char* SaveGameMan::ReadSaveFile(const Gamer& gamer, const uint8_t* pBytes, uint32_t uCount)
{
    uint32_t uTextLength = 0;
    if (!ReadFileImage(pBytes, uCount, uTextLength)) return "it is too short for its stored length";
    // Only the stored length is passed on, so the zero padding and the length field do not reach
    // the parser.
    if (XFAILED(SaveData::LoadMainFile(pBytes, uTextLength, gamer))) return "its text is not a save of this version";
    return nullptr;
}

void SaveGameMan::RefuseFile(SaveSettings& record, const char* pszWhy)
{
    record.LoadFailed = 1;
    // This is the flag that BeginSaveMainData tests, and so what keeps the refused file from being
    // written over.
    record.SaveEnabled = 0;
    char szReport[512];
    // A long gamer name cannot overrun the buffer: snprintf cuts the report to 511 characters and
    // the closing zero.
    std::snprintf(szReport, sizeof szReport,
                  "The save of %s is damaged and was not loaded (%s); it is kept as it is, and nothing is saved for "
                  "this player until the game starts again",
                  record.Gamer.GetName().CStr(), pszWhy);
    QelAssertFailed(__FILE__, __LINE__, szReport);
}

// ---- Applying a save -------------------------------------------------------------------------

void SaveGameMan::ApplyGamerToPeeps(const Gamer& gamer)
{
    uint32_t uCount = 0;
    uint32_t aPeeps[UserMan::kMaxGuiUsers] = {};
    UserMan::ListActivePeeps(uCount, aPeeps);
    for (uint32_t i = 0; i < uCount; ++i) {
        const uint32_t uPeep = aPeeps[i];
        const Gamer peepGamer = UserMan::GetPeep(uPeep).GetGamer();
        // An empty gamer means every active peep. Otherwise peeps of other gamers, and those
        // without one, are skipped. The codes are compared with m_LoadGamer, which is the gamer
        // ApplyGamerData passes in.
        if (gamer && !(peepGamer && peepGamer.GetGamerCode() == m_LoadGamer.GetGamerCode())) continue;
        UserMan::AssignDefaultSibling(uPeep);
        UserDataCache::ResetWorkingTeam(uPeep);
    }
}

void SaveGameMan::RetargetPadSources(Datum* pMapper, const char* pszPattern, uint32_t uPad)
{
    char szPad[32];
    // Pad 2 gives "GamePad2". The longest number has ten digits, so at most 18 of the 32 bytes are
    // used.
    std::snprintf(szPad, sizeof szPad, "GamePad%u", uPad);
    RetargetMapper(pMapper, pszPattern, szPad, 0);
}

void SaveGameMan::ApplyGamerData()
{
    const Gamer gamer = m_LoadGamer;
    // The volumes start at the "unchanged" value, so one that the helper does not fill in leaves
    // the current setting alone. The calls read narration first, but SetVolumes takes music first.
    float fNarration = SoundResourceMan::kVolumeUnchanged;
    float fSound = SoundResourceMan::kVolumeUnchanged;
    float fMusic = SoundResourceMan::kVolumeUnchanged;
    SaveGameHelper::GetNarrationVolume(gamer, fNarration);
    SaveGameHelper::GetSoundVolume(gamer, fSound);
    SaveGameHelper::GetMusicVolume(gamer, fMusic);
    if (SoundResourceMan* pSounds = SoundResourceMan::GetInstance()) pSounds->SetVolumes(fMusic, fSound, fNarration, 1.0f);

    ApplyGamerToPeeps(gamer);
    const Sibling sibling = SaveGameHelper::GetDefaultSibling(gamer);
    const uint32_t uPeep = sibling.IsValid() ? UserMan::SiblingToPeepIndex(sibling) : kInvalidPeep;
    // A gamer signed in before a user took it has no peep yet: its schemes, team and controls
    // reach the user when it binds (UserMan::LoadBindingsForTeam).
    const bool bPeep = uPeep < kMaxPeeps;
    if (bPeep) {
        // The old schemes go first, so applying the data a second time does not add them twice.
        // The loop below also ends when the peep can take no more.
        SchemeMan::RemoveUserSchemes(uPeep);
        const uint32_t uSchemes = SaveGameHelper::GetSchemeCount(gamer);
        for (uint32_t i = 0; i < uSchemes && SchemeMan::CanAddUserScheme(uPeep); ++i)
            if (const QelPtr<Datum> pScheme = SaveGameHelper::GetScheme(gamer, i)) SchemeMan::AddUserScheme(uPeep, pScheme);
        UserTeamData team;
        if (XSUCCEEDED(SaveGameHelper::ReadTeamData(&team, sibling)))
            UserDataCache::SetWorkingTeam(team, UserDataCache::MakePersonToken(uPeep));
    }

    if (SaveSettings* pRecord = FindSettings(gamer)) {
        // The first time a gamer's data is applied it joins progress tracking; later times reload
        // it. The mark also tells RemoveGamer that there is something to undo.
        if (pRecord->Tracked)
            ProgressTracking::ReloadGamer(gamer);
        else
            ProgressTracking::AddGamer(gamer);
        pRecord->Tracked = 1;
    }
    m_TempSibling.Reset();

    if (bPeep) {
        const int32_t nPad = UserMan::GetPadIndex(uPeep);
        InputBinder* pBinder = UserMan::GetBinder(uPeep);
        const QelPtr<Datum> pSaved = SaveGameHelper::GetBinderData(sibling);
        if (pSaved && pBinder) {
            const QelPtr<Datum> pBinding = pSaved->Clone();
            // Without a pad the saved sources stay as they are. With pad 1, each "Get" source that
            // contains "GamePad" is pointed at "GamePad1", so bindings saved on another pad work
            // on this one.
            if (nPad >= 0)
                for (uint32_t i = 0; i < pBinding->GetCount(); ++i)
                    RetargetPadSources(pBinding->GetAt(i), "GamePad", static_cast<uint32_t>(nPad));
            InputSystem::ImportBinders(pBinder, pBinding);
        }
    }

    float fSensitivity = 1.0f;
    // Set again on failure, so the result does not depend on what a failed read left in the
    // variable.
    if (XFAILED(SaveGameHelper::GetMouseSensitivity(gamer, fSensitivity))) fSensitivity = 1.0f;
    if (RawInputTranslator* pTranslator = RawInputTranslator::GetInstance()) pTranslator->SetMouseSensitivity(fSensitivity);
}

// ---- Writing ---------------------------------------------------------------------------------

void SaveGameMan::StateWrite()
{
    // Each request carries the file of a single gamer. StateWaitWrite returns here, and the search
    // starts over from the first record until none has anything to write.
    m_FileSave = QelPlatform::FileSave();
    m_WrittenText.clear();
    for (SaveSettings& record : m_SaveSettings) {
        if (!BeginSaveMainData(record)) continue;
        m_FileSave.Start(CurrentStorage(), m_SaveGamer);
        m_pfUpdate = &SaveGameMan::StateWaitWrite;
        return;
    }
    m_pfUpdate = &SaveGameMan::StateIdle;
}

bool SaveGameMan::BeginSaveMainData(SaveSettings& record)
{
    // Set before the checks, because StateWrite starts the request with m_SaveGamer and
    // StateWaitWrite finds the record through it.
    m_SaveGamer = record.Gamer;
    // A gamer with saving turned off or with nothing changed is passed over, which is also what
    // lets the write pass come to an end.
    if (!record.SaveEnabled || !SaveData::IsMainDataDirty(record.Gamer)) return false;
    std::vector<uint8_t> text;
    if (XFAILED(SaveData::SerialiseMainFile(record.Gamer, text))) return false;
    const QelPlatform::FileEnum& files = record.FileEnum;
    if (files.GetResult() != kResult_Success || files.GetCount() == 0) {
        // Only a file the platform listed is written: a gamer never enumerated has none.
        QelAssertFailed(__FILE__, __LINE__, "FileCount() && \"Empty FileEnum\"");
        return false;
    }
    const std::vector<uint8_t> image = BuildFileImage(text);
    QelPlatform::DataBuffer buffer;
    std::memcpy(buffer.Reallocate(static_cast<uint32_t>(image.size()), static_cast<uint32_t>(image.size())),
                image.data(), image.size());
    const XString title = TextOf("GUI.SaveTitle");
    const XString subTitle = TextOf("GUI.MainDataSubTitleText");
    const XString description = TextOf("GUI.MainDataFileDescText");
    bool bQueued = false;
    for (uint32_t i = 0; i < files.GetCount(); ++i) {
        if (std::strcmp(files.GetName(i).CStr(), kMainData) != 0) continue;
        const QelPlatform::DataPage file = files.GetFileData(i);
        if (!file) {
            QelAssertFailed(__FILE__, __LINE__, "FileData");
            continue;
        }
        m_FileSave.Add(file, buffer, title.CStr(), subTitle.CStr(), description.CStr());
        bQueued = true;
    }
    // The plain text is kept, not the padded image, so that StateWaitWrite can compare it with a
    // new serialisation. It is moved last because the image was built from it.
    if (bQueued) m_WrittenText = std::move(text);
    return bQueued;
}

void SaveGameMan::StateWaitEnumerateForWrite()
{
    // A gamer removed while its files were being listed does not hold the machine here: without a
    // record it goes on to StateWrite, which deals with the gamers that remain.
    const SaveSettings* pRecord = FindSettings(m_SaveGamer);
    if (pRecord && pRecord->FileEnum.GetResult() == kResult_Pending) return;
    m_pfUpdate = &SaveGameMan::StateWrite;
}

void SaveGameMan::StateWaitWrite()
{
    if (m_FileSave.GetResult() == kResult_Pending) return;
    m_pfUpdate = &SaveGameMan::StateWrite;
    SaveSettings* pRecord = FindSettings(m_SaveGamer);
    if (!pRecord) return;
    const uint32_t uCount = m_FileSave.GetCount();
    // A request that ended without answering for its file failed, or the pass would write the
    // same gamer for ever.
    if (uCount == 0) pRecord->SaveEnabled = 0;
    for (uint32_t i = 0; i < uCount; ++i) {
        const bool bMainData = std::strcmp(m_FileSave.GetName(i).CStr(), kMainData) == 0;
        if (m_FileSave.GetFileResult(i) != kResult_Success) {
            // The data stays dirty after a failed write and StateWrite comes next, so without this
            // the same file would be tried again and again.
            pRecord->SaveEnabled = 0;
        } else if (!bMainData) {
            QelAssertFailed(__FILE__, __LINE__, "0");
        } else {
            // Data changed while the file was on its way is still unsaved.
            std::vector<uint8_t> now;
            // If a setting changed during the write, the two texts differ, the data is marked as
            // unsaved, and the StateWrite that follows writes the gamer once more. A serialisation
            // that fails counts as changed.
            const bool bUnchanged = XSUCCEEDED(SaveData::SerialiseMainFile(m_SaveGamer, now)) && now == m_WrittenText;
            SaveData::MarkMainDataSaved(m_SaveGamer, bUnchanged);
        }
    }
}
