#pragma once
// The developer telnet menu: up to 16 named text services reached over telnet. A client first
// sees a coloured menu of the services, picks one with a single key and is attached to it: what
// it types is echoed, cut into command lines at each carriage return and queued for the service;
// what the service writes goes to the client in ANSI colours. Ctrl+C returns it to the menu.
//
// Everything runs on the main thread: TelnetService drives the module every 100 ms, services call
// the slot operations, and every network operation is a non-blocking poll of a loopback stream.
// The listener is on 127.0.0.1 only; with developer servers switched off, or a port that cannot
// be bound, no listener is opened and the slot operations keep working for nobody.
//
// Every operation does nothing (or answers false, 0, null or -1) until Initialise.

#include "XBase/XString.h"

#include <cstdint>

struct XVector3f;

class TelnetObject
{
public:
    static constexpr uint32_t kMaxServices = 16;
    static constexpr uint16_t kDefaultPort = 23;
    static constexpr uint32_t kInputCapacity = 8192;
    static constexpr uint32_t kMaxCommand = 255;

    // Colours by index: black, bright red, green, yellow, blue, magenta, cyan, bright white,
    // white, default attributes.
    enum Colour : uint32_t
    {
        kColourBlack,
        kColourRed,
        kColourGreen,
        kColourYellow,
        kColourBlue,
        kColourMagenta,
        kColourCyan,
        kColourBrightWhite,
        kColourWhite,
        kColourDefault,
        kColourCount,
    };

    // Listens at the port (0: one the system chooses, see GetListenPort).
    static void Initialise(uint16_t uPort = kDefaultPort);
    static void Shutdown();
    static bool IsInitialised();
    // 0 without a listener.
    static uint16_t GetListenPort();

    // The driver's steps, in TelnetService's order.
    static void AcceptConnections();
    static void ServeMenus();
    static void CheckBreaks();
    static void RefreshMenus();

    // Slot operations; a slot of kMaxServices or more does nothing.
    static int32_t RegisterService(const char* pszName);
    static void UnregisterService(uint32_t uSlot);
    static bool IsConnected(uint32_t uSlot);
    static bool TakeNewConnection(uint32_t uSlot);
    static bool HasCommand(uint32_t uSlot);
    // The oldest command, in a buffer shared by all slots and valid until the next call; null
    // when none is queued.
    static const char* PopCommand(uint32_t uSlot);
    static bool HasInput(uint32_t uSlot);
    // One key of raw input (0 when none), telnet negotiation skipped.
    static uint8_t ReadKey(uint32_t uSlot);
    static void WriteText(uint32_t uSlot, const char* pszText, uint32_t uColour);
    static void WriteLine(const char* pszText, uint32_t uSlot);

    static void AppendLine(XString& text, const char* pszValue, uint32_t uColour);
    static void AppendLine(XString& text, int32_t nValue, uint32_t uColour);
    static void AppendLine(XString& text, float fValue, uint32_t uColour);
    static void AppendLine(XString& text, const XVector3f& value, uint32_t uColour);

    static void HomeCursor(uint32_t uSlot);
    static void HomeCursor(XString& text);
    static void ClearScreen(uint32_t uSlot);
    static void ClearScreen(XString& text);
    // Column and row from 0.
    static void MoveCursor(uint32_t uSlot, uint32_t uColumn, uint32_t uRow);
    static void MoveCursor(XString& text, uint32_t uColumn, uint32_t uRow);

    // Appends the text in the colour: the colour's sequence, the text with every line feed not
    // after a carriage return made CR LF, then the default attributes.
    static void FormatText(XString& out, const char* pszText, uint32_t uColour);
    // Cleans a command in place: backspaces take the character before them; telnet option
    // sequences go. Nothing is read past the command's end.
    static void StripControls(XString& command);
};
