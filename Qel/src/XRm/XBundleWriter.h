#pragma once
// Writes the files the graphical resource manager reads, as binary object archives: a bundle (and
// a section file, which has the same form) is one graph set whose items are the descriptors in
// order, each of type GUID_GraphicalResource and named by its resource id; a single resource file
// has the descriptor itself as its root; the bundle strings are one graph set holding the string
// tables as an item of type GUID_PrimaryGraph; a shader program library and a shader library have their folders as roots.
//
// Each descriptor writes its own fields, so every descriptor kind is written the same way. The
// same input always gives the same bytes. Every operation answers the first failure, of the
// writer or of the stream; file forms open the name through the default storage for writing.

#include "XRm/IXBaseResourceDescriptor.h"

#include "XBase/QelTypes.h"

#include <vector>

class IXStream;
class XBundleStringTables;
class XShaderLibraryFolder;
class XShaderProgLibraryFolder;

namespace XBundleWriter {

HRESULT WriteBundle(IXStream* pStream, const std::vector<IXBaseResourceDescriptor*>& descriptors);
HRESULT WriteBundleFile(const char* pszPath, const std::vector<IXBaseResourceDescriptor*>& descriptors);
HRESULT WriteResource(IXStream* pStream, IXBaseResourceDescriptor* pDescriptor);
HRESULT WriteResourceFile(const char* pszPath, IXBaseResourceDescriptor* pDescriptor);
HRESULT WriteBundleStrings(IXStream* pStream, XBundleStringTables* pTables);
HRESULT WriteBundleStringsFile(const char* pszPath, XBundleStringTables* pTables);
HRESULT WriteShaderProgLibrary(IXStream* pStream, XShaderProgLibraryFolder* pLibrary);
HRESULT WriteShaderLibrary(IXStream* pStream, XShaderLibraryFolder* pLibrary);

}  // namespace XBundleWriter
