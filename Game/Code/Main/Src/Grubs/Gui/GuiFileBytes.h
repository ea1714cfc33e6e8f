#pragma once
// Reads a whole file of the mounted drives ("data:/FrontEnd.gui") into memory, for the GUI
// file and the text tables, whose readers then check and parse the bytes.

#include "XBase/QelTypes.h"

#include <cstdint>
#include <vector>

namespace Gui {

// Opens the path through the default storage for reading and reads every byte of it. A failed
// open, or a read that ends short, answers the failure and leaves the bytes empty.
HRESULT ReadFileBytes(const char* pszPath, std::vector<uint8_t>& bytes);

}  // namespace Gui
