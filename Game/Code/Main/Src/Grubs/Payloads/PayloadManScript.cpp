// The payload manager's script hooks: arguments and results by name, handles only through
// FindPayload, kinds only through the kind names.

#include "Grubs/Payloads/PayloadMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "QelScript/Text.h"
#include "QelScript/Value.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

namespace {

// Corners are taken as the script gives them, never sorted. With left 10, right 20, top 50 and
// bottom 30, (15, 40) is inside and (10, 40), on the edge, is not; with top and bottom swapped
// nothing is inside.
struct ScriptRect
{
    float fLeft = 0.0f, fTop = 0.0f, fRight = 0.0f, fBottom = 0.0f;

    // Strictly inside; y grows upwards, so the top is the larger y.
    bool Holds(const XVector2f& v) const { return fLeft < v.x && v.x < fRight && fBottom < v.y && v.y < fTop; }
};

// The same hashes label the frame in the thunks' name lists and index it in the hooks, so both
// sides must use these constants.
const uint32_t c_uTopLeftX = QelScript::HashName("top_left_x");
const uint32_t c_uTopLeftY = QelScript::HashName("top_left_y");
const uint32_t c_uBottomRightX = QelScript::HashName("bottom_right_x");
const uint32_t c_uBottomRightY = QelScript::HashName("bottom_right_y");
const uint32_t c_uPayloadType = QelScript::HashName("payload_type");
const uint32_t c_uHandle = QelScript::HashName("handle");
const uint32_t c_uHealth = QelScript::HashName("health");
const uint32_t c_uResult = QelScript::HashName("result");

// Stops at the first coordinate that fails and returns that code. The corners after it keep their
// 0, so the rectangle may be used only on success.
HRESULT ReadRect(QelScript::Stack& stack, ScriptRect& rect)
{
    HRESULT hr = stack[c_uTopLeftX].GetFloat(rect.fLeft);
    if (XSUCCEEDED(hr)) hr = stack[c_uTopLeftY].GetFloat(rect.fTop);
    if (XSUCCEEDED(hr)) hr = stack[c_uBottomRightX].GetFloat(rect.fRight);
    if (XSUCCEEDED(hr)) hr = stack[c_uBottomRightY].GetFloat(rect.fBottom);
    return hr;
}

// The payload of the frame's "handle", or E_ABORT.
HRESULT ReadPayload(const PayloadMan& man, QelScript::Stack& stack, BasePayload*& pPayload)
{
    uint32_t uHandle = 0;
    const HRESULT hr = stack[c_uHandle].GetUint(uHandle);
    // A failed read keeps its own code; E_ABORT is left for a handle that was read but has no
    // payload.
    if (XFAILED(hr)) return hr;
    pPayload = man.FindPayload(uHandle);
    return pPayload ? S_OK : E_ABORT;
}

HRESULT IsPayloadInRect(PayloadMan& man, QelScript::Stack& stack)
{
    ScriptRect rect;
    HRESULT hr = ReadRect(stack, rect);
    BasePayload* pPayload = nullptr;
    // The payload is looked up only when the rectangle was read, and it is dereferenced only after
    // hr is checked. On failure "result" is not written.
    if (XSUCCEEDED(hr)) hr = ReadPayload(man, stack, pPayload);
    if (XFAILED(hr)) return hr;
    return stack[c_uResult].SetBool(rect.Holds(pPayload->GetAvatarPosition()));
}

HRESULT SetPayloadHealth(PayloadMan& man, QelScript::Stack& stack)
{
    BasePayload* pPayload = nullptr;
    HRESULT hr = ReadPayload(man, stack, pPayload);
    uint32_t uHealth = 0;
    // Both arguments are read before the payload is touched, so a bad health value changes
    // nothing.
    if (XSUCCEEDED(hr)) hr = stack[c_uHealth].GetUint(uHealth);
    if (XFAILED(hr)) return hr;
    // The script's value is unsigned while health is signed: 4294967295 arrives as -1.
    pPayload->SetHealth(static_cast<int32_t>(uHealth));
    return S_OK;
}

HRESULT GetPayloadHealth(PayloadMan& man, QelScript::Stack& stack)
{
    BasePayload* pPayload = nullptr;
    const HRESULT hr = ReadPayload(man, stack, pPayload);
    if (XFAILED(hr)) return hr;
    // Here "health" is the slot answered into, not an argument. The cast mirrors the setter's, so
    // -1 goes out as 4294967295.
    return stack[c_uHealth].SetUint(static_cast<uint32_t>(pPayload->GetHealth()));
}

// Names the frame's arguments, runs the hook on the manager, or reports the thunk without one.
template <size_t N>
HRESULT RunHook(QelScript::Stack& stack, const char* pszThunk, const uint32_t (&names)[N],
                HRESULT (*pfnHook)(PayloadMan&, QelScript::Stack&))
{
    // Checked before the names are attached, so this early return has nothing to detach.
    PayloadMan* pMan = PayloadMan::GetInstance();
    if (!pMan) {
        QelScript::ReportFailure("%s : *** FAILURE ***\n...there is no PayloadMan instance\n", pszThunk);
        return E_FAIL;
    }
    stack.AttachNames(names, N);
    // The hook's result is held until the names are detached, so a failing hook leaves none behind
    // either.
    const HRESULT hr = pfnHook(*pMan, stack);
    stack.DetachNames();
    return hr;
}

}  // namespace

// Tells whether a payload of the named kind is in play inside the rectangle. A failed argument
// read returns before "result" is written.
HRESULT PayloadMan::IsPayloadTypeInRect(QelScript::Stack& stack)
{
    ScriptRect rect;
    HRESULT hr = ReadRect(stack, rect);
    QelScript::Text type;
    if (XSUCCEEDED(hr)) hr = stack[c_uPayloadType].GetText(type);
    if (XFAILED(hr)) return hr;
    char kindName[96];
    // The script gives the short name: "Mine" would be looked up as "kPayload_Mine".
    QelSnprintf(kindName, sizeof kindName, "kPayload_%s", type.CStr());
    const kPayload Kind = PayloadIdFromName(kindName);
    // Kind indexes m_Pools below, so neither end marker may pass. This failure also answers false
    // in "result".
    if (Kind == kPayload_None || Kind == kPayload_Max) {
        QelScript::ReportFailure("PayloadMan::IsPayloadTypeInRect : *** FAILURE ***\n\tinvalid payload type: %s\n", kindName);
        stack[c_uResult].SetBool(false);
        return E_FAIL;
    }
    bool bInside = false;
    // One hit is enough, and later entries cannot undo it. An empty pool answers false.
    for (const QelPtr<BasePayload>& pEntry : m_Pools[Kind].m_Payloads)
        if (pEntry->IsInPlay() && rect.Holds(pEntry->GetAvatarPosition())) bInside = true;
    return stack[c_uResult].SetBool(bInside);
}

HRESULT ScriptIsPayloadTypeInRectHookThunk(QelScript::Stack& stack)
{
    // Lists each slot the member reads or writes, "result" included; N in RunHook is deduced from
    // it.
    static const uint32_t c_names[] = {c_uTopLeftX, c_uTopLeftY, c_uBottomRightX, c_uBottomRightY, c_uPayloadType,
                                       c_uResult};
    return RunHook(stack, "ScriptIsPayloadTypeInRectHookThunk", c_names,
                   [](PayloadMan& man, QelScript::Stack& s) { return man.IsPayloadTypeInRect(s); });
}

HRESULT ScriptIsPayloadInRectHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {c_uTopLeftX, c_uTopLeftY, c_uBottomRightX, c_uBottomRightY, c_uHandle, c_uResult};
    return RunHook(stack, "ScriptIsPayloadInRectHookThunk", c_names, &IsPayloadInRect);
}

HRESULT ScriptSetPayloadHealthHookThunk(QelScript::Stack& stack)
{
    // There is no "result" here: this hook writes nothing back to the frame.
    static const uint32_t c_names[] = {c_uHandle, c_uHealth};
    return RunHook(stack, "ScriptSetPayloadHealthHookThunk", c_names, &SetPayloadHealth);
}

HRESULT ScriptGetPayloadHealthHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {c_uHandle, c_uHealth};
    return RunHook(stack, "ScriptGetPayloadHealthHookThunk", c_names, &GetPayloadHealth);
}
