#pragma once
// The thunk side of the match flow's script hooks: a hook is a member operation of a singleton
// that reads its frame by argument names; its thunk finds the instance, attaches the names for
// the call and passes the frame on. Without the instance the thunk reports
// "<thunk> : *** FAILURE ***\n...there is no <class> instance\n" and answers E_FAIL.

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "XBase/QelTypes.h"

#include <cstdint>

// pNames: uCount argument name hashes in frame order (none: null, 0).
template <class T>
HRESULT CallFlowScriptHook(QelScript::Stack& stack, const char* pszThunk, const char* pszClass,
                           const uint32_t* pNames, uint32_t uCount, HRESULT (T::*pfnHook)(QelScript::Stack&))
{
    T* pObject = T::GetInstance();
    if (!pObject) {
        QelScript::ReportFailure("%s : *** FAILURE ***\n...there is no %s instance\n", pszThunk, pszClass);
        return E_FAIL;
    }
    stack.AttachNames(pNames, uCount);
    const HRESULT hr = (pObject->*pfnHook)(stack);
    stack.DetachNames();
    return hr;
}
