#pragma once
// Typed readers and writers of the values in a configuration tree, addressed by a dotted path
// below a node (the empty path is the node itself).
//
// Path rules, common to all of them:
// - "?path": optional. A missing node answers E_FAIL silently.
// - "+path": required. A missing node is reported and also fails the check "!IsAssert(Path)".
// - "path": a missing node is reported as
//   "<function> : *** FAILURE ***\n\t...the datum '<path>' is undefined in '<node name>'\n",
//   the path as written, prefix included.
// A failure, of the path or of the conversion (reported by the token readers), answers E_FAIL and
// leaves the output exactly as the caller preset it.
//
// The canonical argument order is (path, node, output). Older callers write (node, path, output):
// the overloads at the end forward those, and the differing argument types keep both apart.

#include "QelScript/Datum.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"
#include "XBase/XtsVector.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"
#include "XMath/XVector4.h"

#include <cstdint>

namespace QelScript {

// The value text itself, valid while the tree lives.
HRESULT AsText(const char* Path, const Datum* pDatum, const char*& pszOut);
// The value text at the path, or null (with the path rules' report).
const char* AsText(const char* Path, const Datum* pDatum);
// The node's own value text; E_FAIL for a null node or an empty value.
HRESULT AsText(const Datum* pDatum, const char*& pszOut);

HRESULT ToString(const char* Path, const Datum* pDatum, XString& out);
HRESULT ToBool(const char* Path, const Datum* pDatum, bool& bOut);

// As the token readers of each type.
HRESULT ToNumber(const char* Path, const Datum* pDatum, uint8_t& out);
HRESULT ToNumber(const char* Path, const Datum* pDatum, int8_t& out);
HRESULT ToNumber(const char* Path, const Datum* pDatum, uint16_t& out);
HRESULT ToNumber(const char* Path, const Datum* pDatum, int16_t& out);
HRESULT ToNumber(const char* Path, const Datum* pDatum, uint32_t& out);
HRESULT ToNumber(const char* Path, const Datum* pDatum, int32_t& out);
HRESULT ToNumber(const char* Path, const Datum* pDatum, float& out);

// uSize (2 to 4) floats from the children "x", "y", "z" and "w" of the node at the path. A missing
// child is reported as "...Invalid vector value in token '<path>'".
HRESULT ToVector(const char* Path, const Datum* pDatum, float* pOut, uint32_t uSize);
HRESULT ToVector(const char* Path, const Datum* pDatum, XVector2f& out);
HRESULT ToVector(const char* Path, const Datum* pDatum, XVector3f& out);
HRESULT ToVector(const char* Path, const Datum* pDatum, XVector4f& out);

// Red, green, blue and alpha, each 0 to 255, from the children of those names; all four needed.
HRESULT ToColour(const char* Path, const Datum* pDatum, uint8_t (&rgba)[4]);

// The index of the value text among the names, without regard to case. A value that matches none
// is reported as "QelScript::ToIndex : *** FAILURE ***\n\t...the datum '<value>' is undefined for
// '<path>'\n".
HRESULT ToIndex(const char* Path, const Datum* pDatum, const char* const* ppNames, uint32_t uCount, uint32_t& uIndex);

// The values of the children of the node at the path, as unsigned numbers. At most Limit are read;
// more are reported as "Thing->GetCount() < Limit" and left out.
HRESULT ToArray(const char* Path, const Datum* pDatum, XtsVector<uint32_t>& Thing, uint32_t Limit);

// Replace the value text of the node at the path; a missing node is never created (MakePath
// creates nodes). A null text writes the empty text. Numbers are written with "%u" and "%f".
HRESULT SetText(const char* Path, Datum* pDatum, const char* pszText);
HRESULT SetNumber(const char* Path, Datum* pDatum, uint32_t uValue);
HRESULT SetNumber(const char* Path, Datum* pDatum, float fValue);

// ---- (node, path, output) order -------------------------------------------------------------

template <class T>
HRESULT AsText(const Datum* pDatum, const char* Path, T& out)
{
    return AsText(Path, pDatum, out);
}

template <class T>
HRESULT ToString(const Datum* pDatum, const char* Path, T& out)
{
    return ToString(Path, pDatum, out);
}

template <class T>
HRESULT ToBool(const Datum* pDatum, const char* Path, T& out)
{
    return ToBool(Path, pDatum, out);
}

template <class T>
HRESULT ToNumber(const Datum* pDatum, const char* Path, T& out)
{
    return ToNumber(Path, pDatum, out);
}

template <class T>
HRESULT ToVector(const Datum* pDatum, const char* Path, T& out)
{
    return ToVector(Path, pDatum, out);
}

inline HRESULT ToColour(const Datum* pDatum, const char* Path, uint8_t (&rgba)[4])
{
    return ToColour(Path, pDatum, rgba);
}

inline HRESULT ToIndex(const Datum* pDatum, const char* Path, const char* const* ppNames, uint32_t uCount,
                       uint32_t& uIndex)
{
    return ToIndex(Path, pDatum, ppNames, uCount, uIndex);
}

inline HRESULT ToArray(const Datum* pDatum, const char* Path, XtsVector<uint32_t>& Thing, uint32_t Limit)
{
    return ToArray(Path, pDatum, Thing, Limit);
}

inline HRESULT SetText(Datum* pDatum, const char* Path, const char* pszText)
{
    return SetText(Path, pDatum, pszText);
}

template <class T>
HRESULT SetNumber(Datum* pDatum, const char* Path, T value)
{
    return SetNumber(Path, pDatum, value);
}

}  // namespace QelScript
