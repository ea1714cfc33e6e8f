#pragma once
// What the scheme list manager uses of the save manager: whether its step machine is idle (no
// save or load in progress), and starting the save of the gamer data. The saves library
// implements it as the class CLSID_SaveGameMan; without it the save manager is never idle and
// nothing is saved.

#include "XBase/IXUnknown.h"

inline constexpr GUID CLSID_SaveGameMan = QelMakeGuid("{6F216E62-FB55-43E6-8E56-9AA474A6EC58}");
inline constexpr GUID IID_ISaveGameMan = QelMakeGuid("{F7484FEE-77D5-4657-A8D1-3BF3B1E4B7EA}");

class ISaveGameMan : public IXUnknown
{
public:
    virtual bool IsIdle() = 0;
    // Starts the save of the gamer data; asks for an idle save manager.
    virtual void SyncGamerList() = 0;
};
