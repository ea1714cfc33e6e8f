/*
 * Fills a template screen with a topic's titles, paged body text and movie or pictures, taken from
 * constant tables. The constructor picks the set from g_HowToPlayTopicId; Initialise then builds
 * the navigation and shows topic 0 under g_HowToPlayTopicText. Topic changes by arrow or channel
 * go through ShowTopic, which refills the items and drops a running slide show. Page changes go
 * through TurnPage and leave the media alone. Pump events drive the slide show: OnGuiEvent calls
 * the step held in m_PollStep, and that step queues the next pump.
 */
#include "Grubs/Menus/ScreenHowToPlayTemplateHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiVideoItemImpl.h"
#include "Grubs/Menus/ScreenHowToPlayHandler.h"
#include "Grubs/Users/PCControlTextHelper.h"

#include "XBase/QelAssert.h"
#include "XBase/XString.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

using Topic = HowToPlayTopic;

// ---- The topic sets ------------------------------------------------------------------------------

constexpr const char* kWhatsNewPictures[] = {"Random Screen 1", "Random Screen 2", "Random Screen 3", "Random Screen 4", nullptr};
constexpr const char* kMainMenuPicture[] = {"Main Menu", nullptr};
constexpr const char* kMovingMovie[] = {"Moving", nullptr};
constexpr const char* kCameraMovie[] = {"Camera", nullptr};
constexpr const char* kWeaponsPanelMovie[] = {"WeaponsPanel", nullptr};
constexpr const char* kGameModePicture[] = {"Game Mode", nullptr};
// Two names before the null make CountMedia return 2, so ShowMedia runs these as a slide show; a
// list with one name is a still picture. The null has to stay last, since no length is stored
// beside the list.
constexpr const char* kHudPictures[] = {"Health bars", "Wind", nullptr};
constexpr const char* kContraptionsMovie[] = {"Contraptions", nullptr};
constexpr const char* kCheckpointPicture[] = {"Checkpoint", nullptr};
constexpr const char* kPhysicsObjectsMovie[] = {"Physics Objects", nullptr};
constexpr const char* kDynamicWaterMovie[] = {"Dynamic Water", nullptr};
constexpr const char* kDrumsAndMinesPicture[] = {"Oil Drums and Mines", nullptr};
constexpr const char* kThemePictures[] = {"Theme 1", "Theme 2", "Theme 3", nullptr};
constexpr const char* kLandscapeGeneratorPicture[] = {"Landscape Generator", nullptr};
constexpr const char* kGrubClassesMovie[] = {"Grub Classes", nullptr};
constexpr const char* kGrubTeamsMovie[] = {"GrubTeams", nullptr};
constexpr const char* kOfflineLobbyPicture[] = {"Offline Lobby", nullptr};
constexpr const char* kStoryMovie[] = {"Story", nullptr};
constexpr const char* kGrubOpsMovie[] = {"Grub Ops", nullptr};
constexpr const char* kCrewsMainMenuPicture[] = {"Crews Main Menu", nullptr};
constexpr const char* kCrewHubPictures[] = {"Crew Hub 1", "Crew Level", nullptr};
constexpr const char* kCrewAdminPictures[] = {"Crew Roster", "Crew Admin", nullptr};
constexpr const char* kCrewCustomisationMovie[] = {"Crew Customisation", nullptr};
constexpr const char* kCrewMatchPictures[] = {"Crews Lobby Screen", "Crew League Set Up", "Crew Leaderboard", nullptr};
constexpr const char* kCrewLevelPictures[] = {"Crews Main Menu", "Crew Level", nullptr};
constexpr const char* kParleyNetPicture[] = {"ParleyNET", nullptr};
constexpr const char* kQuickMatchPicture[] = {"Quick Match Options", nullptr};
constexpr const char* kRankedMatchPicture[] = {"Ranked Match Options Page", nullptr};
constexpr const char* kFriendlyMatchPicture[] = {"Friendly Match Option Page", nullptr};
constexpr const char* kCreateLobbyPicture[] = {"Create Lobby", nullptr};
constexpr const char* kLeaderboardPicture[] = {"Leaderboard", nullptr};
constexpr const char* kSchemePictures[] = {"Custom Game Scheme 1", "Custom Game Scheme 2", "Custom Game Scheme 3", nullptr};
constexpr const char* kLandscapeEditorPicture[] = {"landscape editor", nullptr};
constexpr const char* kWorkshopPicture[] = {"steam workshop", nullptr};

constexpr uint32_t kMovie = Topic::kMedia_Movie;
constexpr uint32_t kPictures = Topic::kMedia_Pictures;

// Each row is title key, body key, media kind and media list. The kind decides how ShowMedia reads
// the names, as movies or as icons, so kind and list have to be changed together.
constexpr Topic kWhatsNewTopics[] = {
    {"Gui.HowToPlay.WhatsNew", "Gui.HowToPlay.WhatsNew.Body", kPictures, kWhatsNewPictures},
};
constexpr Topic kBasicsTopics[] = {
    {"Gui.HowToPlay.TheBasicsOverviewHeader", "Gui.HowToPlay.TheBasicsOverview.Body", kPictures, kMainMenuPicture},
    {"Gui.HowToPlay.Moving", "Gui.HowToPlay.TheBasicsMovement.Body", kMovie, kMovingMovie},
    {"Gui.HowToPlay.Camera", "Gui.HowToPlay.TheBasicsCamera.Body", kMovie, kCameraMovie},
    {"Gui.HowToPlay.WeaponsPanel", "Gui.HowToPlay.TheBasicsWeaponPanel.Body", kMovie, kWeaponsPanelMovie},
    {"Gui.HowToPlay.GameModes", "Gui.HowToPlay.TheBasicsGameModes.Body", kPictures, kGameModePicture},
    {"Gui.HowToPlay.HUD", "Gui.HowToPlay.TheBasicsHUD.Body", kPictures, kHudPictures},
};
constexpr Topic kEnvironmentTopics[] = {
    {"Gui.HowToPlay.Contraptions", "Gui.HowToPlay.EnvironmentContraptions.Body", kMovie, kContraptionsMovie},
    {"Gui.HowToPlay.Checkpoints", "Gui.HowToPlay.EnvironmentCheckpoints.Body", kPictures, kCheckpointPicture},
    {"Gui.HowToPlay.PhysicsObjects", "Gui.HowToPlay.EnvironmentPobs.Body", kMovie, kPhysicsObjectsMovie},
    {"Gui.HowToPlay.DynamicWater", "Gui.HowToPlay.EnvironmentDynamicWater.Body", kMovie, kDynamicWaterMovie},
    {"Gui.HowToPlay.OilNMines", "Gui.HowToPlay.EnvironmentDrumsMines.Body", kPictures, kDrumsAndMinesPicture},
    {"Gui.HowToPlay.Themes", "Gui.HowToPlay.EnvironmentThemes.Body", kPictures, kThemePictures},
    {"Gui.HowToPlay.RandomMaps", "Gui.HowToPlay.EnvironmentRandomMaps.Body", kPictures, kLandscapeGeneratorPicture},
};
constexpr Topic kGrubsTopics[] = {
    {"Gui.HowToPlay.GrubClass", "Gui.HowToPlay.MyGrubsClass.Body", kMovie, kGrubClassesMovie},
    {"Gui.HowToPlay.GrubTeams", "Gui.HowToPlay.MyGrubsCreateTeam.Body", kMovie, kGrubTeamsMovie},
};
constexpr Topic kLocalTopics[] = {
    {"Gui.HowToPlay.VersusMode", "Gui.HowToPlay.LocalVersus.Body", kPictures, kOfflineLobbyPicture},
    {"Gui.HowToPlay.Story", "Gui.HowToPlay.LocalStory.Body", kMovie, kStoryMovie},
    {"Gui.HowToPlay.GrubOps", "Gui.HowToPlay.LocalGrubOps.Body", kMovie, kGrubOpsMovie},
};
constexpr Topic kCrewTopics[] = {
    {"Gui.HowToPlay.Crews", "Gui.HowToPlay.CrewsIntro.Body", kPictures, kCrewsMainMenuPicture},
    {"Gui.HowToPlay.CrewHub", "Gui.HowToPlay.CrewsHub.Body", kPictures, kCrewHubPictures},
    {"Gui.HowToPlay.CrewAdministration", "Gui.HowToPlay.CrewsAdmin.Body", kPictures, kCrewAdminPictures},
    {"Gui.HowToPlay.CrewCustomisation", "Gui.HowToPlay.CrewsCustom.Body", kMovie, kCrewCustomisationMovie},
    {"Gui.HowToPlay.CrewMatches", "Gui.HowToPlay.CrewsLeagues.Body", kPictures, kCrewMatchPictures},
    {"Gui.HowToPlay.CrewLevel", "Gui.HowToPlay.CrewsLevel.Body", kPictures, kCrewLevelPictures},
};
constexpr Topic kNetworkTopics[] = {
    {"Gui.HowToPlay.ParleyNET", "Gui.HowToPlay.ParleyNet.Body", kPictures, kParleyNetPicture},
    {"Scheme.Deathmatch.Quick", "Gui.HowToPlay.QuickMatch.Body", kPictures, kQuickMatchPicture},
    {"Gui.XboxLive.Ranked", "Gui.HowToPlay.RankedMatch.Body", kPictures, kRankedMatchPicture},
    {"Gui.XboxLive.Unranked", "Gui.HowToPlay.PlayerMatch.Body", kPictures, kFriendlyMatchPicture},
    {"Gui.HowToPlay.CreateLobby", "Gui.HowToPlay.CreatePlayerMatch.Body", kPictures, kCreateLobbyPicture},
    {"Gui.HowToPlay.Leaderboards", "Gui.HowToPlay.Leaderboards.Body", kPictures, kLeaderboardPicture},
};
constexpr Topic kCustomiseTopics[] = {
    {"Gui.HowToPlay.CreateSchemes", "Gui.HowToPlay.GameStyles.Body", kPictures, kSchemePictures},
    {"Gui.Customisation.LandscapeEditor", "Gui.HowToPlay.LandscapeEditor.Body", kPictures, kLandscapeEditorPicture},
    {"Gui.HowToPlay.SteamWorkshop", "Gui.HowToPlay.SteamWork.Body", kPictures, kWorkshopPicture},
};

// Takes the count from the array's type, so a row added to a topic array is counted without
// another edit: kBasicsTopics gives {6, kBasicsTopics}. The set keeps a pointer to the array,
// which is why the arrays have to live as long as the table.
template <size_t N>
constexpr HowToPlaySet SetOf(const Topic (&topics)[N])
{
    return {static_cast<uint32_t>(N), topics};
}

// Counts the names before the null. A null list counts as 0, and {"Health bars", "Wind", nullptr}
// as 2.
int32_t CountMedia(const char* const* ppMedia)
{
    int32_t nCount = 0;
    while (ppMedia && ppMedia[nCount]) ++nCount;
    return nCount;
}

// A key's localised text; a key the table lacks stands as it is.
const char* LocalisedText(const char* pszKey)
{
    const char* pszText = Gui::TextLibImpl::Lookup(pszKey);
    return pszText ? pszText : pszKey;
}

}  // namespace

// The position here is the topic id the menu hands over: 0 is what's new, 1 the basics, 7
// customising. Reordering the entries would open the wrong set under a header. An entry left out
// would be zero-filled, with no topics, and CurrentTopic would return null for it.
const HowToPlaySet g_HowToPlaySets[kHowToPlaySetCount] = {
    SetOf(kWhatsNewTopics), SetOf(kBasicsTopics), SetOf(kEnvironmentTopics), SetOf(kGrubsTopics),
    SetOf(kLocalTopics),    SetOf(kCrewTopics),   SetOf(kNetworkTopics),     SetOf(kCustomiseTopics),
};

// ---- The handler ------------------------------------------------------------------------------------

ScreenHowToPlayTemplateHandler::ScreenHowToPlayTemplateHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
    // The negative test comes first so that the cast sees a value that fits. Id 7 selects the last
    // set; 8 or 666 is reported and falls back to set 0. After this m_Set is a valid index, and
    // the other methods use it without a check.
    if (g_HowToPlayTopicId < 0 || static_cast<uint32_t>(g_HowToPlayTopicId) >= kHowToPlaySetCount) {
        // Only the menu's own ids reach here; anything else shows the first set.
        QelAssertFailed(__FILE__, __LINE__, "g_HowToPlayTopicId < kHowToPlaySetCount");
        m_Set = 0;
    } else {
        m_Set = static_cast<uint32_t>(g_HowToPlayTopicId);
    }
}

ScreenHowToPlayTemplateHandler::~ScreenHowToPlayTemplateHandler()
{
    m_Navigation.Clear();
}

FeBaseScreenHandler* ScreenHowToPlayTemplateHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                            const FeScreenArgs&)
{
    // The screen arguments go unused because the choice arrives through the two globals. The id is
    // read during construction, the header text later in Initialise, so the id must be set before
    // this call.
    return new ScreenHowToPlayTemplateHandler(Parent, uName);
}

// The order matters: ShowTopic applies the links BuildNavigation adds, and it decides from
// m_TopicCount whether the side titles show. With the count still 0 a set of six topics would open
// without its side arrows.
void ScreenHowToPlayTemplateHandler::Initialise()
{
    BuildNavigation();
    m_TopicCount = static_cast<int32_t>(g_HowToPlaySets[m_Set].uTopicCount);
    SetTitle("TextHeader", g_HowToPlayTopicText);
    ShowTopic();
}

// Adds the links once, by hashed item id; ApplyNavigation hands the same table to the form for
// each topic shown. The first id is the item being left, the second the one reached.
void ScreenHowToPlayTemplateHandler::BuildNavigation()
{
    const uint32_t uLeft = Gui::Hash::Of("ArrowLeft");
    const uint32_t uRight = Gui::Hash::Of("ArrowRight");
    const uint32_t uUp = Gui::Hash::Of("ArrowUp");
    const uint32_t uDown = Gui::Hash::Of("ArrowDown");
    const uint32_t uBack = Gui::Hash::Of("Back");
    m_Navigation.AddDown(uLeft, uUp);
    m_Navigation.AddRight(uLeft, uRight);
    m_Navigation.AddDown(uRight, uUp);
    m_Navigation.AddLeft(uRight, uLeft);
    // Both side arrows lead down to ArrowUp, but the way up from it goes to ArrowLeft; ArrowRight
    // is reached from here by moving right.
    m_Navigation.AddUp(uUp, uLeft);
    m_Navigation.AddDown(uUp, uDown);
    m_Navigation.AddLeft(uUp, uLeft);
    m_Navigation.AddRight(uUp, uRight);
    m_Navigation.AddUp(uDown, uUp);
    m_Navigation.AddDown(uDown, uBack);
    m_Navigation.AddLeft(uDown, uLeft);
    m_Navigation.AddRight(uDown, uRight);
    m_Navigation.AddUp(uBack, uDown);
}

// Returns null when m_Topic lies outside the set, which also covers a set with no topics.
// ShowTopic and UpdateSlideShow rely on that test before they touch the media or the texts.
const HowToPlayTopic* ScreenHowToPlayTemplateHandler::CurrentTopic() const
{
    const HowToPlaySet& set = g_HowToPlaySets[m_Set];
    return m_Topic >= 0 && static_cast<uint32_t>(m_Topic) < set.uTopicCount ? &set.pTopics[m_Topic] : nullptr;
}

void ScreenHowToPlayTemplateHandler::Show(const char* pszItem, bool bShow)
{
    Gui::BaseItemImpl* pItem = m_Screen ? m_Screen->FindById(Gui::Hash::Of(pszItem)) : nullptr;
    if (!pItem) return;
    constexpr uint32_t kShownAndActive = Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active;
    // The first argument holds the flags to turn on, the second those to turn off. Both flags
    // change together, so an arrow that is hidden is inactive as well.
    if (bShow) pItem->SetFlags(kShownAndActive, 0);
    else pItem->SetFlags(0, kShownAndActive);
}

void ScreenHowToPlayTemplateHandler::SetTitle(const char* pszItem, const char* pszKey)
{
    Gui::BaseItemImpl* pItem = m_Screen ? m_Screen->FindById(Gui::Hash::Of(pszItem)) : nullptr;
    // The type is tested before the cast below; an item with this id but of another type is left
    // as it is.
    if (!pItem || !pItem->IsKindOf(Gui::TextItemImpl::g_TypeId)) return;
    Gui::Text text;
    text.FromString(LocalisedText(pszKey));
    static_cast<Gui::TextItemImpl*>(pItem)->SetText(text);
}

// Redraws everything that depends on m_Topic: titles, side arrows, body, media and navigation.
// Initialise, NextTopic and PrevTopic end here after the index is settled, so a new way to change
// topic should do the same.
void ScreenHowToPlayTemplateHandler::ShowTopic()
{
    const HowToPlayTopic* pTopic = CurrentTopic();
    if (!pTopic) return;
    SetTitle("TextHeaderCentre", pTopic->pszTitle);
    // Stops the previous topic's slide show before the new media is chosen. A pump still queued
    // then finds no step and changes no picture; ShowMedia sets the step again if this topic needs
    // it.
    m_PollStep = nullptr;
    // With a single topic there is nothing to move to, so the side titles, arrows and button hints
    // are hidden. With two, both sides name the same other topic.
    const bool bSides = m_TopicCount >= 2;
    for (const char* pszItem : {"TextHeaderLeft", "LB", "ArrowLeft", "TextHeaderRight", "RB", "ArrowRight"}) Show(pszItem, bSides);
    if (bSides) {
        const HowToPlaySet& set = g_HowToPlaySets[m_Set];
        // Adding the count first keeps the left side of % from going negative: at topic 0 of 6
        // this is (6 + 0 - 1) % 6 = 5, the last topic. On the right, topic 5 gives 6 % 6 = 0.
        SetTitle("TextHeaderLeft", set.pTopics[(m_TopicCount + m_Topic - 1) % m_TopicCount].pszTitle);
        SetTitle("TextHeaderRight", set.pTopics[(m_Topic + 1) % m_TopicCount].pszTitle);
    }
    m_Pages = Gui::Ref<Gui::FlowItemImpl>(m_Screen.FindPath("TextDescriptive"));
    if (m_Pages) {
        // The keys the player has bound now, highlighted; the text is ours, never a format.
        XString body(LocalisedText(pTopic->pszBody));
        // The tokens are replaced before the text is set, because the bound keys' names can change
        // its length and with it the number of pages.
        PCControlTextHelper::ReplaceControlTokens(body, true);
        Gui::Text text;
        text.FromString(body.CStr());
        m_Pages->SetText(text);
        // Read after SetText so that the count belongs to the new body. Count and page both have
        // to be in place before UpdatePageIndicator, which derives the arrows from them.
        m_PageCount = m_Pages->GetPageCount();
        m_Page = 0;
        UpdatePageIndicator();
    }
    ShowMedia(*pTopic);
    ApplyNavigation();
}

// Sets the icon of "MovieBGBox", which holds the pictures of a picture topic and the plain backing
// behind a movie. Nothing happens if the item is absent or is no icon.
void ScreenHowToPlayTemplateHandler::ShowPicture(const char* pszName)
{
    Gui::BaseItemImpl* pItem = m_Screen ? m_Screen->FindById(Gui::Hash::Of("MovieBGBox")) : nullptr;
    if (!pItem || !pItem->IsKindOf(Gui::IconItemImpl::g_TypeId)) return;
    Gui::Text name;
    name.FromString(pszName);
    static_cast<Gui::IconItemImpl*>(pItem)->SetIconName(name, 0);
}

// Chooses between movie, still picture and slide show. It expects m_PollStep to be cleared
// already, as ShowTopic does, because it sets the step for a slide show but never clears it.
void ScreenHowToPlayTemplateHandler::ShowMedia(const HowToPlayTopic& topic)
{
    Gui::BaseItemImpl* pItem = m_Screen ? m_Screen->FindById(Gui::Hash::Of("VideoElement")) : nullptr;
    // Null when the item is missing or is no video item. A movie topic then shows just the white
    // backing, while a picture topic works as usual.
    auto* pVideo = pItem && pItem->IsKindOf(Gui::VideoItemImpl::g_TypeId) ? static_cast<Gui::VideoItemImpl*>(pItem) : nullptr;
    m_PictureCount = CountMedia(topic.ppMedia);
    if (topic.uMediaKind == HowToPlayTopic::kMedia_Movie) {
        // Replaces the picture a previous topic may have left in the box behind the video.
        ShowPicture("white");
        Show("VideoElement", true);
        if (!pVideo || m_PictureCount == 0) return;
        if (m_PictureCount == 1) {
            Gui::Text name;
            name.FromString(topic.ppMedia[0]);
            pVideo->SetMovie(name);
        } else {
            // The vector zero-fills its entries and strncpy writes at most kEntrySize - 1
            // characters, so each name stays terminated and a longer one is cut. The entries lie
            // one after another in memory, which lets the cast below present them as rows of
            // kEntrySize characters.
            std::vector<std::array<char, Gui::VideoItemImpl::kEntrySize>> names(static_cast<size_t>(m_PictureCount));
            for (int32_t i = 0; i < m_PictureCount; ++i) std::strncpy(names[static_cast<size_t>(i)].data(), topic.ppMedia[i], Gui::VideoItemImpl::kEntrySize - 1);
            pVideo->SetMovieList(m_PictureCount, reinterpret_cast<const char(*)[Gui::VideoItemImpl::kEntrySize]>(names.data()));
        }
        return;
    }
    if (topic.uMediaKind == HowToPlayTopic::kMedia_Pictures) {
        // The empty name stops a movie of the topic before.
        if (pVideo) pVideo->SetMovie(Gui::Text());
        Show("VideoElement", false);
        if (m_PictureCount == 0) return;
        ShowPicture(topic.ppMedia[0]);
        // One picture needs no timer and stays up. From two on, the first is already showing, so
        // the index starts at 0 and the first change is due kSlideMs from now.
        if (m_PictureCount >= 2) {
            m_Picture = 0;
            m_NextPictureAt = Now() + kSlideMs;
            m_PollStep = &ScreenHowToPlayTemplateHandler::UpdateSlideShow;
            // Starts the chain of pumps. Without this one UpdateSlideShow would have to wait for a
            // pump from elsewhere.
            m_Screen.QueuePump();
        }
        return;
    }
    // For a kind that is neither movie nor pictures the video is hidden and no slide show starts;
    // the names in the list are not used.
    m_PictureCount = 1;
    Show("VideoElement", false);
}

// Runs on a pump while m_PollStep points here. It changes the picture if the time has come and
// then asks for another pump.
void ScreenHowToPlayTemplateHandler::UpdateSlideShow()
{
    const HowToPlayTopic* pTopic = CurrentTopic();
    // Returning here queues no further pump, so the chain ends.
    if (!pTopic || m_PictureCount < 1) return;
    const uint32_t uNow = Now();
    // Wrap-safe: the clock may pass 2^32 during the show.
    if (static_cast<int32_t>(uNow - m_NextPictureAt) > 0) {
        // With three pictures the index runs 0, 1, 2 and then back to 0.
        if (++m_Picture >= m_PictureCount) m_Picture = 0;
        // Counts from the present time, not from the missed due time, so after a long stall the
        // pictures do not race to catch up.
        m_NextPictureAt = uNow + kSlideMs;
        ShowPicture(pTopic->ppMedia[m_Picture]);
    }
    // Queued whether or not the picture changed; otherwise the show would stop at the first pump
    // that came early.
    m_Screen.QueuePump();
}

void ScreenHowToPlayTemplateHandler::ApplyNavigation()
{
    // The links are applied to a form, so the screen's type is tested before it is treated as one.
    // On another type the table is left unapplied.
    if (m_Screen && m_Screen->IsKindOf(Gui::FormItemImpl::g_TypeId)) FeSetupNavigation(m_Navigation, Gui::Ref<Gui::FormItemImpl>(m_Screen));
}

// ---- Pages ------------------------------------------------------------------------------------------

void ScreenHowToPlayTemplateHandler::NextPage()
{
    TurnPage(1);
}

void ScreenHowToPlayTemplateHandler::PrevPage()
{
    TurnPage(-1);
}

void ScreenHowToPlayTemplateHandler::TurnPage(int32_t nStep)
{
    // With three pages, page 2 refuses a step forward and page 0 a step back. A count of 0 or the
    // initial -1 refuses both, so m_Page stays at 0 when there is no text.
    const bool bAtEnd = nStep > 0 ? m_Page >= m_PageCount - 1 : m_Page < 1;
    if (bAtEnd) {
        FePlaySoundCue(kFeCue_Reject);
        return;
    }
    m_Page += nStep;
    if (m_Pages) m_Pages->SetPage(m_Page);
    FePlaySoundCue(kFeCue_HighlightShift);
    // A turn changes the page but not the count, so the arrows are enough here and the "BoxXBOXRS"
    // item keeps its state.
    UpdateArrows();
}

void ScreenHowToPlayTemplateHandler::UpdatePageIndicator()
{
    UpdateArrows();
    Show("BoxXBOXRS", m_PageCount > 1);
}

// Shows an arrow when there is a page in its direction: on page 0 of 3 just ArrowDown, on page 1
// both, on page 2 just ArrowUp. With a single page both are hidden.
void ScreenHowToPlayTemplateHandler::UpdateArrows()
{
    const bool bUp = m_Page >= 1;
    const bool bDown = m_Page < m_PageCount - 1;
    Show("ArrowUp", bUp);
    Show("ArrowDown", bDown);
    if (!m_Screen) return;
    Gui::BaseItemImpl* pUp = m_Screen->FindById(Gui::Hash::Of("ArrowUp"));
    Gui::BaseItemImpl* pDown = m_Screen->FindById(Gui::Hash::Of("ArrowDown"));
    // A user on an arrow that went moves to the other while that one shows.
    for (int32_t nUser = 0; nUser < Gui::kMaxUsers; ++nUser) {
        const Gui::Ref<Gui::BaseItemImpl> focus = Gui::CoreImpl::GetFocusItem(nUser);
        if (!focus) continue;
        // Focus moves only if the arrow under it has gone and the other one is showing, as when a
        // user presses ArrowDown onto the last page. When both are hidden the focus is left where
        // it is.
        if (focus.Get() == pUp && !bUp && bDown && pDown) Gui::CoreImpl::SetFocus(nUser, pDown);
        else if (focus.Get() == pDown && !bDown && bUp && pUp) Gui::CoreImpl::SetFocus(nUser, pUp);
    }
}

// ---- Topics -----------------------------------------------------------------------------------------

void ScreenHowToPlayTemplateHandler::NextTopic()
{
    // The test keeps an empty set from dividing by zero. A lone topic keeps its index but is shown
    // afresh, which puts its text back to the first page.
    if (m_TopicCount > 1) m_Topic = (m_Topic + 1) % m_TopicCount;
    ShowTopic();
}

void ScreenHowToPlayTemplateHandler::PrevTopic()
{
    // The count is added before the step back so that topic 0 of 3 becomes (3 + 0 - 1) % 3 = 2 and
    // not a negative index.
    if (m_TopicCount > 1) m_Topic = (m_TopicCount + m_Topic - 1) % m_TopicCount;
    ShowTopic();
}

// ---- Events -------------------------------------------------------------------------------------

bool ScreenHowToPlayTemplateHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    return FeBaseScreenHandler::EventFunctionOf<ScreenHowToPlayTemplateHandler>(pItem, pEvent);
}

// Turns pumps, item presses and input channels into slide, page and topic changes. Presses and
// channels used here return true at once; everything else goes on to the base handler.
bool ScreenHowToPlayTemplateHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    // There is no return after the step, so the base handler gets the pump too.
    if (nKind == Gui::kEvent_Pump && m_PollStep) (this->*m_PollStep)();
    if (nKind == kGuiEvent_Activated && pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) {
        const Gui::BaseItemImpl* pPressed = static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem();
        // A press without an item gets id 0 and is compared like any other.
        const uint32_t uId = pPressed ? pPressed->GetId() : 0;
        if (uId == Gui::Hash::Of("ArrowUp")) {
            PrevPage();
            return true;
        }
        if (uId == Gui::Hash::Of("ArrowDown")) {
            NextPage();
            return true;
        }
        if (uId == Gui::Hash::Of("ArrowLeft")) {
            PrevTopic();
            return true;
        }
        if (uId == Gui::Hash::Of("ArrowRight")) {
            NextTopic();
            return true;
        }
    }
    if (nKind == Gui::kEvent_InputPressed && pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) {
        const int32_t nChannel = static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel();
        // An input the front end did not find (-1) is none of them.
        const auto is = [nChannel](FeNavigationChannel eChannel) { return nChannel >= 0 && nChannel == FeGetNavigationChannel(eChannel); };
        // The cue is played here because NextTopic and PrevTopic are silent, whereas the page
        // methods below play their own in TurnPage, where it depends on whether the page could
        // turn.
        if (is(kFeChannel_Next) || is(kFeChannel_Prior)) {
            FePlaySoundCue(kFeCue_HighlightShift);
            if (is(kFeChannel_Next)) NextTopic();
            else PrevTopic();
            return true;
        }
        // Page and scroll channels do the same thing: a scroll step turns a whole page.
        if (is(kFeChannel_NavigatePageUp) || is(kFeChannel_NavigateScrollUp)) {
            PrevPage();
            return true;
        }
        if (is(kFeChannel_NavigatePageDown) || is(kFeChannel_NavigateScrollDown)) {
            NextPage();
            return true;
        }
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}
