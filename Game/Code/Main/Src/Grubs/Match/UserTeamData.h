#pragma once
// One team as a player set it up outside a match: appearance, name, creatures, colour and who
// controls it. Records live in the user data cache, in the match slots and in the team messages
// that peers exchange.

#include "Grubs/Users/Sibling.h"
#include "Grubs/Match/TeamToken.h"

#include "XBase/XString.h"

#include <cstdint>
#include <vector>

// The creatures of a set-up team; a match allows more per team, a team record never holds more.
inline constexpr uint8_t kMaxVersusGameGrubs = 8;

// The look of a team, the same fields in the same order at the start of every team record.
struct UserTeamNames
{
    XString FortGID;
    XString SpeechBank;
    XString GravestoneGID;
    XString HealthBarGID;
    XString HeadAttachmentGID;
    XString EyesAttachmentGID;
    XString MouthAttachmentGID;
    XString TrinketAttachmentGID;
    XString VictoryDanceAnim;
    XString CrewName;  // empty when the player is in no crew
    XString CrewTitleGID;
    XString CrewInsigniaGID;
    uint8_t m_Flag = 0;  // travels with the record; not interpreted by match set-up
};

struct UserGrubEntry
{
    // m_SafeName when the name filter replaced a refused name, else Name.
    const XString& GetDisplayName() const { return m_SafeName.IsEmpty() ? Name : m_SafeName; }
    // Stores the class and the front-end icon the class-name table gives for it.
    void SetClass(const char* pszClass);

    XString Name;
    XString m_SafeName;
    XString Class;  // "Soldier", "Heavy", "Scout" or "Scientist"
    XString m_ClassIcon;
};

class UserTeamData
{
public:
    UserTeamData();
    UserTeamData(const UserTeamData& other);
    UserTeamData& operator=(const UserTeamData& other);

    // Copies every field, all eight creature entries whether in use or not, and takes a reference
    // to the owner.
    void CopyFrom(const UserTeamData& other);

    // ---- Appearance, name, colour ------------------------------------------------------------
    const UserTeamNames& GetAppearance() const { return m_Appearance; }
    void SetAppearance(const UserTeamNames& appearance) { m_Appearance = appearance; }
    const XString& GetName() const { return m_Name; }
    void SetName(const char* pszName) { m_Name = pszName; }
    // 0 to 3; 255 while no colour has been chosen.
    uint8_t GetColourIndex() const { return m_ColourIndex; }
    void SetColourIndex(uint8_t uColourIndex) { m_ColourIndex = uColourIndex; }
    uint32_t GetEquipPanelType() const { return m_EquipPanelType; }
    void SetEquipPanelType(uint32_t uType) { m_EquipPanelType = uType; }

    // ---- Creatures ---------------------------------------------------------------------------
    uint8_t GetNumGrubs() const { return m_NumGrubs; }
    // More than kMaxVersusGameGrubs is reported and keeps the count.
    void SetNumGrubs(uint8_t NumGrubs);
    // A slot at or beyond the count is reported and changes nothing.
    void SetGrub(uint8_t Slot, const UserGrubEntry& grub);
    // Appends a creature; a full team is reported and changes nothing.
    void AddGrub(const UserGrubEntry& grub);
    // Any of the eight entries, in use or not; beyond them a report and an empty entry.
    const UserGrubEntry& GetGrub(uint8_t Slot) const;
    // One of the eight entries, in use or not, is named exactly so (byte for byte).
    bool IsGrubNameUsed(const char* pszName) const;
    // The creature in use at the index; null at or beyond the count, and beyond the eight entries
    // whatever the count says.
    const UserGrubEntry* GetGrubEntry(uint8_t Index) const
    {
        return Index < m_NumGrubs && Index < kMaxVersusGameGrubs ? &m_Grubs[Index] : nullptr;
    }

    // ---- Computer teams ----------------------------------------------------------------------
    bool IsAI() const { return m_IsAI; }
    void SetIsAI(bool bIsAI) { m_IsAI = bIsAI; }
    // The AI data of a team that is not a computer team is reported ("m_IsAI"), then read or
    // written all the same.
    const char* GetAIName() const;
    void SetAIName(const char* pszAIName);
    TeamToken GetToken() const;
    void SetToken(const TeamToken& Token);

    // ---- Owner and references ----------------------------------------------------------------
    QelPlatform::Gamer GetOwner() const { return m_Owner; }
    void SetOwner(const QelPlatform::Gamer& pOwner) { m_Owner = pOwner; }
    // Makes the first gamer of the current online session with this code the owner; nothing
    // changes without a session or a match.
    void SetOwnerByCode(uint64_t uCode);
    const Sibling& GetSibling() const { return m_Sibling; }
    void SetSibling(const Sibling& sibling) { m_Sibling = sibling; }
    // The team reference of the owner: the sibling a local user with the owner's gamer plays now
    // (when valid), otherwise m_Sibling.
    Sibling GetOwnerData() const;

    // Guest fields belong to guest teams (no valid sibling): other teams are reported
    // ("!m_Sibling.IsValid()"), then read or written all the same.
    uint32_t GetGuestPeep() const;
    void SetGuestPeep(uint32_t uPeep);
    Sibling GetGuestOwner() const;
    void SetGuestOwner(const Sibling& owner);

    // ---- Revision ----------------------------------------------------------------------------
    uint32_t GetRevision() const { return m_Revision; }
    // Adds one; at 0xFFFFFFFF it reports and wraps to 0.
    void BumpRevision();
    // For a team rebuilt from a network message: a counter that is not 0 is reported, and the
    // value stored all the same.
    void InitRevision(uint32_t uValue);

    // ---- Theme hashes ------------------------------------------------------------------------
    uint32_t GetNumThemeHashes() const { return static_cast<uint32_t>(m_ThemeHashList.size()); }
    // An index out of range is reported and answers 0.
    uint32_t GetThemeHash(uint32_t uThemeIndex) const;
    void AddThemeHash(uint32_t uHash) { m_ThemeHashList.push_back(uHash); }

    // ---- Look --------------------------------------------------------------------------------
    // The hash of creature 0's class, the eyes, the head and the mouth joined; the lobby rebuilds
    // a slot's creature model when it changes.
    uint32_t GetUniformHash() const;

private:
    UserTeamNames m_Appearance;
    uint8_t m_ColourIndex = 255;
    bool m_IsAI = false;
    const char* m_AIName = "";  // the AI level text; never null
    TeamToken m_Token;
    XString m_Name;
    uint8_t m_NumGrubs = 0;
    UserGrubEntry m_Grubs[kMaxVersusGameGrubs];
    QelPlatform::Gamer m_Owner;
    Sibling m_Sibling;
    uint32_t m_GuestPeep = kInvalidPeep;
    Sibling m_GuestOwner;
    uint32_t m_EquipPanelType = 1;
    uint32_t m_Revision = 0;
    std::vector<uint32_t> m_ThemeHashList;
};
