#pragma once
// The game's side of the render-pass script "common:/Scripts/SceneScript.xss": it reads the
// script, gives it the game's code functions ("Call Function '<name>'"), parses it for the
// render manager's screen size and makes it the render manager's script. Before the render set-up
// is rebuilt, the game render event handler keeps what hangs in the layers (SaveLayerContents);
// the reload hangs it into the layers of the same index.
//
// The manager is a singleton logical-pass service with no update of its own. Main thread only.

#include "XBase/XString.h"
#include "app/Service.h"

#include <cstdint>

struct SceneLayerCallback;

inline constexpr GUID CLSID_SceneScriptMan = QelMakeGuid("{72E37517-3FE7-4619-9C35-C666D9495DBD}");

class SceneScriptMan : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    static constexpr const char* kSceneScriptFile = "common:/Scripts/SceneScript.xss";

    // Reports "c_pTheInstance == NULL" when a manager exists already (that one stays the
    // instance); loads the script.
    SceneScriptMan();
    ~SceneScriptMan() override;

    static SceneScriptMan* GetInstance() { return c_pTheInstance; }

    uint32_t GetUpdateFlags() override { return kUpdateFlagLogical; }

    // (Re)loads the script. A missing file is reported ("Scene script file could not be found")
    // and the render manager keeps its script; a parse error is reported ("Scene script error -
    // see log for details") and the script goes to the render manager as far as it was built.
    // Without a render manager nothing is loaded (S_FALSE).
    HRESULT LoadSceneScript();
    // Keeps, for each layer of the render manager's script, what hangs under its root beside the
    // layer's own group, replacing what an earlier call kept.
    static void SaveLayerContents();
    // The nodes kept for the layer of that index (0 without a record).
    static uint32_t GetSavedNodeCount(int32_t iLayer);

    // The code functions every script gets, registered as "ClearZ", "DisableActivePass",
    // "UpdateLandscape" (the 3-D landscape's Landscape3D::UpdateLandscapeHook), "EnableAlphaWrite"
    // and "DisableAlphaWrite"; each ignores its argument.
    // "ClearZ": the render context's depth clear, which writes depth whatever the write mask says.
    static void ClearZ(SceneLayerCallback* pCall, XString argument);
    // "DisableActivePass": the pass the render manager is drawing is switched off.
    static void DisableActivePass(SceneLayerCallback* pCall, XString argument);
    // "EnableAlphaWrite" and "DisableAlphaWrite": the colour write mask with alpha on or off.
    static void EnableAlphaWrite(SceneLayerCallback* pCall, XString argument);
    static void DisableAlphaWrite(SceneLayerCallback* pCall, XString argument);

private:
    static inline SceneScriptMan* c_pTheInstance = nullptr;
};
