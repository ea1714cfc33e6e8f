#pragma once
// What the front end uses of the landscape editor: whether it runs, and its start as a test play
// for a GUI user. The landscape editor implements it as the class CLSID_LandscapeEditor, found
// through the object manager (FindGameService); without it the editor cannot be reached, and the
// customise hub shows its landscape button disabled unless another landscape road is there.

#include "XBase/IXUnknown.h"

#include <cstdint>

inline constexpr GUID CLSID_LandscapeEditor = QelMakeGuid("{5B0E7C2A-94D1-4F63-B8A5-2C17E9D04F86}");
inline constexpr GUID IID_ILandscapeEditor = QelMakeGuid("{C3A81F5D-6E24-47B9-9D0C-8F52A1E7B34D}");

class ILandscapeEditor : public IXUnknown
{
public:
    // The editor is open (a test play or an edit runs): the front end's screens take no presses.
    virtual bool IsActive() = 0;
    // Starts the editor's test play for the GUI user.
    virtual void StartTestPlay(uint32_t uGuiUser) = 0;
};
