#include "app/TelnetObject.h"

#include "devservers/DevServerSettings.h"

#include "XBase/IXDataBuffer.h"
#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XCircularBuffer.h"
#include "XMath/XVector3.h"
#include "port/net/LoopbackSocket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

namespace {

constexpr uint8_t kIac = 255;
constexpr uint8_t kSb = 250;
constexpr uint8_t kSe = 240;
constexpr uint8_t kWill = 251;
constexpr uint8_t kWont = 252;
constexpr uint8_t kDo = 253;
constexpr uint8_t kDont = 254;
constexpr uint8_t kOptionEcho = 1;
constexpr uint8_t kOptionSuppressGoAhead = 3;
constexpr uint8_t kCtrlC = 3;
constexpr uint8_t kBackspace = 8;
constexpr uint32_t kKeepAliveCount = 100;
constexpr uint32_t kMaxReceive = 256;
// A send waits for room at most this often, 100 ms each time.
constexpr int kTelnetSendWaits = 20;

const char* const kTelnetMenuName = "Telnet menu";
const char* const kColourSequences[TelnetObject::kColourCount] = {
    "\x1b[0;30m", "\x1b[1;31m", "\x1b[1;32m", "\x1b[1;33m", "\x1b[1;34m",
    "\x1b[1;35m", "\x1b[1;36m", "\x1b[1;37m", "\x1b[0;37m", "\x1b[m",
};
const char* const kBannerLines[] = {
    "\n",
    "***********************************************************************\n",
    "You are connected to the Corvid telnet server V0.1\n",
    "Please select the service you require by pressing the corresponding key\n",
    "\n",
};
const char* const kGoodbyeLines[] = {
    "\n",
    "\nServer shutting down - goodbye!\n",
    "***********************************\n",
    "\n",
};
const char* const kOverflowLines[] = {
    "\n** ERROR ** The last command received was too big to fit in the receive buffer.",
    "\n** ERROR ** A spurious command may now be processed.",
    "\n            this is the part of the command that did not fit in the buffer.\n",
};
const char* const kAccessDenied = "** ERROR ** Access Denied\r\n";
const char* const kHome = "\x1b[0;0H";

using TelnetConnection = std::unique_ptr<port::LoopbackStream>;

struct TelnetSlot
{
    char szName[128] = {};
    TelnetConnection pClient;
    QelPtr<IXDataBuffer> pInput;
    std::deque<std::string> commands;
    bool bNewConnection = false;
};

struct TelnetState
{
    bool bInitialised = false;
    TelnetSlot slots[TelnetObject::kMaxServices];
    TelnetConnection menus[TelnetObject::kMaxServices];
    std::unique_ptr<port::LoopbackListener> pListener;
    bool bRedraw = false;
    uint32_t uKeepAlive = kKeepAliveCount;
    uint32_t uRotation = 0;
    char szPopped[TelnetObject::kMaxCommand + 1] = {};
};

TelnetState& Telnet()
{
    static TelnetState s_state;
    return s_state;
}

TelnetSlot* FindTelnetSlot(uint32_t uSlot)
{
    TelnetState& state = Telnet();
    return state.bInitialised && uSlot < TelnetObject::kMaxServices ? &state.slots[uSlot] : nullptr;
}

void AppendTelnetText(std::string& out, const char* pszText, uint32_t uColour)
{
    out += kColourSequences[uColour < TelnetObject::kColourCount ? uColour : TelnetObject::kColourDefault];
    for (const char* p = pszText; *p; ++p) {
        if (*p == '\n' && (p == pszText || p[-1] != '\r')) out += '\r';
        out += *p;
    }
    out += kColourSequences[TelnetObject::kColourDefault];
}

void AppendTelnetClear(std::string& out)
{
    out += kHome;
    for (int nRow = 0; nRow < 25; ++nRow) {
        out += kColourSequences[TelnetObject::kColourDefault];
        out.append(80, ' ');
        out += kColourSequences[TelnetObject::kColourDefault];
    }
    out += kHome;
}

// Sends all of it, waiting for room a bounded number of times; false when the peer does not take it.
bool SendTelnet(port::LoopbackStream& connection, const void* pData, size_t uBytes)
{
    const char* p = static_cast<const char*>(pData);
    int nWaits = 0;
    while (uBytes > 0) {
        const int32_t nSent = connection.Write(p, static_cast<uint32_t>(uBytes));
        if (nSent < 0) return false;
        if (nSent == 0) {
            if (++nWaits > kTelnetSendWaits) return false;
            connection.WaitWritable(100);
            continue;
        }
        p += nSent;
        uBytes -= static_cast<size_t>(nSent);
    }
    return true;
}

bool SendTelnet(port::LoopbackStream& connection, const std::string& text)
{
    return SendTelnet(connection, text.data(), text.size());
}

void SendTelnetWillEcho(port::LoopbackStream* pConnection)
{
    static const uint8_t kWillEcho[] = {kIac, kWill, kOptionEcho};
    if (pConnection) SendTelnet(*pConnection, kWillEcho, sizeof kWillEcho);
}

void DrawTelnetMenu(port::LoopbackStream& connection)
{
    TelnetState& state = Telnet();
    std::string menu;
    AppendTelnetClear(menu);
    for (const char* pszLine : kBannerLines) AppendTelnetText(menu, pszLine, TelnetObject::kColourRed);
    for (uint32_t i = 0; i < TelnetObject::kMaxServices; ++i) {
        const TelnetSlot& slot = state.slots[i];
        char szLine[160];
        uint32_t uColour = TelnetObject::kColourWhite;
        if (slot.szName[0] == '\0') {
            std::snprintf(szLine, sizeof szLine, "%x. <no service available>\r\n", i);
        } else {
            std::snprintf(szLine, sizeof szLine, "%x. %s\r\n", i, slot.szName);
            if (!slot.pClient) uColour = TelnetObject::kColourBrightWhite;
        }
        AppendTelnetText(menu, szLine, uColour);
    }
    AppendTelnetText(menu, "Q. Disconnect", TelnetObject::kColourBrightWhite);
    AppendTelnetText(menu, "\n\n\n", TelnetObject::kColourDefault);
    SendTelnet(connection, menu);
}

int FindFreeTelnetMenu()
{
    TelnetState& state = Telnet();
    for (uint32_t i = 0; i < TelnetObject::kMaxServices; ++i)
        if (!state.menus[i]) return static_cast<int>(i);
    return -1;
}

void DiscardTelnetInput(TelnetSlot& slot)
{
    if (slot.pInput) slot.pInput->Skip(slot.pInput->GetUsed(), nullptr);
}

void ReturnTelnetToMenu(TelnetSlot& slot)
{
    TelnetState& state = Telnet();
    DiscardTelnetInput(slot);
    if (slot.pClient) {
        const int nMenu = FindFreeTelnetMenu();
        if (nMenu >= 0) {
            state.menus[nMenu] = std::move(slot.pClient);
            DrawTelnetMenu(*state.menus[nMenu]);
        } else {
            std::string text;
            AppendTelnetText(text, kAccessDenied, TelnetObject::kColourRed);
            SendTelnet(*slot.pClient, text);
            slot.pClient.reset();
        }
    }
    state.bRedraw = true;
}

// The buffered input in reading order (at most the ring's two runs).
std::string PeekTelnetInput(IXDataBuffer& input)
{
    const uint8_t* pFirst = nullptr;
    const uint8_t* pSecond = nullptr;
    uint32_t uFirst = 0;
    uint32_t uSecond = 0;
    input.GetReadRegions(&pFirst, &uFirst, &pSecond, &uSecond);
    std::string bytes;
    if (uFirst) bytes.append(reinterpret_cast<const char*>(pFirst), uFirst);
    if (uSecond) bytes.append(reinterpret_cast<const char*>(pSecond), uSecond);
    return bytes;
}

void CheckTelnetBreak(TelnetSlot& slot)
{
    if (!slot.pClient || !slot.pInput) return;
    if (PeekTelnetInput(*slot.pInput).find(static_cast<char>(kCtrlC)) != std::string::npos) ReturnTelnetToMenu(slot);
}

void KeepTelnetAlive()
{
    TelnetState& state = Telnet();
    if (--state.uKeepAlive != 0) return;
    state.uKeepAlive = kKeepAliveCount;
    const uint32_t uIndex = ++state.uRotation % TelnetObject::kMaxServices;
    SendTelnetWillEcho(state.slots[uIndex].pClient.get());
    SendTelnetWillEcho(state.menus[uIndex].get());
}

// Cuts the next command from the buffered input (one per poll).
void TakeTelnetCommand(TelnetSlot& slot, bool& bOverflow)
{
    const std::string buffered = PeekTelnetInput(*slot.pInput);
    const size_t uReturn = buffered.find('\r');
    if (uReturn == std::string::npos) {
        if (slot.pInput->GetFree() == 0) {
            DiscardTelnetInput(slot);
            bOverflow = true;
        }
        return;
    }
    slot.pInput->Skip(static_cast<uint32_t>(uReturn + 1), nullptr);
    if (uReturn >= TelnetObject::kMaxCommand) QelAssertFailed(__FILE__, __LINE__, "uCommandLength < 255");
    if (buffered.size() > TelnetObject::kMaxCommand) bOverflow = true;
    const size_t uCopied = std::min<size_t>(buffered.size(), TelnetObject::kMaxCommand);
    // The command ends at the carriage return, within what was copied, and at a NUL.
    std::string command = buffered.substr(0, std::min(uReturn, uCopied));
    command.resize(std::strlen(command.c_str()));
    XString text(command.c_str());
    TelnetObject::StripControls(text);
    slot.commands.emplace_back(text.CStr(), text.GetLength());
}

void PollTelnet(TelnetSlot& slot)
{
    TelnetState& state = Telnet();
    KeepTelnetAlive();
    if (slot.pClient && slot.pClient->GetState() != port::LoopbackStream::State::Connected) {
        slot.pClient.reset();
        slot.bNewConnection = false;
        state.bRedraw = true;
    }
    if (!slot.pClient || !slot.pInput) return;

    uint8_t received[kMaxReceive];
    const uint32_t uWanted =
        std::min({slot.pClient->GetBytesWaiting(), slot.pInput->GetFree(), static_cast<uint32_t>(sizeof received)});
    const int32_t nRead = uWanted > 0 ? slot.pClient->Read(received, uWanted) : 0;
    if (nRead > 0) {
        std::string echo;
        for (int32_t i = 0; i < nRead; ++i) {
            echo += static_cast<char>(received[i]);
            if (received[i] == '\r') echo += '\n';
        }
        SendTelnet(*slot.pClient, echo);
        slot.pInput->Write(received, static_cast<uint32_t>(nRead), nullptr);
    }

    bool bOverflow = false;
    TakeTelnetCommand(slot, bOverflow);
    if (bOverflow) {
        std::string text;
        for (const char* pszLine : kOverflowLines) AppendTelnetText(text, pszLine, TelnetObject::kColourRed);
        SendTelnet(*slot.pClient, text);
    }
}

void AttachTelnetClient(TelnetSlot& slot, TelnetConnection& entry)
{
    slot.pClient = std::move(entry);
    slot.bNewConnection = true;
    std::string text;
    AppendTelnetClear(text);
    text += kHome;
    AppendTelnetText(text, "\nYou have connected to the service : ", TelnetObject::kColourRed);
    AppendTelnetText(text, (std::string(slot.szName) + "\r\n").c_str(), TelnetObject::kColourRed);
    AppendTelnetText(text, "Press Ctrl+C to return to the menu\n\n", TelnetObject::kColourDefault);
    SendTelnet(*slot.pClient, text);
    Telnet().bRedraw = true;
}

// Reads menu keys until the connection attaches, leaves or has nothing more.
void ServeTelnetMenu(TelnetConnection& entry)
{
    static const char kLowerKeys[] = "0123456789abcdefq";
    static const char kUpperKeys[] = "0123456789ABCDEFQ";
    TelnetState& state = Telnet();
    while (entry && entry->GetBytesWaiting() > 0) {
        char key = 0;
        if (entry->Read(&key, 1) != 1) return;
        const char* pFound = key ? std::strchr(kLowerKeys, key) : nullptr;
        int nChoice = pFound ? static_cast<int>(pFound - kLowerKeys) : -1;
        if (nChoice < 0) {
            pFound = key ? std::strchr(kUpperKeys, key) : nullptr;
            nChoice = pFound ? static_cast<int>(pFound - kUpperKeys) : -1;
        }
        if (nChoice < 0) continue;
        if (nChoice == static_cast<int>(TelnetObject::kMaxServices)) {
            std::string text;
            AppendTelnetText(text, "\r\n", TelnetObject::kColourDefault);
            for (const char* pszLine : kGoodbyeLines) AppendTelnetText(text, pszLine, TelnetObject::kColourDefault);
            SendTelnet(*entry, text);
            entry.reset();
            return;
        }
        TelnetSlot& slot = state.slots[nChoice];
        if (!slot.pClient) {
            AttachTelnetClient(slot, entry);
            return;
        }
        DrawTelnetMenu(*entry);
    }
}

std::string TelnetCursorText(uint32_t uColumn, uint32_t uRow)
{
    char szMove[32];
    std::snprintf(szMove, sizeof szMove, "\x1b[%u;%uH", uRow + 1, uColumn + 1);
    return szMove;
}

void SendToTelnetSlot(uint32_t uSlot, const std::string& text)
{
    if (TelnetSlot* pSlot = FindTelnetSlot(uSlot); pSlot && pSlot->pClient) SendTelnet(*pSlot->pClient, text);
}

}  // namespace

void TelnetObject::Initialise(uint16_t uPort)
{
    TelnetState& state = Telnet();
    if (state.bInitialised) {
        QelAssertFailed(__FILE__, __LINE__, "!c_bInitialised");
        return;
    }
    for (TelnetSlot& slot : state.slots) {
        slot.pClient.reset();
        slot.bNewConnection = false;
        slot.pInput = nullptr;
        void* pv = nullptr;
        if (IXUnknown* pBuffer = Qelmo::Get()->CreateObject(CLSID_XCircularBuffer);
            pBuffer && XSUCCEEDED(pBuffer->QueryInterface(IID_IXDataBuffer, &pv))) {
            slot.pInput.Attach(static_cast<IXDataBuffer*>(pv));
        }
    }
    if (!DevServers::AreEnabled()) {
        DevServers::ReportSwitchedOff(kTelnetMenuName);
    } else {
        int nError = 0;
        state.pListener = port::LoopbackListener::Open(uPort, &nError);
        if (!state.pListener) {
            const std::string address = "127.0.0.1:" + std::to_string(uPort);
            DevServers::ReportListenFailure(kTelnetMenuName, address.c_str(), nError);
        }
    }
    state.uKeepAlive = kKeepAliveCount;
    state.uRotation = 0;
    state.bInitialised = true;
}

void TelnetObject::Shutdown()
{
    TelnetState& state = Telnet();
    if (!state.bInitialised) return;
    std::string farewell;
    AppendTelnetClear(farewell);
    farewell += kHome;
    for (const char* pszLine : kGoodbyeLines) AppendTelnetText(farewell, pszLine, kColourRed);
    for (TelnetSlot& slot : state.slots) {
        if (slot.pClient && slot.pClient->GetState() == port::LoopbackStream::State::Connected)
            SendTelnet(*slot.pClient, farewell);
        slot.pClient.reset();
        slot.pInput = nullptr;
        slot.commands.clear();
        slot.bNewConnection = false;
    }
    for (TelnetConnection& entry : state.menus) {
        if (entry && entry->GetState() == port::LoopbackStream::State::Connected) SendTelnet(*entry, farewell);
        entry.reset();
    }
    state.pListener.reset();
    state.bRedraw = false;
    state.bInitialised = false;
}

bool TelnetObject::IsInitialised()
{
    return Telnet().bInitialised;
}

uint16_t TelnetObject::GetListenPort()
{
    const TelnetState& state = Telnet();
    return state.pListener ? state.pListener->GetPort() : 0;
}

void TelnetObject::AcceptConnections()
{
    TelnetState& state = Telnet();
    if (!state.bInitialised || !state.pListener) return;
    TelnetConnection pConnection = state.pListener->Accept();
    if (!pConnection) return;
    static const uint8_t kGreeting[] = {kIac, kDo, kOptionSuppressGoAhead, kIac, kWill, kOptionEcho};
    SendTelnet(*pConnection, kGreeting, sizeof kGreeting);
    const int nMenu = FindFreeTelnetMenu();
    if (nMenu < 0) {
        std::string text;
        AppendTelnetText(text, kAccessDenied, kColourRed);
        SendTelnet(*pConnection, text);
        return;
    }
    state.menus[nMenu] = std::move(pConnection);
    DrawTelnetMenu(*state.menus[nMenu]);
}

void TelnetObject::ServeMenus()
{
    TelnetState& state = Telnet();
    if (!state.bInitialised) return;
    for (TelnetConnection& entry : state.menus) {
        if (entry && entry->GetState() != port::LoopbackStream::State::Connected) entry.reset();
        if (entry) ServeTelnetMenu(entry);
    }
}

void TelnetObject::CheckBreaks()
{
    TelnetState& state = Telnet();
    if (!state.bInitialised) return;
    for (TelnetSlot& slot : state.slots) CheckTelnetBreak(slot);
}

void TelnetObject::RefreshMenus()
{
    TelnetState& state = Telnet();
    if (!state.bInitialised || !state.bRedraw) return;
    for (TelnetConnection& entry : state.menus)
        if (entry) DrawTelnetMenu(*entry);
    state.bRedraw = false;
}

int32_t TelnetObject::RegisterService(const char* pszName)
{
    TelnetState& state = Telnet();
    if (!state.bInitialised || !pszName) return -1;
    for (uint32_t i = 0; i < kMaxServices; ++i) {
        TelnetSlot& slot = state.slots[i];
        if (slot.szName[0] != '\0') continue;
        std::strncpy(slot.szName, pszName, sizeof slot.szName - 1);
        slot.szName[sizeof slot.szName - 1] = '\0';
        state.bRedraw = true;
        return static_cast<int32_t>(i);
    }
    QelAssertFailed(__FILE__, __LINE__, "false");
    return -1;
}

void TelnetObject::UnregisterService(uint32_t uSlot)
{
    if (!Telnet().bInitialised) return;
    if (uSlot >= kMaxServices) {
        QelAssertFailed(__FILE__, __LINE__, "uTelnetId < kMaxServices");
        return;
    }
    TelnetSlot& slot = Telnet().slots[uSlot];
    ReturnTelnetToMenu(slot);
    slot.szName[0] = '\0';
    slot.commands.clear();
    Telnet().bRedraw = true;
}

bool TelnetObject::IsConnected(uint32_t uSlot)
{
    const TelnetSlot* pSlot = FindTelnetSlot(uSlot);
    return pSlot && pSlot->pClient;
}

bool TelnetObject::TakeNewConnection(uint32_t uSlot)
{
    TelnetSlot* pSlot = FindTelnetSlot(uSlot);
    if (!pSlot || !pSlot->bNewConnection) return false;
    pSlot->bNewConnection = false;
    return true;
}

bool TelnetObject::HasCommand(uint32_t uSlot)
{
    TelnetSlot* pSlot = FindTelnetSlot(uSlot);
    if (!pSlot) return false;
    PollTelnet(*pSlot);
    return !pSlot->commands.empty();
}

const char* TelnetObject::PopCommand(uint32_t uSlot)
{
    TelnetSlot* pSlot = FindTelnetSlot(uSlot);
    if (!pSlot || pSlot->commands.empty()) return nullptr;
    char* const pszPopped = Telnet().szPopped;
    std::strncpy(pszPopped, pSlot->commands.front().c_str(), kMaxCommand);
    pszPopped[kMaxCommand] = '\0';
    pSlot->commands.pop_front();
    return pszPopped;
}

bool TelnetObject::HasInput(uint32_t uSlot)
{
    TelnetSlot* pSlot = FindTelnetSlot(uSlot);
    if (!pSlot) return false;
    PollTelnet(*pSlot);
    return pSlot->pInput && pSlot->pInput->GetUsed() > 0;
}

uint8_t TelnetObject::ReadKey(uint32_t uSlot)
{
    TelnetSlot* pSlot = FindTelnetSlot(uSlot);
    if (!pSlot) return 0;
    PollTelnet(*pSlot);
    CheckTelnetBreak(*pSlot);
    IXDataBuffer* const pInput = pSlot->pInput;
    if (!pInput) return 0;
    for (;;) {
        const std::string buffered = PeekTelnetInput(*pInput);
        if (buffered.empty()) return 0;
        const uint8_t uFirst = static_cast<uint8_t>(buffered[0]);
        const uint8_t uSecond = buffered.size() > 1 ? static_cast<uint8_t>(buffered[1]) : 0;
        if (uFirst == kIac && uSecond == kSb) {
            const size_t uEnd = buffered.find(static_cast<char>(kSe), 2);
            if (uEnd == std::string::npos) return 0;  // the rest of the sequence is still coming
            pInput->Skip(static_cast<uint32_t>(uEnd + 1), nullptr);
            continue;
        }
        if (uFirst == kIac && uSecond >= kWill && uSecond <= kDont) {
            pInput->Skip(3, nullptr);
            continue;
        }
        pInput->Skip(1, nullptr);
        return uFirst;
    }
}

void TelnetObject::WriteText(uint32_t uSlot, const char* pszText, uint32_t uColour)
{
    if (!pszText) return;
    std::string text;
    AppendTelnetText(text, pszText, uColour);
    SendToTelnetSlot(uSlot, text);
}

void TelnetObject::WriteLine(const char* pszText, uint32_t uSlot)
{
    if (!pszText) return;
    WriteText(uSlot, (std::string(pszText) + "\r\n").c_str(), kColourRed);
}

void TelnetObject::AppendLine(XString& text, const char* pszValue, uint32_t uColour)
{
    FormatText(text, (std::string(pszValue ? pszValue : "") + "\r\n").c_str(), uColour);
}

void TelnetObject::AppendLine(XString& text, int32_t nValue, uint32_t uColour)
{
    char szValue[32];
    std::snprintf(szValue, sizeof szValue, "%d", nValue);
    AppendLine(text, szValue, uColour);
}

void TelnetObject::AppendLine(XString& text, float fValue, uint32_t uColour)
{
    char szValue[64];
    std::snprintf(szValue, sizeof szValue, "%f", static_cast<double>(fValue));
    AppendLine(text, szValue, uColour);
}

void TelnetObject::AppendLine(XString& text, const XVector3f& value, uint32_t uColour)
{
    char szValue[160];
    std::snprintf(szValue, sizeof szValue, "(%f,%f,%f)", static_cast<double>(value.x), static_cast<double>(value.y),
                  static_cast<double>(value.z));
    AppendLine(text, szValue, uColour);
}

void TelnetObject::HomeCursor(uint32_t uSlot)
{
    SendToTelnetSlot(uSlot, kHome);
}

void TelnetObject::HomeCursor(XString& text)
{
    text.Append(kHome);
}

void TelnetObject::ClearScreen(uint32_t uSlot)
{
    std::string text;
    AppendTelnetClear(text);
    SendToTelnetSlot(uSlot, text);
}

void TelnetObject::ClearScreen(XString& text)
{
    std::string clear;
    AppendTelnetClear(clear);
    text.Append(clear.c_str());
}

void TelnetObject::MoveCursor(uint32_t uSlot, uint32_t uColumn, uint32_t uRow)
{
    SendToTelnetSlot(uSlot, TelnetCursorText(uColumn, uRow));
}

void TelnetObject::MoveCursor(XString& text, uint32_t uColumn, uint32_t uRow)
{
    text.Append(TelnetCursorText(uColumn, uRow).c_str());
}

void TelnetObject::FormatText(XString& out, const char* pszText, uint32_t uColour)
{
    std::string text;
    AppendTelnetText(text, pszText ? pszText : "", uColour);
    out.Append(text.c_str());
}

void TelnetObject::StripControls(XString& command)
{
    std::string text(command.CStr(), command.GetLength());
    for (size_t uAt; (uAt = text.find(static_cast<char>(kBackspace))) != std::string::npos;)
        text.erase(uAt == 0 ? 0 : uAt - 1, uAt == 0 ? 1 : 2);
    for (size_t i = 0; i < text.size();) {
        const uint8_t uByte = static_cast<uint8_t>(text[i]);
        const uint8_t uNext = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
        if (uByte == kIac && uNext == kSb) {
            const size_t uEnd = text.find(static_cast<char>(kSe), i + 2);
            // Without its SE the sequence stays in the command.
            if (uEnd == std::string::npos) break;
            text.erase(i, uEnd + 1 - i);
        } else if (uByte == kIac && uNext >= kWill && uNext <= kDont) {
            text.erase(i, std::min<size_t>(3, text.size() - i));
        } else {
            ++i;
        }
    }
    command = XString(text.c_str(), static_cast<uint32_t>(text.size()));
}
