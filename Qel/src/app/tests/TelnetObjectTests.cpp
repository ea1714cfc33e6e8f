#include "app/Message.h"
#include "app/TelnetObject.h"
#include "app/TelnetService.h"

#include "devservers/tests/DevServerTestSupport.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XCircularBuffer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace QelTest {
namespace {

const std::string kGreeting = "\xff\xfd\x03\xff\xfb\x01";
const std::string kRed = "\x1b[1;31m";
const std::string kDefault = "\x1b[m";

std::string GoldenMenu()
{
    std::ifstream in(std::string(QEL_APP_TEST_DIR) + "/golden/TelnetMenu.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The module's driver step, as the telnet service runs it.
void PumpTelnet()
{
    TelnetObject::AcceptConnections();
    TelnetObject::ServeMenus();
    TelnetObject::CheckBreaks();
    TelnetObject::RefreshMenus();
}

// A client whose reads pump the module while they wait, since module and test share a thread.
class TelnetClient
{
public:
    explicit TelnetClient(uint16_t uPort) : m_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ~TelnetClient() { close(m_fd); }

    void Send(const std::string& bytes) { ASSERT_EQ(send(m_fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }

    // Exactly n bytes (fewer when the module closes the connection or 10 s pass).
    std::string Take(size_t uBytes, void (*pfnPump)() = &PumpTelnet)
    {
        std::string bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (bytes.size() < uBytes && std::chrono::steady_clock::now() < deadline) {
            pfnPump();
            pollfd entry{m_fd, POLLIN, 0};
            if (poll(&entry, 1, 5) <= 0) continue;
            char buffer[4096];
            const ssize_t n = recv(m_fd, buffer, std::min(sizeof buffer, uBytes - bytes.size()), 0);
            if (n <= 0) {
                m_bClosed = true;
                break;
            }
            bytes.append(buffer, static_cast<size_t>(n));
        }
        return bytes;
    }
    // True once the module has closed the connection.
    bool Closed()
    {
        Take(1);
        return m_bClosed;
    }

private:
    int m_fd;
    bool m_bClosed = false;
};

std::string Coloured(const std::string& text, const std::string& colour)
{
    std::string out = colour;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out + kDefault;
}

std::string ClearScreenText()
{
    std::string text = "\x1b[0;0H";
    for (int i = 0; i < 25; ++i) text += kDefault + std::string(80, ' ') + kDefault;
    return text + "\x1b[0;0H";
}

std::string AttachText(const std::string& name)
{
    return ClearScreenText() + "\x1b[0;0H" + Coloured("\nYou have connected to the service : ", kRed) +
           Coloured(name + "\r\n", kRed) + Coloured("Press Ctrl+C to return to the menu\n\n", kDefault);
}

class TelnetMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Qelmo::Get()->RegisterClass(&XCircularBuffer::c_class);
        TelnetObject::Initialise(0);
        ASSERT_NE(TelnetObject::GetListenPort(), 0);
        ASSERT_EQ(TelnetObject::RegisterService("Console"), 0);
        TelnetObject::RefreshMenus();  // the registration's redraw, for no one yet
        menu = GoldenMenu();
        ASSERT_FALSE(menu.empty());
    }
    void TearDown() override
    {
        for (uint32_t i = 0; i < TelnetObject::kMaxServices; ++i) TelnetObject::UnregisterService(i);
        TelnetObject::Shutdown();
        Qelmo::Get()->UnregisterClass(&XCircularBuffer::c_class);
    }

    // A client that has taken the greeting and the menu (the golden one unless given).
    std::unique_ptr<TelnetClient> Connect(const std::string* pMenu = nullptr)
    {
        const std::string& expected = pMenu ? *pMenu : menu;
        auto pClient = std::make_unique<TelnetClient>(TelnetObject::GetListenPort());
        EXPECT_EQ(pClient->Take(kGreeting.size() + expected.size()), kGreeting + expected);
        return pClient;
    }

    // A client attached to the console's slot 0, its attach text taken.
    std::unique_ptr<TelnetClient> Attach()
    {
        auto pClient = Connect();
        pClient->Send("0");
        EXPECT_EQ(pClient->Take(AttachText("Console").size()), AttachText("Console"));
        EXPECT_TRUE(TelnetObject::TakeNewConnection(0));
        EXPECT_FALSE(TelnetObject::TakeNewConnection(0));
        return pClient;
    }

    ScopedEnvironment enabled{"QEL_DEVSERVERS", nullptr};
    std::string menu;
};

TEST_F(TelnetMenuTest, MenuGreetsRefusesTheSeventeenthAndSaysGoodbye)
{
    std::vector<std::unique_ptr<TelnetClient>> clients;
    for (uint32_t i = 0; i < TelnetObject::kMaxServices; ++i) clients.push_back(Connect());

    TelnetClient extra(TelnetObject::GetListenPort());
    const std::string denied = kGreeting + Coloured("** ERROR ** Access Denied\r\n", kRed);
    EXPECT_EQ(extra.Take(denied.size()), denied);
    EXPECT_TRUE(extra.Closed());

    clients[0]->Send(std::string("\r\n\0xq", 5));
    std::string goodbye = Coloured("\r\n", kDefault);
    for (const char* pszLine : {"\n", "\nServer shutting down - goodbye!\n", "***********************************\n", "\n"})
        goodbye += Coloured(pszLine, kDefault);
    EXPECT_EQ(clients[0]->Take(goodbye.size()), goodbye);
    EXPECT_TRUE(clients[0]->Closed());
}

TEST_F(TelnetMenuTest, KeysAttachToSlotsAndOtherMenusShowThemBusy)
{
    auto pWatcher = Connect();
    auto pConsole = Attach();
    std::string busyMenu = menu;
    const std::string freeLine = Coloured("0. Console\r\n", "\x1b[1;37m");
    busyMenu.replace(busyMenu.find(freeLine), freeLine.size(), Coloured("0. Console\r\n", "\x1b[0;37m"));
    EXPECT_EQ(pWatcher->Take(busyMenu.size()), busyMenu);
    EXPECT_TRUE(TelnetObject::IsConnected(0));

    // A slot without a service can be chosen all the same; the other menus are drawn again.
    auto pThird = Connect(&busyMenu);
    pThird->Send("3");
    EXPECT_EQ(pThird->Take(AttachText("").size()), AttachText(""));
    EXPECT_TRUE(TelnetObject::IsConnected(3));
    EXPECT_EQ(pWatcher->Take(busyMenu.size()), busyMenu);

    // A taken slot: the menu is drawn again and the client stays on it.
    pWatcher->Send("3");
    EXPECT_EQ(pWatcher->Take(busyMenu.size()), busyMenu);
    EXPECT_TRUE(TelnetObject::IsConnected(3));
    pWatcher->Send("q");
    EXPECT_FALSE(pWatcher->Take(10).empty());
}

TEST_F(TelnetMenuTest, SlotsQueueCleanedCommandsAndCtrlCReturnsToTheMenu)
{
    auto pClient = Attach();
    pClient->Send("he\blp\r");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!TelnetObject::HasCommand(0) && std::chrono::steady_clock::now() < deadline) usleep(1000);
    EXPECT_STREQ(TelnetObject::PopCommand(0), "hlp");
    EXPECT_EQ(TelnetObject::PopCommand(0), nullptr);
    EXPECT_EQ(pClient->Take(7, [] {}), "he\blp\r\n");  // the echo, with a line feed after the CR

    pClient->Send("help\r\nx\r");
    std::vector<std::string> commands;
    while (commands.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        if (TelnetObject::HasCommand(0)) commands.push_back(TelnetObject::PopCommand(0));
    }
    EXPECT_EQ(commands, (std::vector<std::string>{"help", "\nx"}));

    EXPECT_EQ(pClient->Take(10, [] {}), "help\r\n\nx\r\n");
    pClient->Send("typed\x03");
    while (!TelnetObject::HasInput(0) && std::chrono::steady_clock::now() < deadline) usleep(1000);
    EXPECT_TRUE(TelnetObject::HasInput(0));
    TelnetObject::CheckBreaks();
    EXPECT_FALSE(TelnetObject::IsConnected(0));
    EXPECT_FALSE(TelnetObject::HasInput(0));
    EXPECT_FALSE(TelnetObject::HasCommand(0));
    EXPECT_EQ(pClient->Take(6 + menu.size(), [] {}), "typed\x03" + menu);
}

TEST_F(TelnetMenuTest, OverlongCommandIsCutAndReported)
{
    auto pClient = Attach();
    pClient->Send(std::string(300, 'a') + "\r");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QelAssertCapture capture;
    std::string command;
    while (command.empty() && std::chrono::steady_clock::now() < deadline)
        if (TelnetObject::HasCommand(0)) command = TelnetObject::PopCommand(0);
    // Bytes come at most 256 a poll; the command is cut at 255 characters.
    EXPECT_EQ(command, std::string(255, 'a'));
    ASSERT_FALSE(capture.Entries().empty());
    EXPECT_EQ(capture.Entries()[0].condition, "uCommandLength < 255");
}

TEST_F(TelnetMenuTest, ServiceNamesAndTextFormatting)
{
    QelAssertCapture capture;
    const std::string longName(200, 'n');
    EXPECT_EQ(TelnetObject::RegisterService(longName.c_str()), 1);
    auto pClient = std::make_unique<TelnetClient>(TelnetObject::GetListenPort());
    const std::string shown = pClient->Take(kGreeting.size() + menu.size() + 127 + 2 - 24);
    EXPECT_NE(shown.find("1. " + std::string(127, 'n') + "\r\n"), std::string::npos);
    for (int i = 2; i < 16; ++i) EXPECT_EQ(TelnetObject::RegisterService("more"), i);
    EXPECT_EQ(TelnetObject::RegisterService("one too many"), -1);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "false");

    XString text;
    TelnetObject::MoveCursor(text, 0, 0);
    TelnetObject::FormatText(text, "a\nb\r\nc", TelnetObject::kColourGreen);
    TelnetObject::AppendLine(text, 42, TelnetObject::kColourDefault);
    EXPECT_EQ(std::string(text.CStr()), "\x1b[1;1H\x1b[1;32ma\r\nb\r\nc\x1b[m\x1b[m42\r\n\x1b[m");
}

TEST(TelnetStripControlsTest, RemovesEditsAndNegotiationWithinTheCommand)
{
    const struct
    {
        std::string in;
        std::string out;
    } cases[] = {
        {"he\blp", "hlp"},
        {"\bab", "ab"},
        {"a\xff\xfb\x01" "b", "ab"},
        {"a\xff\xfa\x18\x01\xff\xf0" "b", "ab"},
        {"a\xff\xfa\x18 no end", "a\xff\xfa\x18 no end"},
        {"a\xff\xff" "b", "a\xff\xff" "b"},
        {"a\xff", "a\xff"},
        {"a\xff\xfd", "a"},
    };
    for (const auto& c : cases) {
        XString command(c.in.c_str(), static_cast<uint32_t>(c.in.size()));
        TelnetObject::StripControls(command);
        EXPECT_EQ(std::string(command.CStr(), command.GetLength()), c.out) << c.in;
    }
}

TEST(TelnetServiceTest, BirthStartsTheModuleAndUpdatesComeEvery100Ms)
{
    ScopedEnvironment off("QEL_DEVSERVERS", "off");  // no listener: the module runs for nobody
    Qelmo::Get()->RegisterClass(&XCircularBuffer::c_class);
    {
        QelPtr<TelnetService> pService = new TelnetService;
        EXPECT_FALSE(TelnetObject::IsInitialised());
        TaskBirthMessage birth(7);
        EXPECT_EQ(pService->HandleMessage(&birth), S_OK);
        EXPECT_TRUE(TelnetObject::IsInitialised());
        EXPECT_EQ(TelnetObject::GetListenPort(), 0);
        EXPECT_EQ(TelnetObject::RegisterService("works"), 0);
        EXPECT_EQ(pService->Update(0), 100u);
        TelnetObject::UnregisterService(0);
        TaskDeathMessage death;
        pService->HandleMessage(&death);
    }
    EXPECT_FALSE(TelnetObject::IsInitialised());
    Qelmo::Get()->UnregisterClass(&XCircularBuffer::c_class);
}

}  // namespace
}  // namespace QelTest
