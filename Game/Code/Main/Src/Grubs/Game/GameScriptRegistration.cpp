#include "Grubs/Game/GameScriptRegistration.h"

#include "Grubs/Flow/MatchFlowScriptHooks.h"

namespace {

HRESULT RegisterHooks(QelScript::Store& store)
{
    return RegisterMatchFlowScriptHooks(store);
}

HRESULT RegisterGlobals(QelScript::Store& store)
{
    return RegisterMatchFlowScriptGlobals(store);
}

HRESULT UnregisterGlobals(QelScript::Store& store)
{
    return UnregisterMatchFlowScriptGlobals(store);
}

void UnregisterHooks(QelScript::Store& store)
{
    UnregisterMatchFlowScriptHooks(store);
}

constexpr QelScript::GameScriptRegistration c_registration = {&RegisterHooks, &RegisterGlobals, &UnregisterGlobals,
                                                               &UnregisterHooks};

}  // namespace

const QelScript::GameScriptRegistration& GetGameScriptRegistration()
{
    return c_registration;
}
