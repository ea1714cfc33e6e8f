// OnEvent runs on the game thread for every logged event: time per event, with a client connected
// that drains the socket on a thread of its own.

#include "devservers/XEventLogPipeConnection.h"

#include "XBase/QelPtr.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// Times OnEvent alone: registering events, opening the pipe and connecting the client happen
// before the measured loop, and the clean-up after it.
void BM_EventLogPipeOnEvent(benchmark::State& state)
{
    const std::string folder = (std::filesystem::temp_directory_path() / ("qel-bench-" + std::to_string(getpid()))).string();
    // Set before Open; the process id in the folder name keeps concurrent runs apart.
    setenv("QEL_RUNTIME_DIR", folder.c_str(), 1);
    while (GetRegisteredEventCount() < 8) RegisterEvent(("Bench." + std::to_string(GetRegisteredEventCount())).c_str());

    QelPtr<XEventLogPipeConnection> pPipe = new XEventLogPipeConnection;
    if (pPipe->Open("bench", false) != S_OK) {
        state.SkipWithError("cannot open the pipe");
        return;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, pPipe->GetSocketPath().c_str(), sizeof address.sun_path - 1);
    connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // Discards what arrives so that the socket's buffer does not fill up, and ends when recv
    // returns zero or an error.
    std::thread drain([fd] {
        char buffer[65536];
        while (recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
    });

    const uint8_t data[16] = {};
    uint16_t uToken = 0;
    for (auto _ : state) {
        pPipe->OnEvent(uToken, data, sizeof data);
        // The mask cycles through tokens 0 to 7: after 7 comes 8 & 7 = 0.
        uToken = static_cast<uint16_t>((uToken + 1) & 7);
    }
    state.SetItemsProcessed(state.iterations());

    // Closing comes before the join, because the drain thread waits in recv until the connection
    // ends.
    pPipe->Close();
    drain.join();
    close(fd);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EventLogPipeOnEvent);

}  // namespace
