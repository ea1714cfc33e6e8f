#pragma once
// The base of a target's persistence part: the part that answers the storage object's requests
// (open, enumerate, load, save) on the worker. The base adds nothing to the common part; a
// concrete target's persistence (Targ/Mswin/Steam/PersistSteam.h) answers the requests.

#include "QelPlatform/Impl/CommonImpl.h"

namespace QelPlatform {

class PersistImpl : public CommonImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Persist;

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

protected:
    PersistImpl() = default;
};

}  // namespace QelPlatform
