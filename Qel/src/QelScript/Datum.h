#pragma once
// A node of a configuration tree: a name, a value text with its token kind, the source file and
// line it was read from, an ordered list of children and a parent. Settings, schemes, tuning
// files, save texts and the platform's forms are all such trees.
//
// Nodes are counted with a plain (non-atomic) 32-bit count in the word after the virtual-table
// pointer; the release that takes it to 0 deletes the node, and with it the references to its
// children. A tree belongs to one thread at a time. Nodes are held in QelPtr<Datum> or
// QelPtr<const Datum>; AllocNode hands a new node out already held.
//
// Children are shared, not owned exclusively: AppendChild hands the same node to a second parent.
// The parent link names the first parent that took the node and is cleared when that parent lets
// go of it, so it never dangles.
//
// Names are matched without regard to case: by their name hash first, then letter by letter.
// Paths are names joined by '.', matched segment by segment; the empty path names the node itself.

#include "QelScript/Text.h"
#include "XBase/IXStream.h"
#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>
#include <utility>
#include <vector>

class XTextStream;

namespace QelScript {
class Datum;
}

// Configuration nodes count on their own: a plain count and the deleting destructor.
template <>
struct QelPtrTraits<const QelScript::Datum>
{
    static void AddRef(const QelScript::Datum* p);
    static void Release(const QelScript::Datum* p);
};

template <>
struct QelPtrTraits<QelScript::Datum> : QelPtrTraits<const QelScript::Datum>
{
};

namespace QelScript {

class Datum final
{
public:
    // IndexOfChild's answer when no child has the name.
    static constexpr uint32_t kNotFound = 0xFFFFFFFF;
    // The deepest nesting a text or a JSON document may have.
    static constexpr uint32_t kMaxDepth = 128;

    // ---- Pools ------------------------------------------------------------------------------
    // Users of configuration trees hold a pool reference while they make or keep nodes. The last
    // release checks "g_Lock == 0": no node may outlive the pools.
    static void AddPoolRef();
    static void ReleasePoolRef();
    // A new, empty node; reports "g_Refs != 0" when nobody holds the pools.
    static QelPtr<Datum> AllocNode();

    // ---- Counting ---------------------------------------------------------------------------
    // Callable on const nodes: the count is not part of a node's value.
    void AddRef() const { ++m_nRefs; }
    void Release() const;
    uint32_t GetRefCount() const { return m_nRefs; }

    // ---- The node's own texts ---------------------------------------------------------------
    const Text& GetName() const { return m_Name; }
    const Text& GetValue() const { return m_Value; }
    TokenKind GetKind() const { return m_eKind; }
    const Text& GetSource() const { return m_Source; }
    uint32_t GetLine() const { return m_uLine; }

    // Null or empty text gives the shared empty text. A new value keeps the node's kind.
    void SetName(const char* pszName) { m_Name = Text(pszName); }
    void SetName(const Text& name) { m_Name = name; }
    void SetValue(const char* pszValue) { m_Value = Text(pszValue); }
    void SetValue(const char* pszValue, uint32_t uLength) { m_Value = Text(pszValue, uLength); }
    void SetValue(const Text& value) { m_Value = value; }
    void SetKind(TokenKind eKind) { m_eKind = eKind; }
    void SetSource(const Text& source, uint32_t uLine);

    // One free word that belongs to the user of the tree; 0 in a new node.
    uint32_t GetUserData() const { return m_uUserData; }
    void SetUserData(uint32_t uData) { m_uUserData = uData; }

    Datum* GetParent() const { return m_pParent; }

    // ---- Children ---------------------------------------------------------------------------
    uint32_t GetCount() const { return static_cast<uint32_t>(m_Children.size()); }
    // Reports "(0 <= Index) && (Index < GetCount())" and answers null out of range.
    const Datum* GetAt(uint32_t Index) const;
    Datum* GetAt(uint32_t Index) { return const_cast<Datum*>(std::as_const(*this).GetAt(Index)); }

    // The next child with the name, starting at the child *pCursor; null, 0 and kNotFound start
    // at the first. A match leaves the cursor one past it; no match leaves the cursor alone.
    const Datum* FindNext(const char* pszName, uint32_t* pCursor = nullptr) const;
    Datum* FindNext(const char* pszName, uint32_t* pCursor = nullptr);
    // The same walk under the name that device and driver code uses.
    const Datum* FindChild(const char* pszName, uint32_t* pCursor) const { return FindNext(pszName, pCursor); }
    Datum* FindChild(const char* pszName, uint32_t* pCursor) { return FindNext(pszName, pCursor); }
    // As FindNext over the children before uEnd only.
    const Datum* FindNextIn(const char* pszName, uint32_t* pCursor, uint32_t uEnd) const;
    Datum* FindNextIn(const char* pszName, uint32_t* pCursor, uint32_t uEnd);
    // The first child with the name; reports "Child != 0" when there is none.
    const Datum* GetChild(const char* pszName) const;
    Datum* GetChild(const char* pszName);
    // The index of the first child with the name, or kNotFound.
    uint32_t IndexOfChild(const char* pszName) const;

    // The descendant at a dotted path, or null when a segment is missing.
    const Datum* FindPath(const char* pszPath) const;
    Datum* FindPath(const char* pszPath);
    // As FindPath, creating each missing segment as a last child with an empty value.
    Datum* MakePath(const char* pszPath);

    // ---- Changing the children --------------------------------------------------------------
    // A new last child with a name and a value of the string kind (null texts read as empty).
    Datum* InsertChild(const char* pszName, const char* pszValue);
    Datum* InsertChild(const char* pszName, const Text& value);
    // The argument order of the platform code: value, name, parent.
    static Datum* InsertChild(const char* pszValue, const char* pszName, Datum* pParent);
    // A new last child whose value is the number printed with "%u".
    Datum* InsertNumber(const char* pszName, uint32_t uValue);
    // Appends the node itself (a shared reference, not a copy).
    void AppendChild(Datum* pChild);
    // Puts pNew in the place of the first occurrence of pOld; nothing when pOld is not a child.
    void ReplaceChild(const Datum* pOld, Datum* pNew);
    // Drops the first occurrence of the child; nothing when it is not a child.
    void RemoveChild(const Datum* pChild);

    // A deep copy: new nodes with the same texts (shared), kinds, sources and user words.
    QelPtr<Datum> Clone() const;

    // Walks the tree below this node: a section named like the active name is replaced in place
    // by its children, a section named like any other child of pSwitchList is removed, and every
    // other section (and every spliced child) is walked in turn.
    void ExpandSwitchSections(const char* pszActive, const Datum* pSwitchList);
    // Moves the children of every child named "dialogs" into the last of them, in document
    // order, and removes the others.
    void MergeDialogs();

    // ---- Text form --------------------------------------------------------------------------
    // Writes depth x 4 spaces, the name, " = " and the value when there is one (string values in
    // double quotes, with \" and \\ for quotes and backslashes), then ";" CR LF for a leaf, or
    // " =" (when there is no value) CR LF, "{" CR LF, the children one level deeper and "}" CR LF,
    // the braces indented like the name. Names and word values that would not read back as one
    // word are quoted as well. Every piece goes through the stream's escaping writers: with
    // escaping off (as files are written) the bytes are exactly this form, with escaping on the
    // whole form, quotes included, becomes markup text.
    void WriteText(XTextStream& stream, uint32_t uDepth = 0) const;
    // The node and its subtree, pre-order, in the text form above at depth 0, unescaped: the bytes
    // that tree digests hash. Answers the stream's failure, and E_FAIL for a short write.
    HRESULT WriteTo(IXSequentialStream* pStream) const;
    // The Tiger hash of WriteTo's bytes as 48 upper-case hexadecimal characters. Trees of equal
    // content give equal texts.
    XString GetDigest() const;

    // Reads a text: the first top-level entry (later entries are read and dropped), or null after
    // a failure report naming the source and the line.
    static QelPtr<Datum> Parse(const char* pText, uint32_t uLength, const char* pszSourceName);

    // ---- Files ------------------------------------------------------------------------------
    // Reads a text file through the default storage ("scripts:/Platform.txt"), as Parse. A file
    // that cannot be opened is reported as "couldn't open file '<name>'".
    static QelPtr<Datum> Load(const char* pszFileName);
    // Reads the rest of the stream, from its position, as a text under the source name. A stream
    // whose size cannot be had is reported as "couldn't stat stream '<name>'".
    static QelPtr<Datum> Load(IXStream* pStream, const char* pszSourceName);
    // Writes the tree as a text file through the default storage, in the form Load reads.
    static HRESULT Dump(const Datum* pDatum, const char* pszFileName);

private:
    Datum();
    virtual ~Datum();

    Datum(const Datum&) = delete;
    Datum& operator=(const Datum&) = delete;

    // The index of the next child at or after uStart and before uEnd whose name matches.
    uint32_t FindIndex(const char* pszName, uint32_t uStart, uint32_t uEnd) const;
    // Takes the child into this node's list at uIndex and becomes its parent when it has none.
    void Adopt(uint32_t uIndex, Datum* pChild);
    // Lets go of the child at uIndex.
    void Disown(uint32_t uIndex);

    mutable uint32_t m_nRefs;
    Text m_Name;
    Text m_Value;
    Text m_Source;
    uint32_t m_uLine;
    uint32_t m_uUserData;
    TokenKind m_eKind;
    Datum* m_pParent;
    std::vector<QelPtr<Datum>> m_Children;
};

}  // namespace QelScript

inline void QelPtrTraits<const QelScript::Datum>::AddRef(const QelScript::Datum* p)
{
    p->AddRef();
}

inline void QelPtrTraits<const QelScript::Datum>::Release(const QelScript::Datum* p)
{
    p->Release();
}
