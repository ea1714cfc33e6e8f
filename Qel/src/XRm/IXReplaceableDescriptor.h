#pragma once
// What live reload asks of a descriptor whose kind can take over a freshly read descriptor of the
// same name in place (meshes): its instances keep working with the new content.

#include "XRm/IXBaseResourceDescriptor.h"

inline constexpr GUID IID_IXReplaceableDescriptor = QelMakeGuid("{B3E1F4A6-5C27-4D89-A0B2-7E6F1D3C9A58}");

class IXReplaceableDescriptor : public IXUnknown
{
public:
    virtual HRESULT ReplaceWith(IXBaseResourceDescriptor* pNewDescriptor) = 0;
};
