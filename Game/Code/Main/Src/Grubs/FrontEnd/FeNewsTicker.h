#pragma once
// The front end's news ticker: the tape ("FE_TickerTape") that slides in along the bottom of the
// screens that want it and carries up to four news items scrolling from right to left. Items come
// back from the platform layer: game code posts them ("NewsDataSend", `PostNews`), the ticker
// polls with "NewsDataCheck" and files every answered page in its pool (`FeNewsPool`), which also
// makes filler items from "Gui.RandomNews" when nothing posted is eligible.
//
// The game flow makes the one ticker by class name when the front end starts, retracted; screens
// show it for their zones (`Show`) and retract it (`Hide`). Presentation only: the ticker's
// clock is the front end's and it keeps no live state (its data size is 0), so nothing of it
// reaches a match, a snapshot or a peer. Main thread only.

#include "Grubs/FrontEnd/FeNewsPool.h"
#include "Grubs/FrontEnd/FeNewsTickerConfig.h"
#include "Grubs/Game/BaseManager.h"
#include "Grubs/Gui/GuiText.h"

#include "QelPlatform/Gopher.h"

#include "XBase/QelPtr.h"

#include <array>
#include <cstdint>
#include <span>

class IXMeshInstance;
class IXTextInstance;

inline constexpr GUID CLSID_FeNewsTicker = QelMakeGuid("{3C7A51E2-86D4-4B19-A0F3-5E92C1D7B648}");

class FeNewsTicker : public BaseManager
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

public:
    static constexpr uint32_t kMaxActiveEntries = 4;
    static constexpr uint32_t kUpdateInterval = 33;
    // The width of the GUI's default screen mode: items enter at its right half and leave past
    // its left half.
    static constexpr float kTapeWidth = 1024.0f;
    // An item's width until its text has been measured.
    static constexpr float kUnmeasuredWidth = 1000.0f;
    static constexpr const char* kTapeMesh = "FE_TickerTape";
    static constexpr const char* kFont = "Font";

    struct ActiveItem
    {
        int32_t Handle = FeNewsPool::kInvalidNewsHandle;
        float X = 0.0f;  // the item's left end along the tape, from the tape's origin
        float Width = kUnmeasuredWidth;
        Gui::Text Text;
        QelPtr<IXTextInstance> pInstance;
    };

    // A second ticker reports "c_pTheInstance == 0" and leaves the first one the instance.
    FeNewsTicker();
    // Withdraws the check ("NewsDataCheckStop") and releases the tape and its items.
    ~FeNewsTicker() override;

    static FeNewsTicker* GetInstance() { return c_pTheInstance; }

    // Sends a "NewsDataSend" with the text id's hash and the pairs whose token and replacement are
    // both given (at most two). The request is not followed: the item comes back through the
    // ticker's check.
    static void PostNews(const char* pszTextId, uint32_t uPriority, uint32_t uZoneFlags, uint32_t uLifetimeMinutes,
                         uint32_t uMaxRepeats, std::span<const FeNewsParam> Params = {});

    // Slides the tape in for the screen's zones, or out.
    void Show(uint32_t uZoneMask);
    void Hide() { m_SlideTarget = 0; }

    // Sends the first check and reads the settings (`FeNewsTickerConfig`).
    void Start() override;
    uint32_t GetUpdateMask() override { return 3; }
    // Takes answered news into the pool and checks again, ages the pool, moves the slide one step
    // and, while the tape is out, fills it, scrolls the items and takes off those that left.
    uint32_t LogicalUpdate(uint32_t uNow) override;
    // Places the tape and the items' texts; with the tape fully in releases every instance.
    uint32_t GraphicalUpdate(uint32_t uGraphicalClock) override;
    void OnKill() override;
    uint32_t GetDataSize() const override { return 0; }
    uint32_t SaveLiveData(uint8_t*) const override { return 0; }
    uint32_t RestoreLiveData(const uint8_t*) override { return 0; }

    const FeNewsPool& GetPool() const { return m_Pool; }
    const FeNewsTickerConfig& GetConfig() const { return m_Config; }
    std::span<const ActiveItem> GetActiveItems() const { return {m_Active.data(), m_ActiveCount}; }
    uint32_t GetZoneMask() const { return m_ZoneMask; }
    uint8_t GetSlidePosition() const { return m_SlidePosition; }
    uint8_t GetSlideTarget() const { return m_SlideTarget; }
    IXMeshInstance* GetTape() const { return m_pTape; }
    // Where the tape stands at the current slide position: the hide position while fully in,
    // the show position once fully out, eased by (1 - t)^2 between.
    XVector3f GetTapePosition() const;

private:
    void TakeNews();
    bool HasRoom() const;
    void ActivateNext();
    void RemoveLeftItems();
    void ReleaseInstances();
    void PlaceItem(ActiveItem& Item, const XVector3f& TapePosition);

    static inline FeNewsTicker* c_pTheInstance = nullptr;

    QelPlatform::Gopher m_Request;
    FeNewsPool m_Pool;
    FeNewsTickerConfig m_Config;
    std::array<ActiveItem, kMaxActiveEntries> m_Active;
    uint32_t m_ActiveCount = 0;
    uint8_t m_SlideTarget = 0;
    uint8_t m_SlidePosition = 0;
    QelPtr<IXMeshInstance> m_pTape;
    uint32_t m_LastUpdateTime = 0;
    bool m_bUpdated = false;
    uint32_t m_ZoneMask = 1;
};
