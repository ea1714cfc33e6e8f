/*
 * One unlocked global pointer holds the lookup; SetTextLookup hands back the old one so a caller
 * can restore it.
 */
#include "Grubs/Gui/TextLookup.h"

namespace {

TextLookupFn g_pfnTextLookup = nullptr;

}  // namespace

TextLookupFn SetTextLookup(TextLookupFn pfnLookup)
{
    const TextLookupFn pfnOld = g_pfnTextLookup;
    g_pfnTextLookup = pfnLookup;
    return pfnOld;
}

XString LookupText(const char* pszKey)
{
    return g_pfnTextLookup ? g_pfnTextLookup(pszKey) : XString(pszKey);
}
