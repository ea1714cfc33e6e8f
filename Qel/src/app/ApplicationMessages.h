#pragma once
// Application messages: the kinds that the window-message callback and the input service send to
// the application, and the one door through which they reach it.
//
// The application is not a task, and this library does not know its class: the application base
// registers its message handler here when it is constructed (RegisterApplicationMessageHandler,
// with itself as the context) and takes it away when it goes. Senders call
// SendApplicationMessage, which hands the message straight to that handler and returns its
// result; with no application registered nothing handles it and the result is 0.

#include "XBase/QelTypes.h"

#include <cstdint>

class Message;

inline constexpr uint16_t kMsgAppClose = 256;
inline constexpr uint16_t kMsgAppShown = 257;
inline constexpr uint16_t kMsgAppHidden = 258;
inline constexpr uint16_t kMsgAppDeactivated = 259;
inline constexpr uint16_t kMsgAppActivated = 260;
inline constexpr uint16_t kMsgAppWindowed = 261;
inline constexpr uint16_t kMsgAppFullScreen = 262;
inline constexpr uint16_t kMsgAppQuit = 512;
inline constexpr uint16_t kMsgAppToggleFullScreen = 513;

// The application's HandleMessage, reached through its registered context.
using ApplicationMessageHandler = HRESULT (*)(void* pApplication, Message* pMsg);

// One application at a time: a second registration replaces the first.
void RegisterApplicationMessageHandler(ApplicationMessageHandler pfnHandler, void* pApplication);
// Forgets the handler when pApplication is the registered application; any other call is ignored.
void UnregisterApplicationMessageHandler(void* pApplication);
// The registered application's context, or null.
void* GetRegisteredApplication();

// Hands a message to the registered application's handler and answers its result: 0 without an
// application or without a message (a sender whose pool allocation failed delivers nothing).
HRESULT SendApplicationMessage(Message* pMsg);
