#pragma once
// An application message about the window's life (kinds kMsgAppClose to kMsgAppActivated),
// carrying the context that the window handed to the window-message callback.

#include "app/Message.h"

class WindowSystemEvent : public Message
{
public:
    WindowSystemEvent(uint16_t uKind, void* pContext) : Message(uKind), m_pContext(pContext) {}
    void* GetContext() const { return m_pContext; }

private:
    void* m_pContext;
};
