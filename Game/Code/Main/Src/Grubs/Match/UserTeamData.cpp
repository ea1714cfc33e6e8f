/*
 * Keeps one team record consistent while it is copied, filled and read. Creature and theme index
 * checks come in pairs: QELASSERT reports the misuse, then a plain test picks the fallback, since
 * execution goes on after a report. The computer-team and guest accessors report and then proceed.
 * Owner lookup reaches outside the record, to the session's gamer list when a code is resolved and
 * to UserMan when the team reference is read.
 */
#include "Grubs/Match/UserTeamData.h"

#include "Grubs/Game/GameServices.h"
#include "Grubs/Online/IGamePlatform.h"
#include "Grubs/Match/UserDataCache.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

void UserGrubEntry::SetClass(const char* pszClass)
{
    Class = pszClass;
    // Writing Class directly would leave the icon of the previous class in place.
    m_ClassIcon = UserDataCache::GetClassIcon(pszClass);
}

UserTeamData::UserTeamData() = default;

UserTeamData::UserTeamData(const UserTeamData& other)
{
    CopyFrom(other);
}

UserTeamData& UserTeamData::operator=(const UserTeamData& other)
{
    CopyFrom(other);
    return *this;
}

// The copy constructor and the assignment both rely on this list, so a field added to the class
// must be added here too, or copies keep its default or earlier value.
void UserTeamData::CopyFrom(const UserTeamData& other)
{
    m_Appearance = other.m_Appearance;
    m_ColourIndex = other.m_ColourIndex;
    m_IsAI = other.m_IsAI;
    // Copies the pointer, not the text, so the AI level text must outlive the records that share
    // it.
    m_AIName = other.m_AIName;
    m_Token = other.m_Token;
    m_Name = other.m_Name;
    m_NumGrubs = other.m_NumGrubs;
    for (uint8_t i = 0; i < kMaxVersusGameGrubs; ++i) m_Grubs[i] = other.m_Grubs[i];
    m_Owner = other.m_Owner;
    m_Sibling = other.m_Sibling;
    m_GuestPeep = other.m_GuestPeep;
    m_GuestOwner = other.m_GuestOwner;
    m_Revision = other.m_Revision;
    if (other.m_ThemeHashList.empty()) {
        // Swapping with an empty temporary also gives up the old storage, which clear() would keep
        // as capacity.
        std::vector<uint32_t>().swap(m_ThemeHashList);
    } else {
        m_ThemeHashList = other.m_ThemeHashList;
    }
    m_EquipPanelType = other.m_EquipPanelType;
}

void UserTeamData::SetNumGrubs(uint8_t NumGrubs)
{
    QELASSERT(NumGrubs <= kMaxVersusGameGrubs);
    if (NumGrubs <= kMaxVersusGameGrubs) m_NumGrubs = NumGrubs;
}

void UserTeamData::SetGrub(uint8_t Slot, const UserGrubEntry& grub)
{
    // The count has to be raised first: with m_NumGrubs at 4, slots 0 to 3 can be written and slot
    // 4 is refused.
    QELASSERT(Slot < m_NumGrubs);
    if (Slot < m_NumGrubs) m_Grubs[Slot] = grub;
}

bool UserTeamData::IsGrubNameUsed(const char* pszName) const
{
    for (const UserGrubEntry& grub : m_Grubs)
        if (pszName && QelStrcmp(grub.Name.CStr(), pszName) == 0) return true;
    return false;
}

void UserTeamData::AddGrub(const UserGrubEntry& grub)
{
    QELASSERT(m_NumGrubs < kMaxVersusGameGrubs);
    // With 3 creatures in use, entry 3 is filled and the count becomes 4.
    if (m_NumGrubs < kMaxVersusGameGrubs) m_Grubs[m_NumGrubs++] = grub;
}

const UserGrubEntry& UserTeamData::GetGrub(uint8_t Slot) const
{
    // Static, so the reference handed out stays valid after the call.
    static const UserGrubEntry s_NoGrub;
    QELASSERT(Slot < kMaxVersusGameGrubs);
    return Slot < kMaxVersusGameGrubs ? m_Grubs[Slot] : s_NoGrub;
}

const char* UserTeamData::GetAIName() const
{
    QELASSERT(m_IsAI);
    return m_AIName;
}

void UserTeamData::SetAIName(const char* pszAIName)
{
    QELASSERT(m_IsAI);
    m_AIName = pszAIName ? pszAIName : "";
}

TeamToken UserTeamData::GetToken() const
{
    QELASSERT(m_IsAI);
    return m_Token;
}

void UserTeamData::SetToken(const TeamToken& Token)
{
    QELASSERT(m_IsAI);
    m_Token = Token;
}

void UserTeamData::SetOwnerByCode(uint64_t uCode)
{
    const QelPtr<IGamePlatform> pPlatform = FindGameService<IGamePlatform>(CLSID_GamePlatform, IID_IGamePlatform);
    std::vector<QelPlatform::Gamer> gamers;
    if (!pPlatform || !pPlatform->CollectSessionGamers(gamers)) return;
    for (const QelPlatform::Gamer& pGamer : gamers) {
        if (pGamer && pGamer.GetGamerCode() == uCode) {
            m_Owner = pGamer;
            return;
        }
    }
}

Sibling UserTeamData::GetOwnerData() const
{
    if (m_Owner) {
        // An owner for whom no valid sibling is found falls through to the stored reference, so a
        // set m_Owner does not decide the answer alone.
        const Sibling current = UserMan::SiblingOfGamer(m_Owner);
        if (current.IsValid()) return current;
    }
    return m_Sibling;
}

uint32_t UserTeamData::GetGuestPeep() const
{
    QELASSERT(!m_Sibling.IsValid());
    return m_GuestPeep;
}

void UserTeamData::SetGuestPeep(uint32_t uPeep)
{
    QELASSERT(!m_Sibling.IsValid());
    m_GuestPeep = uPeep;
}

Sibling UserTeamData::GetGuestOwner() const
{
    QELASSERT(!m_Sibling.IsValid());
    return m_GuestOwner;
}

void UserTeamData::SetGuestOwner(const Sibling& owner)
{
    QELASSERT(!m_Sibling.IsValid());
    m_GuestOwner = owner;
}

void UserTeamData::BumpRevision()
{
    QELASSERT((m_Revision != ~0u) && "m_Revision has overflowed - stuff is going to break");
    ++m_Revision;
}

void UserTeamData::InitRevision(uint32_t uValue)
{
    QELASSERT((m_Revision == 0) &&
              "sanity check to make sure this is only called on a just-initalised UserTeamData");
    m_Revision = uValue;
}

uint32_t UserTeamData::GetThemeHash(uint32_t uThemeIndex) const
{
    QELASSERT(uThemeIndex < m_ThemeHashList.size());
    return uThemeIndex < m_ThemeHashList.size() ? m_ThemeHashList[uThemeIndex] : 0;
}

uint32_t UserTeamData::GetUniformHash() const
{
    const XString joined = m_Grubs[0].Class + m_Appearance.EyesAttachmentGID + m_Appearance.HeadAttachmentGID +
                           m_Appearance.MouthAttachmentGID;
    // For class "Soldier" the first step gives 5381 * 33 = 177573, then xor 83 ('S') = 177654.
    // Four empty texts give 5381.
    uint32_t uHash = 5381;
    // Each byte enters as a signed 8-bit value: bytes above 0x7F set the high bits. Stored and
    // peer hashes depend on it.
    for (const char* p = joined.CStr(); *p; ++p)
        uHash = (uHash * 33) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
    return uHash;
}
