#pragma once
// What match set-up uses of a local gamer's save data: the saved teams (siblings), their names,
// the sibling the gamer plays by default, the gamer's own schemes, and the counters the match's
// tallies keep. The saves library implements it as the class
// CLSID_SaveGameHelper; without it nothing is saved: reads fail, names are empty, counts 0.

#include "Grubs/Users/Sibling.h"

#include "QelScript/Datum.h"
#include "XBase/IXUnknown.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>

class UserTeamData;

inline constexpr GUID CLSID_SaveGameHelper = QelMakeGuid("{C83ACD9E-8AFC-4525-BECD-C385D2B8205A}");
inline constexpr GUID IID_ISaveGameHelper = QelMakeGuid("{3C0CE2D7-AC39-4570-8641-5FE1EDC8D43D}");

class ISaveGameHelper : public IXUnknown
{
public:
    // Fills the team from the save of the sibling's gamer, at the sibling's index.
    virtual HRESULT ReadTeamData(const Sibling& sibling, UserTeamData& Team) = 0;
    // The "Name" of the team saved at the sibling; empty when there is none.
    virtual XString ReadTeamName(const Sibling& sibling) = 0;
    // The gamer's "DefaultSibling"; invalid when the save has none.
    virtual Sibling GetDefaultSibling(const QelPlatform::Gamer& pGamer) = 0;
    // The sibling's saved "Binder" tree; null when it has none.
    virtual QelPtr<QelScript::Datum> GetBinderData(const Sibling& sibling) = 0;
    // Records the sibling as its gamer's "DefaultSibling".
    virtual void SetDefaultSibling(const Sibling& sibling) = 0;
    // The number of teams the gamer has saved.
    virtual uint32_t GetSiblingCount(const QelPlatform::Gamer& pGamer) = 0;
    // The gamer's schemes, the list "SchemeList" whose entries are named "Scheme": entries beyond
    // the length are removed and missing ones appended. The gamer is named by its 64-bit code.
    virtual void SetSchemeListLength(uint64_t uGamerCode, uint32_t uLength) = 0;
    // Stores a copy of the tree as entry uIndex of "SchemeList", named "Scheme".
    virtual void StoreScheme(uint64_t uGamerCode, uint32_t uIndex, const QelScript::Datum* pScheme) = 0;

    // ---- Counters of the match's tallies ------------------------------------------------------
    // An integer counter of the gamer's save data by key: 0 when the save has none; a failure
    // (with 0) when the gamer has no save data.
    virtual HRESULT ReadCounter(const QelPlatform::Gamer& pGamer, const char* pszKey, int32_t& nValue) = 0;
    virtual HRESULT WriteCounter(const QelPlatform::Gamer& pGamer, const char* pszKey, int32_t nValue) = 0;
    // The local user slot whose save data is the gamer's; kInvalidPeep (100) when none.
    virtual uint32_t FindGamerDataSlot(const QelPlatform::Gamer& pGamer) = 0;

    // ---- The team profile's switches (true when the profile does not say) ---------------------
    // "?SubtitlesOn" and "?TutorialBoxesOn" of the team saved at the sibling.
    virtual bool GetSubtitlesOn(const Sibling& sibling) = 0;
    virtual bool GetTutorialBoxesOn(const Sibling& sibling) = 0;
};
