#pragma once
// The speech bank chooser ("ScreenTeamUniformSoundbank"), opened from the team uniform hub: a
// vertical list of pairs, a choose entry and a play entry per unlocked speech bank, in the byte
// order of the banks' displayed names. Choosing writes the team's speech bank (the hub saves);
// playing loads the bank for listening (one at a time) and plays a random line of it near the
// camera. Leaving after a change completes objective 45.
//
// Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"

#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <array>
#include <cstdint>

class IXSoundInstance;
class UserTeamData;

class ScreenSpeechbankHandler : public FeBaseScreenHandler
{
public:
    static constexpr const char* kList = "ScrollBox";
    static constexpr const char* kChooseTemplate = "SpeechbankControl";
    static constexpr const char* kPlayTemplate = "SpeechbankPlayControl";
    static constexpr uint32_t kObjective = 45;
    static constexpr uint32_t kAchievement = 13;
    // The lines a sample draws from; "WaterDeath" stands twice. Event names are matched exactly,
    // so the near-object and deep-water lines are spelt as the creatures' reactions name them
    // ("NearPObject", "TouchDWater"): in any other case they would find no event of a bank.
    static constexpr std::array<const char*, 73> kSampleLines = {
        "Airstrike",       "BazookaMiss",   "BigDamage",     "Cheer",           "ClutchChest",     "Crate",
        "WaterDeath",      "DamageInflicted", "Disbelief",   "Dominating",      "FlameOrb",        "EnemyProximity",
        "FireDamage",      "RisingPunch",   "FireWeapon",    "FirstBlood",      "FiveSecondsLeft", "Friendly",
        "FriendlyFire",    "FriendlyHeavy", "FriendlyScientist", "FriendlyScout", "FriendlySoldier", "Gasp",
        "Grenade",         "GrenadeLanded", "HealthCrate",   "HomingWeapon",    "Jump",            "Kamikaze",
        "LowHealth",       "Mercy",         "Mistake",       "NearPObject",     "NeedHelp",        "NoAction",
        "NoDamage",        "PobjectImpact", "PointAndLaugh", "Poison",          "PullGrappleRope", "RevengeHit",
        "SadSigh",         "ShakeFist",     "ShallowDrown",  "ShortOnTime",     "Shriek",          "Skip",
        "Sneeze",          "Startled",      "StickUp",       "Taunt",           "Telekinesis",     "ThrownIntoAir",
        "TimedWeapon",     "Titter",        "TouchDWater",   "Traitor",         "TurnStart",       "UFO",
        "UseRope",         "UseTeleport",   "Victory",       "WaterDeath",      "WaterGun",        "WeaponAvailable",
        "WeaponDrop",      "WeaponMissed",  "WeaponSwap",    "WipeBrow",        "GrubBounce",      "GrubDeath",
        "GrubSelect"};

    ScreenSpeechbankHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenSpeechbankHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;

    // By the game dictionary's code of the bank's key.
    void ChooseBank(int32_t nKey);
    void PlaySample(int32_t nKey);
    void UpdatePreview();

    // The bank this screen loaded for listening (empty: none).
    const XString& GetLoadedBank() const { return m_LoadedBank; }

private:
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    friend bool FeBaseScreenHandler::EventFunctionOf<ScreenSpeechbankHandler>(Gui::BaseItemImpl*, Gui::BaseEventImpl*);

    UserTeamData* FindTeam() const;
    void BuildList();
    void MarkChosen();

    XString m_Previous;
    XString m_LoadedBank;
    QelPtr<IXSoundInstance> m_pSample;
};
