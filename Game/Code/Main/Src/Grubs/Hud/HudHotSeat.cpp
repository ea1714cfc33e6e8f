/*
 * Runs the turn card as a small state machine around m_Screen: an empty reference means there is
 * no card. Show and Hide just set a flag, and GraphicalUpdate acts on it by building, updating or
 * killing the screens. Build fills in what stays fixed for the turn (team, player, creature, clip
 * name), while Update redoes the seconds and the digit pose on each later frame. The panel mesh
 * and the sound instance live from Initialise to Shutdown and serve every card in between.
 */
#include "Grubs/Hud/HudHotSeat.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/InGameMenu.h"
#include "Grubs/FrontEnd/FeGrubItemImpl.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/TeamColours.h"
#include "Grubs/Sound/SoundResourceMan.h"
#include "Grubs/Users/UserMan.h"

#include "XMath/XMatrix43.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace {

constexpr const char* kCountdownClips[] = {"goRed", "goBlue", "goYellow", "goGreen"};

// The card only shows; the keys go to whatever is under it.
bool PassEvents(Gui::BaseItemImpl* /*pItem*/, Gui::BaseEventImpl* /*pEvent*/)
{
    return false;
}

Gui::Text PlainText(const char* pszText)
{
    Gui::Text text;
    text.FromString(pszText);
    return text;
}

// The gamer who plays the team; nothing for a team no gamer plays (a second player at one keyboard).
std::string GamerNameOf(uint32_t uTeam)
{
    const QelPlatform::Gamer gamer = UserMan::FindGamerByInput(uTeam);
    return gamer ? gamer.GetName().CStr() : "";
}

Gui::Colour GuiColour(uint32_t uWord)
{
    const XColor4ub bytes = HudRender::ColourBytes(uWord);
    return Gui::Colour::FromArgb(bytes.a, bytes.r, bytes.g, bytes.b);
}

}  // namespace

// The HUD manager calls Shutdown before it deletes an element, so it runs a second time here. Each
// step tests its reference or pointer first, and the second run finds nothing to do.
HudHotSeat::~HudHotSeat()
{
    Shutdown();
}

int32_t HudHotSeat::MoodOfHealth(int32_t nHealth)
{
    struct MoodRow
    {
        int32_t nBelow;
        FeGrubMood eMood;
    };
    static constexpr MoodRow kRows[] = {
        {31, kFeGrubMood_Ill}, {50, kFeGrubMood_Negative}, {70, kFeGrubMood_Base}, {999, kFeGrubMood_Positive}};
    // The rows must stay in ascending order, since the first limit above the health wins. A health
    // of 45 is not below 31 but is below 50, so it gives the Negative mood; 31 gives the same and
    // 30 gives Ill. Values of 999 and more pass all rows and take the final return.
    for (const MoodRow& row : kRows)
        if (nHealth < row.nBelow) return row.eMood;
    return kFeGrubMood_Positive;
}

const char* HudHotSeat::CountdownClipName(int32_t nAlliance)
{
    return nAlliance >= 0 && nAlliance < static_cast<int32_t>(std::size(kCountdownClips)) ? kCountdownClips[nAlliance]
                                                                                            : nullptr;
}

void HudHotSeat::Initialise()
{
    m_bSuddenDeath = false;
    m_nCountdownClip = -1;
    m_pszCountdownClip = nullptr;
    m_pPanel = nullptr;
    HudRender::MakeMesh(kPanel, kPanelPass, m_pPanel);
    m_pCountdown = nullptr;
    const SoundResourceMan* pSounds = SoundResourceMan::GetInstance();
    if (IXAudioManager* pAudio = pSounds ? pSounds->GetAudioManager() : nullptr) {
        IXSoundInstance* pInstance = nullptr;
        // Attach takes over the reference the create call returned without adding one. A failed
        // call that still wrote an instance has it released below, so no reference is left over.
        if (XSUCCEEDED(pAudio->CreateSoundInstance(kCountdownSound, &pInstance))) m_pCountdown.Attach(pInstance);
        else if (pInstance) pInstance->Release();
    }
}

void HudHotSeat::Shutdown()
{
    // The sound is stopped while its pointer is still held; once m_pCountdown is cleared,
    // StopCountdownSound could no longer reach it.
    KillScreens();
    StopCountdownSound();
    m_pCountdown = nullptr;
    m_pPanel = nullptr;
}

void HudHotSeat::Show(int32_t /*nPerFrame*/)
{
    m_bShown = true;
}

void HudHotSeat::Hide(int32_t /*nPerFrame*/)
{
    m_bShown = false;
}

void HudHotSeat::GraphicalUpdate(uint32_t /*uClock*/)
{
    if (!m_bShown) {
        KillScreens();
        StopCountdownSound();
        return;
    }
    // This test comes after the hidden case, so a card that is switched off is removed even while
    // the menu is open. A card already up is merely left without updates until the menu closes.
    if (IsGuiTaken()) return;
    if (!m_Screen) Build();
    else Update();
    // The card's place in the GUI is drawing only: a headless match reads no locator for it.
    if (m_SuddenDeathScreen && m_pPanel && CameraApp::DrawsFrames()) PlaceSuddenDeathScreen();
}

bool HudHotSeat::IsGuiTaken()
{
    return InGameMenu::IsOpen();
}

void HudHotSeat::Build()
{
    const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
    // Without a root grid m_Screen stays empty, so GraphicalUpdate comes back here on the next
    // frame and tries again.
    if (!root) return;
    Gui::BaseItem::Create(&PassEvents, m_Screen, Gui::Hash::Of(kScreen));
    if (!m_Screen) return;
    Gui::BaseItem::Create(&PassEvents, m_SuddenDeathScreen, Gui::Hash::Of(kSuddenDeathScreen));
    for (const Gui::Ref<Gui::GridItemImpl>* pScreen : {&m_Screen, &m_SuddenDeathScreen}) {
        if (!*pScreen) continue;
        root.AddChild(*pScreen);
        pScreen->SetUserMask(0);
    }

    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const int32_t nTeam = HudRender::CurrentTeam();
    if (nTeam >= 0) {
        const auto uTeam = static_cast<uint32_t>(nTeam);
        const Gui::Ref<Gui::TextItemImpl> name(Item("TitleTeamName"));
        name.SetText(PlainText(MatchSpec::GetName(uTeam).CStr()));
        const uint32_t uColour = HudRender::TeamColourIndex(nTeam);
        if (name) name->SetColours(GuiColour(TeamColours::GetDarkColour(uColour)), GuiColour(TeamColours::GetLightColour(uColour)));

        const bool bComputer = MatchSpec::GetIsAI(uTeam);
        SetShown("ActiveQuadrant1.Computer", bComputer);
        SetShown("ActiveQuadrant1.GamerName", !bComputer);
        if (bComputer) Gui::Ref<Gui::MeshItemImpl>(Item("ActiveQuadrant1.Computer")).SetMeshName(PlainText(kComputerImage));
        else Gui::Ref<Gui::TextItemImpl>(Item("ActiveQuadrant1.GamerName")).SetText(PlainText(GamerNameOf(uTeam).c_str()));

        // A team in no alliance has no colour to count down in.
        const int32_t nAlliance = MatchSpec::GetNumAlliances() > 0 ? static_cast<int32_t>(MatchSpec::GetAllianceOfTeam(uTeam)) : -1;
        m_pszCountdownClip = CountdownClipName(nAlliance);

        const Gui::Ref<Gui::BaseItemImpl> grubItem = Item("GrubMesh");
        // The item is found by name alone, so its kind is checked before the static_cast, which
        // would not notice another GUI class.
        if (grubItem && grubItem->IsKindOf(FeGrubItemImpl::g_TypeId) && pTurn) {
            auto* pGrub = static_cast<FeGrubItemImpl*>(grubItem.Get());
            pGrub->SetGrubByIndex(static_cast<int32_t>(pTurn->GetCurrentGrub()), kFeGrubDamage_Live);
            const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
            // Without round statistics the health counts as 100, which gives the Positive mood.
            const int32_t nHealth = pRound ? pRound->GetGrubValue(uTeam, pTurn->GetCurrentUnit()) : 100;
            pGrub->SetMood(static_cast<FeGrubMood>(MoodOfHealth(nHealth)));
        }
    }
    Gui::Ref<Gui::MeshItemImpl>(Item("BoxBanner")).SetAnim(PlainText("fadein"), false, 1.0f);

    // Called at once so that the card has its seconds on its first frame. It has to follow the
    // team block above, which sets the clip name that Update looks up.
    Update();

    // Crews are not in the game yet: a team has none, so its crew's items stay away.
    Gui::Ref<Gui::TextItemImpl>(Item("CrewName")).SetText(Gui::Text());
    Gui::Ref<Gui::TextItemImpl>(Item("PlayerTitle")).SetText(Gui::Text());
    for (const char* pszItem : {"CrewEmblem", "CrewName", "CrewNameBox", "MuseumStamp", "PlayerTitleBox"})
        SetShown(pszItem, false);

    StartCountdownSound();
    // The option is read only while building: a change made while the card is up shows with the
    // next card. The card's flag and the panel's clip are both chosen from it here, so they agree.
    if (m_SuddenDeathScreen) {
        const uint32_t uShown = Gui::kBaseFlag_Shown;
        m_SuddenDeathScreen->SetFlags(m_bSuddenDeath ? uShown : 0u, m_bSuddenDeath ? 0u : uShown);
    }
    SetShown("TopTip", false);
    if (m_pPanel) m_pPanel->PlayAnim(m_bSuddenDeath ? "On" : "Off", 1.0f, false, nullptr);
}

// The seconds left, and the alliance's digits posed so that they run out with the clock.
void HudHotSeat::Update()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Without turn statistics the time counts as 0, and the card reads 1.
    const int32_t nTurnTimeMs = pTurn ? pTurn->GetTurnTime() : 0;
    char szSeconds[16];
    std::snprintf(szSeconds, sizeof(szSeconds), "%d", CountdownSeconds(nTurnTimeMs));
    Gui::Ref<Gui::TextItemImpl>(Item("Timer")).SetText(PlainText(szSeconds));

    // The ring's mesh is made at the card's first drawing: its clip is looked up until it is found.
    const Gui::Ref<Gui::MeshItemImpl> numbers(Item("BoxNumbers"));
    if (m_nCountdownClip < 0 && m_pszCountdownClip) m_nCountdownClip = numbers.GetAnimIndex(m_pszCountdownClip);
    if (m_nCountdownClip < 0) return;
    const float fDuration = numbers.GetAnimDuration(m_nCountdownClip);
    const float fLeft = static_cast<float>(nTurnTimeMs) / 1000.0f;
    // The pose time is the clip's length less the time left, so the clip reaches its end as the
    // clock reaches 0. With a 5 second clip and 1.5 seconds left it stands at 3.5; with 8 seconds
    // left it waits at 0.
    if (numbers) numbers->SetPoseClip(m_nCountdownClip, fLeft < fDuration ? fDuration - fLeft : 0.0f);
}

void HudHotSeat::KillScreens()
{
    if (m_Screen) m_Screen.Kill();
    if (m_SuddenDeathScreen) m_SuddenDeathScreen.Kill();
    // The next card may belong to another alliance, so both the name and the index are forgotten.
    // A kept index would stop Update from looking up the new clip, as it searches only while the
    // index is negative.
    m_nCountdownClip = -1;
    m_pszCountdownClip = nullptr;
}

void HudHotSeat::StartCountdownSound()
{
    if (m_pCountdown) m_pCountdown->Play();
}

void HudHotSeat::StopCountdownSound()
{
    // GraphicalUpdate comes here on every frame the card is off, so Stop is called only when
    // something is playing.
    if (m_pCountdown && m_pCountdown->IsPlaying()) m_pCountdown->Stop();
}

// The card rides on the panel's locator, in the GUI's units. It is placed every pass, but moves
// only while the panel plays: a place it already has asks for no new layout.
void HudHotSeat::PlaceSuddenDeathScreen()
{
    XMatrix43f locator = XMatrix43f::Identity;
    if (XFAILED(m_pPanel->GetNodeMatrix("locator1", locator))) return;
    // Row 3 of the matrix holds the translation; only its x and y are used.
    const XVector2f at = {locator.m[3][0], locator.m[3][1]};
    if (!QelFinite(at)) return;
    const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
    const Gui::Ref<Gui::BaseItemImpl> card(m_SuddenDeathScreen.Get());
    if (root.GetChildLayout(card) == Gui::Vector2{at.x, at.y}) return;
    root.SetChildPosition(card, {at.x, at.y});
}

Gui::Ref<Gui::BaseItemImpl> HudHotSeat::Item(const char* pszPath) const
{
    // The result is empty when there is no screen, so callers that reach through it with an arrow
    // must test it first, as SetShown does.
    return m_Screen ? m_Screen.FindPath(pszPath) : Gui::Ref<Gui::BaseItemImpl>();
}

void HudHotSeat::SetShown(const char* pszPath, bool bShown) const
{
    // The shown bit goes into the first argument to show the item and into the second to hide it,
    // with 0 in the other.
    const uint32_t uShown = Gui::kBaseFlag_Shown;
    if (const Gui::Ref<Gui::BaseItemImpl> item = Item(pszPath)) item->SetFlags(bShown ? uShown : 0u, bShown ? 0u : uShown);
}
