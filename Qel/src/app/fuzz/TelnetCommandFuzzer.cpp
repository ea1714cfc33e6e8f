// Cleans what a telnet client typed as a command (backspaces, option negotiation, sub-negotiation
// with or without its end) and formats it for sending back: nothing may grow the command or read
// past it. Seeds: readable commands in corpus/TelnetCommandFuzzer.

#include "app/TelnetObject.h"

#include "XBase/XString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    // Commands are texts of at most 255 characters that end at a NUL.
    std::string typed(reinterpret_cast<const char*>(pData), uSize < 255 ? uSize : 255);
    typed.resize(typed.find('\0') == std::string::npos ? typed.size() : typed.find('\0'));

    XString command(typed.c_str(), static_cast<uint32_t>(typed.size()));
    TelnetObject::StripControls(command);
    if (command.GetLength() > typed.size()) std::abort();

    XString shown;
    TelnetObject::FormatText(shown, command.CStr(), uSize ? pData[0] % 12 : 0);
    return 0;
}
