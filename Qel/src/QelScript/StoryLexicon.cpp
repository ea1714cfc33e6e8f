/*
 * Stores atoms in a dense array indexed by code, with a hash map from text to atom beside it; the
 * atoms come from the pool and go back to it. They are added and dropped at the end, so code and
 * position stay equal. Reading a file or a snapshot first checks the whole input into pending
 * records, then replaces the atoms from a kept count on: 0 for a file, the file count for a
 * snapshot. A stamp, renewed when atoms go or are marked, tells whether an earlier mark can still
 * be used.
 */
#include "QelScript/StoryLexicon.h"

#include "QelScript/QelScript.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryStream.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

namespace {

uint64_t NextLexiconStamp()
{
    // Stamps start at 1, so a default Mark with stamp 0 matches no lexicon. Relaxed order is
    // enough, since callers need distinct numbers and nothing else is published through them.
    static std::atomic<uint64_t> s_uLast{0};
    return s_uLast.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

StoryLexicon::StoryLexicon(StoryAtomPool* pPool) : m_pPool(pPool), m_uStamp(NextLexiconStamp())
{
    QELASSERT(pPool != 0);
    m_Atoms.reserve(4);
}

void StoryLexicon::MarkFileAtoms()
{
    m_FileCount = m_Count;
    // The new stamp voids earlier marks, as the set that a restore keeps has changed.
    m_uStamp = NextLexiconStamp();
}

bool StoryLexicon::TruncateToMark(const Mark& mark)
{
    // Equal stamps mean atoms were at most added since: a mark at 10 with 13 held drops 3. That
    // drop renews the stamp, so the caller needs a new mark before it can go back again.
    if (mark.uStamp != m_uStamp || mark.uCount > m_Count) return false;
    Truncate(mark.uCount);
    return true;
}

StoryLexicon::~StoryLexicon()
{
    Truncate(0);
}

const StoryAtom* StoryLexicon::Intern(const char* pszText, uint8_t Type)
{
    // Null becomes an empty text, which the other overload reports and refuses.
    const char* pText = pszText ? pszText : "";
    return Intern(pText, static_cast<uint32_t>(QelStrlen(pText)), Type);
}

const StoryAtom* StoryLexicon::Intern(const char* pText, uint32_t uLength, uint8_t Type)
{
    QELASSERT(Type <= StoryAtom::kType_Number);
    QELASSERT((uLength > 0) && (uLength <= StoryAtom::kMaxLength));
    if (Type > StoryAtom::kType_Number || uLength == 0 || uLength > StoryAtom::kMaxLength || !pText) return nullptr;
    // Atoms are C texts wherever they go: a NUL inside one would cut it.
    const bool bNoNul = std::string_view(pText, uLength).find('\0') == std::string_view::npos;
    QELASSERT(bNoNul);
    if (!bNoNul) return nullptr;

    if (const StoryAtom* Temp = Find(pText, uLength)) {
        QELASSERT((Temp->GetType() == StoryAtom::kType_Norm) || (Temp->GetType() == Type));
        // The type of the first interning stays, so the caller may get an atom of another type
        // than it asked for.
        return Temp;
    }
    float fValue = 0;
    if (Type == StoryAtom::kType_Number) {
        const bool bNumber = StoryAtom::ReadNumber(pText, uLength, fValue);
        QELASSERT(bNumber);
        if (!bNumber) return nullptr;
    }
    return Append(std::string_view(pText, uLength), Type, fValue);
}

const StoryAtom* StoryLexicon::Find(const char* pszText) const
{
    return pszText ? Find(pszText, static_cast<uint32_t>(QelStrlen(pszText))) : nullptr;
}

const StoryAtom* StoryLexicon::Find(const char* pText, uint32_t uLength) const
{
    if (!pText) return nullptr;
    const auto found = m_Index.find(std::string_view(pText, uLength));
    return found == m_Index.end() ? nullptr : found->second;
}

const StoryAtom* StoryLexicon::GetAtom(uint32_t Code) const
{
    QELASSERT(Code < m_Count);
    return Code < m_Count ? m_Atoms[Code] : nullptr;
}

void StoryLexicon::Truncate(uint32_t uCount)
{
    // Renewed just when something goes, so a truncation that drops nothing leaves marks usable.
    if (m_Count > uCount) m_uStamp = NextLexiconStamp();
    while (m_Count > uCount) {
        StoryAtom* pAtom = m_Atoms[--m_Count];
        // The map key views the atom's own text, so it must go before the atom is freed.
        m_Index.erase(std::string_view(pAtom->GetText(), pAtom->GetLength()));
        m_pPool->Free(pAtom);
    }
    m_Atoms.resize(m_Count);
    m_FileCount = std::min(m_FileCount, m_Count);
}

const StoryAtom* StoryLexicon::Append(std::string_view text, uint8_t Type, float fValue)
{
    StoryAtom* pAtom = m_pPool->Alloc();
    pAtom->m_Text = XString(text.data(), static_cast<uint32_t>(text.size()));
    pAtom->m_Type = Type;
    pAtom->m_Value = fValue;
    pAtom->m_Code = m_Count;
    // The array starts with room for 4 atoms and doubles.
    if (m_Atoms.size() == m_Atoms.capacity()) m_Atoms.reserve(std::max<size_t>(4, m_Atoms.capacity() * 2));
    m_Atoms.push_back(pAtom);
    // The key is made from the atom's text, not from the argument, which may lie in a buffer that
    // is freed after a load.
    m_Index.emplace(std::string_view(pAtom->GetText(), pAtom->GetLength()), pAtom);
    ++m_Count;
    return pAtom;
}

// ---- Files and states -----------------------------------------------------------------------------

HRESULT StoryLexicon::Load(const char* pszFileName)
{
    const char* pszName = pszFileName ? pszFileName : "";
    StreamReader reader;
    if (XFAILED(reader.Open(pszName))) {
        QelScript::ReportFailure("QelScript::StoryLexicon::Load : *** FAILURE ***\n\t...couldn't open file '%s'\n",
                                 pszName);
        Truncate(0);
        return E_FAIL;
    }
    return Read(reader, pszName);
}

HRESULT StoryLexicon::Read(StreamReader& Reader, const char* pszName)
{
    uint32_t uVersion = 0;
    std::vector<PendingAtom> pending;
    std::vector<char> storage;
    if (!StoryStream::ReadTag(Reader, "QLEX") || XFAILED(Reader.ReadValue(uVersion)) || uVersion != kVersion ||
        XFAILED(ReadPending(Reader, 0, pending, storage))) {
        ReportBadFile(pszName);
        return E_FAIL;
    }
    // This frees the former atoms, file atoms included, so anything that points at them must be
    // reloaded afterwards. MarkFileAtoms comes second because it takes the count as it then
    // stands.
    ApplyPending(pending, storage, 0);
    MarkFileAtoms();
    return S_OK;
}

HRESULT StoryLexicon::Write(StreamWriter& Writer) const
{
    HRESULT hr = Writer.Write("QLEX", 4);
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(kVersion);
    if (XSUCCEEDED(hr)) hr = WriteState(Writer);
    return hr;
}

HRESULT StoryLexicon::WriteState(StreamWriter& Writer) const
{
    HRESULT hr = Writer.WriteValue(m_Count);
    // Codes are not written: the position in the state gives them back.
    for (uint32_t i = 0; i < m_Count && XSUCCEEDED(hr); ++i) {
        const StoryAtom* pAtom = m_Atoms[i];
        hr = Writer.WriteValue(pAtom->GetType());
        if (XSUCCEEDED(hr)) hr = Writer.WriteValue(pAtom->GetLength());
        if (XSUCCEEDED(hr)) hr = Writer.Write(pAtom->GetText(), pAtom->GetLength());
    }
    return hr;
}

HRESULT StoryLexicon::ReadState(StreamReader& Reader)
{
    std::vector<PendingAtom> pending;
    std::vector<char> storage;
    const HRESULT hr = ReadPending(Reader, m_FileCount, pending, storage);
    if (XFAILED(hr)) return hr;
    ApplyPending(pending, storage, m_FileCount);
    return S_OK;
}

HRESULT StoryLexicon::ReadPending(StreamReader& Reader, uint32_t uKeep, std::vector<PendingAtom>& pending,
                                  std::vector<char>& storage) const
{
    // The smallest atom: its type, its length and one byte.
    constexpr uint32_t kMinAtomBytes = 1 + 4 + 1;
    uint32_t uCount = 0;
    // The count is tested before memory is reserved for it.
    if (XFAILED(Reader.ReadValue(uCount)) || uCount < uKeep || !StoryStream::CanHold(Reader, uCount, kMinAtomBytes))
        return E_FAIL;
    pending.reserve(uCount);
    for (uint32_t i = 0; i < uCount; ++i) {
        PendingAtom atom = {};
        if (XFAILED(Reader.ReadValue(atom.Type)) || atom.Type > StoryAtom::kType_Number ||
            XFAILED(Reader.ReadValue(atom.Length)) || atom.Length == 0 || atom.Length > StoryAtom::kMaxLength ||
            !StoryStream::CanHold(Reader, atom.Length, 1))
            return E_FAIL;
        // An offset, not a pointer, since storage can move as it grows.
        atom.Offset = static_cast<uint32_t>(storage.size());
        storage.resize(storage.size() + atom.Length);
        if (XFAILED(Reader.Read(storage.data() + atom.Offset, atom.Length))) return E_FAIL;
        pending.push_back(atom);
    }

    // The set views texts in storage, which must no longer grow; hence a second pass.
    std::unordered_set<std::string_view> tail;
    for (uint32_t i = 0; i < uCount; ++i) {
        const PendingAtom& atom = pending[i];
        const std::string_view text(storage.data() + atom.Offset, atom.Length);
        float fValue = 0;
        if (text.find('\0') != std::string_view::npos ||
            (atom.Type == StoryAtom::kType_Number && !StoryAtom::ReadNumber(text.data(), atom.Length, fValue)))
            return E_FAIL;
        if (i < uKeep) {
            // The atoms that grammar and sieves point at must come back exactly as they are.
            const StoryAtom* pKept = m_Atoms[i];
            if (pKept->GetType() != atom.Type || text != std::string_view(pKept->GetText(), pKept->GetLength()))
                return E_FAIL;
            continue;
        }
        // A match in the present tail is accepted, as that tail is about to be replaced: with 3
        // kept atoms, a match at code 3 passes and one at code 1 fails. The set catches repeats
        // within the new tail.
        const StoryAtom* pSame = Find(text.data(), atom.Length);
        if ((pSame && pSame->GetCode() < uKeep) || !tail.insert(text).second) return E_FAIL;
    }
    return S_OK;
}

void StoryLexicon::ApplyPending(const std::vector<PendingAtom>& pending, const std::vector<char>& storage,
                                uint32_t uKeep)
{
    Truncate(uKeep);
    for (size_t i = uKeep; i < pending.size(); ++i) {
        const PendingAtom& atom = pending[i];
        const std::string_view text(storage.data() + atom.Offset, atom.Length);
        float fValue = 0;
        // ReadPending has already accepted this text as a number, so the result is not tested
        // again.
        if (atom.Type == StoryAtom::kType_Number) StoryAtom::ReadNumber(text.data(), atom.Length, fValue);
        Append(text, atom.Type, fValue);
    }
}

void StoryLexicon::ReportBadFile(const char* pszName)
{
    QelScript::ReportFailure("QelScript::StoryLexicon::Read : *** FAILURE ***\n\t...bad lexicon file '%s'\n",
                             pszName ? pszName : "");
    Truncate(0);
}
