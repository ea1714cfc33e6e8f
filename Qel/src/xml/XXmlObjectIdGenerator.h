#pragma once
// Gives the objects of an XML archive their ids. A writer with a generator asks it first for each
// object; an id it gives is used unchanged, so it must be unique within the archive. When it
// fails, the writer makes an id of its own ("id-0", "id-1" ...).

#include "XBase/QelTypes.h"

class IXSerializable;
class XString;

class XXmlObjectIdGenerator
{
public:
    virtual ~XXmlObjectIdGenerator() = default;

    virtual HRESULT GenerateId(XString& id, IXSerializable* pObj) = 0;
};
