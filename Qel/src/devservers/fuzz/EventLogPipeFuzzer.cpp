// Feeds the event-log pipe a run of events made from the input (u16 token, u16 length, that many
// bytes, each cut to what is left) with a client connected, closes it and checks that what the
// client read is a well-formed run of packets: every length field matches, every record lies
// inside its packet, and the counts match the records. Any input is a run of events, so the
// target needs no seeds.

#include "devservers/XEventLogPipeConnection.h"

#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

void IgnoreEventLogPipeFuzzReport(const QelAssertReport&) {}

uint32_t ReadPipeFuzzLe(const std::string& bytes, size_t uAt, int nBytes)
{
    uint32_t uValue = 0;
    for (int i = nBytes; i-- > 0;) uValue = (uValue << 8) | static_cast<uint8_t>(bytes[uAt + i]);
    return uValue;
}

void CheckPipeFuzzPackets(const std::string& bytes)
{
    size_t uAt = 0;
    while (uAt < bytes.size()) {
        if (uAt + 8 > bytes.size()) std::abort();
        const size_t uEnd = uAt + 4 + ReadPipeFuzzLe(bytes, uAt, 4);
        if (uEnd > bytes.size()) std::abort();
        uint32_t uRecords = 0;
        size_t p = uAt + 8;
        while (p < uEnd) {
            if (p + 3 > uEnd) std::abort();
            const bool bName = static_cast<uint8_t>(bytes[p]) == 0xFF && static_cast<uint8_t>(bytes[p + 1]) == 0xFF;
            p += bName ? 3 + static_cast<uint8_t>(bytes[p + 2]) : 4 + ReadPipeFuzzLe(bytes, p + 2, 2);
            ++uRecords;
        }
        if (p != uEnd || uRecords != ReadPipeFuzzLe(bytes, uAt + 4, 4)) std::abort();
        uAt = uEnd;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    static const std::string s_folder = [] {
        QelSetAssertSink(&IgnoreEventLogPipeFuzzReport);
        const std::string folder = QelFuzzScratchFolder("EventLogPipeFuzzer").string();
        setenv("QEL_RUNTIME_DIR", folder.c_str(), 1);
        while (GetRegisteredEventCount() < 40) RegisterEvent(("Fuzz." + std::to_string(GetRegisteredEventCount())).c_str());
        return folder;
    }();

    QelPtr<XEventLogPipeConnection> pPipe = new XEventLogPipeConnection;
    if (pPipe->Open("fuzz", false) != S_OK) return 0;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, pPipe->GetSocketPath().c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return 0;
    }

    size_t uAt = 0;
    while (uAt + 4 <= uSize) {
        const uint16_t uToken = static_cast<uint16_t>(pData[uAt] | (pData[uAt + 1] << 8));
        size_t uLength = static_cast<size_t>(pData[uAt + 2] | (pData[uAt + 3] << 8));
        uAt += 4;
        if (uLength > uSize - uAt) uLength = uSize - uAt;
        // Short data stretches to the buffer's end now and then, to reach the room checks.
        const uint32_t uBytes = (uToken & 0x8000) ? static_cast<uint32_t>(uLength) * 16 : static_cast<uint32_t>(uLength);
        static uint8_t s_block[0xFFFF * 16];
        std::memcpy(s_block, pData + uAt, uLength);
        pPipe->OnEvent(static_cast<uint16_t>(uToken & 0x3F), s_block, uBytes);
        uAt += uLength;
    }
    pPipe->Close();

    std::string bytes;
    char buffer[65536];
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
    close(fd);
    CheckPipeFuzzPackets(bytes);
    return 0;
}
