/*
 * Passes the values on to the inherited Set, which takes the key state after the coordinates, not
 * before them.
 */
#include "app/Win32MouseEvent.h"

void InitWin32MouseEvent(Win32MouseEvent& rEvent, uint32_t uEvent, uint32_t uButton, uint8_t uKeyState, uint16_t uX,
                         uint16_t uY, float fPositionX, float fPositionY, float fWheel)
{
    rEvent.Set(uEvent, uButton, uX, uY, uKeyState, fPositionX, fPositionY, fWheel);
}
