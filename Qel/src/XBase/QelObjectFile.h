#pragma once
// Loaders of binary object archives: from a named file (through the default storage) or from a
// block in memory. The archive reader is the binary reader class (CLSID_XBinaryObjectIn), made
// through the object manager; the root object comes back with one reference for the caller.

#include "XBase/IXObjectInputStream.h"
#include "XBase/QelTypes.h"

#include <cstdint>

class IXSerializable;
class IXStream;

// Opens the name for reading and reads the archive in it, through a read buffer unless the
// engine setting "QEL.FileBuffering" is 0. pfnCallback, when not null, is called after each
// object. The open's or the reader's failure comes back unchanged.
HRESULT QelReadObjectFile(const char* pszName, IXSerializable** ppRoot, QelObjectReadCallback pfnCallback);

// Reads the archive in a copy of the bytes, through a read buffer.
HRESULT QelReadObjectFromMemory(const void* pData, uint32_t nLength, IXSerializable** ppRoot);

// Reads the archive in an open stream from its current position, through a read buffer in front
// of it when bBuffered.
HRESULT QelReadObjectStream(IXStream* pStream, bool bBuffered, IXSerializable** ppRoot,
                            QelObjectReadCallback pfnCallback);
