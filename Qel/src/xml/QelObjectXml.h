#pragma once
// One object graph in one XML archive file (the document: xml/XXmlObjectOut.h). Files open
// through the default storage, so drive-prefixed names work; the archive classes are made through
// the object manager by their class ids.

#include "XBase/QelTypes.h"

class IXSerializable;

// Reads the archive in the file. The root comes back in *ppObj with one reference (also when the
// archive fails after the root's element); a file that cannot be opened answers the storage's
// failure and leaves *ppObj alone.
HRESULT QelLoadObjectXml(const char* pszPath, IXSerializable** ppObj);

// Writes the graph below pObj as the file's whole content; the open's or the writer's failure
// comes back unchanged.
HRESULT QelSaveObjectXml(IXSerializable* pObj, const char* pszPath);
