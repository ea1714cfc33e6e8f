/*
 * Path-based access to a configuration tree: the functions that take a path resolve it through
 * Lookup, which applies the prefix rules and does the reporting, and then work on the value text
 * of the node found. Numbers and booleans go on to the Token readers, which report conversion
 * failures themselves. Readers made of several parts gather them in locals and write the caller's
 * output only when the last part has converted, so a failure halfway leaves the preset intact. The
 * setters use the same lookup and replace the text of a node that exists.
 */
#include "QelScript/Utils.h"

#include "QelScript/QelScript.h"
#include "QelScript/Token.h"
#include "XBase/QelAssert.h"

namespace QelScript {

namespace {

bool IsOptional(const char* Path)
{
    return Path && Path[0] == '?';
}

bool IsAssert(const char* Path)
{
    return Path && Path[0] == '+';
}

const char* NameOf(const Datum* pDatum)
{
    return pDatum ? pDatum->GetName().CStr() : "";
}

void ReportUndefined(const char* pszFunction, const char* pszWhat, const Datum* pDatum)
{
    ReportFailure("%s : *** FAILURE ***\n\t...the datum '%s' is undefined in '%s'\n", pszFunction, pszWhat,
                  NameOf(pDatum));
}

// The node at the path, or null after the path rules have run.
const Datum* Lookup(const char* pszFunction, const char* Path, const Datum* pDatum)
{
    // One prefix character is skipped, so "?a.b" searches for "a.b". A null path is searched as
    // the empty path.
    const char* pszPath = (IsOptional(Path) || IsAssert(Path)) ? Path + 1 : (Path ? Path : "");
    const Datum* pNode = pDatum ? pDatum->FindPath(pszPath) : nullptr;
    // An optional path ends here without a report, but its null still becomes E_FAIL in the
    // callers that answer an HRESULT.
    if (pNode || IsOptional(Path)) return pNode;
    // The report goes out before the check, so the message with the path is there even if the
    // check stops the program. A null pDatum also ends up here, with an empty node name.
    ReportUndefined(pszFunction, Path ? Path : "", pDatum);
    QELASSERT(!IsAssert(Path));
    return nullptr;
}

// T selects the Token::ToNumber overload, and with it the accepted range: "300" converts for
// uint16_t and fails for uint8_t. The output is handed straight through because the token readers
// write it only on success.
template <class T>
HRESULT ReadNumber(const char* Path, const Datum* pDatum, T& out)
{
    const Datum* pNode = Lookup("QelScript::ToNumber", Path, pDatum);
    return pNode ? Token::ToNumber(pNode->GetValue().CStr(), out) : E_FAIL;
}

}  // namespace

HRESULT AsText(const char* Path, const Datum* pDatum, const char*& pszOut)
{
    const Datum* pNode = Lookup("QelScript::AsText", Path, pDatum);
    if (!pNode) return E_FAIL;
    pszOut = pNode->GetValue().CStr();
    return S_OK;
}

const char* AsText(const char* Path, const Datum* pDatum)
{
    const Datum* pNode = Lookup("QelScript::AsText", Path, pDatum);
    return pNode ? pNode->GetValue().CStr() : nullptr;
}

HRESULT AsText(const Datum* pDatum, const char*& pszOut)
{
    // Unlike the forms with a path, this one reports nothing and treats an empty value as a
    // failure. The path forms answer the empty text as found.
    if (!pDatum || pDatum->GetValue().IsEmpty()) return E_FAIL;
    pszOut = pDatum->GetValue().CStr();
    return S_OK;
}

HRESULT ToString(const char* Path, const Datum* pDatum, XString& out)
{
    const Datum* pNode = Lookup("QelScript::ToString", Path, pDatum);
    if (!pNode) return E_FAIL;
    out = pNode->GetValue().GetString();
    return S_OK;
}

HRESULT ToBool(const char* Path, const Datum* pDatum, bool& bOut)
{
    const Datum* pNode = Lookup("QelScript::ToBool", Path, pDatum);
    return pNode ? Token::ToBool(pNode->GetValue().CStr(), bOut) : E_FAIL;
}

HRESULT ToNumber(const char* Path, const Datum* pDatum, uint8_t& out)
{
    return ReadNumber(Path, pDatum, out);
}

HRESULT ToNumber(const char* Path, const Datum* pDatum, int8_t& out)
{
    return ReadNumber(Path, pDatum, out);
}

HRESULT ToNumber(const char* Path, const Datum* pDatum, uint16_t& out)
{
    return ReadNumber(Path, pDatum, out);
}

HRESULT ToNumber(const char* Path, const Datum* pDatum, int16_t& out)
{
    return ReadNumber(Path, pDatum, out);
}

HRESULT ToNumber(const char* Path, const Datum* pDatum, uint32_t& out)
{
    return ReadNumber(Path, pDatum, out);
}

HRESULT ToNumber(const char* Path, const Datum* pDatum, int32_t& out)
{
    return ReadNumber(Path, pDatum, out);
}

HRESULT ToNumber(const char* Path, const Datum* pDatum, float& out)
{
    return ReadNumber(Path, pDatum, out);
}

HRESULT ToVector(const char* Path, const Datum* pDatum, float* pOut, uint32_t uSize)
{
    static const char* const kAxes[] = {"x", "y", "z", "w"};
    QELASSERT(uSize >= 2 && uSize <= 4);
    // Tested again after the check, because a size above 4 would run past kAxes, pAxes and values
    // if execution went on.
    if (uSize < 2 || uSize > 4) return E_FAIL;
    const Datum* pNode = Lookup("QelScript::ToVector", Path, pDatum);
    if (!pNode) return E_FAIL;

    // Every child is found before the first is converted, so a missing one is reported ahead of a
    // bad number: with x = "abc" and no y, only the missing child is reported.
    const Datum* pAxes[4] = {};
    for (uint32_t i = 0; i < uSize; ++i) {
        pAxes[i] = pNode->FindNext(kAxes[i]);
        if (!pAxes[i]) {
            ReportFailure("QelScript::ToVector : *** FAILURE ***\n\t...Invalid vector value in token '%s'\n",
                          Path ? Path : "");
            return E_FAIL;
        }
    }
    // Converted aside first: if x and y are good and z is not, pOut still holds all its old
    // floats.
    float values[4];
    for (uint32_t i = 0; i < uSize; ++i) {
        const HRESULT hr = Token::ToNumber(pAxes[i]->GetValue().CStr(), values[i]);
        if (XFAILED(hr)) return hr;
    }
    for (uint32_t i = 0; i < uSize; ++i) pOut[i] = values[i];
    return S_OK;
}

HRESULT ToVector(const char* Path, const Datum* pDatum, XVector2f& out)
{
    float values[2];
    const HRESULT hr = ToVector(Path, pDatum, values, 2);
    // The array is filled only on success. After a failure its floats are uninitialised and must
    // not be read.
    if (XSUCCEEDED(hr)) out = {values[0], values[1]};
    return hr;
}

HRESULT ToVector(const char* Path, const Datum* pDatum, XVector3f& out)
{
    float values[3];
    const HRESULT hr = ToVector(Path, pDatum, values, 3);
    if (XSUCCEEDED(hr)) out = {values[0], values[1], values[2]};
    return hr;
}

HRESULT ToVector(const char* Path, const Datum* pDatum, XVector4f& out)
{
    float values[4];
    const HRESULT hr = ToVector(Path, pDatum, values, 4);
    if (XSUCCEEDED(hr)) out = {values[0], values[1], values[2], values[3]};
    return hr;
}

HRESULT ToColour(const char* Path, const Datum* pDatum, uint8_t (&rgba)[4])
{
    static const char* const kChannels[] = {"red", "green", "blue", "alpha"};
    const Datum* pNode = Lookup("QelScript::ToColour", Path, pDatum);
    if (!pNode) return E_FAIL;

    uint8_t values[4];
    // Channels are looked up and converted one at a time, unlike the axes in ToVector, so a red of
    // "300" fails as out of range before a missing alpha is noticed.
    for (uint32_t i = 0; i < 4; ++i) {
        const Datum* pChannel = pNode->FindNext(kChannels[i]);
        if (!pChannel) {
            // The report names the channel and the node that lacks it, not the path the caller
            // gave.
            ReportUndefined("QelScript::ToColour", kChannels[i], pNode);
            return E_FAIL;
        }
        const HRESULT hr = Token::ToNumber(pChannel->GetValue().CStr(), values[i]);
        if (XFAILED(hr)) return hr;
    }
    for (uint32_t i = 0; i < 4; ++i) rgba[i] = values[i];
    return S_OK;
}

HRESULT ToIndex(const char* Path, const Datum* pDatum, const char* const* ppNames, uint32_t uCount, uint32_t& uIndex)
{
    const Datum* pNode = Lookup("QelScript::ToIndex", Path, pDatum);
    if (!pNode) return E_FAIL;
    const char* pszValue = pNode->GetValue().CStr();
    for (uint32_t i = 0; i < uCount; ++i) {
        // Null entries are skipped but keep their place: among {"a", null, "b"} the value "B"
        // gives 2. If a name occurs twice, the first index is answered.
        if (ppNames[i] && QelStricmp(pszValue, ppNames[i]) == 0) {
            uIndex = i;
            return S_OK;
        }
    }
    ReportFailure("QelScript::ToIndex : *** FAILURE ***\n\t...the datum '%s' is undefined for '%s'\n", pszValue,
                  Path ? Path : "");
    return E_FAIL;
}

HRESULT ToArray(const char* Path, const Datum* pDatum, XtsVector<uint32_t>& Thing, uint32_t Limit)
{
    const Datum* pNode = Lookup("QelScript::ToArray", Path, pDatum);
    if (!pNode) return E_FAIL;

    XtsVector<uint32_t> values;
    for (uint32_t i = 0; i < pNode->GetCount(); ++i) {
        // The limit is tested before the conversion, so children beyond it are not even parsed.
        // With Limit 2 and the values "1", "2" and "x", the loop stops at the third and the
        // function answers S_OK with 1 and 2.
        if (values.GetTailSize() >= Limit) {
            // The caller's array holds Limit values: the rest is left out, never written past it.
            QelAssertFailed(__FILE__, __LINE__, "Thing->GetCount() < Limit");
            break;
        }
        uint32_t uValue;
        const HRESULT hr = Token::ToNumber(pNode->GetAt(i)->GetValue().CStr(), uValue);
        if (XFAILED(hr)) return hr;
        values.PushBack(uValue);
    }
    // Replaces what the caller's array held rather than adding to it; a node without children
    // gives an empty array.
    Thing = values;
    return S_OK;
}

HRESULT SetText(const char* Path, Datum* pDatum, const char* pszText)
{
    // Lookup works on const nodes. Casting that away is legitimate here because the caller handed
    // in the tree as writable.
    Datum* pNode = const_cast<Datum*>(Lookup("QelScript::SetText", Path, pDatum));
    if (!pNode) return E_FAIL;
    pNode->SetValue(pszText);
    return S_OK;
}

HRESULT SetNumber(const char* Path, Datum* pDatum, uint32_t uValue)
{
    Datum* pNode = const_cast<Datum*>(Lookup("QelScript::SetNumber", Path, pDatum));
    if (!pNode) return E_FAIL;
    pNode->SetValue(Token::PrintF("%u", uValue));
    return S_OK;
}

HRESULT SetNumber(const char* Path, Datum* pDatum, float fValue)
{
    Datum* pNode = const_cast<Datum*>(Lookup("QelScript::SetNumber", Path, pDatum));
    if (!pNode) return E_FAIL;
    // Six decimals are kept, so 0.1f is stored as "0.100000" and 0.0000001f as "0.000000". Even
    // the largest float needs only 39 digits before the point and fits the PrintF buffer.
    pNode->SetValue(Token::PrintF("%f", static_cast<double>(fValue)));
    return S_OK;
}

}  // namespace QelScript
