/*
 * Builds the Steam target in one go: Make allocates it, and Create fills it through the set-ups of
 * its two bases, so the caller gets it back only when its three parts are in place.
 */
#include "QelPlatform/Targ/Mswin/Steam/TargetSteam.h"

#include "QelPlatform/Targ/Mswin/Steam/OnlineSteam.h"
#include "QelPlatform/Targ/Mswin/Steam/PersistSteam.h"
#include "QelPlatform/Targ/Mswin/Steam/SystemSteam.h"

#include "QelScript/Datum.h"

namespace QelPlatform {

Handle<TargetImpl> TargetSteam::Make(const QelPtr<QelScript::Datum>& settings, const Handle<DataDictImpl>& dict,
                                     SwitchImpl& owner)
{
    const Handle<TargetSteam> target(new TargetSteam());
    Create(*target, settings, dict, owner);
    return target;
}

void TargetSteam::Create(TargetSteam& target, const QelPtr<QelScript::Datum>& settings,
                         const Handle<DataDictImpl>& dict, SwitchImpl& owner)
{
    const QelPtr<QelScript::Datum> namedValues = QelScript::Datum::AllocNode();
    const Handle<OnlineSteam> online = OnlineSteam::Create();
    online->Setup(dict, settings, namedValues, owner);
    target.CommonImpl::SetUp(settings, dict);
    // Takes the leaderboard from the online part, so this cannot move ahead of the lines that make
    // and set up that part.
    const Handle<PersistSteam> persist = PersistSteam::Create(dict, settings, owner, online->GetLeaderboard());
    const Handle<SystemSteam> system = SystemSteam::Create(dict, settings, namedValues, owner);
    // Comes last because it takes all three parts, along with the tree they were set up over.
    target.TargetImpl::SetUp(online, system, persist, namedValues);
}

}  // namespace QelPlatform
