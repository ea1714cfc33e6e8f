// Feeds the telnet console's line reader what a client types, in pieces as receives deliver them
// (the first byte of the input chooses the piece size), and takes lines as ReadHeaderLine does:
// every line must be terminated within its bound and the buffer must never pass its size.
// Seeds: readable sessions in corpus/TelnetConsoleLineFuzzer.

#include "devservers/BlockingSocket.h"

#include "XBase/QelAssert.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void IgnoreTelnetConsoleFuzzReport(const QelAssertReport&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    static const bool s_bReady = [] {
        QelSetAssertSink(&IgnoreTelnetConsoleFuzzReport);
        return true;
    }();
    (void)s_bReady;
    if (uSize == 0) return 0;
    const size_t uPiece = 1 + pData[0] % 200;

    char buffer[BlockingLineSocket::kReadBufferBytes];
    uint32_t uBuffered = 0;
    for (size_t uAt = 1; uAt < uSize;) {
        if (uBuffered == sizeof buffer) uBuffered = 0;
        size_t uTake = uSize - uAt < uPiece ? uSize - uAt : uPiece;
        if (uTake > sizeof buffer - uBuffered) uTake = sizeof buffer - uBuffered;
        std::memcpy(buffer + uBuffered, pData + uAt, uTake);
        uBuffered += static_cast<uint32_t>(uTake);
        uAt += uTake;

        char szLine[BlockingLineSocket::kMaxLineBytes + 1];
        for (uint32_t uLength; (uLength = TakeBufferedLine(buffer, uBuffered, szLine)) != 0;) {
            if (uLength > BlockingLineSocket::kMaxLineBytes || strnlen(szLine, sizeof szLine) >= sizeof szLine) std::abort();
        }
        if (uBuffered > sizeof buffer) std::abort();
    }
    return 0;
}
