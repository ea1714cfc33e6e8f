/*
 * Keeps one flag for the whole process, which reads false until SetActive first sets it.
 */
#include "Grubs/Match/BattlegroundSection.h"

#include <cstdint>

namespace BattlegroundSection {
namespace {

uint8_t& Flag()
{
    static uint8_t s_bActive = 0;
    return s_bActive;
}

}  // namespace

bool IsActive()
{
    return Flag() != 0;
}

void SetActive(bool bActive)
{
    Flag() = bActive ? 1 : 0;
}

}  // namespace BattlegroundSection
