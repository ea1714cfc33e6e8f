/*
 * Holds one mapper tree per channel index and answers questions about a channel by handing them to
 * its tree. The by-name methods first turn the name into an index through InputSystem, then call
 * their by-index counterpart, so range checks live in one place. Channel definitions take a longer
 * path: a datum is parsed recursively into a complete tree, and only then does SetMapper store it.
 * Parsing touches no member, so a failure at any depth leaves the bindings as they were.
 */
#include "Grubs/Users/InputBinder.h"

#include "Grubs/Users/InputSystem.h"

#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cmath>

using QelScript::Datum;

HRESULT InputBinder::SetMapper(uint32_t Index, InputMapper* pMapper)
{
    // A null mapper grows the list too: unbinding index 5 on an empty binder leaves six unbound
    // entries. Widening Index before the addition keeps the largest index from wrapping to 0 where
    // size_t is wider than 32 bits.
    if (Index >= m_Mappers.size()) m_Mappers.resize(size_t{Index} + 1);
    m_Mappers[Index] = pMapper;
    return S_OK;
}

HRESULT InputBinder::SetMapperByName(const char* pszChannel, InputMapper* pMapper)
{
    const uint32_t uIndex = InputSystem::FindChannel(pszChannel);
    QELASSERT(uIndex != ~0u&&"Input channel not created");
    // The assertion only reports. This test is what keeps the not-found index from reaching
    // SetMapper, which would try to grow the list to that size.
    if (uIndex == ~0u) return E_FAIL;
    return SetMapper(uIndex, pMapper);
}

InputMapper* InputBinder::GetMapper(uint32_t Index) const
{
    return Index < m_Mappers.size() ? static_cast<InputMapper*>(m_Mappers[Index]) : nullptr;
}

InputMapper* InputBinder::GetMapperByName(const char* pszChannel) const
{
    const uint32_t uIndex = InputSystem::FindChannel(pszChannel);
    return uIndex == ~0u ? nullptr : GetMapper(uIndex);
}

HRESULT InputBinder::GetValue(uint32_t Index, float& fValue) const
{
    // Written before the range check, so the output is 0 on failure as well. GetValueByName
    // differs: for an unregistered channel it returns before this call and leaves fValue
    // untouched.
    fValue = 0.0f;
    if (Index >= m_Mappers.size()) return E_FAIL;
    if (const InputMapper* pMapper = m_Mappers[Index]) fValue = pMapper->GetValue();
    return S_OK;
}

HRESULT InputBinder::GetValueByName(const char* pszChannel, float& fValue) const
{
    const uint32_t uIndex = InputSystem::FindChannel(pszChannel);
    if (uIndex == ~0u) return E_FAIL;
    return GetValue(uIndex, fValue);
}

void InputBinder::CollectSources(InputSourceList& sources) const
{
    for (const QelPtr<InputMapper>& pMapper : m_Mappers)
        if (pMapper) pMapper->CollectSources(sources);
}

void InputBinder::ReplaceSource(InputSource* pSource)
{
    // The trees are changed in place, so a copy of this binder that shares them sees the new
    // source too. SetMapper, by contrast, changes a slot of this binder alone.
    for (const QelPtr<InputMapper>& pMapper : m_Mappers)
        if (pMapper) pMapper->ReplaceSource(pSource);
}

HRESULT InputBinder::AppendActionNames(uint32_t Index, const InputSource* pSource, InputActionNameList& names) const
{
    const InputMapper* pMapper = GetMapper(Index);
    if (!pMapper) return E_FAIL;
    pMapper->AppendActionNames(pSource, names);
    // The test covers the whole list, not just what this call added. A list that already holds one
    // name gives S_OK even if this tree has no leaf on pSource, so pass an empty list to learn
    // about this channel alone.
    return names.empty() ? E_FAIL : S_OK;
}

HRESULT InputBinder::AppendActionNamesByName(const char* pszChannel, const InputSource* pSource,
                                             InputActionNameList& names) const
{
    const uint32_t uIndex = InputSystem::FindChannel(pszChannel);
    if (uIndex == ~0u) return E_FAIL;
    return AppendActionNames(uIndex, pSource, names);
}

void InputBinder::ClearMappers()
{
    // Entries are nulled rather than erased, so GetValue on a cleared channel still answers 0 with
    // S_OK instead of E_FAIL.
    for (QelPtr<InputMapper>& pMapper : m_Mappers) pMapper = nullptr;
}

bool InputBinder::TakeAnyEvent(bool& bConnected, bool& bReassigned, int32_t& nArgument)
{
    InputSourceList sources;
    CollectSources(sources);
    for (const QelPtr<InputSource>& pSource : sources) {
        // Fresh locals for each source keep the caller's outputs unchanged until a source reports
        // an event. Sources after that one are not asked, so a caller that wants every event calls
        // again until the answer is false.
        bool bSourceConnected = false, bSourceReassigned = false;
        int32_t nSourceArgument = InputSource::kNoArgument;
        if (!pSource->TakeEvent(bSourceConnected, bSourceReassigned, nSourceArgument)) continue;
        bConnected = bSourceConnected;
        bReassigned = bSourceReassigned;
        nArgument = nSourceArgument;
        return true;
    }
    return false;
}

// ---- The "Binder" form -----------------------------------------------------------------------

HRESULT InputBinder::SetChannelDefinition(const Datum* pDatum)
{
    return SetChannelDefinition(pDatum, [](const char* pszName) { return InputSystem::FindSource(pszName); });
}

HRESULT InputBinder::SetChannelDefinition(const Datum* pDatum, const InputSourceResolver& resolver)
{
    if (!pDatum) return E_FAIL;
    QelPtr<InputMapper> pMapper;
    // The tree is built in a local pointer at depth 1, before the channel is even looked up. A
    // null tree with S_OK passes on to SetMapper and unbinds the channel.
    if (XFAILED(ParseMapper(pDatum, resolver, 1, pMapper))) return E_FAIL;
    const uint32_t uIndex = InputSystem::FindChannel(pDatum->GetName().CStr());
    if (uIndex == ~0u) return E_FAIL;
    return SetMapper(uIndex, pMapper);
}

HRESULT InputBinder::ParseMapper(const Datum* pDatum, const InputSourceResolver& resolver, uint32_t uDepth,
                                 QelPtr<InputMapper>& pMapper)
{
    // Bounds the recursion, since Xor and Map pass uDepth + 1 to their children. A mapper at depth
    // 32 is still read; one at depth 33 fails, and with it the whole definition.
    if (uDepth > kMaxMapperDepth) return E_FAIL;
    const char* pszKind = pDatum->GetValue().CStr();
    if (QelStrcmp(pszKind, "Get") == 0) return SetChannelDefinitionGet(pDatum, resolver, uDepth, pMapper);
    if (QelStrcmp(pszKind, "Xor") == 0) return SetChannelDefinitionXor(pDatum, resolver, uDepth, pMapper);
    if (QelStrcmp(pszKind, "Map") == 0) return SetChannelDefinitionMap(pDatum, resolver, uDepth, pMapper);
    return E_FAIL;
}

HRESULT InputBinder::ParseChild(const Datum* pDatum, const char* pszName, const InputSourceResolver& resolver,
                                uint32_t uDepth, QelPtr<InputMapper>& pMapper)
{
    const Datum* pChild = pDatum->FindNext(pszName);
    // A null tree is refused even when parsing succeeded, because a parent node needs a real
    // child.
    if (!pChild || XFAILED(ParseMapper(pChild, resolver, uDepth, pMapper)) || !pMapper) return E_FAIL;
    return S_OK;
}

HRESULT InputBinder::SetChannelDefinitionGet(const Datum* pDatum, const InputSourceResolver& resolver,
                                             uint32_t uDepth, QelPtr<InputMapper>& pMapper)
{
    const Datum* pSourceName = pDatum->FindNext("Source");
    if (!pSourceName) return E_FAIL;
    if (pSourceName->GetValue().IsEmpty()) {
        pMapper = nullptr;
        // Depth 1 is the channel's own datum, where no source means unbind. Deeper down, the same
        // datum fails the whole tree. "Action" is not looked at in either case.
        return uDepth == 1 ? S_OK : E_FAIL;
    }
    InputSource* pSource = resolver ? resolver(pSourceName->GetValue().CStr()) : nullptr;
    const Datum* pAction = pDatum->FindNext("Action");
    uint32_t uIndex = 0;
    if (!pSource || !pAction || XFAILED(pSource->FindActionByName(pAction->GetValue().CStr(), uIndex)))
        return E_FAIL;
    // The action is stored as an index into the device's list, so the name is resolved once here
    // and not on each read.
    pMapper = new InputMapGet(pSource, uIndex);
    return S_OK;
}

HRESULT InputBinder::SetChannelDefinitionXor(const Datum* pDatum, const InputSourceResolver& resolver,
                                             uint32_t uDepth, QelPtr<InputMapper>& pMapper)
{
    QelPtr<InputMapper> pA, pB;
    if (XFAILED(ParseChild(pDatum, "MapperA", resolver, uDepth + 1, pA)) ||
        XFAILED(ParseChild(pDatum, "MapperB", resolver, uDepth + 1, pB)))
        return E_FAIL;
    // pMapper is assigned only after both children parsed, so a bad MapperB does not leave a
    // half-built pair behind.
    pMapper = new InputMapXor(pA, pB);
    return S_OK;
}

// Bounds come from saves: equal or reversed input bounds would divide by nothing or turn every
// value into garbage, so they are refused here rather than reported when the map is built.
HRESULT InputBinder::SetChannelDefinitionMap(const Datum* pDatum, const InputSourceResolver& resolver,
                                             uint32_t uDepth, QelPtr<InputMapper>& pMapper)
{
    float fInputMin = 0, fInputMax = 0, fOutputMin = 0, fOutputMax = 0;
    if (XFAILED(QelScript::ToNumber("Imin", pDatum, fInputMin)) ||
        XFAILED(QelScript::ToNumber("Imax", pDatum, fInputMax)) ||
        XFAILED(QelScript::ToNumber("Omin", pDatum, fOutputMin)) ||
        XFAILED(QelScript::ToNumber("Omax", pDatum, fOutputMax)))
        return E_FAIL;
    const bool bFinite =
        std::isfinite(fInputMin) && std::isfinite(fInputMax) && std::isfinite(fOutputMin) && std::isfinite(fOutputMax);
    // Only the input pair must be in order: Imin = 1 with Imax = 1 fails, while Omin = 1 with Omax
    // = 0 passes and inverts the value.
    if (!bFinite || !(fInputMin < fInputMax)) return E_FAIL;
    QelPtr<InputMapper> pInner;
    if (XFAILED(ParseChild(pDatum, "Mapper", resolver, uDepth + 1, pInner))) return E_FAIL;
    pMapper = new InputMapMap(pInner, fInputMin, fInputMax, fOutputMin, fOutputMax);
    return S_OK;
}
