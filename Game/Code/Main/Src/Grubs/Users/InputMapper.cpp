/*
 * Computes channel values by walking a tree of nodes: Get leaves read sources, Map nodes rescale
 * one child and Xor nodes combine two. The other operations recurse the same way, with the real
 * work done at the leaves and the inner nodes passing calls down. ToDatum runs the opposite way to
 * InputBinder's parser and turns a tree back into the saved form. Nodes accept a missing child or
 * source, which reads as 0 and is skipped elsewhere.
 */
#include "Grubs/Users/InputMapper.h"

#include "QelScript/Token.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

using QelScript::Datum;

QelPtr<Datum> MakeMapperNode(const char* pszKind)
{
    QelPtr<Datum> pNode = Datum::AllocNode();
    pNode->SetValue(pszKind);
    return pNode;
}

// A child datum for a sub-tree, or an empty one of that name when there is none.
void AppendMapperChild(Datum* pParent, const char* pszName, const InputMapper* pMapper)
{
    if (!pMapper) {
        pParent->InsertChild(pszName, "");
        return;
    }
    // ToDatum returns a node that has its kind as value but no name; the name depends on the
    // parent's slot, so it is set here.
    const QelPtr<Datum> pChild = pMapper->ToDatum();
    pChild->SetName(pszName);
    pParent->AppendChild(pChild);
}

// Bounds are written with "%f", as saves hold them. A bound that text would not give back (a
// range narrower than a millionth) is written with enough digits to read back exactly, so a saved
// binding loads as it was.
void AppendBoundChild(Datum* pParent, const char* pszName, float fValue)
{
    QelScript::Text text = QelScript::Token::PrintF("%f", static_cast<double>(fValue));
    if (std::isfinite(fValue)) {
        double dRead = 0;
        std::from_chars(text.CStr(), text.CStr() + text.GetLength(), dRead);
        // The comparison is made in float, the type the bound is kept in. 0.1f prints as
        // "0.100000", which reads back as the same float and stays. 0.0000001f prints as
        // "0.000000", reads back as 0 and is rewritten with nine significant digits, enough for
        // any finite float.
        if (static_cast<float>(dRead) != fValue) text = QelScript::Token::PrintF("%.9g", static_cast<double>(fValue));
    }
    Datum* pChild = pParent->InsertChild(pszName, text);
    pChild->SetKind(QelScript::TokenKind::Word);
}

}  // namespace

// ---- Get -------------------------------------------------------------------------------------

InputMapGet::InputMapGet(InputSource* pSource, const char* pszActionName) : m_pSource(pSource)
{
    uint32_t uIndex = kNoAction;
    const HRESULT hResult = pSource ? pSource->FindActionByName(pszActionName, uIndex) : E_FAIL;
    QELASSERT(XSUCCEEDED(hResult));
    // On failure m_uIndex keeps kNoAction while the source stays set. The leaf then reads 0, yet
    // CollectSources and TakeEvent still use its source.
    if (XSUCCEEDED(hResult)) m_uIndex = uIndex;
}

InputMapGet::InputMapGet(InputSource* pSource, uint32_t uIndex) : m_pSource(pSource), m_uIndex(uIndex)
{
    QELASSERT(uIndex != ~0u);
}

float InputMapGet::GetValue() const
{
    return ReadsAnAction() ? m_pSource->GetValue(m_uIndex) : 0.0f;
}

void InputMapGet::CollectSources(InputSourceList& sources) const
{
    if (!m_pSource) return;
    const InputSource* pSource = m_pSource;
    // Sources are compared by identity, not by name. Since each is listed once,
    // InputBinder::TakeAnyEvent asks it for its event only once, however many leaves read it.
    const auto held = [pSource](const QelPtr<InputSource>& p) { return static_cast<InputSource*>(p) == pSource; };
    if (std::none_of(sources.begin(), sources.end(), held)) sources.push_back(m_pSource);
}

QelPtr<Datum> InputMapGet::ToDatum() const
{
    QelPtr<Datum> pNode = MakeMapperNode("Get");
    if (!m_pSource) {
        pNode->InsertChild("Source", "");
        pNode->InsertChild("Action", "");
        return pNode;
    }
    pNode->InsertChild("Source", m_pSource->GetNameText());
    const InputDevice* pDevice = m_pSource->GetDevice();
    // The index is written as the action's name, because the parser looks actions up by name. A
    // leaf without an action, or a source without a device, gets an empty text.
    pNode->InsertChild("Action", ReadsAnAction() && pDevice ? pDevice->GetActionName(m_uIndex).CStr() : "");
    return pNode;
}

void InputMapGet::ReplaceSource(InputSource* pSource)
{
    // m_uIndex is a place in the device's action list, so it keeps its meaning only if the new
    // source has the same device. A null pSource changes nothing.
    if (pSource && m_pSource && m_pSource->GetDevice() == pSource->GetDevice()) m_pSource = pSource;
}

bool InputMapGet::TakeEvent(bool& bConnected, bool& bReassigned, int32_t& nArgument)
{
    return m_pSource && m_pSource->TakeEvent(bConnected, bReassigned, nArgument);
}

void InputMapGet::AppendActionNames(const InputSource* pSource, InputActionNameList& names) const
{
    // The order matters: once the sources match and ReadsAnAction has shown m_pSource to be set,
    // pSource cannot be null when its device is read.
    if (m_pSource != pSource || !ReadsAnAction() || !pSource->GetDevice()) return;
    names.push_back(pSource->GetDevice()->GetActionName(m_uIndex));
}

// ---- Map -------------------------------------------------------------------------------------

InputMapMap::InputMapMap(InputMapper* pInner, float fInputMin, float fInputMax, float fOutputMin, float fOutputMax)
    : m_pInner(pInner),
      m_fInputMin(fInputMin),
      m_fInputMax(fInputMax),
      m_fOutputMin(fOutputMin),
      m_fOutputMax(fOutputMax)
{
    QELASSERT(m_fInputMin < m_fInputMax);
}

// Evaluated left to right in float exactly as written: peers and replays must agree to the bit.
float InputMapMap::GetValue() const
{
    // A missing inner mapper counts as input 0, which is still mapped. With input 0 to 1 and
    // output 1 to -1, the result is 1, not 0.
    const float x = m_pInner ? m_pInner->GetValue() : 0.0f;
    if (x < m_fInputMin) return m_fOutputMin;
    if (x > m_fInputMax) return m_fOutputMax;
    // With the same bounds, x = 0.25 gives 1 + (-2) * 0.25 / 1 = 0.5. The product is formed before
    // the division; regrouping the terms could change the rounding.
    return m_fOutputMin + (m_fOutputMax - m_fOutputMin) * (x - m_fInputMin) / (m_fInputMax - m_fInputMin);
}

void InputMapMap::CollectSources(InputSourceList& sources) const
{
    if (m_pInner) m_pInner->CollectSources(sources);
}

QelPtr<Datum> InputMapMap::ToDatum() const
{
    QelPtr<Datum> pNode = MakeMapperNode("Map");
    AppendBoundChild(pNode, "Imin", m_fInputMin);
    AppendBoundChild(pNode, "Imax", m_fInputMax);
    AppendBoundChild(pNode, "Omin", m_fOutputMin);
    AppendBoundChild(pNode, "Omax", m_fOutputMax);
    AppendMapperChild(pNode, "Mapper", m_pInner);
    return pNode;
}

void InputMapMap::ReplaceSource(InputSource* pSource)
{
    if (m_pInner) m_pInner->ReplaceSource(pSource);
}

bool InputMapMap::TakeEvent(bool& bConnected, bool& bReassigned, int32_t& nArgument)
{
    return m_pInner && m_pInner->TakeEvent(bConnected, bReassigned, nArgument);
}

void InputMapMap::AppendActionNames(const InputSource* pSource, InputActionNameList& names) const
{
    if (m_pInner) m_pInner->AppendActionNames(pSource, names);
}

// ---- Xor -------------------------------------------------------------------------------------

InputMapXor::InputMapXor(InputMapper* pA, InputMapper* pB) : m_pA(pA), m_pB(pB) {}

// Both sides are always evaluated. Two inputs pushing at once cancel: left and right held
// together walk nowhere.
float InputMapXor::GetValue() const
{
    const float a = m_pA ? m_pA->GetValue() : 0.0f;
    const float b = m_pB ? m_pB->GetValue() : 0.0f;
    // Examples: 1 and 0 give 1, 0 and -1 give -1, 1 and 1 give 0. The comparison with 0 is exact,
    // so 1 and 0.01 also give 0. A Map used as a side should therefore output exactly 0 at rest,
    // or it cancels the other side.
    if (a == 0.0f) return b;
    return b != 0.0f ? 0.0f : a;
}

void InputMapXor::CollectSources(InputSourceList& sources) const
{
    // A goes first, so its sources come earlier in the list, and that order decides whose event
    // InputBinder::TakeAnyEvent finds first.
    if (m_pA) m_pA->CollectSources(sources);
    if (m_pB) m_pB->CollectSources(sources);
}

QelPtr<Datum> InputMapXor::ToDatum() const
{
    QelPtr<Datum> pNode = MakeMapperNode("Xor");
    AppendMapperChild(pNode, "MapperA", m_pA);
    AppendMapperChild(pNode, "MapperB", m_pB);
    return pNode;
}

void InputMapXor::ReplaceSource(InputSource* pSource)
{
    if (m_pA) m_pA->ReplaceSource(pSource);
    if (m_pB) m_pB->ReplaceSource(pSource);
}

// Both sides' events are taken. The pair counts as connected only when both sides are, as
// reassigned when either is, and carries A's argument unless A has none.
bool InputMapXor::TakeEvent(bool& bConnected, bool& bReassigned, int32_t& nArgument)
{
    // With one side missing, the other answers alone; otherwise the missing side's false would
    // keep bConnected from ever being true.
    if (!m_pA || !m_pB) {
        InputMapper* pOne = m_pA ? static_cast<InputMapper*>(m_pA) : static_cast<InputMapper*>(m_pB);
        return pOne && pOne->TakeEvent(bConnected, bReassigned, nArgument);
    }
    bool bConnectedA = false, bReassignedA = false, bConnectedB = false, bReassignedB = false;
    int32_t nArgumentA = InputSource::kNoArgument, nArgumentB = InputSource::kNoArgument;
    // Both calls are made before the results are combined. Written as one || expression, an event
    // on A would leave B's event pending.
    const bool bEventA = m_pA->TakeEvent(bConnectedA, bReassignedA, nArgumentA);
    const bool bEventB = m_pB->TakeEvent(bConnectedB, bReassignedB, nArgumentB);
    // Unlike TakeAnyEvent, this writes the outputs even when neither side had an event, so callers
    // must go by the return value. For the argument, 3 from A and 5 from B give 3; 5 is used only
    // when A has none.
    bConnected = bConnectedA && bConnectedB;
    bReassigned = bReassignedA || bReassignedB;
    nArgument = nArgumentA != InputSource::kNoArgument ? nArgumentA : nArgumentB;
    return bEventA || bEventB;
}

void InputMapXor::AppendActionNames(const InputSource* pSource, InputActionNameList& names) const
{
    // Names are not checked for repeats: if both sides read the same action of pSource, its name
    // is appended twice.
    if (m_pA) m_pA->AppendActionNames(pSource, names);
    if (m_pB) m_pB->AppendActionNames(pSource, names);
}
