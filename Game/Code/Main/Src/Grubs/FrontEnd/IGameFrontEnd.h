#pragma once
// What the game flow still asks of front-end parts that come later: its news ticker. The
// front-end library implements it under CLSID_GameFrontEnd; without it the ticker is not started.

#include "XBase/IXUnknown.h"

#include <cstdint>

class TaskObject;

inline constexpr GUID CLSID_GameFrontEnd = QelMakeGuid("{A81C2E47-3B9D-4F60-8D15-C4E7B2093F5A}");
inline constexpr GUID IID_IGameFrontEnd = QelMakeGuid("{5F2D8B13-97A4-4C0E-B3E1-6A0C9D4F8E27}");

class IGameFrontEnd : public IXUnknown
{
public:
    // ---- Life ----------------------------------------------------------------------------------
    // The news ticker, made, started and added as a child of the parent, retracted (its target
    // show position 0).
    virtual void CreateNewsTicker(TaskObject* pParent) = 0;
};
