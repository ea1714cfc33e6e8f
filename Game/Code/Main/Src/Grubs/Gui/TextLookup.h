#pragma once
// The game's texts by key ("Gui.Alliance1"): the string table of the GUI text library, which
// installs its lookup when it starts and takes it out when it stops. Until a lookup is installed
// the key itself is the text, which is also what the library answers for a key it has no text for.

#include "XBase/XString.h"

using TextLookupFn = XString (*)(const char* pszKey);

// Installs the lookup (null takes it out) and answers the one it replaces.
TextLookupFn SetTextLookup(TextLookupFn pfnLookup);

XString LookupText(const char* pszKey);
