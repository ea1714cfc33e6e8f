#pragma once
// Numbered variants of the commentary lines, so that repeated events (a drowning, a crate drop, a
// turn start) are not always told in the same words. A comment id names a key prefix and a count
// of variants; the variant is drawn from the task manager's logical stream, so the draw may only
// happen in a logical update (the stream reports otherwise) and every peer tells the same line.
// The text is the string table's entry of "<prefix><variant>", the empty text without one.

#include "XBase/XString.h"

#include <cstdint>

class HudRandComment
{
public:
    static constexpr uint32_t kNumComments = 24;

    struct Comment
    {
        const char* pszPrefix;
        uint32_t uNumStrings;
    };

    // Indexed by comment id.
    static const Comment kComments[kNumComments];

    // Fills the text with a variant of the comment and answers it. An id of 24 or more is
    // reported ("uID < kNumComments") and gives the empty text without a draw.
    static const XString& GetText(XString& text, uint32_t uID);
    // The key of a variant drawn as GetText draws it, for a caller that queues the key with named
    // values (the commentary fills them in when it shows the text). A bad id as GetText; without
    // the task manager there is no draw and the empty key.
    static XString ChooseKey(uint32_t uID);
    // The key of one variant (0-based choice): the prefix and choice + 1; a choice at or above the
    // count is reported ("uStrChoice < kuNumStrings[uID]") and gives the empty key.
    static XString GetKey(uint32_t uID, uint32_t uStrChoice);
};
