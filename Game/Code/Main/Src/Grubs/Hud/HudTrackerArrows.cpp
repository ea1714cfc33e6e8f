/*
 * Tracks activities that have left the view and points an arrow at them from the screen's border.
 * Each shown frame first marks the off-screen objects and gives new ones a slot, then works out
 * the current team's colours, then ages, drops or places the tracked records. Slots below
 * m_uTracked are in use, and the later loops depend on that packing. A record's counter decides
 * when it appears and when its slot is freed, while its mesh and text instances are kept for
 * reuse.
 */
#include "Grubs/Hud/HudTrackerArrows.h"

#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/Hud/HudMetrics.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/TeamColours.h"
#include "Grubs/World/ActivityMan.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr float kPi = 3.1415927f;
// Below this a difference counts as none: the border formulas divide by it.
constexpr float kLevel = 1e-6f;

bool IsOffScreen(const XVector2f& at, float W, float H)
{
    // Points below the view do not count, and a point exactly on a border is still on screen.
    return at.x < 0.0f || at.x > W || at.y > H;
}

}  // namespace

// Comparing dx * H with dy * W tells, without a division, whether the line from the centre leaves
// through a side or the top. With W = 480, H = 270, inset (20, 20) and d = (480, 135), 129600 >
// 64800 picks the right side: the border point is (480, 202.5) and the arrow sits at (460,
// 196.875), on the same line but inset.
HudTrackerArrows::Placement HudTrackerArrows::Place(float dx, float dy, float W, float H, const XVector2f& inset)
{
    Placement place;
    const bool bLevelX = std::fabs(dx) < kLevel;
    const bool bLevelY = std::fabs(dy) < kLevel;
    if (bLevelX && bLevelY) return place;
    place.bShown = true;
    if (!bLevelX && (bLevelY || (dx > 0.0f && dx * H > dy * W) || (dx <= 0.0f && dx * H < -W * dy))) {
        if (dx > 0.0f) {
            place.arrow = {W - inset.x, H * 0.5f + dy * (W * 0.5f - inset.x) / dx};
            place.border = {W, H * 0.5f + dy * (W * 0.5f) / dx};
        } else {
            // dx is negative here, so the minus sign keeps the height rising with dy.
            place.arrow = {inset.x, H * 0.5f - dy * (W * 0.5f - inset.x) / dx};
            place.border = {0.0f, H * 0.5f - dy * (W * 0.5f) / dx};
        }
    } else {
        place.arrow = {W * 0.5f + dx * (H * 0.5f - inset.y) / dy, H - inset.y};
        place.border = {W * 0.5f + dx * (H * 0.5f) / dy, H};
    }
    // Straight up gives pi, straight right pi / 2 and straight left 3 pi / 2.
    place.fTurn = kPi - std::atan2(dx, dy);
    return place;
}

void HudTrackerArrows::Initialise()
{
    m_fTextSize = 10.0f;
    m_uTracked = 0;
    m_bShown = false;
    for (Record& record : m_aRecords) {
        record = Record{};
        if (HudRender::MakeMesh("HUD_GrubNamePlate", HudRender::kHudPass, record.pPlate, "XSUCCEEDED(hRes)")) {
            record.pPlate->SetVisible(true);
            HudRender::PoseClip(record.pPlate, "Width", 0.063f);
            HudRender::PoseClip(record.pPlate, "Height", 0.045f);
        }
        if (HudRender::MakeMesh("GrubsOffScreenArrow", HudRender::kHudPass, record.pArrow, "XSUCCEEDED(hRes)")) {
            record.pArrow->SetVisible(true);
            record.pArrow->SetPosition(0.0f, 0.0f, 0.0f);
            record.pArrow->SetRotation(0.0f, 0.0f, 0.0f);
            record.pArrow->SetScale(0.5f, 0.5f, 0.5f);
            record.pColour = HudRender::FindParameter(record.pArrow, "TeamColour3", "TeamcolourNum");
        }
        if (HudRender::MakeText(HudRender::kFont, HudRender::kHudPass, record.pText)) {
            if (record.pText->GetAlignment() != 0) {
                record.pText->SetAlignment(0);
                record.pText->LayoutGlyphs();
            }
            record.pText->SetColour({255, 255, 255, 255});
            record.pText->SetActive(false);
            HudRender::PlaceText(record.pText, {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f});
        }
    }
}

// The colour parameter was looked up on the arrow, so it is let go before the arrow. The count is
// left alone here; Initialise and Reset set it to 0.
void HudTrackerArrows::Shutdown()
{
    for (Record& record : m_aRecords) {
        record.pColour = nullptr;
        record.pArrow = nullptr;
        record.pText = nullptr;
        record.pPlate = nullptr;
        record.handle = kNoHandle;
    }
}

void HudTrackerArrows::LoadSettings(const QelScript::Datum& settings)
{
    HudRender::ReadSetting(settings, "TrackerArrowSize", m_ArrowSize);
    HudRender::ReadSetting(settings, "TrackerTextSize", m_fTextSize);
    HudRender::ReadSetting(settings, "TrackerTextOffset", m_TextOffset);
    // Must follow the reads, because Reset sizes the texts and plates from m_fTextSize.
    Reset();
}

// Empties the slots but leaves m_bShown alone, so a shown component starts tracking again on its
// next update, with counters from 0.
void HudTrackerArrows::Reset()
{
    m_uTracked = 0;
    for (uint32_t i = kMaxTracked; i-- > 0;) {
        Record& record = m_aRecords[i];
        record.nCounter = 0;
        record.handle = kNoHandle;
        record.bListed = false;
        SetRecordVisible(record, false);
        HudRender::PlaceText(record.pText, {0.0f, 0.0f, 0.0f}, {m_fTextSize, m_fTextSize, m_fTextSize});
        // The plate grows with the text size: a size of 10 gives a width of 0.099 and a height of
        // 0.054.
        HudRender::PoseClip(record.pPlate, "Width", (m_fTextSize * 0.5f * 2.0f + 1.0f) * 0.009f);
        HudRender::PoseClip(record.pPlate, "Height", (m_fTextSize * 0.5f + 1.0f) * 0.009f);
    }
}

void HudTrackerArrows::SetRecordVisible(Record& record, bool bVisible)
{
    if (record.pPlate) record.pPlate->SetVisible(bVisible);
    if (record.pArrow) record.pArrow->SetVisible(bVisible);
    if (record.pText) record.pText->SetActive(bVisible);
}

void HudTrackerArrows::Show(int32_t /*nPerFrame*/)
{
    m_bShown = true;
}

// Counters and handles survive hiding. A record that was at kFull and is still listed passes the
// limit again on the first update after Show, so its arrow returns without a new fade.
void HudTrackerArrows::Hide(int32_t /*nPerFrame*/)
{
    if (!m_bShown) return;
    m_bShown = false;
    for (Record& record : m_aRecords) SetRecordVisible(record, false);
}

// uSlot must be below m_uTracked. With 5 tracked, dropping slot 2 lowers the count to 4 and swaps
// records 2 and 4. A swap rather than a copy keeps both sets of instances alive, so the freed slot
// can be used again without making new ones.
void HudTrackerArrows::Drop(uint32_t uSlot)
{
    Record& record = m_aRecords[uSlot];
    SetRecordVisible(record, false);
    record.handle = kNoHandle;
    record.nCounter = 0;
    --m_uTracked;
    // The records keep their instances: the dropped one's go with it to the end.
    if (uSlot != m_uTracked) std::swap(record, m_aRecords[m_uTracked]);
}

// Objects already tracked are marked whatever the count; new ones take free slots while there are.
void HudTrackerArrows::ListOffScreen(float W, float H)
{
    // The marks are rebuilt from nothing each frame, so without an activity manager the tracked
    // records stay unmarked and count down.
    for (Record& record : m_aRecords) record.bListed = false;
    ActivityMan* pActivities = ActivityMan::GetInstance();
    if (!pActivities) return;
    uint32_t uCount = 0;
    const TrackableHandle* pOwners = pActivities->CollectActivities(kMinInterest, uCount);
    for (uint32_t n = uCount; n-- > 0;) {
        XVector2f world{}, at{};
        if (!PeekPoke::TryPeekPosition2(pOwners[n], world) || !HudRender::ProjectToHud({world.x, world.y, 0.0f}, at) ||
            !IsOffScreen(at, W, H))
            continue;
        Record* pFound = nullptr;
        for (uint32_t i = 0; i < m_uTracked && !pFound; ++i)
            if (m_aRecords[i].handle == pOwners[n]) pFound = &m_aRecords[i];
        if (!pFound && m_uTracked < kMaxTracked) {
            pFound = &m_aRecords[m_uTracked++];
            pFound->handle = pOwners[n];
            pFound->nCounter = 0;
        }
        // Still null when the object is new and the slots are full; it gets another chance next
        // frame if it is still reported.
        if (pFound) pFound->bListed = true;
    }
}

void HudTrackerArrows::PlaceRecord(Record& record, const XVector2f& at, float W, float H)
{
    const Placement place = Place(at.x - W * 0.5f, at.y - H * 0.5f, W, H, m_ArrowSize);
    // A coordinate that is not a number fails the comparisons in Place and can still come back as
    // shown, so the arrow point is tested as well.
    if (!place.bShown || !QelFinite(place.arrow)) {
        SetRecordVisible(record, false);
        return;
    }
    if (record.pArrow) {
        record.pArrow->SetPosition(place.arrow.x, place.arrow.y, 0.0f);
        record.pArrow->SetRotation(0.0f, 0.0f, place.fTurn);
    }
    const float dx = at.x - place.border.x;
    const float dy = at.y - place.border.y;
    char szDistance[16];
    // The distance is measured from the border point, not from the inset arrow. In the example at
    // Place the object is at (720, 270), 240 and 67.5 away from the border point, which prints
    // "249".
    std::snprintf(szDistance, sizeof szDistance, "%d", static_cast<int32_t>(std::sqrt(dx * dx + dy * dy)));
    const XVector3f label = {place.arrow.x + m_TextOffset.x, place.arrow.y + m_TextOffset.y, 0.0f};
    if (record.pText) {
        record.pText->SetText(szDistance);
        HudRender::PlaceText(record.pText, label, {m_fTextSize, m_fTextSize, m_fTextSize});
        const XColor4ub strong = HudRender::ColourBytes(TeamColours::GetDarkColour(m_uColourIndex));
        record.pText->SetColours(strong, HudRender::ColourBytes(TeamColours::GetLightColour(m_uColourIndex)));
    }
    if (record.pPlate) record.pPlate->SetPosition(label.x, label.y, 0.0f);
    HudRender::SetParameter(record.pColour, m_fColourNumber);
}

void HudTrackerArrows::GraphicalUpdate(uint32_t /*uClock*/)
{
    if (!m_bShown) return;
    const HudMetrics hud = GetAppHudMetrics();
    if (!hud.HasSize()) return;
    const float W = hud.fWidth;
    const float H = hud.fHeight;
    ListOffScreen(W, H);

    const int32_t nTeam = HudRender::CurrentTeam();
    m_uColourIndex = nTeam >= 0 ? HudRender::TeamColourIndex(nTeam) : kTeamColourCount;
    // The index may equal kTeamColourCount, when there is no current team or its colour is out of
    // range. That value goes on to GetTeamNumber and the colour getters, so they have to accept
    // it.
    if (m_uColourIndex >= kTeamColourCount) m_uColourIndex = kTeamColourCount;
    m_fColourNumber = static_cast<float>(TeamColours::GetTeamNumber(m_uColourIndex));

    for (uint32_t i = m_uTracked; i < kMaxTracked; ++i) SetRecordVisible(m_aRecords[i], false);

    // Runs from the last slot down because Drop moves the last tracked record into the freed slot;
    // that record has already had its turn this frame.
    for (uint32_t i = m_uTracked; i-- > 0;) {
        Record& record = m_aRecords[i];
        if (!record.bListed) {
            // A record at 255 that misses one frame falls to 225 and is hidden, then climbs to 245
            // and 265, so it reappears on the second frame it is listed again. A newcomer at 20
            // loses its slot on its first missed frame.
            record.nCounter -= kFadeOut;
            SetRecordVisible(record, false);
            if (record.nCounter < 1) Drop(i);
            continue;
        }
        XVector2f world{}, at{};
        // ListOffScreen keeps only the mark, so the position is projected again for PlaceRecord.
        // After a Drop the reference names whatever was swapped into the slot, hence the continue.
        if (!PeekPoke::TryPeekPosition2(record.handle, world) || !HudRender::ProjectToHud({world.x, world.y, 0.0f}, at) ||
            !IsOffScreen(at, W, H)) {
            Drop(i);
            continue;
        }
        record.nCounter += kFadeIn;
        if (record.nCounter > kFull) {
            record.nCounter = kFull;
            // Comes before PlaceRecord, which may hide the record again for this frame when it has
            // no usable arrow point.
            SetRecordVisible(record, true);
        }
        PlaceRecord(record, at, W, H);
    }
}
