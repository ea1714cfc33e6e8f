/*
 * Writes vectors and matrices to a text stream, letting each record produce its own text and
 * passing that on raw.
 */
#include "XMath/XMathText.h"

#include "XBase/StandardWrappers.h"
#include "XBase/XTextStream.h"
#include "XMath/XMatrix43.h"
#include "XMath/XVector3.h"

namespace {

// Measures the text first, since WriteRaw takes an explicit length.
XTextStream& WriteRawText(XTextStream& stream, const char* pszText)
{
    return stream.WriteRaw(pszText, static_cast<uint32_t>(QelStrlen(pszText)));
}

}  // namespace

XTextStream& WriteText(XTextStream& stream, const XVector3f& vector)
{
    return WriteRawText(stream, vector.ToText());
}

XTextStream& WriteText(XTextStream& stream, const XVector3s& vector)
{
    return WriteRawText(stream, vector.ToText());
}

XTextStream& WriteText(XTextStream& stream, const XMatrix43f& matrix)
{
    // The matrix hands its text to the callback, which adds it to the same stream.
    matrix.WriteText([&stream](const char* pszText) { WriteRawText(stream, pszText); }, stream.GetNumberFormat(),
                     stream.GetEscape());
    return stream;
}
