// Campaigns (kind Campaign): one group per campaign, one child of "CampaignGroupDisplayData" per
// mission. A mission is read together with its campaign's data into a CampaignInfo.

#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Game/ResourceGroupReading.h"

#include <algorithm>

using namespace ResourceGroupReading;

namespace {

// Wipes what has been read so far and hands back E_FAIL, so a reader can give up in one statement
// without leaving a half-filled record behind.
HRESULT ResetCampaignInfo(CampaignInfo& info)
{
    info = CampaignInfo();
    return E_FAIL;
}

void ReadCampaignData(const Datum* pData, CampaignInfo& info)
{
    ReadText("MappedPath", pData, info.MappedPath);
    ReadText("MappedScriptPath", pData, info.MappedScriptPath);
    ReadText("MappedSceneLibraryPath", pData, info.MappedSceneLibraryPath);
    // The mission block has a key of the same name, which ReadCampaignMission stores in
    // MissionProgressRequired; the two requirements stay apart.
    ReadText("?ProgressRequired", pData, info.CampaignProgressRequired);
    ReadText("?NextCampaignSet", pData, info.NextCampaignSet);
    ReadNumber("GlobalCampaignSetNumber", pData, info.GlobalCampaignSetNumber);
    // Has to come after the MappedPath read above, whose result it takes over.
    info.MappedPathCopy = info.MappedPath;
    QelScript::ToBool("TeamSetByScript", pData, info.TeamSetByScript);
    ReadText("Type", pData, info.Type);
    ReadText("?Category", pData, info.Category);
}

void ReadCampaignGuiData(const Datum* pGui, CampaignInfo& info)
{
    ReadText("GuiControl", pGui, info.GuiControl);
    QelScript::ToBool("OverrideCamera", pGui, info.OverrideCamera);
    ReadText("?DLCMenuTitle", pGui, info.DLCMenuTitle);
    ReadText("?PreStartHelpGIDs", pGui, info.PreStartHelpGIDs);
    // The data gives the angle in degrees, while CameraAngle holds radians in its middle
    // component: 90 becomes about 1.5708. The start value of 0 covers the case that ReadNumber
    // stores nothing.
    float fDegrees = 0.0f;
    ReadNumber("CameraAngle", pGui, fDegrees);
    info.CameraAngle = {0.0f, fDegrees * 3.1415927f / 180.0f, 0.0f};
    QelScript::ToVector("CameraPosition", pGui, info.CameraPosition);
    ReadText("Button", pGui, info.Button);
    // Without a button text there is nothing to hash, and ButtonHash keeps the default it got when
    // the caller reset info.
    if (info.Button) info.ButtonHash = Gui::Hash::Of(info.Button);
    ReadText("SetTitle", pGui, info.SetTitle);
    ReadText("?PhotoPath", pGui, info.PhotoPath);
    ReadText("PhotoName", pGui, info.PhotoName);
}

// False when the mission has no "Medals" block.
bool ReadCampaignMission(const Datum* pMission, CampaignInfo& info)
{
    // The class list is optional. Entries beyond kMaxGrubClasses are dropped, so GrubClassCount is
    // the number stored in the array, which can be lower than the number in the data.
    if (const Datum* pClasses = pMission->FindPath("GrubClasses")) {
        info.GrubClassCount = std::min(pClasses->GetCount(), CampaignInfo::kMaxGrubClasses);
        for (uint32_t i = 0; i < info.GrubClassCount; ++i) info.GrubClasses[i] = pClasses->GetAt(i)->GetValue().CStr();
    }
    ReadText("?Title", pMission, info.Title);
    ReadText("?Briefing", pMission, info.Briefing);
    ReadText("?Narration", pMission, info.Narration);
    ReadText("?ProgressRequired", pMission, info.MissionProgressRequired);
    ReadText("?CompletionCriteria", pMission, info.CompletionCriteria);
    ReadNumber("?GrubsFromUserTeam", pMission, info.GrubsFromUserTeam);
    // Writes the same field that ReadCampaignGuiData fills from the campaign, so the mission must
    // be read after the GUI block for its own photo name to win.
    ReadText("?PhotoName", pMission, info.PhotoName);
    // Without medals the read stops here, before the level bin and landscape textures.
    // ReadCampaignInfo then discards the whole record, including the fields already filled above.
    const Datum* pMedals = TakeBlock(pMission, "Medals");
    if (!pMedals) return false;
    ReadNumber("Bronze.Time", pMedals, info.BronzeTime);
    ReadNumber("Silver.Time", pMedals, info.SilverTime);
    ReadNumber("Gold.Time", pMedals, info.GoldTime);
    ReadText("?LevelBin", pMission, info.LevelBin);
    ReadText("?LandscapeTextures", pMission, info.LandscapeTextures);
    return true;
}

}  // namespace

uint32_t ResourceGroupMan::GetCampaignCount()
{
    return GetGroupCount(kResourceType_Campaign);
}

// Counts the children of the campaign's mission block. The index is tested before GetGroup is
// called, and an index that is too high and a campaign without the block both end in the same
// report and a count of 0.
uint32_t ResourceGroupMan::GetMissionCount(uint32_t uGroupIndex)
{
    const Datum* pGroup = uGroupIndex < GetCampaignCount() ? GetGroup(kResourceType_Campaign, uGroupIndex) : nullptr;
    const Datum* pMissions = pGroup ? pGroup->FindPath("CampaignGroupDisplayData") : nullptr;
    if (!pMissions) {
        QelAssertFailed(__FILE__, __LINE__, "No such campaign index or sub data exists");
        return 0;
    }
    return pMissions->GetCount();
}

uint32_t ResourceGroupMan::GetMissionCountByName(const char* pszCampaignGID)
{
    uint32_t uIndex = 0;
    // An unknown name is reported here and never reaches GetMissionCount, so it gives one report
    // and not two.
    if (XFAILED(IndexOfName(kResourceType_Campaign, pszCampaignGID, uIndex))) {
        QelAssertFailed(__FILE__, __LINE__, "No such campaign GID exists");
        return 0;
    }
    return GetMissionCount(uIndex);
}

// Fills info in stages: campaign data, GUI data, the mission, then the toy. Valid is set only
// after the last stage, and a required block missing on the way resets everything, so a caller
// sees either a complete pass or a default record.
HRESULT ResourceGroupMan::ReadCampaignInfo(uint32_t uGroupIndex, uint32_t uMissionIndex, CampaignInfo& info)
{
    info = CampaignInfo();
    if (uGroupIndex >= GetCampaignCount()) {
        QelAssertFailed(__FILE__, __LINE__, "Campaign type index it too high");
        return E_FAIL;
    }
    // A missing or empty mission block counts as 0 missions, so even mission index 0 is refused
    // here. If the block is missing, GetMissionCount has already made its own report before this
    // one.
    if (uMissionIndex >= GetMissionCount(uGroupIndex)) {
        QelAssertFailed(__FILE__, __LINE__, "Not that many campaigns in this index");
        return E_FAIL;
    }
    const Datum* pGroup = GetGroup(kResourceType_Campaign, uGroupIndex);
    const Datum* pData = TakeBlock(pGroup, "CampaignData");
    if (!pData) return ResetCampaignInfo(info);
    info.GroupName = pGroup->GetName().CStr();
    info.GroupIndex = uGroupIndex;
    info.MissionIndex = uMissionIndex;
    ReadCampaignData(pData, info);

    const Datum* pGui = TakeBlock(pGroup, "CampaignGuiData");
    if (!pGui) return ResetCampaignInfo(info);
    ReadCampaignGuiData(pGui, info);

    const Datum* pMissions = TakeBlock(pGroup, "CampaignGroupDisplayData");
    info.MissionCount = pMissions->GetCount();
    // The index is in range because GetMissionCount counted the children of this same block above.
    const Datum* pMission = pMissions->GetAt(uMissionIndex);
    info.MissionName = pMission->GetName().CStr();
    if (!ReadCampaignMission(pMission, info)) return ResetCampaignInfo(info);

    const Datum* pToy = TakeBlock(pGroup, "CampaignToyData");
    if (!pToy) return ResetCampaignInfo(info);
    ReadText("ToyGID", pToy, info.ToyGID);
    // A campaign without a toy still needs the "CampaignToyData" block, since its absence fails
    // the whole read; a null or empty ToyGID inside it merely leaves HasToy false.
    info.HasToy = info.ToyGID && *info.ToyGID;
    info.Valid = true;
    return S_OK;
}

// Reads a campaign without choosing a mission. The mission fields, MissionCount, the toy and Valid
// stay at their defaults even on S_OK, so callers must judge success by the return value.
HRESULT ResourceGroupMan::ReadCampaignGroup(uint32_t uGroupIndex, CampaignInfo& info)
{
    info = CampaignInfo();
    if (uGroupIndex >= GetCampaignCount()) {
        QelAssertFailed(__FILE__, __LINE__, "Campaign type index it too high");
        return E_FAIL;
    }
    const Datum* pGroup = GetGroup(kResourceType_Campaign, uGroupIndex);
    const Datum* pData = TakeBlock(pGroup, "CampaignData");
    // The GUI block is looked up only once the data block is there, so the single null test below
    // covers both, and pData can be used after it.
    const Datum* pGui = pData ? TakeBlock(pGroup, "CampaignGuiData") : nullptr;
    if (!pGui) return ResetCampaignInfo(info);
    info.GroupName = pGroup->GetName().CStr();
    info.GroupIndex = uGroupIndex;
    ReadCampaignData(pData, info);
    ReadCampaignGuiData(pGui, info);
    return S_OK;
}

HRESULT ResourceGroupMan::ReadCampaignInfoByName(const char* pszCampaignGID, uint32_t uMissionIndex,
                                                 CampaignInfo& info)
{
    uint32_t uIndex = 0;
    if (XFAILED(IndexOfName(kResourceType_Campaign, pszCampaignGID, uIndex))) {
        QelAssertFailed(__FILE__, __LINE__, "Failed to find the campaign GID");
        // ReadCampaignInfo resets info itself, but it is not reached on this path, so the reset
        // has to happen here.
        return ResetCampaignInfo(info);
    }
    return ReadCampaignInfo(uIndex, uMissionIndex, info);
}

HRESULT ResourceGroupMan::GetCampaignInfoByMission(CampaignInfo& info, const char* pszCampaignGID,
                                                   const char* pszMission)
{
    info = CampaignInfo();
    uint32_t uIndex = 0;
    if (XFAILED(IndexOfName(kResourceType_Campaign, pszCampaignGID, uIndex))) {
        QelAssertFailed(__FILE__, __LINE__, "Failed to find the campaign GID");
        return E_FAIL;
    }
    const Datum* pMissions = TakeBlock(GetGroup(kResourceType_Campaign, uIndex), "CampaignGroupDisplayData");
    // Missions are matched by the hash of their names and the first match wins, so of two missions
    // with the same name only the earlier can be reached. A campaign without the mission block
    // skips the loop and ends in the "not found" report.
    const uint32_t uMissionHash = QelScript::HashName(pszMission);
    for (uint32_t i = 0; pMissions && i < pMissions->GetCount(); ++i)
        if (pMissions->GetAt(i)->GetName().GetHash() == uMissionHash) return ReadCampaignInfo(uIndex, i, info);
    QelAssertFailed(__FILE__, __LINE__, "GetCampaignInfo() Mission not found");
    return E_FAIL;
}
