#pragma once
// The front end's pick list: a list screen on which one GUI user chooses one item. Each list is a
// new object of the class CLSID_FePickList, made by the front-end library; without it no list can
// be shown.
//
// The list calls its response handler once, when the user chooses (response 1, the chosen item's
// value) or cancels (response 0); it keeps itself alive while the handler runs, so the handler may
// let go of the last reference its owner holds.

#include "XBase/IXUnknown.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>

inline constexpr GUID CLSID_FePickList = QelMakeGuid("{FD72D98B-CDC7-42C6-ADEC-6A9E0DF42B6F}");
inline constexpr GUID IID_IFePickList = QelMakeGuid("{7FF48655-3382-4638-B5E9-B0AD6DC289A8}");

using FePickListResponseFn = void (*)(uint32_t uResponse, int32_t nValue, void* pContext);

class IFePickList : public IXUnknown
{
public:
    // Makes the list on the named screen ("ScreenPickListNew") for the GUI user.
    virtual HRESULT Create(const char* pszScreenName, uint32_t uGuiUser) = 0;
    virtual void SetTitle(const XString& title) = 0;
    virtual void AddItem(const XString& text, int32_t nValue, bool bSelected) = 0;
    virtual void SetResponseHandler(FePickListResponseFn pfnHandler, void* pContext) = 0;
    virtual void Open() = 0;
};
