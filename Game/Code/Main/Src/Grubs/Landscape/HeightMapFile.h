#pragma once
// Level and fort height-map files (".bin"): headerless arrays of unsigned 16-bit samples,
// little-endian, row after row, each row left to right. Their size is not stored: it is the
// pixel size of the landscape that reads them (W x H for a level, W / 2 x H for a fort half).

#include <cstddef>
#include <cstdint>

class IXStream;

namespace HeightMapFile {

// Reads up to `count` samples from the stream's position; stops at the first short or failed
// read and answers the whole samples read. Samples not read are left as they were (callers pass
// a zeroed buffer: 0 is a column without a front layer).
size_t ReadSamples(IXStream* pStream, uint16_t* pSamples, size_t count);

}  // namespace HeightMapFile
