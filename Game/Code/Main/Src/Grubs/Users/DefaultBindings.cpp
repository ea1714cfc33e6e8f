/*
 * Gives a user the default controls from one cached tree. Apply turns the pad index into that
 * user's sources, checks the channel of each row, then hands the tree to
 * InputSystem::ImportBinders with Resolve as the lookup for source names. GetTree and Release work
 * on the same pointer, held by Tree.
 */
#include "Grubs/Users/DefaultBindings.h"

#include "Grubs/Users/InputSystem.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cstdio>

using QelScript::Datum;

namespace DefaultBindings {

namespace {

QelPtr<Datum>& Tree()
{
    static QelPtr<Datum> s_pTree;
    return s_pTree;
}

// The sources a user's default controls read.
struct UserSources
{
    InputSource* pPad;
    InputSource* pPointer;
    InputSource* pKeyboard;
    InputSource* pMouse;
    InputSource* pAnyInput;

    InputSource* Resolve(const char* pszName) const
    {
        if (QelStricmp(pszName, "GamePad") == 0) return pPad;
        if (QelStricmp(pszName, "Pointer") == 0) return pPointer;
        if (QelStricmp(pszName, "AnyInput") == 0) return pAnyInput;
        return InputSystem::FindSource(pszName);
    }
};

bool FindUserSources(uint32_t uPadIndex, InputSource* pAnyInput, UserSources& sources)
{
    constexpr uint32_t kPadCount = 8;
    QELASSERT(uPadIndex < kPadCount);
    if (uPadIndex >= kPadCount) return false;
    char szPad[16], szPointer[16];
    std::snprintf(szPad, sizeof szPad, "GamePad%u", uPadIndex);
    std::snprintf(szPointer, sizeof szPointer, "Pointer%d", static_cast<int32_t>(uPadIndex));
    sources = {InputSystem::FindSource(szPad), InputSystem::FindSource(szPointer), InputSystem::FindSource("Keyboard"),
               InputSystem::FindSource("Mouse"), pAnyInput};
    // Checked before anything is bound, so a missing source leaves the binder untouched.
    const bool bAll = sources.pPad && sources.pPointer && sources.pKeyboard && sources.pMouse && sources.pAnyInput;
    QELASSERT(bAll && "the default controls need the user's pad, pointer and own source, the keyboard and the mouse");
    return bAll;
}

}  // namespace

HRESULT Apply(uint32_t uPadIndex, InputSource* pAnyInput, InputBinder* pBinder)
{
    UserSources sources{};
    const Datum* pTree = GetTree();
    if (!pBinder || !pTree || !FindUserSources(uPadIndex, pAnyInput, sources)) return E_FAIL;
    bool bAllRegistered = true;
    for (uint32_t i = 0; i < pTree->GetCount(); ++i) {
        const uint32_t uIndex = InputSystem::FindChannel(pTree->GetAt(i)->GetName().CStr());
        QELASSERT(uIndex != ~0u&&"Input channel not created");
        // An unknown channel does not stop the import; it only turns the result into E_FAIL, which
        // can therefore come back with other rows bound.
        if (uIndex == ~0u) bAllRegistered = false;
    }
    const HRESULT hr =
        InputSystem::ImportBinders(pBinder, pTree, [&sources](const char* pszName) { return sources.Resolve(pszName); });
    return bAllRegistered ? hr : E_FAIL;
}

const Datum* GetTree()
{
    QelPtr<Datum>& pTree = Tree();
    // A failed load leaves the pointer null, so the next call tries the file again.
    if (!pTree) pTree = Datum::Load(kFileName);
    return pTree;
}

void Release()
{
    // The cache gives up its reference here, so callers should fetch the tree again with GetTree
    // rather than keep its raw pointer across this call.
    Tree() = nullptr;
}

}  // namespace DefaultBindings
