#pragma once
// The game's natives in the script store and called as a script calls them, for the tests of the
// modules that enter them.

#include "Grubs/Game/GameScriptRegistration.h"

#include "QelScript/QelScript.h"
#include "QelScript/Runtime.h"
#include "QelScript/Stack.h"
#include "QelScript/Value.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace GrubsTest {

struct GameScriptNative
{
    const char* pszName;
    QelScript::NativeThunk pfnThunk;
};

// Starts the script runtime with the game's registration table, expects each native in the store
// under the hash of its script name, and stops the runtime again.
inline void ExpectGameScriptNatives(std::initializer_list<GameScriptNative> natives)
{
    QelScript::SetGameScriptRegistration(&GetGameScriptRegistration());
    ASSERT_EQ(QelScript::Initialise(), S_OK);
    for (const GameScriptNative& native : natives) {
        const QelScript::Value* pValue = QelScript::GetStore()->Find(QelScript::HashName(native.pszName));
        EXPECT_NE(pValue, nullptr) << native.pszName;
        if (pValue) { EXPECT_EQ(pValue->AsMethod(), native.pfnThunk) << native.pszName; }
    }
    QelScript::Shutdown();
    QelScript::SetGameScriptRegistration(nullptr);
}

// A native called with the arguments as a script call passes them.
inline HRESULT CallGameScriptNative(QelScript::NativeThunk pfnThunk, const std::vector<QelScript::Value>& arguments)
{
    QelScript::Stack stack;
    for (const QelScript::Value& value : arguments) stack.Push(value);
    stack.BeginCall(static_cast<uint32_t>(arguments.size()));
    const HRESULT hr = pfnThunk(stack);
    stack.EndCall();
    return hr;
}

}  // namespace GrubsTest
