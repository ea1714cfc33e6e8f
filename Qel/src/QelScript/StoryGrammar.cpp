/*
 * Holds the rules and functions of a grammar, and turns the rules into a file and back. Rules sit
 * in one array, and a second table, indexed by atom code, lists where a name is assigned, so a
 * lookup by name needs no scan of the rules. Atoms are held as plain pointers into the lexicon,
 * which must therefore be set before reading and keep those atoms in place. Loading parses into a
 * local array, then clears the object and installs the result, so functions have to be registered
 * after a load, not before.
 */
#include "QelScript/StoryGrammar.h"

#include "QelScript/QelScript.h"
#include "QelScript/StoryAtom.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryStream.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

// Wildcards are null and do not count: a pattern of word, null, word gives 2.
uint32_t StoryRule::GetLiteralCount() const
{
    uint32_t uCount = 0;
    for (const StoryAtom* pAtom : When) uCount += pAtom != nullptr;
    return uCount;
}

void StoryGrammar::Init(StoryLexicon* pLexicon)
{
    QELASSERT(m_Lexicon == 0);
    if (!m_Lexicon) m_Lexicon = pLexicon;
}

void StoryGrammar::Clear()
{
    m_Rules.clear();
    // These references hold indices into m_Rules, so the two must be emptied together.
    m_ByName.clear();
    m_Functions.clear();
}

void StoryGrammar::AddRule(StoryRule rule)
{
    m_Rules.push_back(std::move(rule));
    // Runs after the push, as Index reads the rule back from m_Rules.
    Index(static_cast<uint32_t>(m_Rules.size() - 1));
}

void StoryGrammar::Index(uint32_t uRule)
{
    const StoryRule& rule = m_Rules[uRule];
    for (uint32_t i = 0; i < rule.Assignments.size(); ++i) {
        const uint32_t uCode = rule.Assignments[i].Name->GetCode();
        // Grows to the highest code used: code 7 in an empty table makes 8 lists, of which 0 to 6
        // stay empty.
        if (uCode >= m_ByName.size()) m_ByName.resize(uCode + 1);
        m_ByName[uCode].push_back({uRule, i});
    }
}

std::span<const StoryRuleRef> StoryGrammar::GetAssignments(const StoryAtom* pName) const
{
    // Rules name file atoms only: an atom of the lexicon's run-time tail has a larger code.
    if (!pName || pName->GetCode() >= m_ByName.size()) return {};
    // The span views the inner vector, so adding a rule or clearing the grammar can leave it
    // dangling.
    return m_ByName[pName->GetCode()];
}

void StoryGrammar::RegisterFunction(const StoryAtom* pName, StoryFunction pFunction)
{
    QELASSERT(pName != 0);
    if (!pName) return;
    for (Function& function : m_Functions) {
        // Comparing pointers is enough, since the lexicon keeps a single atom per text.
        if (function.Name == pName) {
            function.Call = pFunction;
            return;
        }
    }
    m_Functions.push_back({pName, pFunction});
}

StoryFunction StoryGrammar::FindFunction(const StoryAtom* pName) const
{
    for (const Function& function : m_Functions)
        if (function.Name == pName) return function.Call;
    return nullptr;
}

// ---- Files ----------------------------------------------------------------------------------------------

namespace {

// The smallest node (kind, atom, number, child count) and the smallest rule (an empty pattern and
// no assignments).
constexpr uint32_t kMinStoryNodeBytes = 1 + 4 + 4 + 4;
constexpr uint32_t kMinStoryRuleBytes = 4 + 4;
// 17 bytes: the name code and a 13-byte node. ReadRules tests a count against such a minimum
// before it sizes a vector from it.
constexpr uint32_t kMinStoryAssignmentBytes = 4 + kMinStoryNodeBytes;

// Which kinds carry an atom, and how many children each takes (-1: any number).
bool StoryNodeKindHasAtom(uint8_t uKind)
{
    return uKind == StoryNode::kKind_Value || uKind == StoryNode::kKind_Call || uKind == StoryNode::kKind_Word;
}

int32_t StoryNodeKindArity(uint8_t uKind)
{
    switch (uKind) {
    case StoryNode::kKind_Number:
    case StoryNode::kKind_Value:
    case StoryNode::kKind_Word:
        return 0;
    case StoryNode::kKind_Call:
        return -1;
    case StoryNode::kKind_Negate:
        return 1;
    // The two-operand operators; ReadNode has already refused kinds from kKind_Count up, so none
    // of those lands here.
    default:
        return 2;
    }
}

}  // namespace

HRESULT StoryGrammar::Load(const char* pszFileName)
{
    const char* pszName = pszFileName ? pszFileName : "";
    StreamReader reader;
    if (XFAILED(reader.Open(pszName))) {
        QelScript::ReportFailure("QelScript::StoryGrammar::Load : *** FAILURE ***\n\t...couldn't open file '%s'\n",
                                 pszName);
        Clear();
        return E_FAIL;
    }
    return Read(reader, pszName);
}

HRESULT StoryGrammar::Read(StreamReader& Reader, const char* pszName)
{
    std::vector<StoryRule> rules;
    if (XFAILED(ReadRules(Reader, rules))) {
        ReportBadFile(pszName);
        return E_FAIL;
    }
    Clear();
    m_Rules = std::move(rules);
    for (uint32_t i = 0; i < m_Rules.size(); ++i) Index(i);
    return S_OK;
}

HRESULT StoryGrammar::ReadRules(StreamReader& Reader, std::vector<StoryRule>& rules) const
{
    // uAtomLimit is the atom count of the lexicon the file was built against: 120 loads with 150
    // file atoms but not with 100, and the codes that follow must lie below 120.
    uint32_t uVersion = 0;
    uint32_t uAtomLimit = 0;
    uint32_t uRules = 0;
    // The rules point at the lexicon's atoms: only file atoms stay where they are for good.
    if (!m_Lexicon || !StoryStream::ReadTag(Reader, "QGRM") || XFAILED(Reader.ReadValue(uVersion)) ||
        uVersion != kVersion || XFAILED(Reader.ReadValue(uAtomLimit)) || uAtomLimit > m_Lexicon->GetFileCount() ||
        XFAILED(Reader.ReadValue(uRules)) || !StoryStream::CanHold(Reader, uRules, kMinStoryRuleBytes))
        return E_FAIL;
    rules.resize(uRules);
    for (StoryRule& rule : rules) {
        uint32_t uPattern = 0;
        if (XFAILED(Reader.ReadValue(uPattern)) || !StoryStream::CanHold(Reader, uPattern, 4)) return E_FAIL;
        rule.When.resize(uPattern);
        for (const StoryAtom*& pAtom : rule.When) {
            uint32_t uCode = 0;
            // The wildcard is tested first because its code lies above any limit and would be
            // refused.
            if (XFAILED(Reader.ReadValue(uCode)) || (uCode != kAnyAtom && uCode >= uAtomLimit)) return E_FAIL;
            pAtom = uCode == kAnyAtom ? nullptr : m_Lexicon->GetAtom(uCode);
        }
        uint32_t uAssignments = 0;
        if (XFAILED(Reader.ReadValue(uAssignments)) ||
            !StoryStream::CanHold(Reader, uAssignments, kMinStoryAssignmentBytes))
            return E_FAIL;
        rule.Assignments.resize(uAssignments);
        for (StoryAssignment& assignment : rule.Assignments) {
            uint32_t uCode = 0;
            // A name has no wildcard, so kAnyAtom fails the limit here. The value's root counts as
            // depth 1, which leaves 63 levels below it.
            if (XFAILED(Reader.ReadValue(uCode)) || uCode >= uAtomLimit ||
                XFAILED(ReadNode(Reader, uAtomLimit, 1, assignment.Value)))
                return E_FAIL;
            assignment.Name = m_Lexicon->GetAtom(uCode);
        }
    }
    return S_OK;
}

HRESULT StoryGrammar::ReadNode(StreamReader& Reader, uint32_t uAtomLimit, uint32_t uDepth, StoryNode& node) const
{
    uint8_t uKind = 0;
    uint32_t uCode = 0;
    float fNumber = 0;
    uint32_t uChildren = 0;
    // Depth is tested before any byte is read, which ends the recursion on a file nested too
    // deeply; the kind is tested before the helpers below use it.
    if (uDepth > kMaxDepth || XFAILED(Reader.ReadValue(uKind)) || uKind >= StoryNode::kKind_Count ||
        XFAILED(Reader.ReadValue(uCode)) || XFAILED(StoryStream::ReadFloat(Reader, fNumber)) ||
        XFAILED(Reader.ReadValue(uChildren)))
        return E_FAIL;
    const bool bHasAtom = StoryNodeKindHasAtom(uKind);
    const int32_t nArity = StoryNodeKindArity(uKind);
    // A word is a whole assignment's value, never part of an expression.
    if ((bHasAtom ? uCode >= uAtomLimit : uCode != kNoAtom) ||
        (nArity >= 0 && uChildren != static_cast<uint32_t>(nArity)) ||
        (uKind == StoryNode::kKind_Number && !QelFinite(fNumber)) || (uKind == StoryNode::kKind_Word && uDepth != 1) ||
        !StoryStream::CanHold(Reader, uChildren, kMinStoryNodeBytes))
        return E_FAIL;
    node = StoryNode(static_cast<StoryNode::Kind>(uKind), bHasAtom ? m_Lexicon->GetAtom(uCode) : nullptr, fNumber);
    // A child is read to its end before the next is added, so the reference from AddChild is not
    // used once its parent grows again.
    for (uint32_t i = 0; i < uChildren; ++i)
        if (XFAILED(ReadNode(Reader, uAtomLimit, uDepth + 1, node.AddChild(StoryNode())))) return E_FAIL;
    return S_OK;
}

HRESULT StoryGrammar::Write(StreamWriter& Writer) const
{
    if (!m_Lexicon) return E_FAIL;
    HRESULT hr = Writer.Write("QGRM", 4);
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(kVersion);
    // The full count is written, run-time atoms included, and ReadRules compares it with the file
    // atoms, so the lexicon used for reading must have at least that many loaded or marked.
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(m_Lexicon->GetCount());
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(static_cast<uint32_t>(m_Rules.size()));
    // After a failure the loops run on but write nothing more.
    for (const StoryRule& rule : m_Rules) {
        if (XSUCCEEDED(hr)) hr = Writer.WriteValue(static_cast<uint32_t>(rule.When.size()));
        for (const StoryAtom* pAtom : rule.When)
            if (XSUCCEEDED(hr)) hr = Writer.WriteValue(pAtom ? pAtom->GetCode() : kAnyAtom);
        if (XSUCCEEDED(hr)) hr = Writer.WriteValue(static_cast<uint32_t>(rule.Assignments.size()));
        for (const StoryAssignment& assignment : rule.Assignments) {
            if (XSUCCEEDED(hr)) hr = Writer.WriteValue(assignment.Name->GetCode());
            if (XSUCCEEDED(hr)) hr = WriteNode(Writer, assignment.Value);
        }
    }
    return hr;
}

HRESULT StoryGrammar::WriteNode(StreamWriter& Writer, const StoryNode& node) const
{
    // Field order must match ReadNode: the node itself first, then its children in order.
    HRESULT hr = Writer.WriteValue(static_cast<uint8_t>(node.GetKind()));
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(node.GetAtom() ? node.GetAtom()->GetCode() : kNoAtom);
    if (XSUCCEEDED(hr)) hr = StoryStream::WriteFloat(Writer, node.GetNumber());
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(node.GetCount());
    for (uint32_t i = 0; i < node.GetCount() && XSUCCEEDED(hr); ++i) hr = WriteNode(Writer, *node.GetChild(i));
    return hr;
}

void StoryGrammar::ReportBadFile(const char* pszName)
{
    QelScript::ReportFailure("QelScript::StoryGrammar::Read : *** FAILURE ***\n\t...bad grammar file '%s'\n",
                             pszName ? pszName : "");
    Clear();
}
