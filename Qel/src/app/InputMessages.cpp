#include "app/InputMessages.h"

void MouseEventMessage::Set(uint32_t uEvent, uint32_t uButton, uint16_t uX, uint16_t uY, uint8_t uKeyState,
                            float fPositionX, float fPositionY, float fWheel)
{
    m_uEvent = uEvent;
    m_uButton = uButton;
    m_uX = uX;
    m_uY = uY;
    m_uKeyState = uKeyState;
    m_fPositionX = fPositionX;
    m_fPositionY = fPositionY;
    m_fWheel = fWheel;
}

uint32_t JoystickPovMessage::GetDirection() const
{
    // Upper bounds of the sectors of directions 1 to 8, at odd multiples of pi/8; angles from
    // 15pi/8 on point up again.
    static constexpr float kafBounds[] = {0.39269909f, 1.1780972f, 1.9634955f, 2.7488937f,
                                          3.5342917f,  4.3196902f, 5.1050882f, 5.8904862f};
    if (m_fAngle < 0.0f) return 0;
    for (uint32_t i = 0; i < 8; ++i)
        if (m_fAngle < kafBounds[i]) return i + 1;
    return 1;
}
