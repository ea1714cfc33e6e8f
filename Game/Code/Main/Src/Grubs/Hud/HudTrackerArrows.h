#pragma once
// Arrows on the screen's border at the interesting things that have left it (component
// kHudComponent_TrackerArrows): each frame the activities of interest 6 or more
// (ActivityMan::CollectActivities) whose point lies left of, right of or above the view get an
// arrow where the line from the screen's centre to them meets the border, with a name plate and
// their distance from that border, in the colours of the team whose turn it is. At most 8 are
// tracked: a ninth waits until a slot frees. An arrow fades in (+20 a frame, shown from the 13th
// frame, when the count passes 255); an object whose activity ends keeps its slot, hidden, while
// the count falls by 30 a frame (9 frames from 255); one that comes back into view loses its
// arrow at once.
//
// Everything is in HUD units (480 wide, y up, origin lower left), which are this HUD's pixels:
// the tests for off screen, the border points and the distance. An object on the centre's line
// takes the other border's formula; one at the centre itself shows no arrow.

#include "Grubs/Hud/HudBase.h"

#include "Grubs/Cameras/PeekPokeData.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstdint>

class HudTrackerArrows : public HudBase
{
public:
    static constexpr uint32_t kMaxTracked = 8;
    static constexpr int32_t kMinInterest = 6;
    static constexpr int32_t kFadeIn = 20;
    static constexpr int32_t kFadeOut = 30;
    static constexpr int32_t kFull = 255;
    static constexpr TrackableHandle kNoHandle = 0xFFFFFFFFu;

    // Where an object d = (dx, dy) from the screen's centre points on a screen W x H with the
    // arrow's inset: the arrow, the border point and the arrow's turn. Not shown for d = (0, 0).
    struct Placement
    {
        bool bShown = false;
        XVector2f arrow = {0.0f, 0.0f};
        XVector2f border = {0.0f, 0.0f};
        float fTurn = 0.0f;
    };
    static Placement Place(float dx, float dy, float W, float H, const XVector2f& inset);

    struct Record
    {
        int32_t nCounter = 0;
        TrackableHandle handle = kNoHandle;
        bool bListed = false;
        QelPtr<IXMeshInstance> pArrow;
        QelPtr<IXUniformFloat> pColour;
        QelPtr<IXTextInstance> pText;
        QelPtr<IXMeshInstance> pPlate;
    };

    void Initialise() override;
    void Shutdown() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    // "TrackerArrowSize", "TrackerTextSize", "TrackerTextOffset"; then every slot is emptied.
    void LoadSettings(const QelScript::Datum& settings) override;
    void OnRestore() override { Reset(); }
    void GraphicalUpdate(uint32_t uClock) override;

    uint32_t GetTrackedCount() const { return m_uTracked; }
    const Record& GetRecord(uint32_t uSlot) const { return m_aRecords[uSlot % kMaxTracked]; }
    float GetTextSize() const { return m_fTextSize; }

private:
    void Reset();
    void SetRecordVisible(Record& record, bool bVisible);
    // The record at the slot goes; the last tracked record takes its place.
    void Drop(uint32_t uSlot);
    void ListOffScreen(float W, float H);
    void PlaceRecord(Record& record, const XVector2f& at, float W, float H);

    bool m_bShown = false;
    XVector2f m_ArrowSize = {0.0f, 0.0f};
    uint32_t m_uTracked = 0;
    Record m_aRecords[kMaxTracked];
    float m_fTextSize = 10.0f;
    XVector2f m_TextOffset = {0.0f, 0.0f};
    // The current team's colours, this frame.
    float m_fColourNumber = 1.0f;
    uint32_t m_uColourIndex = 0;
};
