#pragma once
// One set of match rules: a small handle on a scheme's configuration tree. Copies share the tree;
// typed getters and setters translate between the words stored in the tree and the values the game
// uses, through the scheme value mappings.
//
// A scheme file holds one key per option, its value a word (compared in lower case, so "On" reads
// as "on") or a number, and optionally one child per equipment kind with the numeric keys "ammo"
// and "delay" and the word key "retreat" (the rope's child is "GrappleRope").
//
// Getters of a scheme without a tree give fixed answers (turn time 60, one round to win, health
// 100 ...). A key that does not read, or a word its table lacks, is reported and gives the value
// type's zero. Setters work on editable schemes only (user schemes and copies), never create a
// key, and keep the stored word when given a value the option does not allow.

#include "Grubs/Online/PlatformGamer.h"
#include "Grubs/Match/SchemeTypes.h"
#include "Grubs/Match/SchemeValueMapping.h"

#include "QelScript/Datum.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <cstdint>

class Scheme
{
public:
    enum eSource : int32_t
    {
        kSource_Invalid = 0,
        kSource_List = 1,  // a scheme of the scheme list
        kSource_User = 2,  // a player's own scheme
        kSource_Copy = 3,  // an editable copy, and every default-constructed scheme
    };

    static constexpr int32_t kInvalidID = -1;
    static constexpr int32_t kDefaultID = -2;  // every scheme of the scheme list

    // No tree, kSource_Copy, name key 0, kInvalidID.
    Scheme();
    Scheme(const QelPlatform::Gamer& pOwner, QelScript::Datum* pDatum, int32_t Source, uint32_t NameKey, int32_t ID);
    Scheme(const Scheme& other);
    // From a scheme with a tree: its owner, tree, name key and identifier (the source stays).
    // From one without: as Reset.
    Scheme& operator=(const Scheme& other);
    ~Scheme();

    // Lets the tree go; name key 0, kInvalidID. The owner and the source stay.
    void Reset();

    bool IsValid() const { return m_pDatum != nullptr; }
    bool IsEditable() const { return IsValid() && m_Source >= kSource_User; }

    int32_t GetSource() const { return m_Source; }
    int32_t GetID() const { return m_ID; }
    void SetID(int32_t ID) { m_ID = ID; }
    // The name hash of the scheme's entry in the scheme list, or that of "UserScheme"; 0 unset.
    uint32_t GetNameKey() const { return m_NameKey; }
    void SetNameKey(uint32_t NameKey) { m_NameKey = NameKey; }
    QelPlatform::Gamer GetGamerOwner() const { return m_Owner; }

    // The descendant of the tree at a dotted path (an equipment child, "GrappleRope"), or null.
    QelScript::Datum* FindDatum(const char* pszPath) const;

    // ---- Options --------------------------------------------------------------------------------
    eRoundType GetGameType() const;
    uint8_t GetMineFuse() const;
    bool GetAvailableInCrewGames() const;
    bool GetReplays() const;
    bool GetArtilleryMode() const;
    bool GetShowRoundTime() const;
    uint8_t GetNumRopeSwings() const;
    uint8_t GetNumTeleportGunSwings() const;
    float GetWaterRiseRate() const;
    eSuddenDeathType GetSuddenDeathType() const;
    uint8_t GetHealthInCrate() const;
    uint8_t GetMines() const;
    uint8_t GetBarrels() const;
    uint8_t GetMagnets() const;
    uint8_t GetSentryGuns() const;
    bool GetDynamicWater() const;
    uint8_t GetPhysicsObjects() const;
    uint32_t GetGrubHealth() const;
    uint8_t GetRetreatTime() const;
    uint8_t GetCratesPerTurn() const;
    uint8_t GetHealthCrateChance() const;
    uint8_t GetWeaponCrateChance() const;
    uint8_t GetUtilityCrateChance() const;
    uint8_t GetCoinChance() const;
    uint8_t GetRoundsToWin() const;
    uint8_t GetRoundTime() const;
    uint8_t GetTurnTime() const;
    bool GetSelectGrub() const;
    bool GetTeleportIn() const;
    bool GetDudMines() const;
    bool GetFallDamage() const;
    bool GetIndestructibleTerrain() const;
    bool GetRestrictedGirders() const;
    // "Name" as stored: free text, or a text-table key for the schemes of the list.
    XString GetName() const;
    // Numbers; a value that does not read leaves 0 (hot seat) or 1 (jetpack fuel).
    uint8_t GetHotSeatTime() const;
    uint8_t GetJetpackFuel() const;
    // "Default" not 0: the default scheme of the list.
    bool IsDefault() const;
    // "Hidden" 0 shows the scheme; 1 and 2 hide it, and so does anything else (reported).
    bool IsHidden() const;
    // The rope's "retreat", or the scheme's "RetreatTime" when the rope has none.
    uint8_t GetRopeRetreatTime() const;
    // 1.0 with fall damage (and without a tree), 0.0 without.
    float GetFallDamageFactor() const;

    void SetGameType(eRoundType Value);
    void SetMineFuse(uint8_t Value);
    void SetAvailableInCrewGames(bool Value);
    void SetReplays(bool Value);
    void SetArtilleryMode(bool Value);
    void SetShowRoundTime(bool Value);
    void SetNumRopeSwings(uint8_t Value);
    void SetNumTeleportGunSwings(uint8_t Value);
    void SetWaterRiseRate(float Value);
    void SetSuddenDeathType(eSuddenDeathType Value);
    void SetHealthInCrate(uint8_t Value);
    void SetMines(uint8_t Value);
    void SetBarrels(uint8_t Value);
    void SetMagnets(uint8_t Value);
    void SetSentryGuns(uint8_t Value);
    void SetDynamicWater(bool Value);
    void SetPhysicsObjects(uint8_t Value);
    void SetGrubHealth(uint32_t Value);
    void SetRetreatTime(uint8_t Value);
    void SetCratesPerTurn(uint8_t Value);
    void SetHealthCrateChance(uint8_t Value);
    void SetWeaponCrateChance(uint8_t Value);
    void SetUtilityCrateChance(uint8_t Value);
    void SetCoinChance(uint8_t Value);
    void SetRoundsToWin(uint8_t Value);
    void SetRoundTime(uint8_t Value);
    void SetTurnTime(uint8_t Value);
    void SetSelectGrub(bool Value);
    void SetTeleportIn(bool Value);
    void SetDudMines(bool Value);
    void SetFallDamage(bool Value);
    void SetIndestructibleTerrain(bool Value);
    void SetRestrictedGirders(bool Value);
    void SetName(const char* pszName);
    void SetHotSeatTime(uint8_t Value);
    void SetJetpackFuel(uint8_t Value);
    // Writes nothing when the tree has no "GrappleRope" child.
    void SetRopeRetreatTime(uint8_t Value);

private:
    // Holds the tree, and a pool reference for as long as it holds one.
    void SetDatum(QelScript::Datum* pDatum);

    // The word stored under the key, lower case; "" after a report when it does not read.
    static XString ReadWord(const QelScript::Datum* pNode, const char* pszKey);

    template <eSchemeValue Index>
    SchemeValueType<Index> ReadOption(const char* pszKey, SchemeValueType<Index> NoDatum) const;
    template <eSchemeValue Index>
    void WriteOption(QelScript::Datum* pNode, const char* pszKey, SchemeValueType<Index> Value);

    uint8_t ReadByte(const char* pszKey, uint8_t Preset) const;
    bool CheckEditable() const;

    QelPlatform::Gamer m_Owner;
    QelPtr<QelScript::Datum> m_pDatum;
    int32_t m_Source;
    uint32_t m_NameKey;
    int32_t m_ID;
};
