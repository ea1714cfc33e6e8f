#pragma once
// Image files of the renderer: level 0 of an XImage written as a BMP file, encoded as PNG into
// memory and decoded from PNG bytes. Images keep their rows bottom first; BMP files store them in
// that order (a positive height), PNG files top first, so both PNG directions flip the rows.
//
// Rows are read at the image's own stride after checking that Data holds them. Every failure
// answers E_FAIL and leaves the stream or the image as they would be without the call, except
// that a BMP stream keeps what was written before a Write failed.

#include "XBase/QelTypes.h"

#include <cstdint>

class IXSequentialStream;
class XImage;

// R8G8B8 and A8R8G8B8 as 24-bit rows (alpha dropped), A8 as 8-bit grey with a grey colour table.
// Every other format, the 16-bit ones among them, gives E_FAIL before anything is written. A
// failing Write ends it with that Write's error.
HRESULT WriteBmpImage(XImage* pImage, IXSequentialStream* pStream);

// R8G8B8 (alpha 255) or A8R8G8B8 as an RGBA PNG, in a new block from malloc that the caller frees
// with free; E_FAIL at once when *ppBuffer is not null (nothing written, not even *puSize).
HRESULT EncodePngImage(XImage* pImage, uint8_t** ppBuffer, uint32_t* puSize);

// Rewrites the image as A8R8G8B8 of the PNG's size, one level, Strides {4 x width}, Offsets {0}.
// The header is read first: a side of 0 or beyond the limit, or bytes that do not decode, give
// E_FAIL with the image unchanged.
HRESULT DecodePngImage(XImage* pImage, const void* pData, uint32_t uSize);

// The largest side DecodePngImage accepts: the setting "Render.MaxPngSide", else 8192.
uint32_t GetMaxPngSide();
