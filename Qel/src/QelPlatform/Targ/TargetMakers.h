#pragma once
// The targets a switch can select, by name (compared exactly): one row a target, each making its
// target and setting it up completely on the game thread, before the worker sees it. A name with
// no row selects nothing, which is how the empty name and the local-network name behave.

#include "QelPlatform/Handle.h"

#include "XBase/QelPtr.h"

#include <span>

namespace QelScript {
class Datum;
}

namespace QelPlatform {

class DataDictImpl;
class SwitchImpl;
class TargetImpl;

struct TargetMaker
{
    const char* pszName;
    // The target set up with the configuration (its own, which it may keep), the dictionary and
    // the switch that will own it (a target keeps a plain pointer to its switch, never a
    // handle: the switch owns the target). Null when it cannot be made.
    Handle<TargetImpl> (*pfnMake)(const QelPtr<QelScript::Datum>& config, const Handle<DataDictImpl>& dict,
                                  SwitchImpl& owner);
};

std::span<const TargetMaker> GetTargetMakers();
// The row with the name, or null.
const TargetMaker* FindTargetMaker(const char* pszName);
// Replaces the table (tests select targets of their own); answers the previous one.
std::span<const TargetMaker> SetTargetMakersForTests(std::span<const TargetMaker> makers);

}  // namespace QelPlatform
