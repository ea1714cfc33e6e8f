#pragma once
// The platform layer's result codes: process-wide codes known by name. A code is its group number
// shifted left by 24 bits plus the slot its name took in the registry of 100 names, so a name
// registered again answers its first code. The registry starts with the 51 names below, in their
// fixed order, which makes their codes constants; later names take the free slots behind them.

#include <cstdint>

using QelResult = uint32_t;

// The fixed names: slot k holds kResultNames[k] with its group.
struct QelResultName
{
    const char* pszName;
    uint8_t uGroup;
};

inline constexpr QelResultName kResultNames[] = {
    {"kResult_Success", 0},
    {"kResult_Running", 0},
    {"kResult_Pending", 0},
    {"kResult_Aborted", 0},
    {"kResult_Failure", 0},
    {"kResult_Expired", 1},
    {"kResult_UnhandledDataPage", 9},
    {"kResult_DataPage_InvalidName", 9},
    {"kResult_DataPage_InvalidSize", 9},
    {"kResult_DataPage_InvalidType", 9},
    {"kResult_CouldntCreateSignal", 6},
    {"kResult_CouldntCreateThread", 6},
    {"kResult_CouldntSignalThread", 6},
    {"kResult_PipeOverflow", 1},
    {"kResult_NoSwitchFound", 9},
    {"kResult_MultipleSwitchsFound", 9},
    {"kResult_SwitchNotFound", 9},
    {"kResult_NoGamersLoggedIn", 4},
    {"kResult_GamerLoggedOut", 4},
    {"kResult_FailedToAnnounceMatch", 3},
    {"kResult_FailedDiscoveringMatch", 3},
    {"kResult_MatchNotFound", 2},
    {"kResult_ProtocolViolation", 2},
    {"kResult_ConfabLocked", 2},
    {"kResult_ConfabKicked", 2},
    {"kResult_ConfabWindowSize", 9},
    {"kResult_CantConnectFullGrid", 9},
    {"kResult_RivalBlocked", 2},
    {"kResult_ConfabFailed", 2},
    {"kResult_FileCorrupt", 0},
    {"kResult_FileDuplicated", 0},
    {"kResult_SocketTimedOut", 0},
    {"kResult_SocketShutdown", 0},
    {"kResult_SocketDesync", 0},
    {"kResult_RemoteCorrupted", 0},
    {"kResult_RemoteOverflow", 0},
    {"kResult_RemoteKicked", 0},
    {"kResult_Winsock_SocketFailed", 2},
    {"kResult_Winsock_SetSockOptFailed", 2},
    {"kResult_Winsock_IoCtlSocketFailed", 2},
    {"kResult_Winsock_BindFailed", 2},
    {"kResult_Winsock_GetHostNameFailed", 2},
    {"kResult_Winsock_GetAddrInfoFailed", 2},
    {"kResult_Winsock_NoLocalAddress", 2},
    {"kResult_Winsock_GetAdaptersInfoFailed", 2},
    {"kResult_Winsock_WSAStringToAddressFailed", 2},
    {"kResult_Steam_ClientNotRunning", 7},
    {"kResult_Steam_AutoRestart", 7},
    {"kResult_Steam_Shutdown", 7},
    {"kResult_Xb360_XnAddrToInAddrFailed", 2},
    {"kResult_ResyncFailure", 2},
};

inline constexpr uint32_t kResultSlotCount = 100;

constexpr QelResult QelMakeResult(uint8_t uGroup, uint32_t uSlot)
{
    return static_cast<QelResult>(uGroup) << 24 | uSlot;
}

// The code of the fixed name in slot k.
constexpr QelResult QelFixedResult(uint32_t uSlot)
{
    return QelMakeResult(kResultNames[uSlot].uGroup, uSlot);
}

inline constexpr QelResult kResult_Success = QelFixedResult(0);
inline constexpr QelResult kResult_Running = QelFixedResult(1);
inline constexpr QelResult kResult_Pending = QelFixedResult(2);
inline constexpr QelResult kResult_Aborted = QelFixedResult(3);
inline constexpr QelResult kResult_Failure = QelFixedResult(4);
inline constexpr QelResult kResult_Expired = QelFixedResult(5);
inline constexpr QelResult kResult_UnhandledDataPage = QelFixedResult(6);
inline constexpr QelResult kResult_DataPage_InvalidName = QelFixedResult(7);
inline constexpr QelResult kResult_DataPage_InvalidSize = QelFixedResult(8);
inline constexpr QelResult kResult_DataPage_InvalidType = QelFixedResult(9);
inline constexpr QelResult kResult_CouldntCreateSignal = QelFixedResult(10);
inline constexpr QelResult kResult_CouldntCreateThread = QelFixedResult(11);
inline constexpr QelResult kResult_CouldntSignalThread = QelFixedResult(12);
inline constexpr QelResult kResult_PipeOverflow = QelFixedResult(13);
inline constexpr QelResult kResult_NoSwitchFound = QelFixedResult(14);
inline constexpr QelResult kResult_MultipleSwitchsFound = QelFixedResult(15);
inline constexpr QelResult kResult_SwitchNotFound = QelFixedResult(16);
inline constexpr QelResult kResult_NoGamersLoggedIn = QelFixedResult(17);
inline constexpr QelResult kResult_GamerLoggedOut = QelFixedResult(18);
inline constexpr QelResult kResult_FailedToAnnounceMatch = QelFixedResult(19);
inline constexpr QelResult kResult_FailedDiscoveringMatch = QelFixedResult(20);
inline constexpr QelResult kResult_MatchNotFound = QelFixedResult(21);
inline constexpr QelResult kResult_ProtocolViolation = QelFixedResult(22);
inline constexpr QelResult kResult_ConfabLocked = QelFixedResult(23);
inline constexpr QelResult kResult_ConfabKicked = QelFixedResult(24);
inline constexpr QelResult kResult_ConfabWindowSize = QelFixedResult(25);
inline constexpr QelResult kResult_CantConnectFullGrid = QelFixedResult(26);
inline constexpr QelResult kResult_RivalBlocked = QelFixedResult(27);
inline constexpr QelResult kResult_ConfabFailed = QelFixedResult(28);
inline constexpr QelResult kResult_FileCorrupt = QelFixedResult(29);
inline constexpr QelResult kResult_FileDuplicated = QelFixedResult(30);
inline constexpr QelResult kResult_SocketTimedOut = QelFixedResult(31);
inline constexpr QelResult kResult_SocketShutdown = QelFixedResult(32);
inline constexpr QelResult kResult_SocketDesync = QelFixedResult(33);
inline constexpr QelResult kResult_RemoteCorrupted = QelFixedResult(34);
inline constexpr QelResult kResult_RemoteOverflow = QelFixedResult(35);
inline constexpr QelResult kResult_RemoteKicked = QelFixedResult(36);
inline constexpr QelResult kResult_Winsock_SocketFailed = QelFixedResult(37);
inline constexpr QelResult kResult_Winsock_SetSockOptFailed = QelFixedResult(38);
inline constexpr QelResult kResult_Winsock_IoCtlSocketFailed = QelFixedResult(39);
inline constexpr QelResult kResult_Winsock_BindFailed = QelFixedResult(40);
inline constexpr QelResult kResult_Winsock_GetHostNameFailed = QelFixedResult(41);
inline constexpr QelResult kResult_Winsock_GetAddrInfoFailed = QelFixedResult(42);
inline constexpr QelResult kResult_Winsock_NoLocalAddress = QelFixedResult(43);
inline constexpr QelResult kResult_Winsock_GetAdaptersInfoFailed = QelFixedResult(44);
inline constexpr QelResult kResult_Winsock_WSAStringToAddressFailed = QelFixedResult(45);
inline constexpr QelResult kResult_Steam_ClientNotRunning = QelFixedResult(46);
inline constexpr QelResult kResult_Steam_AutoRestart = QelFixedResult(47);
inline constexpr QelResult kResult_Steam_Shutdown = QelFixedResult(48);
inline constexpr QelResult kResult_Xb360_XnAddrToInAddrFailed = QelFixedResult(49);
inline constexpr QelResult kResult_ResyncFailure = QelFixedResult(50);

// The code of the name: the one it was first given, or a new one in the first free slot. With
// every slot taken the registry reports "false" and answers kResult_Failure. A null name is
// reported and answered kResult_Failure.
QelResult RegisterResult(const char* pszName, uint8_t uGroup);

// The name of a registered code, and its group through pGroup when that is not null; an unknown
// code gives "[Invalid Result]" and group 0.
const char* ResultName(QelResult code, uint8_t* pGroup = nullptr);
