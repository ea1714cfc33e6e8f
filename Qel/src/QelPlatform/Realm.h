#pragma once
// Realms: named areas of the platform layer (and of a few game modules) for diagnostics, each
// with a level. A fixed table of kRealm_Limit entries; a realm is its entry's index, which means
// nothing beyond identity. Names are kept as the caller's pointers, not copied: they must be
// literals or otherwise outlive the table.
//
// The platform library registers its realms in RegisterRealms, called once from the program's
// registration order; game modules register theirs the same way from their own registration.
// Levels are set once as the platform starts.

#include <cstdint>

namespace QelPlatform {

inline constexpr uint32_t kRealm_Limit = 69;

class RealmTable
{
public:
    // The index of the name, compared without regard to case: the one it already has, or the
    // first free entry's (level 0). A full table reports "false" and answers -1; a null name is
    // reported and answers -1.
    int32_t Register(const char* pszName);
    // Sets the level of the entry of that name; a name not in the table changes nothing.
    void SetLevel(const char* pszName, int32_t nLevel);
    void SetAllLevels(int32_t nLevel);
    // Reports "Realm < kRealm_Limit" for an index out of range and answers 0 or null.
    int32_t GetLevel(uint32_t Realm) const;
    const char* GetName(uint32_t Realm) const;

private:
    struct Entry
    {
        const char* pszName = nullptr;
        int32_t nLevel = 0;
    };

    Entry m_Entries[kRealm_Limit];
};

namespace Realm {

// The process-wide table, made on first use.
RealmTable& GetTable();

inline int32_t Register(const char* pszName)
{
    return GetTable().Register(pszName);
}
inline void SetLevel(const char* pszName, int32_t nLevel)
{
    GetTable().SetLevel(pszName, nLevel);
}
inline void SetAllLevels(int32_t nLevel)
{
    GetTable().SetAllLevels(nLevel);
}
inline int32_t GetLevel(uint32_t uRealm)
{
    return GetTable().GetLevel(uRealm);
}
inline const char* GetName(uint32_t uRealm)
{
    return GetTable().GetName(uRealm);
}

}  // namespace Realm

// Registers the platform library's 43 realms, in their fixed order. Calling it again changes
// nothing.
void RegisterRealms();

}  // namespace QelPlatform
