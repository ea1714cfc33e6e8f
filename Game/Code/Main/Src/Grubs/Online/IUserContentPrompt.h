#pragma once
// The prompt that checks for downloadable user content, offered once a run by the team uniform
// hub: shown for a GUI user, polled until its state is 0 (finished), closed at once when the hub
// is covered or left. The user-content service implements it as the class CLSID_UserContentPrompt;
// without it the hub offers no prompt.

#include "XBase/IXUnknown.h"

#include <cstdint>

inline constexpr GUID CLSID_UserContentPrompt = QelMakeGuid("{4ACFDE65-3F3D-4EBA-BE2E-C71870FA6085}");
inline constexpr GUID IID_IUserContentPrompt = QelMakeGuid("{6859BA1D-B9FF-481F-96A9-559E906B51DA}");

class IUserContentPrompt : public IXUnknown
{
public:
    virtual void ShowCheckPrompt(uint32_t uGuiUser) = 0;
    // 0 once the prompt is finished (or was never shown).
    virtual int32_t GetState() const = 0;
    // Closes the prompt at once, without its animation; its state becomes 0.
    virtual void Close() = 0;
};
