#pragma once
// A mouse message of the window (client coordinates, key-state flags, wheel notches), made by
// the window-message callback and sent to the input service's task.

#include "app/InputMessages.h"

class Win32MouseEvent : public MouseEventMessage
{
};

// Fills every field; the kind is kMsgMouseEvent from construction.
void InitWin32MouseEvent(Win32MouseEvent& rEvent, uint32_t uEvent, uint32_t uButton, uint8_t uKeyState, uint16_t uX,
                         uint16_t uY, float fPositionX, float fPositionY, float fWheel);
