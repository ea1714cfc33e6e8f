#pragma once
// The XML archive writer's interface: the object archive writer's operations, then the switch
// for default values.

#include "XBase/IXObjectOutputStream.h"

inline constexpr GUID IID_IXXmlObjectOutputStream = QelMakeGuid("{CC0EFE87-5372-43C5-B16E-494670D74ECC}");

class IXXmlObjectOutputStream : public IXObjectOutputStream
{
public:
    // On (the initial setting): a scalar write flagged as the field's default prints nothing and
    // answers S_FALSE. Array elements are always printed.
    virtual HRESULT SetSkipDefaults(bool bSkip) = 0;
};
