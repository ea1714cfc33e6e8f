#pragma once
// A plain blocking TCP client on 127.0.0.1 for tests of the loopback links, and a bounded poll for
// conditions that loopback delivery makes true a little later.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace QelTest {

// A plain blocking client on the other end.
class LoopbackClient
{
public:
    explicit LoopbackClient(uint16_t uPort) : m_fd(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_bConnected = connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~LoopbackClient() { Close(); }

    bool IsConnected() const { return m_bConnected; }
    void Send(const std::string& text) { ASSERT_EQ(send(m_fd, text.data(), text.size(), 0), ssize_t(text.size())); }
    std::string Receive(size_t uBytes)
    {
        std::string text(uBytes, '\0');
        size_t uGot = 0;
        while (uGot < uBytes) {
            const ssize_t n = recv(m_fd, text.data() + uGot, uBytes - uGot, 0);
            if (n <= 0) break;
            uGot += static_cast<size_t>(n);
        }
        text.resize(uGot);
        return text;
    }
    // Closing with a zero linger time resets the connection instead of shutting it.
    void Reset()
    {
        const linger option{1, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
        Close();
    }
    void Close()
    {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
    bool m_bConnected = false;
};

// Loopback delivery is not instantaneous: poll a condition a bounded number of times.
template <class Condition>
bool Eventually(Condition condition)
{
    for (int i = 0; i < 2000; ++i) {
        if (condition()) return true;
        usleep(1000);
    }
    return false;
}

}  // namespace QelTest
