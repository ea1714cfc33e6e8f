#pragma once
// Block compression of a bundle's bitmap: an A8R8G8B8 image (bytes R, G, B, A) made DXT5, for the
// bitmaps the game requires in that format (`Format = "DXT5"` on a bitmap resource). Each 4 x 4
// block keeps its alpha between its least and greatest alpha in eight steps and its colour between
// the corners of its colours' box in four, every texel taking the nearest step; integer arithmetic
// only, so the same image gives the same bytes everywhere. Blocks run in the image's row order
// (bottom first, as every image keeps its rows), texels within a block likewise.

#include "XBase/QelPtr.h"

#include <cstdint>
#include <string>

class XImage;

// The DXT5 image of one level; null with the reason for another format, mip maps, or sides that
// are not multiples of 4.
QelPtr<XImage> CompressToDxt5(XImage& image, std::string& error);

// One block: 16 texels of 4 bytes (R, G, B, A) in row order to its 16 bytes (alpha, then colour).
void EncodeDxt5Block(const uint8_t (&texels)[16][4], uint8_t (&block)[16]);
