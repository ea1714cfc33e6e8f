// Reads a scheme list as the game reads the shipped one: the input is written as
// "scripts:/Scripts/Schemes/SchemeList.txt" of a run folder that also holds three scheme files
// (A.txt a default death-match scheme, B.txt a hidden fort scheme, C.txt a text that does not
// read). Then every query and copy of the scheme list manager runs, user schemes are added,
// updated and deleted, and a match is built with the default scheme and validated. Seeds:
// readable lists in corpus/SchemeListFuzzer.

#include "Grubs/Game/GameDrives.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/MatchSpecBuilder.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Match/UserMatchParameters.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "XBase/QelAssert.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void IgnoreSchemeListFuzzReport(const QelAssertReport&) {}

std::filesystem::path g_SchemeFolder;

void WriteSchemeListFuzzFile(const char* pszName, const void* pData, size_t uSize)
{
    std::ofstream file(g_SchemeFolder / pszName, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(pData), static_cast<std::streamsize>(uSize));
}

void WriteSchemeListFuzzFile(const char* pszName, const std::string& text)
{
    WriteSchemeListFuzzFile(pszName, text.data(), text.size());
}

// A run folder of its own with the game's drives mounted on it, for the whole run.
void MakeSchemeListFuzzRunFolder()
{
    const std::string run = QelFuzzScratchFolder("SchemeListFuzzer").string();
    const char* pszRun = run.c_str();
    g_SchemeFolder = std::filesystem::path(run) / "commondata/Scripts/Schemes";
    std::filesystem::create_directories(g_SchemeFolder);
    WriteSchemeListFuzzFile("A.txt", "A { Name = \"Scheme.Deathmatch.Beginner\"; GameType = deathmatch; Default = 1;"
                                     " Hidden = 0; RoundsToWin = 3; TurnTime = 45; NumRopeSwings = infinite;"
                                     " Bazooka { ammo = 255; delay = 0; } GrappleRope { ammo = 2; retreat = 5; } }");
    WriteSchemeListFuzzFile("B.txt", "B { Name = Fort; GameType = vuzoz; Default = 0; Hidden = 1; }");
    WriteSchemeListFuzzFile("C.txt", "C { Name = ");

    QelPtr<XMultiStorage> pSearch = new XMultiStorage;
    const QelPtr<IXStorage> pHost = GetDefaultFileSystemStorage();
    pSearch->AddStorage(pHost);
    pSearch->SetPrimaryStorage(pHost);
    MountGameDrives(pSearch, pszRun);
    SetDefaultStorage(pSearch);
}

void QuerySchemes()
{
    for (uint32_t Type = 0; Type <= kRoundTypeMax; ++Type) {
        for (uint32_t i = 0; i <= SchemeMan::GetNumSchemes(Type); ++i) {
            (void)SchemeMan::GetSchemeName(Type, i);
            (void)SchemeMan::IsListScheme(Type, i);
            (void)SchemeMan::IsAvailableInCrewGames(Type, i);
            (void)SchemeMan::CloneScheme(Type, i);
        }
        (void)SchemeMan::FindDefaultSchemeIndex(Type);
        (void)SchemeMan::CloneUnrankedGameScheme(Type);
        (void)SchemeMan::CloneQuickGameScheme(Type);
        (void)SchemeMan::CloneRankedGameScheme(Type);
        (void)SchemeMan::CloneRankedCrewGameScheme(Type);
    }
    (void)SchemeMan::CloneNamedScheme("Secret");
    (void)SchemeMan::CloneSchemeByName("Fort");
    (void)SchemeMan::IsListSchemeName("Fort");
    (void)SchemeMan::SchemeNameExists("Scheme.Deathmatch.Beginner");
}

void EditUserSchemes()
{
    for (uint32_t i = 0; i < SchemeMan::GetNumVisibleSchemes() && i < 4; ++i) {
        Scheme copy = SchemeMan::CloneVisibleScheme(i);
        copy.SetName("Mine");
        SchemeMan::UpdateUserScheme(0, copy);
    }
    const uint32_t uLast = SchemeMan::GetNumVisibleSchemes();
    if (uLast > 0) {
        Scheme copy = SchemeMan::CloneVisibleScheme(uLast - 1);
        copy.SetGameType(kRoundType_Vuzoz);
        SchemeMan::UpdateUserScheme(0, copy);
        SchemeMan::DeleteUserScheme(0, copy);
    }
    (void)SchemeMan::GetUnusedUserSchemeID();
    SchemeMan::RemoveUserSchemes(0);
}

void BuildWithDefault()
{
    UserMatchParameters::Reset();
    UserTeamData team;
    UserGrubEntry grub;
    grub.Name = "Fuzz";
    team.AddGrub(grub);
    UserMatchParameters::AddTeam(team);
    UserMatchParameters::AddAITeam(team, "AI.Easy", TeamToken(kInvalidPeep, 0));
    UserMatchParameters::SetScheme(SchemeMan::CloneDefaultScheme());
    MatchSpec::Kill();
    MatchSpecBuilder::BuildMatchSpecWithSeed(1, false, false);
    if (XFAILED(MatchSpec::Validate())) std::abort();
    MatchSpec::Kill();
    UserMatchParameters::Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    static const bool s_bReady = [] {
        QelSetAssertSink(&IgnoreSchemeListFuzzReport);
        QelScript::Datum::AddPoolRef();  // held for the whole run
        MakeSchemeListFuzzRunFolder();
        return true;
    }();
    (void)s_bReady;
    if (uSize > (1u << 20)) return 0;

    WriteSchemeListFuzzFile("SchemeList.txt", pData, uSize);
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    SchemeMan::LoadSchemeList();
    QuerySchemes();
    EditUserSchemes();
    BuildWithDefault();
    SchemeMan::Shutdown();
    QelScript::ClearFailures();
    return 0;
}
