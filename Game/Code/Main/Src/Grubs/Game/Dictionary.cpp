/*
 * Wraps one process-wide StoryLexicon and hands out its atoms' codes as signed ids. Intern and
 * Find turn a text into a code, while GetString and GetText use the id as an entry index, so an
 * atom's code and its index must stay the same number. The snapshot and mark functions work on
 * that same lexicon, so reading a state or truncating changes which ids are held.
 */
#include "Grubs/Game/Dictionary.h"

#include "Grubs/Flow/Property.h"

#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryLexicon.h"

#include "XBase/QelAssert.h"

#include <cstring>

namespace {

// The dictionary's own lexicon over its own atoms, made on first use.
struct DictionaryLexicon
{
    // The pool has to stand before the lexicon, which is built with its address. Members are
    // destroyed in reverse order, so the pool also outlives the lexicon.
    StoryAtomPool pool;
    StoryLexicon lexicon{&pool};
};

StoryLexicon& TheDictionaryLexicon()
{
    // A function's static is made at the first call, so other files' static objects may use the
    // dictionary whatever the initialisation order.
    static DictionaryLexicon s_dictionary;
    return s_dictionary.lexicon;
}

}  // namespace

int32_t Dictionary::Intern(const XString& text)
{
    QELASSERT(Property::g_Mode == Property::kMode_Logical);
    if (text.IsEmpty()) return kNoText;
    const StoryAtom* pAtom = TheDictionaryLexicon().Intern(text.CStr(), text.GetLength(), StoryAtom::kType_Norm);
    return pAtom ? static_cast<int32_t>(pAtom->GetCode()) : kNoText;
}

int32_t Dictionary::Find(const XString& text)
{
    if (text.IsEmpty()) return kNoText;
    const StoryAtom* pAtom = TheDictionaryLexicon().Find(text.CStr(), text.GetLength());
    return pAtom ? static_cast<int32_t>(pAtom->GetCode()) : kNoText;
}

int32_t Dictionary::FindText(const char* pszText)
{
    if (!pszText || !pszText[0]) return kNoText;
    const StoryAtom* pAtom = TheDictionaryLexicon().Find(pszText, static_cast<uint32_t>(std::strlen(pszText)));
    return pAtom ? static_cast<int32_t>(pAtom->GetCode()) : kNoText;
}

int32_t Dictionary::InternText(const char* pszText)
{
    const int32_t id = FindText(pszText);
    // FindText gives kNoText both for an unusable text and for an unknown one, and the second test
    // separates them. Only a new, non-empty text goes on to Intern, so the logical-pass check does
    // not apply to texts already held.
    if (id != kNoText || !pszText || !pszText[0]) return id;
    return Intern(XString(pszText));
}

void Dictionary::GetString(int32_t id, XString& out)
{
    const StoryLexicon& lexicon = TheDictionaryLexicon();
    // An id from a damaged replay may lie beyond the entries: it names no text.
    if (id < 0 || static_cast<uint32_t>(id) >= lexicon.GetCount()) {
        out = XString();
        return;
    }
    const StoryAtom* pAtom = lexicon.GetAtom(static_cast<uint32_t>(id));
    out = XString(pAtom->GetText(), pAtom->GetLength());
}

const char* Dictionary::GetText(int32_t id)
{
    // The check has to come first, because GetAtom is then given the id as an index.
    if (!Holds(id)) return "";
    return TheDictionaryLexicon().GetAtom(static_cast<uint32_t>(id))->GetText();
}

bool Dictionary::Holds(int32_t id)
{
    // The sign is tested before the cast, since -1 would become 4294967295. With 3 entries the ids
    // 0 to 2 are held, and 3 is not.
    return id >= 0 && static_cast<uint32_t>(id) < TheDictionaryLexicon().GetCount();
}

uint32_t Dictionary::GetCount()
{
    return TheDictionaryLexicon().GetCount();
}

void Dictionary::Clear()
{
    // Numbering starts again from 0 afterwards, so an id kept from before can come to name a
    // different text.
    TheDictionaryLexicon().Truncate(0);
}

HRESULT Dictionary::WriteState(StreamWriter& writer)
{
    return TheDictionaryLexicon().WriteState(writer);
}

HRESULT Dictionary::ReadState(StreamReader& reader)
{
    return TheDictionaryLexicon().ReadState(reader);
}

StoryLexicon::Mark Dictionary::GetMark()
{
    return TheDictionaryLexicon().GetMark();
}

bool Dictionary::TruncateToMark(const StoryLexicon::Mark& mark)
{
    return TheDictionaryLexicon().TruncateToMark(mark);
}
