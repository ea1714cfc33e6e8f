// The water's requests: the queues that game code fills, their processing in the preparation,
// the editor's direct row operations and the two script hooks.

#include "Grubs/World/DynamicWaterMan.h"

#include "Grubs/World/DynamicWaterScratch.h"

#include "Grubs/Flow/FlowScriptHook.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "QelScript/Value.h"
#include "XBase/QelAssert.h"
#include "XBase/QelCriticalSection.h"
#include "XBase/StandardWrappers.h"
#include "app/TaskManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Turns requests for water into droplets added to or removed from the current buffer. The Queue
// methods check their values and store them in the live run; the Process methods later work
// through them in simulation units. An add request with amount 0 becomes a fill request, so it is
// served in the same preparation only if ProcessFillRequests runs after ProcessAddRequests.
// Removals keep their slot as a handle until TakeRemoveResult frees it. The editor's row
// operations bypass the queues and therefore wait for the step and take the lock themselves.
constexpr int32_t kFillRowLimit = 3500;

// Bad values must be stopped at the entrance: std::clamp hands a NaN through unchanged, so the
// limits applied later would not catch it.
bool AreFiniteWaterValues(std::initializer_list<float> values)
{
    for (float f : values) {
        if (!QelFinite(f)) return false;
    }
    return true;
}

void ReportDroppedWaterRequest(const char* pszWhat)
{
    char text[160];
    QelSnprintf(text, sizeof text, "DynamicWaterMan : %s with values that are not finite is dropped", pszWhat);
    QelAssertFailed(__FILE__, __LINE__, text);
}

// Without a task manager every draw is 0, which puts an added droplet at the low corner of its
// spread, before clamping.
float WaterRandomFloat()
{
    TaskManager* pTasks = TaskManager::GetInstance();
    QELASSERT(pTasks != 0);
    return pTasks ? pTasks->LogicalRandomFloat() : 0.0f;
}

}  // namespace

// ---- Queues -------------------------------------------------------------------------------------

int32_t DynamicWaterMan::QueueAddWater(float x, float y, int32_t nAmount, float fSpreadX, float fSpreadY, float vx,
                                       float vy)
{
    // The result is 0 whether the request was queued or dropped, so callers cannot tell the two
    // apart. The velocity is copied to the droplets unscaled, so it is in simulation units per
    // sub-step.
    if (!AreFiniteWaterValues({x, y, fSpreadX, fSpreadY, vx, vy})) {
        ReportDroppedWaterRequest("an add-water request");
        return 0;
    }
    if (m_live.m_nNumAddWaterRequests >= static_cast<int32_t>(kMaxAddWater)) {
        QelAssertFailed(__FILE__, __LINE__, "m_Wld.m_nNumAddWaterRequests < kMaxAddWater");
        return 0;
    }
    m_live.m_AddWater[m_live.m_nNumAddWaterRequests++] = {x, y, nAmount, fSpreadX, fSpreadY, vx, vy};
    return 0;
}

int32_t DynamicWaterMan::QueueFillArea(float fLeft, float fBottom, float fRight, float fTop, float vx, float vy)
{
    if (!AreFiniteWaterValues({fLeft, fBottom, fRight, fTop, vx, vy})) {
        ReportDroppedWaterRequest("a fill-area request");
        return 0;
    }
    // Comes before the test for a full queue, so a request dropped there starts the settling as
    // well. A settling already under way is not restarted.
    if (m_live.m_SettleCount == 0) m_live.m_SettleCount = kSettleUpdates;
    if (m_live.m_nNumFillAreaRequests >= static_cast<int32_t>(kMaxFillAreaWater)) {
        QelAssertFailed(__FILE__, __LINE__, "m_Wld.m_nNumFillAreaRequests < kMaxFillAreaWater");
        return 0;
    }
    m_live.m_FillArea[m_live.m_nNumFillAreaRequests++] = {fLeft, fBottom, fRight, fTop, vx, vy};
    return 0;
}

int32_t DynamicWaterMan::QueueRemoveBox(float fWidth, float fHeight, float fAngle, float x, float y)
{
    if (!AreFiniteWaterValues({fWidth, fHeight, fAngle, x, y})) {
        ReportDroppedWaterRequest("a remove-box request");
        return -1;
    }
    // The slot index is the handle, and a non-zero maximum marks the slot as taken. It stays taken
    // until TakeRemoveResult is called, so a caller that never collects its result uses up one of
    // the 31 slots.
    for (uint32_t i = 0; i < kMaxRemoveWater; ++i) {
        RemoveWaterRequest& slot = m_live.m_RemoveWater[i];
        if (slot.uMaxNumParticlesToRemove != 0) continue;
        // The size value of 0 tells ProcessRemoveRequests that this is a box; 50 is the most it
        // removes in one pass.
        slot = {x, y, fWidth, fHeight, fAngle, 0.0f, 50, 0};
        return static_cast<int32_t>(i);
    }
    QelAssertFailed(__FILE__, __LINE__, "!\"Failed to find an empty slot for the remove water request!\"");
    return -1;
}

int32_t DynamicWaterMan::QueueRemoveCircle(float fSizeValue, float x, float y, int32_t nMaximum)
{
    if (!AreFiniteWaterValues({fSizeValue, x, y})) {
        ReportDroppedWaterRequest("a remove-circle request");
        return -1;
    }
    for (uint32_t i = 0; i < kMaxRemoveWater; ++i) {
        RemoveWaterRequest& slot = m_live.m_RemoveWater[i];
        if (slot.uMaxNumParticlesToRemove != 0) continue;
        if (nMaximum == 0) {
            // The slot stays free, so no handle names it: a later request may take it.
            QelAssertFailed(__FILE__, __LINE__, "rWaterFill.uMaxNumParticlesToRemove != 0 && \"Not an active request\"");
            return -1;
        }
        slot = {x, y, 0.0f, 0.0f, 0.0f, fSizeValue, nMaximum, 0};
        return static_cast<int32_t>(i);
    }
    QelAssertFailed(__FILE__, __LINE__, "!\"Failed to find an empty slot for the remove water request!\"");
    return -1;
}

int32_t DynamicWaterMan::TakeRemoveResult(int32_t nHandle)
{
    // Also catches the -1 of a removal that could not be queued.
    if (nHandle < 0 || nHandle >= static_cast<int32_t>(kMaxRemoveWater)) {
        QelAssertFailed(__FILE__, __LINE__, "(uHandle != ~0) && (uHandle < kMaxRemoveWater)");
        return 0;
    }
    RemoveWaterRequest& slot = m_live.m_RemoveWater[nHandle];
    const bool bActive = slot.uMaxNumParticlesToRemove != 0;
    if (!bActive) QelAssertFailed(__FILE__, __LINE__, "rWaterFill.uMaxNumParticlesToRemove != 0 && \"Not an active request\"");
    const int32_t nRemoved = bActive ? slot.nRemoved : 0;
    // Freeing the slot ends the removal, which would otherwise go on in each pass. The handle is
    // void from here on: the next queued removal may get the same number.
    slot.uMaxNumParticlesToRemove = 0;
    slot.nRemoved = 0;
    return nRemoved;
}

bool DynamicWaterMan::HasPendingRequests() const
{
    // Waiting removals are not counted.
    return m_live.m_nNumAddWaterRequests != 0 || m_live.m_nNumFillAreaRequests != 0;
}

// ---- Making and removing droplets -----------------------------------------------------------------

bool DynamicWaterMan::IsFreeForWater(float x, float y) const
{
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    // Takes simulation units and asks the landscape in world units: with s = 2 and D = 1536, x =
    // 768 is world x = 0. Without a landscape every point is free.
    return !pLandscape || pLandscape->IsPointInLand(m_fScale * x - m_fOffset, m_fScale * y) == 0;
}

void DynamicWaterMan::AdvanceMirrorCounter(Droplet* pDroplet)
{
    // Counted in unsigned arithmetic so that passing the largest value wraps instead of
    // overflowing a signed integer. As 2^32 is a multiple of 8, the pattern of eight runs on
    // unbroken across the wrap.
    m_live.m_CreatedDroplets = static_cast<int32_t>(static_cast<uint32_t>(m_live.m_CreatedDroplets) + 1u);
    // Null means that a number is used up without a droplet to carry it.
    if (!pDroplet) return;
    // Droplets numbered 8, 16, 24 and so on get the bit.
    if (static_cast<uint32_t>(m_live.m_CreatedDroplets) % 8 == 0) {
        pDroplet->uFlags |= Droplet::kMirrorBit;
    } else {
        pDroplet->uFlags &= static_cast<uint8_t>(~Droplet::kMirrorBit);
    }
}

void DynamicWaterMan::AppendDroplet(float x, float y, float vx, float vy, uint8_t uFreshness, bool bCountMirror)
{
    // There is no bounds check here: callers must make sure that fewer than 4000 droplets exist.
    // ProcessAddRequests cuts its amount to the room left, ProcessFillRequests stops at the limit,
    // and FillRow stays at or below 3500.
    const uint32_t n = GetDropletCount();
    Droplet& droplet = m_live.m_Droplets[m_live.m_CurrentBuffer][n];
    // Clears whatever an earlier droplet left in this place before the fields are set.
    droplet = Droplet{};
    droplet.x = x;
    droplet.y = y;
    droplet.vx = vx;
    droplet.vy = vy;
    // A new droplet's index is its position in the current buffer.
    droplet.uIndex = static_cast<uint16_t>(n);
    droplet.uFreshness = uFreshness;
    if (bCountMirror) AdvanceMirrorCounter(&droplet);
    m_live.m_nDroplets = static_cast<int32_t>(n + 1);
}

bool DynamicWaterMan::IsFillReachable(float x0, float x1, float y0, float y1) const
{
    // One whole simulation space on every side: the lattice loops stay bounded.
    const auto within = [](float v, float fLow, float fHigh) { return v >= fLow && v <= fHigh; };
    // A whole space is 1024 cells x 3 = 3072 units wide, hence -3072 .. 6144. Without a bound, a
    // coordinate could be so large that adding the spacing no longer changes it, and a lattice
    // loop would never end. Infinities from the division by the scale fail here as well.
    return within(x0, -3072.0f, 6144.0f) && within(x1, -3072.0f, 6144.0f) && within(y0, -584.0f, 1168.0f) &&
           within(y1, -584.0f, 1168.0f);
}

void DynamicWaterMan::ProcessAddRequests()
{
    DynamicWaterLive& w = m_live;
    const int32_t nQueued = w.m_nNumAddWaterRequests;
    for (int32_t r = 0; r < nQueued; ++r) {
        const AddWaterRequest request = w.m_AddWater[r];
        // Amount 0 asks for a filled rectangle centred on the point: x = 100 with a spread of 40
        // fills 80 .. 120. Only one such request is converted per pass, since the branch returns.
        if (request.nAmount == 0) {
            QueueFillArea(request.x - request.fSpreadX / 2.0f, request.y - request.fSpreadY / 2.0f,
                          request.x + request.fSpreadX / 2.0f, request.y + request.fSpreadY / 2.0f, request.vx, request.vy);
            // It leaves with the last request moved into its place, then the handled ones before it
            // go and the rest keep their order for the next update.
            const int32_t nLeft = nQueued - 1;
            // With A B C D E queued and B at r = 1, nLeft is 4. E is copied over B, then the three
            // entries from index 1 move to the front, leaving E C D and a count of 3. If r is the
            // last entry, nothing moves and the count becomes 0. The ranges can overlap, hence
            // memmove.
            w.m_AddWater[r] = w.m_AddWater[nLeft];
            std::memmove(&w.m_AddWater[0], &w.m_AddWater[r], static_cast<size_t>(nLeft - r) * sizeof(AddWaterRequest));
            w.m_nNumAddWaterRequests = nLeft - r;
            return;
        }
        // Worked out anew for each request, because the ones before it may have added droplets.
        // Once the buffer is full the loop ends, and the requests still queued are discarded with
        // the handled ones.
        const int32_t nRoom = static_cast<int32_t>(kMaxWaterDroplets) - w.m_nDroplets;
        if (nRoom <= 0) break;
        // With 3950 droplets, a request for 100 is cut to 50. The amount counts attempts: a point
        // inside land is not tried again elsewhere.
        const int32_t nAmount = std::min(request.nAmount, nRoom);

        const float cx = std::clamp((request.x + m_fOffset) / m_fScale, 10.0f, 3062.0f);
        const float cy = std::clamp(request.y / m_fScale, 10.0f, 574.0f);
        for (int32_t i = 0; i < nAmount; ++i) {
            // Both numbers are drawn before the land test, so a request takes two draws per
            // attempt whatever the ground looks like.
            const float u1 = WaterRandomFloat();
            const float u2 = WaterRandomFloat();
            // Clamped again after the spread: a droplet scattered past the limits is placed on the
            // edge, not dropped.
            const float x = std::clamp((u1 - 0.5f) * request.fSpreadX + cx, 10.0f, 3062.0f);
            const float y = std::clamp((u2 - 0.5f) * request.fSpreadY + cy, 10.0f, 574.0f);
            if (IsFreeForWater(x, y)) {
                AppendDroplet(x, y, request.vx, request.vy, 255, true);
            } else {
                // A blocked attempt still advances the counter, so which droplets get the mirror
                // bit does not depend on the land.
                AdvanceMirrorCounter(nullptr);
            }
        }
    }
    w.m_nNumAddWaterRequests = 0;
}

void DynamicWaterMan::ProcessFillRequests()
{
    DynamicWaterLive& w = m_live;
    const float fSpacingX = m_pCurrentConstants->fFillSpacingX;
    const float fSpacingY = m_pCurrentConstants->fFillSpacingY;
    for (int32_t r = 0; r < w.m_nNumFillAreaRequests && GetDropletCount() < kMaxWaterDroplets; ++r) {
        const FillAreaRequest& request = w.m_FillArea[r];
        const float x0 = (request.fLeft + m_fOffset) / m_fScale;
        const float x1 = (request.fRight + m_fOffset) / m_fScale;
        const float y0 = request.fBottom / m_fScale;
        const float y1 = request.fTop / m_fScale;
        if (!IsFillReachable(x0, x1, y0, y1)) {
            QelAssertFailed(__FILE__, __LINE__, "DynamicWaterMan : a fill area beyond the water's reach is dropped");
            continue;
        }
        bool bShifted = false;
        // Every second row starts half a spacing further in: with x0 = 0, x1 = 7 and a spacing of
        // 2, rows alternate between 0 2 4 6 and 1 3 5. The right and top ends are excluded, so an
        // empty or inverted area makes no droplets.
        for (float y = y0; y < y1; y += fSpacingY, bShifted = !bShifted) {
            for (float x = bShifted ? x0 + fSpacingX / 2.0f : x0; x < x1; x += fSpacingX) {
                // Unlike in ProcessAddRequests, a blocked point does not advance the mirror
                // counter.
                if (!IsFreeForWater(x, y)) continue;
                AppendDroplet(x, y, request.vx, request.vy, 0, true);
                // Tested after each droplet, because the next append would write past the buffer.
                // The rest of this area and the areas after it are given up.
                if (GetDropletCount() == kMaxWaterDroplets) {
                    w.m_nNumFillAreaRequests = 0;
                    return;
                }
            }
        }
    }
    w.m_nNumFillAreaRequests = 0;
}

void DynamicWaterMan::ProcessRemoveRequests()
{
    const Droplet* pDroplets = m_live.m_Droplets[m_live.m_CurrentBuffer];
    for (RemoveWaterRequest& request : m_live.m_RemoveWater) {
        // Requests stay active until their result is taken, so the maximum limits one pass, not
        // the whole removal.
        if (request.uMaxNumParticlesToRemove == 0) continue;
        const XVector2f c = {(request.x + m_fOffset) / m_fScale, request.y / m_fScale};
        int32_t k = 0;
        // A non-zero size selects the round shape, 0 the box.
        if (request.fSizeValue != 0.0f) {
            const float fReach = request.fSizeValue / m_fScale;
            for (uint32_t i = 0; i < GetDropletCount() && k < request.uMaxNumParticlesToRemove;) {
                const float dx = c.x - pDroplets[i].x;
                const float dy = c.y - pDroplets[i].y;
                // The squared distance is compared with the scaled size itself: with s = 1, a size
                // of 36 reaches 6 units.
                if (dx * dx + dy * dy <= fReach) {
                    // i stays where it is after a removal, so the droplet that now holds this
                    // place is tested next. The count is read again on each turn because removals
                    // shrink it.
                    RemoveDroplet(i);
                    ++k;
                } else {
                    ++i;
                }
            }
        } else {
            // Both the centre and the droplets turned by -angle; the box's sides stay in the
            // request's own units.
            const float fCos = static_cast<float>(std::cos(static_cast<double>(request.fAngle)));
            const float fSin = static_cast<float>(std::sin(static_cast<double>(request.fAngle)));
            // Turning both points lets the box be tested along its own axes. At an angle of 90
            // degrees, a droplet 3 above the centre ends up at (3, 0) from it and is tested
            // against half the width.
            const auto turn = [fCos, fSin](float x, float y) { return XVector2f{x * fCos + y * fSin, y * fCos - x * fSin}; };
            const XVector2f m = turn(c.x, c.y);
            const float fHalfWidth = request.fWidth / 2.0f;
            const float fHalfHeight = request.fHeight / 2.0f;
            for (uint32_t i = 0; i < GetDropletCount() && k < request.uMaxNumParticlesToRemove;) {
                const XVector2f q = turn(pDroplets[i].x, pDroplets[i].y);
                if (std::fabs(q.x - m.x) <= fHalfWidth && std::fabs(q.y - m.y) <= fHalfHeight) {
                    RemoveDroplet(i);
                    ++k;
                } else {
                    ++i;
                }
            }
        }
        // Adds up over the passes: 50 removed in one and 20 in the next are reported as 70.
        request.nRemoved += k;
    }
}

// ---- The editor's rows -------------------------------------------------------------------------------

void DynamicWaterMan::FillRow(float x0, float x1, float y)
{
    // The wait must come before the lock: a step runs under the same lock, so waiting while
    // holding it would block the very step waited for.
    WaitForOutstandingStep();
    const LockScope lock(m_pLock);
    if (!AreFiniteWaterValues({x0, x1, y})) {
        ReportDroppedWaterRequest("a row to fill");
        return;
    }
    // Equal ends are allowed and give a single point; a reversed row does nothing.
    if (!(x1 >= x0) || !IsFillReachable(x0, x1, y, y)) return;
    const float fSpacing = m_pCurrentConstants->fFillSpacingX;
    // The whole row or nothing: count first.
    int32_t nRoom = kFillRowLimit - m_live.m_nDroplets;
    // With 3498 droplets there is room for 2, so a third free point returns before anything is
    // created. Points inside land take no room.
    for (float x = x0; x <= x1; x += fSpacing) {
        if (IsFreeForWater(x, y) && --nRoom < 0) return;
    }
    // Must step through the same points as the counting loop, or the limit checked there would not
    // hold.
    for (float x = x0; x <= x1; x += fSpacing) {
        if (IsFreeForWater(x, y)) AppendDroplet(x, y, 0.0f, 0.0f, 0, true);
    }
}

void DynamicWaterMan::RemoveInBox(float x0, float x1, float y)
{
    WaitForOutstandingStep();
    const LockScope lock(m_pLock);
    // Half a row spacing on every side: the row at y is caught, while rows a full spacing above or
    // below are left alone.
    const float e = m_pCurrentConstants->fFillSpacingY / 2.0f;
    const Droplet* pDroplets = m_live.m_Droplets[m_live.m_CurrentBuffer];
    for (uint32_t i = 0; i < GetDropletCount();) {
        const Droplet& d = pDroplets[i];
        // Values that are not finite need no check of their own: a NaN fails the comparisons and
        // matches no droplet.
        if (x0 - e <= d.x && d.x <= x1 + e && y - e <= d.y && d.y <= y + e) {
            RemoveDroplet(i);
        } else {
            ++i;
        }
    }
}

// ---- Script hooks -------------------------------------------------------------------------------------

HRESULT DynamicWaterMan::AddWater(QelScript::Stack& stack)
{
    static const uint32_t c_uX = QelScript::HashName("x");
    static const uint32_t c_uY = QelScript::HashName("y");
    static const uint32_t c_uAmount = QelScript::HashName("amount");
    static const uint32_t c_uSpreadX = QelScript::HashName("spread_x");
    static const uint32_t c_uSpreadY = QelScript::HashName("spread_y");
    float x = 0.0f, y = 0.0f, fSpreadX = 0.0f, fSpreadY = 0.0f;
    int32_t nAmount = 0;
    // Each argument is read only if the one before it succeeded, so the first failure is what the
    // script gets back and nothing is queued.
    HRESULT hr = stack[c_uX].GetFloat(x);
    if (XSUCCEEDED(hr)) hr = stack[c_uY].GetFloat(y);
    if (XSUCCEEDED(hr)) hr = stack[c_uAmount].GetSint(nAmount);
    if (XSUCCEEDED(hr)) hr = stack[c_uSpreadX].GetFloat(fSpreadX);
    if (XSUCCEEDED(hr)) hr = stack[c_uSpreadY].GetFloat(fSpreadY);
    if (XFAILED(hr)) return hr;
    // The hook succeeds even if the queue drops the request. A script that passes amount 0 gets a
    // filled rectangle.
    QueueAddWater(x, y, nAmount, fSpreadX, fSpreadY, 0.0f, 0.0f);
    return S_OK;
}

HRESULT DynamicWaterMan::AddWaterVolume(QelScript::Stack& stack)
{
    static const uint32_t c_uLeft = QelScript::HashName("left");
    static const uint32_t c_uBottom = QelScript::HashName("bottom");
    static const uint32_t c_uRight = QelScript::HashName("right");
    static const uint32_t c_uTop = QelScript::HashName("top");
    float fLeft = 0.0f, fBottom = 0.0f, fRight = 0.0f, fTop = 0.0f;
    HRESULT hr = stack[c_uLeft].GetFloat(fLeft);
    if (XSUCCEEDED(hr)) hr = stack[c_uBottom].GetFloat(fBottom);
    if (XSUCCEEDED(hr)) hr = stack[c_uRight].GetFloat(fRight);
    if (XSUCCEEDED(hr)) hr = stack[c_uTop].GetFloat(fTop);
    if (XFAILED(hr)) return hr;
    // Landscape pixels to world units; without a landscape the values are taken as world units.
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    const float fUnitsX = pLandscape ? pLandscape->GetUnitsPerPixelX() : 1.0f;
    const float fUnitsY = pLandscape ? pLandscape->GetUnitsPerPixelY() : 1.0f;
    // With 0.5 units per pixel, a left edge of 200 pixels becomes 100. A product too large for a
    // float is dropped by the queue's check.
    QueueFillArea(fLeft * fUnitsX, fBottom * fUnitsY, fRight * fUnitsX, fTop * fUnitsY, 0.0f, 0.0f);
    return S_OK;
}

HRESULT DynamicWaterMan::ScriptSpawnWaterHookThunk(QelScript::Stack& stack)
{
    // The count passed below must match the length of this list, which names the arguments in the
    // order AddWater reads them.
    static const uint32_t c_names[] = {QelScript::HashName("x"), QelScript::HashName("y"), QelScript::HashName("amount"),
                                       QelScript::HashName("spread_x"), QelScript::HashName("spread_y")};
    return CallFlowScriptHook<DynamicWaterMan>(stack, "ScriptSpawnWaterHookThunk", "DynamicWaterMan", c_names, 5,
                                               &DynamicWaterMan::AddWater);
}

HRESULT DynamicWaterMan::ScriptSpawnWaterVolumeHookThunk(QelScript::Stack& stack)
{
    // Kept in step with the reads in AddWaterVolume and with the count of 4 below.
    static const uint32_t c_names[] = {QelScript::HashName("left"), QelScript::HashName("bottom"),
                                       QelScript::HashName("right"), QelScript::HashName("top")};
    return CallFlowScriptHook<DynamicWaterMan>(stack, "ScriptSpawnWaterVolumeHookThunk", "DynamicWaterMan", c_names, 4,
                                               &DynamicWaterMan::AddWaterVolume);
}
