/*
 * Turns contacts with crates into gifts in two stages. RecordContact stores a contact on the
 * avatar of the instance in c_pTheInstance, and LogicalUpdate later drains the stored contacts
 * into HandleInteraction. That marks the crate as collected, then either sets off the booby trap
 * or lets GiveContents switch on the sensor response and answer the text to show. The collector is
 * the current grub at the time of draining; the contact itself is not asked who touched the crate.
 * ContentsText builds the wording both for this path and for ShowCrateContents, which changes
 * nothing in the crate.
 */
#include "Grubs/Physics/CrateCollectionBot.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Flow/TurnLogic.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/CratePayload.h"
#include "Grubs/Physics/InteractionBotSupport.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/ExplosionMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"
#include "app/TaskManager.h"

#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

GRUBS_IMPLEMENT_TASK_CLASS(CrateCollectionBot, PhysicalEntity, XEntityClass, &CLSID_CrateCollectionBot);

CrateCollectionBot* CrateCollectionBot::c_pTheInstance = nullptr;

namespace {

// The store keeps a pointer: the value lives as long as the process.
QelScript::Value g_LastCrateCollected;

// How long the text stays (in 100-frame steps).
constexpr uint32_t kCrateTextShows = 1;

// The text of the key with each "{Name}" replaced by its value.
XString CrateText(const char* pszKey, std::initializer_list<std::pair<const char*, XString>> values)
{
    std::string text = Gui::TextLibImpl::Lookup(pszKey);
    for (const auto& [pszName, value] : values) {
        const std::string field = std::string("{") + pszName + "}";
        // The search resumes behind the inserted value, so a value that contains its own field
        // cannot loop for ever. With Quantity = 25, "+{Quantity}" becomes "+25" and the search
        // goes on at offset 3.
        for (size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + value.GetLength()))
            text.replace(at, field.size(), value.CStr());
    }
    return XString(text.c_str());
}

// The equipment's prompt on the weapon panel; "[unknown equip]" for an id beyond the table.
XString EquipPrompt(int32_t nEquip)
{
    // The range is checked first because the id goes straight into the table's name lookup below.
    if (nEquip < 0 || nEquip >= static_cast<int32_t>(kEquip_Max)) return XString("[unknown equip]");
    char szKey[96];
    std::snprintf(szKey, sizeof szKey, "Gui.WeaponPanel.%s.Prompt", EquipTable::GetName(nEquip));
    return XString(Gui::TextLibImpl::Lookup(szKey));
}

void ShowCrateText(const XString& text, const XVector2f& vAt)
{
    // Kinds without a text arrive here as an empty string and leave the HUD alone.
    if (text.IsEmpty()) return;
    if (HudMan* pHud = HudMan::GetInstance()) pHud->ShowCrateCollect(text.CStr(), vAt, kCrateTextShows);
}

bool IsComputerTeam(int32_t nTeam)
{
    // The sign test must come before the cast: -1, used for "no collector", would otherwise become
    // a huge unsigned index. It therefore counts as no computer team.
    return nTeam >= 0 && MatchSpec::HasTeamString(static_cast<uint32_t>(nTeam));
}

// A story on "Source Crate" that heals its target by the amount.
void HealByCrate(Grub& grub, float fHealth)
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    if (!pArchive) return;
    pArchive->Enter(StoryArchive::kNone);
    pArchive->AddWords("Source Crate");
    // Healing is negative damage: a crate of 25 adds "Damage-Health" -25.
    pArchive->AddNumber("Damage-Health", -fHealth);
    const uint32_t uStory = pArchive->Leave();
    grub.ApplyStory(uStory);
    // The story is released only after the grub has applied it, since ApplyStory gets nothing but
    // its id.
    pArchive->Release(uStory);
}

}  // namespace

CrateCollectionBot::CrateCollectionBot()
{
    c_pTheInstance = this;
}

CrateCollectionBot::~CrateCollectionBot()
{
    // Only the registered instance clears the pointer. If a second bot was constructed meanwhile,
    // the pointer names that one and must survive the end of the first.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void CrateCollectionBot::Start()
{
    CreateAvatar(kAS_Box);
    AvatarHandle& avatar = GetAvatar();
    avatar.SetSensor(g_uCrateBotSensor);
    Postmaster::SetupAvatarSensors("<CrateCollectionBot>", avatar);
}

uint32_t CrateCollectionBot::LogicalUpdate(uint32_t /*uGameClock*/)
{
    DrainBotInteractions(GetAvatar(), [this](const Interaction& record) { HandleInteraction(record); });
    return 33;
}

void CrateCollectionBot::RecordContact(const Penetration& record)
{
    // Without a running bot the contact is dropped, not kept for a later one.
    if (c_pTheInstance) RecordOnBotAvatar(&c_pTheInstance->GetAvatar(), record);
}

void CrateCollectionBot::HandleInteraction(const Interaction& record)
{
    // The side is remembered along with the crate because the sensor response below is looked up
    // by the crate's own avatar, whichever place it has in the record.
    const AvatarHandle* pCrateSide = &record.m_First;
    CratePayload* pCrate = BotEntityAs<CratePayload>(record.m_First);
    if (!pCrate) {
        pCrateSide = &record.m_Second;
        pCrate = BotEntityAs<CratePayload>(record.m_Second);
    }
    // One crate can have several contacts waiting in the same drain. The first one collects it and
    // the others stop here, so the contents are given once.
    if (pCrate && pCrate->IsCollected()) return;
    // The simulation leaves before the script global, statistics, sounds and HUD are touched, so a
    // simulated pick-up shows up in none of them.
    if (IsSimulating()) {
        if (pCrate) {
            pCrate->Collect();
            pCrate->End();
        }
        return;
    }
    if (!pCrate) {
        QelAssertFailed(__FILE__, __LINE__, "pCrate!=NULL && \"crate interaction borked\"");
        return;
    }
    // If the kind is still this value after the lookup, GiveContents falls to its default case:
    // nothing is given and the text is empty.
    CrateBotMask eKind = kCrateBot_DestroyOnImpact;
    GetAvatar().GetSensorResponse(pCrateSide->GetIdent(), eKind);

    pCrate->Collect();
    // Set before GiveContents raises its script events, so a handler of those events can already
    // read the handle. It is set for a booby-trapped crate too.
    g_LastCrateCollected.SetUint(pCrate->GetHandle());
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const Grub* pCollector = pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
    const int32_t nCollector = pCollector ? pCollector->GetGrubIndex() : -1;
    const XVector2f vAt = pCrate->GetAvatarPosition();

    if (pCrate->IsBoobyTrapped()) {
        StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
        const uint32_t uStory =
            pArchive ? pArchive->EnterAddLeave(StoryArchive::kNone, "Source Crate BoobyTrapped") : StoryArchive::kNone;
        if (ExplosionMan* pExplosions = ExplosionMan::GetInstance())
            pExplosions->Explode(vAt, uStory, "Fracas/Weapons/Explosion", true, true);
        if (pArchive && uStory != StoryArchive::kNone) pArchive->Release(uStory);
        // Leaving here skips GiveContents, so a trapped crate raises no collected event and adds
        // to no statistic or tally.
        return;
    }

    const XString text = GiveContents(*pCrate, eKind, nCollector);
    const int32_t nTeam = pCollector ? pCollector->GetTeam() : -1;
    // Only the text depends on this test; a computer team has already received the contents.
    if (!IsComputerTeam(nTeam)) ShowCrateText(text, vAt);
}

// Works through the crate by kind and answers the text. With nCollector -1 the team is -1 as well:
// healing, ammunition and coins are skipped, while the sound, the script event and the tally of
// the kind still happen.
XString CrateCollectionBot::GiveContents(CratePayload& crate, int32_t nKind, int32_t nCollector)
{
    const uint32_t uQuantity = static_cast<uint32_t>(crate.GetQuantity());
    const int32_t nEquip = crate.GetContents();
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const Grub* pCollector = pGrubs && nCollector >= 0 ? pGrubs->GetGrubByIndex(static_cast<uint32_t>(nCollector)) : nullptr;
    const int32_t nTeam = pCollector ? pCollector->GetTeam() : -1;
    TallyMan* pTally = TallyMan::GetInstance();
    StatsMan* pStats = StatsMan::GetInstance();

    switch (nKind) {
    case kCrateBot_CollectHealthCrate:
        if (pStats) pStats->AddToTurn(GrubStatRecord::kCrateA, uQuantity);
        GiveHealth(crate, nCollector);
        SoundMan::PlayAtTurnPosition("Fracas/Weapons/CratePickupHealth");
        TurnLogic::RaiseScriptEvent("OnHealthCrateCollected");
        if (pTally) pTally->OnHealthCrateCollected(nCollector, static_cast<float>(uQuantity));
        break;
    case kCrateBot_CollectWeaponCrate:
    case kCrateBot_CollectUtilityCrate:
        // The item's category decides here, not the crate's kind, so a weapon found in a utility
        // crate is counted too. The range test guards the category lookup.
        if (nEquip >= 0 && nEquip < static_cast<int32_t>(kEquip_Max) &&
            EquipTable::GetCategory(nEquip) == kEquipCategory_Weapon && pStats)
            pStats->AddToTurn(GrubStatRecord::kCrateB, uQuantity);
        if (TeamLogic* pTeams = TeamLogic::GetInstance(); pTeams && nTeam >= 0)
            pTeams->AddAmmo(nTeam, static_cast<uint32_t>(nEquip), uQuantity);
        if (pTally) pTally->OnEquipCrateCollected(nCollector, nEquip);
        TurnLogic::RaiseScriptEvent("OnEquipCrateCollected");
        SoundMan::PlayAtTurnPosition(nKind == kCrateBot_CollectWeaponCrate ? "Fracas/Weapons/CratePickupWeap"
                                                                            : "Fracas/Weapons/CratePickupUtil");
        break;
    case kCrateBot_CollectCoinCrate:
        if (TeamLogic* pTeams = TeamLogic::GetInstance(); pTeams && nTeam >= 0) {
            pTeams->AddCoins(nTeam, static_cast<int32_t>(uQuantity));
            // The bonus comes on top of the coins, and only for a computer team.
            if (IsComputerTeam(nTeam)) GiveCoinBonus(nTeam);
        }
        SoundMan::PlayAtTurnPosition("Fracas/Weapons/CratePickupCoins");
        TurnLogic::RaiseScriptEvent("OnCoinCrateCollected");
        if (pTally) pTally->OnCoinCrateCollected(nCollector);
        break;
    case kCrateBot_CollectUnlockCrate:
        // No crate of the game unlocks anything: the kind is reported and grants nothing.
        QelAssertFailed(__FILE__, __LINE__, "false");
        SoundMan::PlayAtTurnPosition("Fracas/Weapons/CratePickupUtil");
        return XString(Gui::TextLibImpl::Lookup("Com.CollectUnlock"));
    case kCrateBot_CollectVitalCrate: {
        TurnLogic::RaiseScriptEvent("OnVitalCrateCollected");
        XString text;
        // A contents name of -1 means there is none; the text then stays empty and nothing is
        // shown.
        if (crate.GetContentsName() != -1) Dictionary::GetString(crate.GetContentsName(), text);
        return text;
    }
    default: return XString();
    }
    // The health, weapon, utility and coin cases end here, so the text at pick-up is worded like
    // the one ShowCrateContents gives beforehand.
    return ContentsText(nKind, nEquip, uQuantity);
}

void CrateCollectionBot::GiveHealth(const CratePayload& crate, int32_t nCollector)
{
    GrubMan* pGrubs = GrubMan::GetInstance();
    Grub* pCollector = pGrubs && nCollector >= 0 ? pGrubs->GetGrubByIndex(static_cast<uint32_t>(nCollector)) : nullptr;
    if (!pCollector) return;
    HealByCrate(*pCollector, static_cast<float>(crate.GetQuantity()));
    const int32_t nBuff = GameOptions::GetScienceHealthCrateBuff();
    // A buff of 0 switches the sharing off. Otherwise a Scientist who takes a crate of 25 with a
    // buff of 10 gains 25, and each other grub of the team gains 10.
    if (nBuff == 0 || !GrubMan::IsClass(*pCollector, "Scientist")) return;
    for (uint32_t i = 0; i < pGrubs->GetNumGrubs(); ++i) {
        Grub* pGrub = pGrubs->GetGrubByIndex(i);
        // The collector is left out because the crate's full quantity has already healed it.
        if (pGrub && pGrub != pCollector && pGrub->GetTeam() == pCollector->GetTeam())
            HealByCrate(*pGrub, static_cast<float>(nBuff));
    }
}

void CrateCollectionBot::GiveCoinBonus(int32_t nTeam)
{
    TaskManager* pTasks = TaskManager::GetInstance();
    TeamLogic* pTeams = TeamLogic::GetInstance();
    // Both managers are checked before the draw, so a call that cannot give anything does not
    // advance the generator either.
    if (!pTasks || !pTeams) return;
    // A draw outside the logical update would move one peer's generator alone.
    if (pTasks->GetUpdateType() != kUpdateTypeLogical) {
        QelAssertFailed(__FILE__, __LINE__, "TaskManager::GetUpdateType() & g_uLogicalMask");
        return;
    }
    const uint32_t r = pTasks->LogicalRandom();
    // The order of the table is part of the result: r = 47 gives 47 mod 15 = 2, hence item 4, one
    // unit. Peers need the same table to reach the same item from the same draw.
    pTeams->AddAmmo(nTeam, kCoinBonus[r % std::size(kCoinBonus)], 1);
}

XString CrateCollectionBot::QuantityText(uint32_t uQuantity)
{
    if (uQuantity == kUnlimited) return XString(kUnlimitedText);
    char szCount[16];
    // Sixteen bytes hold the longest 32-bit number with its sign and terminator. The signed cast
    // brings back a negative quantity that the callers had cast to unsigned: 4294967295 prints as
    // "-1".
    std::snprintf(szCount, sizeof szCount, "%d", static_cast<int32_t>(uQuantity));
    return XString(szCount);
}

XString CrateCollectionBot::ContentsText(int32_t nKind, int32_t nEquip, uint32_t uQuantity)
{
    switch (nKind) {
    case kCrateBot_CollectHealthCrate: return CrateText("Com.Crate.Health", {{"Quantity", QuantityText(uQuantity)}});
    case kCrateBot_CollectCoinCrate: return CrateText("Com.Crate.Coins", {{"Quantity", QuantityText(uQuantity)}});
    case kCrateBot_CollectWeaponCrate:
    case kCrateBot_CollectUtilityCrate: {
        const XString name = EquipPrompt(nEquip);
        // Equipment 0 shows its prompt alone, without a quantity or the surrounding sentence.
        if (nEquip == 0) return name;
        const bool bWeapon = nKind == kCrateBot_CollectWeaponCrate;
        // The key and the field name must change together: the weapon text is filled through
        // "{Weapon}", the utility text through "{Utility}".
        return CrateText(bWeapon ? "Com.Crate.Weapon" : "Com.Crate.Utility",
                         {{"Quantity", QuantityText(uQuantity)}, {bWeapon ? "Weapon" : "Utility", name}});
    }
    default: return XString();
    }
}

void CrateCollectionBot::ShowCrateContents(const AvatarHandle& crate)
{
    const CratePayload* pCrate = BotEntityAs<CratePayload>(crate);
    if (!pCrate || !c_pTheInstance) return;
    CrateBotMask eKind = kCrateBot_DestroyOnImpact;
    c_pTheInstance->GetAvatar().GetSensorResponse(crate.GetIdent(), eKind);
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const Grub* pViewer = pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
    // Without a current grub nothing is shown, unlike at pick-up, where a missing collector still
    // gets the text.
    if (!pViewer || IsComputerTeam(pViewer->GetTeam())) return;
    ShowCrateText(ContentsText(eKind, pCrate->GetContents(), static_cast<uint32_t>(pCrate->GetQuantity())),
                  pCrate->GetAvatarPosition());
}

HRESULT CrateCollectionBot::RegisterScriptGlobals(QelScript::Store& store)
{
    // Reset before it is inserted, so scripts never read a handle left over from an earlier
    // registration.
    g_LastCrateCollected.SetUint(0);
    return store.Insert(QelScript::HashName("LastCrateCollected"), &g_LastCrateCollected);
}

HRESULT CrateCollectionBot::UnregisterScriptGlobals(QelScript::Store& store)
{
    // The name must match the one used for inserting, as the entry is found by its hash.
    return store.Remove(QelScript::HashName("LastCrateCollected"));
}
