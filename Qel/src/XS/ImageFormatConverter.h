#pragma once
// Rewrites every level of an image into another pixel format, through a fixed table of
// converters: the PC formats among themselves, the tiled console formats (the Ngc formats: the
// level cut into tiles from row 0 and column 0, tile rows in order, each tile written whole with
// 16-bit values high byte first, the pixels past the level's edge left 0) and the swizzled
// 8-bit index format P2P8 (indices written into a scratch copy of the console's video memory in
// its 8-bit arrangement and read back as 32-bit words in its 32-bit one).
//
// Pairs with a converter (the first matching row wins):
//   A8R8G8B8 <-> R8G8B8, A8R8G8B8 <-> A1R5G5B5, R8G8B8 <-> A1R5G5B5 (per pixel);
//   R8G8B8, A8R8G8B8 -> NgcRGBA8; A8R8G8B8, A1R5G5B5 -> NgcRGB5A3; R5G6B5, A8R8G8B8, R8G8B8 ->
//   NgcR5G6B5; P8 -> NgcCI8, NgcIndirect (an offset map of the indices as heights), P2P8.
// DXT1 -> NgcCMPR and P4 -> NgcCI4 are in the table without a converter (their console layouts
// are not built, and those formats have no size here), as are P8 and P4 -> NgcCI12A4 and P4 ->
// NgcCI8. Palettes are never touched.
//
// The result is 0 for an image already in the format or a conversion done; E_NOTIMPL, with the
// image unchanged, for a pair without a converter or a target the image layout cannot size;
// E_FAIL, reported and unchanged, when the image's Strides, Offsets and Data do not hold its
// levels; E_POINTER, reported as "pSrc != 0", for a null image. The work is per call: images may
// be converted on several threads at once.

#include "XS/XImage.h"

#include "XBase/QEL.h"

HRESULT ConvertImageFormat(XImage* pImage, ImageFormat eTarget);
