#pragma once
// What the match's tallies use of the online battle report: adding one event of a turn (the event's
// name, the gamer it belongs to, the creature or team it is about, and its value as text, empty for
// none). The online library implements it as the class CLSID_BattleReview; without it no event is
// kept.

#include "Grubs/Online/PlatformGamer.h"

#include "XBase/IXUnknown.h"

inline constexpr GUID CLSID_BattleReview = QelMakeGuid("{96CB4538-5D74-4BC4-AF62-423DB07E16FB}");
inline constexpr GUID IID_IBattleReview = QelMakeGuid("{DD6603B7-0C17-4AA5-B1E7-D9CBAE837094}");

class IBattleReview : public IXUnknown
{
public:
    virtual void AddEvent(const char* pszEvent, const QelPlatform::Gamer& pGamer, const char* pszSubject, const char* pszValue) = 0;
};
