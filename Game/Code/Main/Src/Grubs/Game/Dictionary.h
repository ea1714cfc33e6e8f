#pragma once
// The game dictionary: texts that game objects must remember in their live state (names, labels,
// script identifiers) become small ids, given from 0 upwards in order of first use; -1 stands for
// no text. Ids are live state, so the dictionary is part of the snapshot (WriteState and
// ReadState, the snapshot service's dictionary option), and new texts are added only in the
// logical pass, so every peer and every replay gives the same ids.

#include "QelScript/StoryLexicon.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>

class StreamReader;
class StreamWriter;

namespace Dictionary {

inline constexpr int32_t kNoText = -1;

// The text's id, added when the text is new (compared by its bytes). Outside the logical pass it
// is reported ("Property::g_Mode == Property::kMode_Logical") and added all the same. The empty
// text, and a text the dictionary cannot hold (over 1024 bytes), give kNoText.
int32_t Intern(const XString& text);
// The text's id when the dictionary holds it, else kNoText; adds nothing (any pass may ask).
int32_t Find(const XString& text);
// Find and Intern without making a string (the toys look names up every logical update): null and
// the empty text give kNoText; a text that is already there is not copied.
int32_t FindText(const char* pszText);
int32_t InternText(const char* pszText);
// The id's text; kNoText, and any id the dictionary does not hold, give the empty text.
void GetString(int32_t id, XString& out);
// The same without a copy: the id's text, "" for kNoText and any id the dictionary does not hold.
// The text lives until the dictionary is cleared.
const char* GetText(int32_t id);
// Whether the id names an entry (kNoText does not).
bool Holds(int32_t id);
uint32_t GetCount();
// Forgets every entry: ids given before name nothing from then on.
void Clear();

// The dictionary's entries in the snapshot form of its lexicon. A state that does not read
// soundly answers E_FAIL and changes nothing.
HRESULT WriteState(StreamWriter& writer);
HRESULT ReadState(StreamReader& reader);
// Its lexicon's mark, and the drop of the entries added since one (StoryLexicon::TruncateToMark).
StoryLexicon::Mark GetMark();
bool TruncateToMark(const StoryLexicon::Mark& mark);

}  // namespace Dictionary
