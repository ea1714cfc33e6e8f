#pragma once
// Interfaces of objects that have a class record, and of objects that can be written to and
// read from object archives.

#include "XBase/IXUnknown.h"

class QelClass;
class IXObjectOutputStream;
class IXObjectInputStream;

inline constexpr GUID IID_IXTypedObject = QelMakeGuid("{E5B71E46-7A76-4972-828C-31C9A5E1211F}");
inline constexpr GUID IID_IXSerializable = QelMakeGuid("{7F141ED4-0B64-471D-938B-C4E1DDC4A97C}");

class IXTypedObject : public IXUnknown
{
public:
    // The static record of the object's class.
    virtual QelClass* GetClass() = 0;
};

class IXSerializable : public IXTypedObject
{
public:
    virtual HRESULT Write(IXObjectOutputStream* pStream) = 0;
    virtual HRESULT Read(IXObjectInputStream* pStream) = 0;
};
