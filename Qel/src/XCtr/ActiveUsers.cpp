/*
 * Keeps an atomic user count and an atomic closing flag; each successful EnterActive must be
 * matched by one LeaveActive, a refused one by none.
 */
#include "XCtr/ActiveUsers.h"

#include <atomic>

namespace {

std::atomic<int32_t> g_nActive{0};
std::atomic<bool> g_bClosing{false};

}  // namespace

HRESULT EnterActive(uint32_t* pWord)
{
    if (g_bClosing) return E_FAIL;
    if (pWord) *pWord = 0;
    ++g_nActive;
    return S_OK;
}

void LeaveActive()
{
    --g_nActive;
}

void CloseActive()
{
    g_bClosing = true;
}

bool IsActiveClosed()
{
    return g_bClosing && g_nActive == 0;
}
