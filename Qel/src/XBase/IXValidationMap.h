#pragma once
// The class mapping of the compact (validating) archive streams: both sides name the archive's
// classes by their position in a table that they agree on in advance.

#include "XBase/IXUnknown.h"

inline constexpr GUID IID_IXValidationMap = QelMakeGuid("{A7500EAA-FBCA-4933-BE5D-1EB568B766FE}");

class IXValidationMap : public IXUnknown
{
public:
    // A null-terminated array of class ids; a class's mapping index is its position. The array is
    // not copied: it must outlive the stream's use.
    virtual HRESULT SetMapping(const GUID* const* ppClassIds) = 0;
};
