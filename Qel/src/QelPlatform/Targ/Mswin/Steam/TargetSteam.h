#pragma once
// The target the platform runs over when its configuration selects "Steam": the root of the
// Steam side. It makes the online part (OnlineSteam), which starts the Steam API, the system part
// (SystemSteam) and the persistence part (PersistSteam), and a fresh named-value tree that the
// target, the online and the system part share, and hands them to the target base, which pumps
// them and offers them the request pages. Made and set up on the game thread inside
// the switch's selection, before the worker sees it (Targ/TargetMakers.h).

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/TargetImpl.h"

#include "XBase/QelPtr.h"

namespace QelScript {
class Datum;
}

namespace QelPlatform {

class DataDictImpl;
class SwitchImpl;

class TargetSteam : public TargetImpl
{
public:
    // The row of the target makers: a new target, filled by Create.
    static Handle<TargetImpl> Make(const QelPtr<QelScript::Datum>& settings, const Handle<DataDictImpl>& dict,
                                   SwitchImpl& owner);
    // The named-value tree first, then the online part set up (so Steam started), the persistence
    // and system parts, then the target base's set-up over them.
    static void Create(TargetSteam& target, const QelPtr<QelScript::Datum>& settings, const Handle<DataDictImpl>& dict,
                       SwitchImpl& owner);

private:
    TargetSteam() = default;
};

}  // namespace QelPlatform
