#pragma once
// The how-to-play page ("ScreenHowToPlayTemplate"): one template for every topic of the set the
// how-to-play menu chose (g_HowToPlayTopicId) under its header (g_HowToPlayTopicText). It shows one
// topic at a time: its title in the middle of the header with the previous and next topics' titles
// at the sides, its body (control tokens replaced by the bound keys) in pages, and beside it a
// movie or a slide show of pictures that changes every five seconds. Topics wrap, pages do not
// (the reject cue at either end).
//
// The topics are the compiled-in sets below; their texts are text-table keys, their media short
// names ("data:/Movies/<name>" for a movie, an icon name for a picture). The page arrows follow
// the page; a user whose focus is on an arrow that goes is moved to the other while it shows. The
// slide show runs on the front end's clock (FeBaseScreenHandler::Now). Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"

#include <cstdint>

struct HowToPlayTopic
{
    enum MediaKind : uint32_t
    {
        kMedia_Movie = 0,
        kMedia_Pictures = 1,
    };
    const char* pszTitle;
    const char* pszBody;
    uint32_t uMediaKind;
    // Ended by null.
    const char* const* ppMedia;
};

struct HowToPlaySet
{
    uint32_t uTopicCount;
    const HowToPlayTopic* pTopics;
};

inline constexpr uint32_t kHowToPlaySetCount = 8;
extern const HowToPlaySet g_HowToPlaySets[kHowToPlaySetCount];

class ScreenHowToPlayTemplateHandler : public FeBaseScreenHandler
{
public:
    static constexpr uint32_t kSlideMs = 5000;
    static constexpr const char* kHighlightShiftCue = "Fracas/Frontend/FE_HighlightShift";

    ScreenHowToPlayTemplateHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenHowToPlayTemplateHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;

    uint32_t GetSet() const { return m_Set; }
    int32_t GetTopic() const { return m_Topic; }
    int32_t GetTopicCount() const { return m_TopicCount; }
    int32_t GetPage() const { return m_Page; }
    int32_t GetPageCount() const { return m_PageCount; }
    int32_t GetPicture() const { return m_Picture; }
    int32_t GetPictureCount() const { return m_PictureCount; }
    bool IsSlideShowRunning() const { return m_PollStep != nullptr; }

    void NextTopic();
    void PrevTopic();
    void NextPage();
    void PrevPage();

private:
    friend class FeBaseScreenHandler;  // its EventFunctionOf calls OnGuiEvent
    using Step = void (ScreenHowToPlayTemplateHandler::*)();

    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    void BuildNavigation();
    void ShowTopic();
    void ShowMedia(const HowToPlayTopic& topic);
    void ShowPicture(const char* pszName);
    // One page on (1) or back (-1) with its cue and arrows; the reject cue at the last or first.
    void TurnPage(int32_t nStep);
    void UpdatePageIndicator();
    void UpdateArrows();
    void ApplyNavigation();
    void UpdateSlideShow();
    // Shows or hides the item (drawn and active) when it exists.
    void Show(const char* pszItem, bool bShow);
    void SetTitle(const char* pszItem, const char* pszKey);
    const HowToPlayTopic* CurrentTopic() const;

    Step m_PollStep = nullptr;
    uint32_t m_Set = 0;
    int32_t m_Topic = 0;
    int32_t m_TopicCount = 0;
    int32_t m_PageCount = -1;
    int32_t m_Page = 0;
    Gui::Ref<Gui::FlowItemImpl> m_Pages;
    int32_t m_PictureCount = 0;
    uint32_t m_NextPictureAt = 0;
    int32_t m_Picture = 0;
    FeNavigationTable m_Navigation;
};
