// Reads save texts as a user may have edited them: no input may crash, and a text that loads
// must write a text that loads again to the same bytes. A refused text leaves the gamer's data as
// it was.

#include "Grubs/Match/UserTeamData.h"
#include "Grubs/Users/SaveData.h"
#include "Grubs/Users/SaveGameHelper.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstdint>
#include <vector>

namespace {

// Requiring success here keeps the byte comparisons below from passing on two empty vectors. The
// gamer must already be added to SaveData.
std::vector<uint8_t> Serialise(const QelPlatform::Gamer& gamer)
{
    std::vector<uint8_t> bytes;
    QelFuzzRequire(XSUCCEEDED(SaveData::SerialiseMainFile(gamer, bytes)), "a registered gamer serialises");
    return bytes;
}

// Most results are dropped on purpose, since the call itself is what must survive a damaged
// profile. The grub count and the insignia length are checked because they have a bound that a
// caller could rely on.
void ReadProfile(const Sibling& profile)
{
    if (!profile.IsValid()) return;
    SaveGameHelper::GetSiblingName(profile);
    UserTeamData team;
    SaveGameHelper::ReadTeamData(&team, profile);
    QelFuzzRequire(team.GetNumGrubs() <= kMaxVersusGameGrubs, "a team record holds at most eight creatures");
    SaveGameHelper::GetTutorialBoxesOn(profile);
    SaveGameHelper::GetSteamDownloadOn(profile);
    SaveGameHelper::GetSubtitlesOn(profile);
    SaveGameHelper::GetEquipPanelType(profile);
    SaveGameHelper::GetBinderData(profile);
    SaveGameHelper::GetCampaignTime("BarrageCampaign01", profile);
    QelFuzzRequire(SaveGameHelper::GetCrewInsigniaGID(profile).GetLength() <= SaveGameHelper::kMaxInsigniaText,
                   "an insignia text fits an insignia");
}

// Runs the getters over whatever the loaded text left behind, so values that are missing, of the
// wrong kind or out of range reach the code that interprets them. It needs a gamer whose load
// succeeded.
void ReadEverything(const QelPlatform::Gamer& gamer)
{
    SaveData::GetDefaultSibling(gamer);
    const uint32_t uCount = SaveData::GetSiblingCount(gamer);
    for (uint32_t i = 0; i < uCount; ++i) SaveData::GetSibling(gamer, i);
    SaveData::IsMainDataDirty(gamer);

    float fValue = 0.0f;
    // The three volume getters share one signature, so a list of function pointers runs the same
    // check on them. The range is required only when a getter succeeds, as a failed one need not
    // have set fValue.
    for (HRESULT (*pfnGet)(const QelPlatform::Gamer&, float&) :
         {&SaveGameHelper::GetSoundVolume, &SaveGameHelper::GetMusicVolume, &SaveGameHelper::GetNarrationVolume}) {
        if (XSUCCEEDED(pfnGet(gamer, fValue))) QelFuzzRequire(fValue >= 0.0f && fValue <= 1.0f, "a volume reads within 0 to 1");
    }
    if (XSUCCEEDED(SaveGameHelper::GetMouseSensitivity(gamer, fValue))) {
        QelFuzzRequire(fValue >= SaveGameHelper::kMinMouseSensitivity && fValue <= SaveGameHelper::kMaxMouseSensitivity,
                       "the mouse sensitivity reads within its range");
    }
    SaveGameHelper::GetIntroCompleted(gamer);
    SaveGameHelper::ReadSystemSpec(gamer, "Cpu");
    uint32_t uValue = 0;
    SaveGameHelper::ReadStatistic(gamer, "Wins", uValue);
    SaveGameHelper::ReadCrewId(gamer, &uValue);
    const uint32_t uSchemes = SaveGameHelper::GetSchemeCount(gamer);
    for (uint32_t i = 0; i < uSchemes; ++i) QelFuzzRequire(SaveGameHelper::GetScheme(gamer, i) != nullptr, "a listed scheme reads");
    SaveGameHelper::IsAchievementUnlocked(gamer, "TenFoes");
    SaveGameHelper::ReadProgressState(gamer, "GrubOps01", uValue);
    SaveGameHelper::FindFreeSiblingCode(gamer);
    SaveGameHelper::IsSiblingNameUsed(gamer, "Team 1");
    // The profiles come last and reuse the count taken at the top, so the reads in between are
    // expected to leave the number of siblings alone.
    for (uint32_t i = 0; i < uCount; ++i) ReadProfile(SaveData::GetSibling(gamer, i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // The fuzzer calls this function many times in one process. A static initialiser runs once,
    // and the comma expression gives it a value to store.
    static const bool s_bQuiet = (QelFuzzSilenceChecks(), true);
    (void)s_bQuiet;
    // Two different codes give two separate sets of data, so the text written for one gamer can be
    // loaded into the other and compared.
    static const QelPlatform::Gamer s_gamer = QelPlatform::MakeTestGamer(0x5A5A5A5A00000001ull);
    static const QelPlatform::Gamer s_again = QelPlatform::MakeTestGamer(0x5A5A5A5A00000002ull);

    // Initialise here and Shutdown at the end enclose each input, so a crash or mismatch depends
    // on the present bytes and not on an earlier input.
    SaveData::Initialise();
    SaveData::AddGamer(s_gamer);
    SaveData::AddGamer(s_again);
    // Taken before the load, as the refusal branch needs the untouched text to compare with.
    const std::vector<uint8_t> before = Serialise(s_gamer);
    if (XSUCCEEDED(SaveData::LoadMainFile(pData, static_cast<uint32_t>(nSize), s_gamer))) {
        QelFuzzRequire(!SaveData::IsMainDataDirty(s_gamer), "a loaded save is clean");
        ReadEverything(s_gamer);
        const std::vector<uint8_t> written = Serialise(s_gamer);
        // The comparison is between two written texts, not with the input, because a user's text
        // may be laid out differently and still load.
        QelFuzzRequire(XSUCCEEDED(SaveData::LoadMainFile(written.data(), static_cast<uint32_t>(written.size()), s_again)),
                       "a written save loads");
        QelFuzzRequire(Serialise(s_again) == written, "a save read back from its text writes the same text");
    } else {
        QelFuzzRequire(Serialise(s_gamer) == before, "a refused save changes nothing");
    }
    SaveData::Shutdown();
    return 0;
}
