#pragma once
// The keyboard texts that prompts and help pages show: the key a player presses for a keyboard
// action or a logical channel, and display texts whose control tags ("%Ctrl_Fire%" ...) are
// replaced by the keys the principal user has bound to them now, so a remapped key shows at once.
//
// "scripts:/scripts/PCControlTextHelper.txt" names, per tag, the channels it stands for (one entry
// per tag, named as the tag without its percent signs, one child per channel in display order).
// It is read again for every tag found, never kept: a text is built when it is shown, not every
// frame. A tag whose entry or channel cannot be found stays in the text.

#include "QelScript/Datum.h"

#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <cstdint>

class PCControlTextHelper
{
public:
    static constexpr const char* kHelperFile = "scripts:/scripts/PCControlTextHelper.txt";
    static constexpr uint32_t kTagCount = 20;
    // The tags, in the order they are replaced.
    static const char* const kTags[kTagCount];

    // What the keyboard key of the action types in the current layout; empty without a keyboard
    // or such an action, and for an empty name (reported).
    static XString KeyTextForAction(const char* pszAction);
    // The same for the first keyboard action bound to the channel for the principal user.
    static XString KeyTextForChannel(const char* pszChannel);

    // Replaces every tag in the text by its keys, each as "<key>"; highlighted, each key in the
    // orange font and back to the white one.
    static void ReplaceControlTags(XString& text, bool bHighlight);
    static void ReplaceControlTokens(XString& text, bool bHighlight) { ReplaceControlTags(text, bHighlight); }
    // The keys of one tag, each wrapped in the prefix and suffix and joined by ", "; the tag itself
    // when its entry, the bindings or one of its channels is missing.
    static XString ControlText(const char* pszTag, const char* pszPrefix, const char* pszSuffix);
    static XString GetControlText(const char* pszTag, const char* pszPrefix, const char* pszSuffix)
    {
        return ControlText(pszTag, pszPrefix, pszSuffix);
    }
    // The helper file's entry of the name, read afresh; null (reported) when the file or the entry
    // is missing.
    static QelPtr<QelScript::Datum> LoadHelperEntry(const char* pszName);
};
