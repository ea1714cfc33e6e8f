// Reads a group file as the resource-group manager reads the game's content files, then runs every
// reader over every group it filed: the kind readers, campaigns and their missions, both toy
// tables, mood scripts to their ends, help dialogs, and each theme's keys and resource loads.
// Seeds: readable group files in corpus/ResourceGroupFuzzer.

#include "Grubs/Game/GameHooks.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "XBase/QelAssert.h"
#include "app/TaskManager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Drops the reports that arbitrary input and the deliberate indices past the end set off, so that
// the readers carry on to their failure returns.
void IgnoreResourceGroupFuzzReport(const QelAssertReport&) {}

// g_LandData points here from the first input on. ReadThemes writes each theme's hash into it,
// which is how ThemeMan's readers without arguments learn which theme is current.
PreviewLandData g_ResourceFuzzLand;

void ReadEveryKind()
{
    XString text;
    const char* pszText = nullptr;
    // The loops in this function run to the count itself, so each reader also gets the first index
    // past its table: with 3 groups the indices are 0 to 3, and with none the reader is still
    // called once, with 0.
    for (uint32_t i = 0; i <= ResourceGroupMan::GetGroupCount(kResourceType_GrubClass); ++i) {
        // A new record for each index, so nothing read from one entry carries over into the next.
        GrubClassInfo info;
        ResourceGroupMan::ReadGrubClass(i, info);
    }
    for (uint32_t i = 0; i <= ResourceGroupMan::GetVictoryDanceCount(); ++i) {
        VictoryDanceInfo info;
        ResourceGroupMan::ReadVictoryDance(i, info);
    }
    for (uint32_t i = 0; i <= ResourceGroupMan::GetSpeechBankCount(); ++i) {
        SpeechBankInfo info;
        ResourceGroupMan::ReadSpeechBank(i, info);
    }
    for (uint32_t i = 0; i <= ResourceGroupMan::GetHealthBarCount(); ++i) {
        HealthBarInfo info;
        ResourceGroupMan::ReadHealthBar(i, info);
    }
    for (uint32_t i = 0; i <= ResourceGroupMan::GetGravestoneCount(); ++i) {
        GravestoneInfo info;
        ResourceGroupMan::ReadGravestone(i, info);
    }
    for (uint32_t i = 0; i <= ResourceGroupMan::GetFortCount(); ++i) {
        FortInfo info;
        ResourceGroupMan::ReadFort(i, info);
    }
    for (uint32_t i = 0; i <= ResourceGroupMan::GetGroupCount(kResourceType_UGC); ++i) {
        UgcInfo info;
        ResourceGroupMan::ReadUgc(i, info);
    }
    for (uint32_t i = 0; i <= ResourceGroupMan::GetCrewTitleCount(); ++i) {
        CrewTitleInfo info;
        ResourceGroupMan::ReadCrewTitle(i, info);
    }
    for (uint32_t i = 0; i <= ResourceGroupMan::GetCrewBadgeCount(); ++i) {
        CrewBadgeInfo info;
        ResourceGroupMan::ReadCrewBadge(i, info);
    }
    for (uint32_t i = 0; i <= ResourceGroupMan::GetAttachmentCount(); ++i) {
        GrubAttachmentInfo info;
        ResourceGroupMan::ReadAttachment(i, "SD", info);
        // The same entry again without a variant, since the choice of the mapped path depends on
        // the variant's name.
        ResourceGroupMan::ReadAttachment(i, nullptr, info);
    }
    GrubAttachmentInfo attachment;
    // These lookups use fixed names, so they find something only when the input defines groups
    // called that; otherwise they take the path of an unknown name.
    ResourceGroupMan::FindEntryByName("TopHat", "HD", attachment);
    ResourceGroupMan::GetDefaultGravestone(text);
    ResourceGroupMan::GetDefaultCrewBadge(text);
    ResourceGroupMan::GetGrubClassShortName("Soldier", pszText);
    ResourceGroupMan::PickRandomFort(text, "Castle");
}

void ReadCampaigns()
{
    for (uint32_t g = 0; g < ResourceGroupMan::GetCampaignCount(); ++g) {
        const uint32_t uMissions = ResourceGroupMan::GetMissionCount(g);
        // Goes one past the last mission, but stops after 64 so that a campaign with a very long
        // list can't hold up the run: 3 missions give 0 to 3, 100 give 0 to 63.
        for (uint32_t m = 0; m <= uMissions && m < 64; ++m) {
            CampaignInfo info;
            ResourceGroupMan::ReadCampaignInfo(g, m, info);
            // Looks the mission up a second time by the names just read, into the same record. The
            // names are used only when the first read marked the record valid.
            if (info.Valid) ResourceGroupMan::GetCampaignInfoByMission(info, info.GroupName, info.MissionName);
        }
    }
}

void ReadToys(uint32_t uTable)
{
    // Selects the table first, because the toy count, the type lookup and the readers take only an
    // index and work on the selected table.
    ResourceGroupMan::SetToyGroup(uTable);
    HRESULT (*const readers[])(uint32_t, ToyInfo&) = {
        &ResourceGroupMan::ReadToyBase,   &ResourceGroupMan::ReadToyPositioned, &ResourceGroupMan::ReadToyCursor,
        &ResourceGroupMan::ReadToyMoody,  &ResourceGroupMan::ReadToyGrub,       &ResourceGroupMan::ReadToyCamera,
        &ResourceGroupMan::ReadToyParticle, &ResourceGroupMan::ReadToyMesh,
    };
    for (uint32_t i = 0; i <= ResourceGroupMan::GetToyCount(); ++i) {
        const char* pszText = nullptr;
        ResourceGroupMan::GetToyType(i, pszText);
        // Every reader runs on every toy whatever its type, so each also meets entries that lack
        // the keys it looks for.
        for (auto read : readers) {
            ToyInfo info;
            read(i, info);
        }
    }
    ResourceGroupMan::CountToysOfType("Cursor");
    // Puts the front-end table back, so the selection after this call doesn't depend on which
    // table was read.
    ResourceGroupMan::SetToyGroup(kResourceType_FeToys);
}

// Takes the result of starting a mood or picking an action and steps on until a command fails. A
// failed start takes no step at all, and the limit of 256 ends a script that would otherwise go
// on.
void StepMood(HRESULT hr)
{
    uint32_t uCommand = 0;
    const char* pszArgument = nullptr;
    for (int i = 0; XSUCCEEDED(hr) && i < 256; ++i) hr = ResourceGroupMan::NextMoodCommand(uCommand, pszArgument, "Do");
}

void ReadMoodsAndHelp()
{
    uint32_t uCommand = 0;
    const char* pszArgument = nullptr;
    // Stops short of the count, unlike the loops over the readers, because the group returned for
    // the index is dereferenced at once.
    for (uint32_t i = 0; i < ResourceGroupMan::GetMoodCount(); ++i) {
        const char* pszName = ResourceGroupMan::GetGroup(kResourceType_Mood, i)->GetName().CStr();
        StepMood(ResourceGroupMan::StartMood(pszName, uCommand, pszArgument));
        StepMood(ResourceGroupMan::PickMoodAction(pszName, uCommand, pszArgument));
    }
    std::vector<HelpPage> pages;
    for (uint32_t i = 0; i <= ResourceGroupMan::GetHelpCount(); ++i) ResourceGroupMan::ReadHelpDialog(i, pages, 0);
}

void ReadThemes()
{
    for (uint32_t i = 0; i < ResourceGroupMan::GetGroupCount(kResourceType_Theme); ++i) {
        // Must come before the ThemeMan calls below, which find their theme through the land's
        // hash. The index stays below the count because the group is dereferenced here.
        g_ResourceFuzzLand.m_ThemeHash = ResourceGroupMan::GetGroup(kResourceType_Theme, i)->GetName().GetHash();
        ThemeInfo info;
        ThemeMan::GetThemeInfo(info, i);
        ThemeMan::GetPhysicsObjects();
        ThemeMan::GetDofTweaks();
        ThemeMan::IsCloudBarrier();
        ThemeMan::GetWindParticleGap();
        ThemeMan::GetMaxWindParticles();
        ThemeMan::GetWindParticleSolid();
        ThemeMan::GetWindParticleTilt();
        ThemeMan::GetNativeWidth();
        ThemeMan::GetFastShaderColourScale();
        ThemeMan::GetDynamicWaterColour();
        XColor4f top{}, bottom{};
        ThemeMan::GetLandscapeColours(top, bottom);
        // Loads under the hash just set and unloads straight after, so one theme's resources are
        // given up before the next theme's are asked for.
        ThemeMan::LoadResources(ThemeMan::kMask_All, g_ResourceFuzzLand.m_ThemeHash);
        ThemeMan::UnloadCurrentTheme();
    }
    ThemeMan::PickRandomTheme();
    // Drops the state ThemeMan keeps between calls while this input's groups still exist, so the
    // next input doesn't start from it.
    ThemeMan::ResetState();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    // The initialiser of a static runs once per process, so the sink, the task manager and the
    // hooks are set up by the first input and serve all later ones.
    static const bool s_bReady = [] {
        QelSetAssertSink(&IgnoreResourceGroupFuzzReport);
        QelScript::Datum::AddPoolRef();  // held for the whole run
        TaskManager* pTaskManager = new TaskManager();
        pTaskManager->AddRef();  // the generators, for the whole run
        pTaskManager->SetUpdateType(kUpdateTypeLogical);
        GameHooks& hooks = GetGameHooks();
        g_LandData = &g_ResourceFuzzLand;
        hooks.pfnGetServerTime = [](int64_t* pnSeconds) {
            *pnSeconds = 1718193600;  // a fixed day, so a seed reads the same every run
            return true;
        };
        return true;
    }();
    (void)s_bReady;
    // Larger inputs than 1 MiB (1048576 bytes) are passed over, which also keeps the cast of the
    // size to 32 bits below from losing anything.
    if (uSize > (1u << 20)) return 0;

    const QelPtr<QelScript::Datum> pFile =
        QelScript::Datum::Parse(reinterpret_cast<const char*>(pData), static_cast<uint32_t>(uSize), "fuzz");
    if (!pFile) return 0;
    // The readers are static calls but read the groups filed through this object, so it has to
    // live until the last of them has run. Each input gets a new one.
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    pGroups->AddGroups(pFile);
    ReadEveryKind();
    ReadCampaigns();
    ReadToys(kResourceType_FeToys);
    ReadToys(kResourceType_GameToys);
    ReadMoodsAndHelp();
    ReadThemes();
    // Failures are counted outside this function, so those of this input are cleared before the
    // next.
    QelScript::ClearFailures();
    return 0;
}
