#pragma once
// What the game application asks of the front end at shutdown: to let its screen factory's data
// go. The front-end library implements it under CLSID_GameFrontEnd.

#include "XBase/IXUnknown.h"

inline constexpr GUID CLSID_GameFrontEnd = QelMakeGuid("{A81C2E47-3B9D-4F60-8D15-C4E7B2093F5A}");
inline constexpr GUID IID_IGameFrontEnd = QelMakeGuid("{5F2D8B13-97A4-4C0E-B3E1-6A0C9D4F8E27}");

class IGameFrontEnd : public IXUnknown
{
public:
    virtual void ReleaseScreenFactoryData() = 0;
};
