#pragma once
// The toy manager of the 3-D front-end scene. It exists only while the front-end scene does: the
// front-end library files its instance with the object manager under IID_IToyMan while it runs
// (RegisterInstance when made, RevokeInstance when it stops), and match set-up asks for it there.

#include "XBase/IXUnknown.h"

inline constexpr GUID IID_IToyMan = QelMakeGuid("{643064AD-3829-4689-B6BF-A3B3A83B5895}");

class IToyMan : public IXUnknown
{
public:
    // Asks every active toy of that name to refresh itself.
    virtual void RefreshToysNamed(const char* pszName) = 0;
    // Sets off every toy of that name (explosions, sudden death).
    virtual void ActivateToys(const char* pszName) = 0;
    // Makes the named group of toys the one that plays.
    virtual void SelectToyGroup(const char* pszName) = 0;
};
