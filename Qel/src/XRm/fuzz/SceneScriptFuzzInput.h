#pragma once
// The render-pass script fuzz target's steps, shared with the test that replays its findings:
// the bytes, NUL-terminated, parsed into a 1280 x 720 script with the game's five callbacks
// registered, then written back as text. Every input must parse or fail with E_FAIL.

#include "XRm/SceneScript.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline void SceneScriptFuzzNoOp(SceneLayerCallback*, XString) {}

inline void ParseSceneScriptFuzzInput(const uint8_t* pData, size_t uSize)
{
    const std::string text(reinterpret_cast<const char*>(pData), uSize);
    SceneScript* pScript = new SceneScript(1280, 720);
    pScript->AddRef();
    for (const char* pszName : {"ClearZ", "DisableActivePass", "UpdateLandscape", "EnableAlphaWrite", "DisableAlphaWrite"})
        pScript->RegisterCallback(&SceneScriptFuzzNoOp, pszName);
    const HRESULT hr = pScript->Parse(text.c_str());
    QelFuzzRequire(hr == S_OK || hr == E_FAIL, "a script parses or fails with E_FAIL");
    XString written;
    pScript->ToText(written);
    QelFuzzRequire(pScript->Release() == 0, "the script goes with its last reference");
}
