/*
 * Carries out conversion, assignment and referencing for script values. Readers and writers first
 * resolve Target, so a reference passes the work to the value it stands for; a reader then
 * converts by kind or reports the kind it met. The kind decides whether the union holds a living
 * Text, so the order matters throughout: Clear releases the old text, the new payload is put in
 * place, and the kind must match it before the value is cleared or destroyed.
 */
#include "QelScript/Value.h"

#include "QelScript/QelScript.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cmath>
#include <cstring>
#include <new>

namespace QelScript {

namespace {

// Whole finite floats within [fLow, fHigh): the integers they convert to exactly.
bool IsWholeFloatIn(float f, float fLow, float fHigh)
{
    // NaN and the infinities are refused before the conversion. 3.0 passes, 2.5 does not, and -0.0
    // counts as 0.
    return std::isfinite(f) && std::trunc(f) == f && f >= fLow && f < fHigh;
}

// Answers E_FAIL in every case, so a reader can report and return in one statement.
HRESULT ReportCannotConvert(const char* pszReader, ValueKind eKind, const char* pszTarget)
{
    ReportFailure("QelScript::Value::%s : *** FAILURE ***\n\t...cannot convert %s to %s\n", pszReader,
                  Value::KindName(eKind), pszTarget);
    return E_FAIL;
}

}  // namespace

// The long way of operator=, taken when at least one side holds a text. The source can still be a
// scalar: then this value's text is released and the payload bytes are copied as they are.
Value& Value::AssignText(const Value& other)
{
    if (this == &other) return *this;
    const ValueKind eKind = other.m_eKind;
    if (other.IsText()) {
        // Counted before this value lets go of its own text, which may be the same.
        Text text(other.m_text);
        Clear();
        // After Clear the union holds no Text, so one is constructed in place; assigning to m_text
        // would treat the zeroed bytes as a living object.
        new (&m_text) Text(std::move(text));
    } else {
        uint64_t uBits;
        std::memcpy(&uBits, &other.m_uBits, sizeof(uBits));
        Clear();
        m_uBits = uBits;
    }
    m_eKind = eKind;
    return *this;
}

Value Value::FromText(const char* pszText)
{
    return FromText(Text(pszText));
}

Value Value::FromText(const Text& text, ValueKind eKind)
{
    Value v;
    new (&v.m_text) Text(text);
    // Any kind other than Identifier becomes Text. A scalar kind here would hide the text from
    // Clear, which would then never release it.
    v.m_eKind = eKind == ValueKind::Identifier ? ValueKind::Identifier : ValueKind::Text;
    return v;
}

Value Value::FromReference(Value* pTarget)
{
    Value v;
    // Going through SetReference resolves a target that is itself a reference. A null target gives
    // an uninitialised value.
    v.SetReference(pTarget);
    return v;
}

const char* Value::KindName(ValueKind eKind)
{
    switch (eKind) {
    case ValueKind::None: return "uninitialised";
    case ValueKind::Bool: return "bool";
    case ValueKind::Text: return "text";
    case ValueKind::Unsigned: return "unsigned";
    case ValueKind::Signed: return "signed";
    case ValueKind::Float: return "float";
    case ValueKind::Identifier: return "identifier";
    case ValueKind::Method: return "method";
    case ValueKind::Reference: return "reference";
    }
    // Reached for a number outside the enumeration, so a report can still be formed.
    return "unknown";
}

// ---- Readers ----------------------------------------------------------------------------------

HRESULT Value::GetUint(uint32_t& uOut) const
{
    // A failure report names the kind of the referred value, not "reference".
    const Value& v = Target();
    switch (v.m_eKind) {
    case ValueKind::Unsigned: uOut = v.m_u; return S_OK;
    case ValueKind::Signed:
        if (v.m_s < 0) break;
        uOut = static_cast<uint32_t>(v.m_s);
        return S_OK;
    case ValueKind::Float:
        // The upper bound is 2^32 and excluded, because 4294967295 has no exact float. The largest
        // float that passes is 4294967040.
        if (!IsWholeFloatIn(v.m_f, 0.0f, 4294967296.0f)) break;
        uOut = static_cast<uint32_t>(v.m_f);
        return S_OK;
    default: break;
    }
    return ReportCannotConvert("GetUint", v.m_eKind, "unsigned");
}

HRESULT Value::GetSint(int32_t& nOut) const
{
    const Value& v = Target();
    switch (v.m_eKind) {
    case ValueKind::Signed: nOut = v.m_s; return S_OK;
    case ValueKind::Unsigned:
        // 2147483647 is the last unsigned value that fits; 2147483648 breaks out to the report.
        if (v.m_u > 0x7FFFFFFFu) break;
        nOut = static_cast<int32_t>(v.m_u);
        return S_OK;
    case ValueKind::Float:
        // The bounds are uneven like the type itself: -2147483648 converts, 2147483648 does not.
        if (!IsWholeFloatIn(v.m_f, -2147483648.0f, 2147483648.0f)) break;
        nOut = static_cast<int32_t>(v.m_f);
        return S_OK;
    default: break;
    }
    return ReportCannotConvert("GetSint", v.m_eKind, "signed");
}

HRESULT Value::GetFloat(float& fOut) const
{
    const Value& v = Target();
    switch (v.m_eKind) {
    case ValueKind::Float: fOut = v.m_f; return S_OK;
    // Integers convert without a range failure, but beyond 24 bits they are rounded to the nearest
    // float: 16777217 reads as 16777216.
    case ValueKind::Unsigned: fOut = static_cast<float>(v.m_u); return S_OK;
    case ValueKind::Signed: fOut = static_cast<float>(v.m_s); return S_OK;
    default: break;
    }
    return ReportCannotConvert("GetFloat", v.m_eKind, "float");
}

HRESULT Value::GetBool(bool& bOut) const
{
    const Value& v = Target();
    if (v.m_eKind != ValueKind::Bool) return ReportCannotConvert("GetBool", v.m_eKind, "bool");
    bOut = v.m_b;
    return S_OK;
}

HRESULT Value::GetText(Text& out) const
{
    const Value& v = Target();
    if (!v.IsText()) return ReportCannotConvert("GetText", v.m_eKind, "text");
    out = v.m_text;
    return S_OK;
}

HRESULT Value::GetEnum(uint32_t& uIndex, const char* const* ppNames, uint32_t uCount) const
{
    const Value& v = Target();
    char number[32] = {};
    // Points at the buffer that the numeric cases fill; the text and default cases redirect it to
    // their own string. Each case that finds no index leaves the switch for the common report.
    const char* pszShown = number;
    switch (v.m_eKind) {
    case ValueKind::Text:
    case ValueKind::Identifier:
        for (uint32_t i = 0; i < uCount; ++i) {
            if (QelStricmp(v.m_text.CStr(), ppNames[i]) == 0) {
                uIndex = i;
                return S_OK;
            }
        }
        pszShown = v.m_text.CStr();
        break;
    case ValueKind::Unsigned:
        if (v.m_u < uCount) {
            uIndex = v.m_u;
            return S_OK;
        }
        QelSnprintf(number, sizeof(number), "%u", v.m_u);
        break;
    case ValueKind::Signed:
        // The sign is tested before the cast, which would turn -1 into 4294967295.
        if (v.m_s >= 0 && static_cast<uint32_t>(v.m_s) < uCount) {
            uIndex = static_cast<uint32_t>(v.m_s);
            return S_OK;
        }
        QelSnprintf(number, sizeof(number), "%d", v.m_s);
        break;
    case ValueKind::Float:
        // The range test precedes the cast, which is undefined for a float the integer cannot
        // hold. With three names 2.0 gives index 2, while 3.0 and 1.5 are reported as '3' and
        // '1.5'.
        if (IsWholeFloatIn(v.m_f, 0.0f, static_cast<float>(uCount)) && static_cast<uint32_t>(v.m_f) < uCount) {
            uIndex = static_cast<uint32_t>(v.m_f);
            return S_OK;
        }
        QelSnprintf(number, sizeof(number), "%g", static_cast<double>(v.m_f));
        break;
    // A bool is not taken as index 0 or 1; it is reported by its kind name.
    default: pszShown = KindName(v.m_eKind); break;
    }
    ReportFailure("QelScript::Value::GetUint : *** FAILURE ***\n\t...'%s' is not a valid enumerant\n", pszShown);
    return E_FAIL;
}

HRESULT GetUintArgument(const Value& value, uint32_t& uOut)
{
    uint32_t u = 0;
    const HRESULT hr = value.GetUint(u);
    if (XFAILED(hr)) return hr;
    uOut = u;
    return S_OK;
}

// ---- Writers ----------------------------------------------------------------------------------

HRESULT Value::SetBool(bool b)
{
    Value& v = Target();
    // Releases a text the target may hold and zeroes the whole payload, so the bytes a narrower
    // payload does not cover are zero when the payload is copied as one.
    v.Clear();
    v.m_eKind = ValueKind::Bool;
    v.m_b = b;
    return S_OK;
}

HRESULT Value::SetUint(uint32_t u)
{
    Value& v = Target();
    v.Clear();
    v.m_eKind = ValueKind::Unsigned;
    v.m_u = u;
    return S_OK;
}

HRESULT Value::SetSint(int32_t s)
{
    Value& v = Target();
    v.Clear();
    v.m_eKind = ValueKind::Signed;
    v.m_s = s;
    return S_OK;
}

HRESULT Value::SetFloat(float f)
{
    // Refused before Clear, so the old value survives. FromFloat makes no such test.
    if (!std::isfinite(f)) {
        ReportFailure("QelScript::Value::SetFloat : *** FAILURE ***\n\t...non-finite value\n");
        return E_FAIL;
    }
    Value& v = Target();
    v.Clear();
    v.m_eKind = ValueKind::Float;
    v.m_f = f;
    return S_OK;
}

HRESULT Value::SetText(const char* pszText)
{
    return SetText(Text(pszText));
}

HRESULT Value::SetText(const Text& text, ValueKind eKind)
{
    // The new value is complete, with its text counted, before the old one is released, so text
    // may be the very text this value holds.
    Target() = FromText(text, eKind);
    return S_OK;
}

HRESULT Value::SetMethod(NativeThunk pfnThunk)
{
    Value& v = Target();
    v.Clear();
    v.m_eKind = ValueKind::Method;
    v.m_pfnThunk = pfnThunk;
    return S_OK;
}

void Value::Store(const Value& source)
{
    // Resolving both sides keeps a reference from being copied in; a plain assignment would
    // replace the reference held in this slot instead of the value behind it.
    Target() = source.Target();
}

void Value::SetReference(Value* pTarget)
{
    QELASSERT(pTarget != 0);
    if (!pTarget) return Clear();
    // Resolved before Clear, which would wipe the link if pTarget is this same reference. If A
    // refers to B, a reference made to A stores the address of B.
    Value* pFinal = &pTarget->Target();
    Clear();
    m_eKind = ValueKind::Reference;
    m_pRef = pFinal;
}

}  // namespace QelScript
