// The director's script hooks: "PlayScene" and "PlayUnskippableScene" ("SceneCategory",
// "SceneName" -> "SceneFound"). Both names come from scripts and are compared as data.

#include "Grubs/Cameras/DirectorService.h"

#include "Grubs/Flow/FlowScriptHook.h"
#include "Grubs/Game/GameScriptHooks.h"

#include "QelScript/Stack.h"
#include "QelScript/Text.h"
#include "QelScript/Value.h"

#include <iterator>

namespace {

// The hashes are worked out once, at static initialisation, and serve both as keys into the script
// stack and as entries of the name list below.
const uint32_t c_uSceneCategory = QelScript::HashName("SceneCategory");
const uint32_t c_uSceneName = QelScript::HashName("SceneName");
const uint32_t c_uSceneFound = QelScript::HashName("SceneFound");
// Both thunks hand over this one list with its size taken by std::size, so the count follows when
// a name is added.
const uint32_t c_sceneHookNames[] = {c_uSceneCategory, c_uSceneName, c_uSceneFound};

const GameScriptHook c_directorHooks[] = {
    GAME_SCRIPT_HOOK("PlayScene", DirectorService::ScriptPlaySceneHookThunk),
    GAME_SCRIPT_HOOK("PlayUnskippableScene", DirectorService::ScriptPlayUnskippableSceneThunk),
};

GameScriptHookTable g_DirectorScriptHooks(c_directorHooks, static_cast<uint32_t>(std::size(c_directorHooks)));

// The slot of the named scene of the category, or -1.
int32_t PlayScriptScene(DirectorService& director, QelScript::Stack& stack, HRESULT& hr)
{
    QelScript::Text category;
    QelScript::Text name;
    // The second name is read only if the first read succeeded. After a failed read the director
    // is not asked at all, and hr tells the callers that this -1 is an error.
    hr = stack[c_uSceneCategory].GetText(category);
    if (XSUCCEEDED(hr)) hr = stack[c_uSceneName].GetText(name);
    if (XFAILED(hr)) return -1;
    // With hr still a success, -1 means that no scene was started, which is an ordinary answer.
    // Scripts name no principal actor, hence the null handle.
    return director.PlayScene(category.CStr(), g_NullTrackable, name.CStr());
}

}  // namespace

HRESULT DirectorService::ScriptPlaySceneHook(QelScript::Stack& stack)
{
    HRESULT hr = S_OK;
    const int32_t nSlot = PlayScriptScene(*this, stack, hr);
    if (XFAILED(hr)) return hr;
    // Slot 0 is a valid slot, so the test is >= 0: slot 0 gives true, -1 gives false. Finding no
    // scene still returns S_OK.
    stack[c_uSceneFound].SetBool(nSlot >= 0);
    return S_OK;
}

HRESULT DirectorService::ScriptPlayUnskippableScene(QelScript::Stack& stack)
{
    HRESULT hr = S_OK;
    const int32_t nSlot = PlayScriptScene(*this, stack, hr);
    if (XFAILED(hr)) return hr;
    // BlankSlot makes every newly started slot skippable, so the flag can be cleared only after
    // the scene has its slot. SkipCutscenes then passes over it. The test keeps -1 from being used
    // as an index.
    if (nSlot >= 0) m_live.m_Slots[nSlot].m_bSkippable = 0;
    stack[c_uSceneFound].SetBool(nSlot >= 0);
    return S_OK;
}

HRESULT DirectorService::ScriptPlaySceneHookThunk(QelScript::Stack& stack)
{
    return CallFlowScriptHook(stack, "ScriptPlaySceneHookThunk", "DirectorService", c_sceneHookNames,
                              static_cast<uint32_t>(std::size(c_sceneHookNames)), &DirectorService::ScriptPlaySceneHook);
}

HRESULT DirectorService::ScriptPlayUnskippableSceneThunk(QelScript::Stack& stack)
{
    return CallFlowScriptHook(stack, "ScriptPlayUnskippableSceneThunk", "DirectorService", c_sceneHookNames,
                              static_cast<uint32_t>(std::size(c_sceneHookNames)),
                              &DirectorService::ScriptPlayUnskippableScene);
}

HRESULT DirectorService::RegisterScriptHooks(QelScript::Store& store)
{
    return g_DirectorScriptHooks.Register(store);
}

void DirectorService::UnregisterScriptHooks(QelScript::Store& store)
{
    g_DirectorScriptHooks.Unregister(store);
}
