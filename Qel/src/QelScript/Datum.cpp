#include "QelScript/Datum.h"

#include "QelScript/QelScript.h"
#include "XBase/QelAssert.h"
#include "XBase/XTempString.h"

#include <atomic>
#include <cstring>

namespace QelScript {

namespace {

// Holders of the pools, and the nodes alive: every node keeps the pools locked while it lives.
// Nodes are made on the platform worker as well as on the main thread, hence atomic counts.
std::atomic<uint32_t> g_Refs{0};
std::atomic<uint32_t> g_Lock{0};

// One dotted-path segment at a time; an empty path has none.
class PathWalk
{
public:
    explicit PathWalk(const char* pszPath) : m_p(pszPath ? pszPath : ""), m_bDone(*m_p == 0) {}

    bool Next(XString& segment)
    {
        if (m_bDone) return false;
        const char* pDot = QelStrchr(m_p, '.');
        const size_t nLength = pDot ? static_cast<size_t>(pDot - m_p) : QelStrlen(m_p);
        segment = XString(m_p, static_cast<uint32_t>(nLength));
        m_bDone = !pDot;
        if (pDot) m_p = pDot + 1;
        return true;
    }

private:
    const char* m_p;
    bool m_bDone;
};

}  // namespace

// ---- Pools ----------------------------------------------------------------------------------

void Datum::AddPoolRef()
{
    ++g_Refs;
}

void Datum::ReleasePoolRef()
{
    uint32_t uRefs = g_Refs;
    do {
        if (uRefs == 0) {
            QelAssertFailed(__FILE__, __LINE__, "g_Refs != 0");
            return;
        }
    } while (!g_Refs.compare_exchange_weak(uRefs, uRefs - 1));
    if (uRefs == 1) QELASSERT(g_Lock == 0);
}

QelPtr<Datum> Datum::AllocNode()
{
    QELASSERT(g_Refs != 0);
    return QelPtr<Datum>(new Datum());
}

Datum::Datum()
    : m_nRefs(0), m_uLine(0), m_uUserData(0), m_eKind(TokenKind::Word), m_pParent(nullptr)
{
    ++g_Lock;
}

Datum::~Datum()
{
    for (const QelPtr<Datum>& child : m_Children)
        if (child->m_pParent == this) child->m_pParent = nullptr;
    --g_Lock;
}

void Datum::Release() const
{
    QELASSERT(m_nRefs != 0);
    if (m_nRefs == 0) return;
    if (--m_nRefs == 0) delete this;
}

void Datum::SetSource(const Text& source, uint32_t uLine)
{
    m_Source = source;
    m_uLine = uLine;
}

// ---- Finding children -----------------------------------------------------------------------

const Datum* Datum::GetAt(uint32_t Index) const
{
    if (Index < GetCount()) return m_Children[Index];
    QelAssertFailed(__FILE__, __LINE__, "(0 <= Index) && (Index < GetCount())");
    return nullptr;
}

uint32_t Datum::FindIndex(const char* pszName, uint32_t uStart, uint32_t uEnd) const
{
    const uint32_t uHash = HashName(pszName);
    if (uEnd > GetCount()) uEnd = GetCount();
    for (uint32_t i = uStart; i < uEnd; ++i)
        if (m_Children[i]->m_Name.IsNamed(pszName, uHash)) return i;
    return kNotFound;
}

const Datum* Datum::FindNextIn(const char* pszName, uint32_t* pCursor, uint32_t uEnd) const
{
    const uint32_t uStart = (pCursor && *pCursor != kNotFound) ? *pCursor : 0;
    const uint32_t uIndex = FindIndex(pszName, uStart, uEnd);
    if (uIndex == kNotFound) return nullptr;
    if (pCursor) *pCursor = uIndex + 1;
    return m_Children[uIndex];
}

Datum* Datum::FindNextIn(const char* pszName, uint32_t* pCursor, uint32_t uEnd)
{
    return const_cast<Datum*>(std::as_const(*this).FindNextIn(pszName, pCursor, uEnd));
}

const Datum* Datum::FindNext(const char* pszName, uint32_t* pCursor) const
{
    return FindNextIn(pszName, pCursor, GetCount());
}

Datum* Datum::FindNext(const char* pszName, uint32_t* pCursor)
{
    return FindNextIn(pszName, pCursor, GetCount());
}

const Datum* Datum::GetChild(const char* pszName) const
{
    const Datum* Child = FindNext(pszName);
    QELASSERT(Child != 0);
    return Child;
}

Datum* Datum::GetChild(const char* pszName)
{
    return const_cast<Datum*>(std::as_const(*this).GetChild(pszName));
}

uint32_t Datum::IndexOfChild(const char* pszName) const
{
    return FindIndex(pszName, 0, GetCount());
}

const Datum* Datum::FindPath(const char* pszPath) const
{
    // Some callers look paths up every logical frame (the toys' mood scripts): the last segment is
    // searched in place and the others, at a usual length, from a buffer on the stack, never a new
    // string.
    const Datum* pNode = this;
    const char* p = pszPath ? pszPath : "";
    if (!*p) return pNode;
    for (;;) {
        const char* pDot = QelStrchr(p, '.');
        if (!pDot) return pNode->FindNext(p);
        const size_t nLength = static_cast<size_t>(pDot - p);
        char szSegment[128];
        if (nLength < sizeof szSegment) {
            std::memcpy(szSegment, p, nLength);
            szSegment[nLength] = 0;
            pNode = pNode->FindNext(szSegment);
        } else {
            pNode = pNode->FindNext(XString(p, static_cast<uint32_t>(nLength)).CStr());
        }
        if (!pNode) return nullptr;
        p = pDot + 1;
    }
}

Datum* Datum::FindPath(const char* pszPath)
{
    return const_cast<Datum*>(std::as_const(*this).FindPath(pszPath));
}

Datum* Datum::MakePath(const char* pszPath)
{
    Datum* pNode = this;
    PathWalk walk(pszPath);
    XString segment;
    while (walk.Next(segment)) {
        Datum* pChild = pNode->FindNext(segment.CStr());
        if (!pChild) {
            const QelPtr<Datum> created = AllocNode();
            created->SetName(segment.CStr());
            pNode->AppendChild(created);
            pChild = created;
        }
        pNode = pChild;
    }
    return pNode;
}

// ---- Changing the children ------------------------------------------------------------------

void Datum::Adopt(uint32_t uIndex, Datum* pChild)
{
    m_Children.insert(m_Children.begin() + uIndex, QelPtr<Datum>(pChild));
    if (!pChild->m_pParent) pChild->m_pParent = this;
}

void Datum::Disown(uint32_t uIndex)
{
    Datum* pChild = m_Children[uIndex];
    if (pChild->m_pParent == this) pChild->m_pParent = nullptr;
    m_Children.erase(m_Children.begin() + uIndex);
}

Datum* Datum::InsertChild(const char* pszName, const char* pszValue)
{
    return InsertChild(pszName, Text(pszValue));
}

Datum* Datum::InsertChild(const char* pszName, const Text& value)
{
    const QelPtr<Datum> child = AllocNode();
    child->SetName(pszName);
    child->SetValue(value);
    child->SetKind(TokenKind::String);
    AppendChild(child);
    return child;
}

Datum* Datum::InsertChild(const char* pszValue, const char* pszName, Datum* pParent)
{
    QELASSERT(pParent != 0);
    return pParent ? pParent->InsertChild(pszName, pszValue) : nullptr;
}

Datum* Datum::InsertNumber(const char* pszName, uint32_t uValue)
{
    const QelPtr<Datum> child = AllocNode();
    child->SetName(pszName);
    child->SetValue(XTempString<16>("%u", uValue));
    AppendChild(child);
    return child;
}

void Datum::AppendChild(Datum* pChild)
{
    QELASSERT(pChild != 0);
    if (pChild) Adopt(GetCount(), pChild);
}

void Datum::ReplaceChild(const Datum* pOld, Datum* pNew)
{
    QELASSERT(pNew != 0);
    if (!pNew) return;
    for (uint32_t i = 0; i < GetCount(); ++i) {
        if (m_Children[i] != pOld) continue;
        const QelPtr<Datum> keep(pNew);  // pNew may be pOld, held by nothing but this list
        Disown(i);
        Adopt(i, pNew);
        return;
    }
}

void Datum::RemoveChild(const Datum* pChild)
{
    for (uint32_t i = 0; i < GetCount(); ++i) {
        if (m_Children[i] != pChild) continue;
        Disown(i);
        return;
    }
}

QelPtr<Datum> Datum::Clone() const
{
    const QelPtr<Datum> copy = AllocNode();
    copy->m_Name = m_Name;
    copy->m_Value = m_Value;
    copy->m_eKind = m_eKind;
    copy->m_Source = m_Source;
    copy->m_uLine = m_uLine;
    copy->m_uUserData = m_uUserData;
    copy->m_Children.reserve(m_Children.size());
    for (const QelPtr<Datum>& child : m_Children) copy->AppendChild(child->Clone());
    return copy;
}

// ---- Preprocessing --------------------------------------------------------------------------

void Datum::ExpandSwitchSections(const char* pszActive, const Datum* pSwitchList)
{
    const uint32_t uActiveHash = HashName(pszActive);
    uint32_t i = 0;
    while (i < GetCount()) {
        const QelPtr<Datum> child = m_Children[i];
        if (child->m_Name.IsNamed(pszActive, uActiveHash)) {
            Disown(i);
            // The spliced children are walked next, from the same index.
            for (uint32_t j = 0; j < child->GetCount(); ++j) {
                Datum* pGrandchild = child->m_Children[j];
                if (pGrandchild->m_pParent == child) pGrandchild->m_pParent = nullptr;
                Adopt(i + j, pGrandchild);
            }
        } else if (pSwitchList && pSwitchList->IndexOfChild(child->m_Name.CStr()) != kNotFound) {
            Disown(i);
        } else {
            child->ExpandSwitchSections(pszActive, pSwitchList);
            ++i;
        }
    }
}

void Datum::MergeDialogs()
{
    std::vector<uint32_t> sections;
    for (uint32_t uCursor = 0; FindNext("dialogs", &uCursor);) sections.push_back(uCursor - 1);
    if (sections.size() < 2) return;

    Datum* pLast = m_Children[sections.back()];
    uint32_t uInsertAt = 0;
    for (size_t s = 0; s + 1 < sections.size(); ++s) {
        const Datum* pSection = m_Children[sections[s]];
        for (const QelPtr<Datum>& dialog : pSection->m_Children) {
            if (dialog->m_pParent == pSection) dialog->m_pParent = nullptr;
            pLast->Adopt(uInsertAt++, dialog);
        }
    }
    for (size_t s = sections.size() - 1; s-- > 0;) Disown(sections[s]);
}

}  // namespace QelScript
