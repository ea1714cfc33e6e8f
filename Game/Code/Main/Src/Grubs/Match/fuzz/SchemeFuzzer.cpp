// Reads a scheme text as a player's saved scheme would arrive, then runs every getter of the scheme
// and every setter of an editable copy, with values inside and outside each option's list. Seeds:
// readable scheme texts in corpus/SchemeFuzzer.

#include "Grubs/Match/Scheme.h"
#include "Grubs/Match/SchemeValueMapping.h"

#include "QelScript/Datum.h"
#include "XBase/QelAssert.h"

#include <cstddef>
#include <cstdint>

namespace {

// Drops each report unread, so an assert raised by a malformed scheme or an out-of-list value does
// not count as a finding in itself.
void IgnoreSchemeFuzzReport(const QelAssertReport&) {}

void ReadEverySchemeOption(const Scheme& scheme)
{
    (void)scheme.GetGameType();
    (void)scheme.GetMineFuse();
    (void)scheme.GetAvailableInCrewGames();
    (void)scheme.GetReplays();
    (void)scheme.GetArtilleryMode();
    (void)scheme.GetShowRoundTime();
    (void)scheme.GetNumRopeSwings();
    (void)scheme.GetNumTeleportGunSwings();
    (void)scheme.GetWaterRiseRate();
    (void)scheme.GetSuddenDeathType();
    (void)scheme.GetHealthInCrate();
    (void)scheme.GetMines();
    (void)scheme.GetBarrels();
    (void)scheme.GetMagnets();
    (void)scheme.GetSentryGuns();
    (void)scheme.GetDynamicWater();
    (void)scheme.GetPhysicsObjects();
    (void)scheme.GetGrubHealth();
    (void)scheme.GetRetreatTime();
    (void)scheme.GetCratesPerTurn();
    (void)scheme.GetHealthCrateChance();
    (void)scheme.GetWeaponCrateChance();
    (void)scheme.GetUtilityCrateChance();
    (void)scheme.GetCoinChance();
    (void)scheme.GetRoundsToWin();
    (void)scheme.GetRoundTime();
    (void)scheme.GetTurnTime();
    (void)scheme.GetSelectGrub();
    (void)scheme.GetTeleportIn();
    (void)scheme.GetDudMines();
    (void)scheme.GetFallDamage();
    (void)scheme.GetIndestructibleTerrain();
    (void)scheme.GetRestrictedGirders();
    (void)scheme.GetName();
    (void)scheme.GetHotSeatTime();
    (void)scheme.GetJetpackFuel();
    (void)scheme.IsDefault();
    (void)scheme.IsHidden();
    (void)scheme.GetRopeRetreatTime();
    (void)scheme.GetFallDamageFactor();
}

// Feeds one byte to the whole set of setters: the numeric options take it whole, the others take
// masked bits of it. With 45 (binary 00101101), SetReplays gets 0, SetArtilleryMode 4,
// SetShowRoundTime 8 and SetDynamicWater 0.
void WriteEverySchemeOption(Scheme& scheme, uint8_t uValue)
{
    // The mask keeps the cast within 0 to 7: 45 gives 5 and 255 gives 7.
    scheme.SetGameType(static_cast<eRoundType>(uValue & 7));
    scheme.SetMineFuse(uValue);
    scheme.SetAvailableInCrewGames(uValue & 1);
    scheme.SetReplays(uValue & 2);
    scheme.SetArtilleryMode(uValue & 4);
    scheme.SetShowRoundTime(uValue & 8);
    scheme.SetNumRopeSwings(uValue);
    scheme.SetNumTeleportGunSwings(uValue);
    scheme.SetWaterRiseRate(static_cast<float>(uValue));
    scheme.SetSuddenDeathType(static_cast<eSuddenDeathType>(uValue & 7));
    scheme.SetHealthInCrate(uValue);
    scheme.SetMines(uValue);
    scheme.SetBarrels(uValue);
    scheme.SetMagnets(uValue);
    scheme.SetSentryGuns(uValue);
    scheme.SetDynamicWater(uValue & 16);
    scheme.SetPhysicsObjects(uValue);
    scheme.SetGrubHealth(uValue);
    scheme.SetRetreatTime(uValue);
    scheme.SetCratesPerTurn(uValue);
    scheme.SetHealthCrateChance(uValue);
    scheme.SetWeaponCrateChance(uValue);
    scheme.SetUtilityCrateChance(uValue);
    scheme.SetCoinChance(uValue);
    scheme.SetRoundsToWin(uValue);
    scheme.SetRoundTime(uValue);
    scheme.SetTurnTime(uValue);
    scheme.SetSelectGrub(uValue & 32);
    scheme.SetTeleportIn(uValue & 64);
    scheme.SetDudMines(uValue & 128);
    // These three masks reuse low bits already spent above, since the eight single bits are used
    // up. The value 3 gives 3, 1 and 2 here; 45 gives 1, 5 and 4.
    scheme.SetFallDamage(uValue & 3);
    scheme.SetIndestructibleTerrain(uValue & 5);
    scheme.SetRestrictedGirders(uValue & 6);
    scheme.SetName("Fuzzed");
    scheme.SetHotSeatTime(uValue);
    scheme.SetJetpackFuel(uValue);
    scheme.SetRopeRetreatTime(uValue);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    // A function-local static runs this setup once, on the first input, and later inputs share it.
    // The sink goes in first so that it also receives whatever the next two steps report.
    static const bool s_bReady = [] {
        QelSetAssertSink(&IgnoreSchemeFuzzReport);
        QelScript::Datum::AddPoolRef();  // held for the whole run
        SchemeValueMapping::Initialise();
        return true;
    }();
    (void)s_bReady;
    // Inputs above 1,048,576 bytes are skipped, which also keeps the narrowing of the size to 32
    // bits below lossless.
    if (uSize > (1u << 20)) return 0;

    const QelPtr<QelScript::Datum> pRoot =
        QelScript::Datum::Parse(reinterpret_cast<const char*>(pData), static_cast<uint32_t>(uSize), "fuzz");
    // A text that gives no root ends here, because the scheme is built on that root.
    if (!pRoot) return 0;

    const Scheme saved(nullptr, pRoot, Scheme::kSource_User, 0, 0);
    ReadEverySchemeOption(saved);
    // One copy lives through all the rounds, so each round overwrites the values left by the one
    // before, while the saved scheme stays const.
    Scheme copy(saved);
    // Each element is spelled as uint8_t because a braced list in a range-for must deduce a single
    // type. The last value comes from the input itself: a text starting with 'A' adds a round with
    // 65.
    for (uint8_t uValue : {uint8_t{0}, uint8_t{3}, uint8_t{45}, uint8_t{255}, pData[0]}) {
        WriteEverySchemeOption(copy, uValue);
        ReadEverySchemeOption(copy);
    }
    return 0;
}
