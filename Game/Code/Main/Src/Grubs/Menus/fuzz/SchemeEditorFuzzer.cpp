// A player's saved scheme as the scheme editor meets it, from any text: weapons missing or with any
// "ammo" and "delay" text, values outside every option's table. The option pages read and write
// every row of an editable copy, the weapon page reads every weapon and steps its values; the same
// operations on the shared scheme (a list scheme, not editable) must leave it as it was. Every
// choice shown lies in its row's table, and a stepped weapon value lies in its cycle.
// Seeds: scheme texts written by LLVMFuzzerInitialize.

#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/Scheme.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Menus/ScreenSchemeHandler.h"

#include "Grubs/Game/ValueMap.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr size_t kMaxSchemeInput = 64 * 1024;

// Every row of both pages: the shown choice must lie in the row's table; each choice is written.
void RunOptionPages(const Scheme& shown, Scheme* pWritten)
{
    for (const int32_t nPage : {ScreenSchemeHandler::kPage_Game, ScreenSchemeHandler::kPage_Object}) {
        const int32_t nRows =
            nPage == ScreenSchemeHandler::kPage_Game ? ScreenSchemeHandler::kGameOptionRows : ScreenSchemeHandler::kObjectOptionRows;
        for (int32_t nRow = 0; nRow < nRows; ++nRow) {
            uint32_t uEntry = 0;
            const ValueMapBase* pMap = nullptr;
            QelFuzzRequire(ScreenSchemeHandler::FindOptionEntry(nPage, nRow, shown, uEntry, pMap) && pMap,
                           "a row of the page has no table");
            QelFuzzRequire(uEntry < pMap->GetNumEntries(), "a row shows a choice outside its table");
            if (!pWritten) continue;
            for (uint32_t uChoice = 0; uChoice <= pMap->GetNumEntries(); ++uChoice)
                ScreenSchemeHandler::WriteOptionEntry(nPage, nRow, *pWritten, uChoice);
        }
    }
}

// Every weapon read, and stepped twice each way where the scheme takes it.
void RunWeaponPage(Scheme& scheme, bool bEditable)
{
    for (uint32_t uEquip = 0; uEquip < kEquip_Max; ++uEquip) {
        uint8_t uAmmo = 0, uDelay = 0;
        ScreenSchemeHandler::ReadWeapon(scheme, uEquip, uAmmo, uDelay);
        for (int32_t i = 0; i < 2; ++i) {
            const bool bAmmo = ScreenSchemeHandler::StepWeapon(scheme, uEquip, true);
            const bool bDelay = ScreenSchemeHandler::StepWeapon(scheme, uEquip, false);
            QelFuzzRequire(bEditable || (!bAmmo && !bDelay), "a weapon of a scheme that is not editable changed");
            ScreenSchemeHandler::ReadWeapon(scheme, uEquip, uAmmo, uDelay);
            const uint8_t uLimit = ScreenSchemeHandler::GetAmmoLimit(uEquip);
            if (bAmmo) QelFuzzRequire(uAmmo <= uLimit || (uAmmo == 255 && uLimit == 10), "stepped ammunition outside its cycle");
            if (bDelay) QelFuzzRequire(uDelay <= 9, "a stepped delay outside its cycle");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    QelFuzzLimitMemory(pArgc, pArgv, 1);
    QelFuzzWriteSeed("weapons.txt", "Scheme { Name = Mine; GameType = deathmatch; TurnTime = 25; RetreatTime = 3;"
                                    " ArtilleryMode = on; NumRopeSwings = infinite; Mines = lots; DynamicWater = on;"
                                    " GrappleRope { ammo = 255; delay = 0; retreat = 5; } Bazooka { ammo = 9; delay = 12; }"
                                    " Girder { ammo = 7; delay = 9; } PassTurn { ammo = 255; delay = 0; }"
                                    " SentryGun { ammo = lots; } }");
    QelFuzzWriteSeed("empty.txt", "Scheme { }");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    static const bool s_bReady = [] {
        QelFuzzSilenceChecks();
        QelScript::Datum::AddPoolRef();  // held for the whole run
        SchemeValueMapping::Initialise();
        return true;
    }();
    (void)s_bReady;
    if (uSize > kMaxSchemeInput) return 0;
    const QelPtr<QelScript::Datum> pRoot =
        QelScript::Datum::Parse(reinterpret_cast<const char*>(pData), static_cast<uint32_t>(uSize), "fuzz");
    if (!pRoot) return 0;

    // The shared scheme: shown and stepped, never changed.
    Scheme shared(nullptr, pRoot, Scheme::kSource_List, 0, Scheme::kDefaultID);
    const std::string before = pRoot->GetDigest().CStr();
    RunOptionPages(shared, &shared);
    RunWeaponPage(shared, false);
    QelFuzzRequire(before == pRoot->GetDigest().CStr(), "a scheme that is not editable was written");

    // The editor's copy.
    Scheme copy(nullptr, pRoot->Clone(), Scheme::kSource_Copy, 0, Scheme::kDefaultID);
    RunOptionPages(copy, &copy);
    RunOptionPages(copy, nullptr);
    RunWeaponPage(copy, true);
    return 0;
}
