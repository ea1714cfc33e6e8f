/*
 * Lets a player set three volumes and the microphone mode, keeping the working values beside those
 * found on entry. Initialise fills both sets from the save; after that OnGuiEvent changes the
 * working set, RefreshBars pushes the levels to the bars and the sound resource manager, and
 * UpdateDirty compares the two sets to take or give back one invite-coda count. Leave writes the
 * working set into the save and sets m_Saving, and pump events then poll until the save is done.
 * During that time input is swallowed, so the values cannot move under the save.
 */
#include "Grubs/Menus/ScreenAudioSettingsHandler.h"

#include "Grubs/FrontEnd/FeAudioButton.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Match/ButtonValueMapping.h"
#include "Grubs/Menus/SettingsScreens.h"
#include "Grubs/Online/IGamePlatform.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Online/VoiceChatState.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Sound/SoundResourceMan.h"
#include "Grubs/Users/SaveGame.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/UserMan.h"

#include "QelScript/Datum.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <vector>

namespace AudioScreen {

constexpr uint32_t kFxBarId = Gui::Hash::Of("FXBar");
constexpr uint32_t kMusicBarId = Gui::Hash::Of("MusicBar");
constexpr uint32_t kSpeechBarId = Gui::Hash::Of("SpeechBar");
constexpr uint32_t kPushToTalkId = Gui::Hash::Of("PushToTalk");

// The inverse of LevelFromVolume for whole levels: 7 gives 0.7, and 0.7 x 10 + 0.5 truncates back
// to 7, so saving and loading again does not shift a bar.
float VolumeOf(uint32_t uLevel)
{
    return static_cast<float>(uLevel) / 10.0f;
}

void Play(const char* pszCue)
{
    SoundMan::PlayAtTurnPosition(pszCue);
}

}  // namespace AudioScreen

ScreenAudioSettingsHandler::ScreenAudioSettingsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunctionOf<ScreenAudioSettingsHandler>);
}

ScreenAudioSettingsHandler::~ScreenAudioSettingsHandler()
{
    // Back stops a playing preview through Stop; this covers a screen that is destroyed without
    // Back.
    if (m_MusicPreview) m_MusicPreview->StopNow();
    m_MusicPreview = nullptr;
    // Changes left unsaved give their count back.
    if (m_Dirty) Platform::EndInviteCoda();
}

FeBaseScreenHandler* ScreenAudioSettingsHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                        const FeScreenArgs&)
{
    return new ScreenAudioSettingsHandler(Parent, uName);
}

uint32_t ScreenAudioSettingsHandler::LevelFromVolume(float fVolume)
{
    // Written as a negated test so that NaN, which fails every comparison, becomes 0 too. With a
    // plain "less than 0" it would get through to the integer cast below, where its result is
    // undefined.
    if (!(fVolume >= 0.0f)) fVolume = 0.0f;
    fVolume = std::min(fVolume, 1.0f);
    // 0.64 gives 6.9 and so level 6, 0.66 gives 7.1 and so level 7. The largest input, 1, gives
    // 10.5 and so 10.
    return std::min(static_cast<uint32_t>(fVolume * 10.0f + 0.5f), kMaxLevel);
}

void ScreenAudioSettingsHandler::Initialise()
{
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamer(static_cast<int32_t>(m_GuiUser));
    // A missing volume reads as full, as a new save holds it.
    float fFx = 1.0f;
    float fMusic = 1.0f;
    float fSpeech = 1.0f;
    SaveGameHelper::GetSoundVolume(gamer, fFx);
    SaveGameHelper::GetMusicVolume(gamer, fMusic);
    SaveGameHelper::GetNarrationVolume(gamer, fSpeech);
    // Level and entry start out equal, so the screen opens unchanged. The comparison is made on
    // levels: a stored 0.64 shows as 6 and does not count as a change, but it is written back as
    // 0.6 once any setting on the screen differs.
    m_FxLevel = m_FxEntry = LevelFromVolume(fFx);
    m_MusicLevel = m_MusicEntry = LevelFromVolume(fMusic);
    m_SpeechLevel = m_SpeechEntry = LevelFromVolume(fSpeech);

    uint32_t uMode = 0;
    SaveGameHelper::GetMicMode(gamer, uMode);
    m_MicMode = m_MicModeEntry = static_cast<int32_t>(uMode);
    if (FeMultiStateButton* pButton = Gui::Ref<FeMultiStateButton>(m_Screen.FindPath("PushToTalk")).Get()) {
        const ValueMap<uint32_t>& modes = ButtonValueMapping::GetMapping<kButtonValue_MicMode>();
        // A mode the table lacks is reported ("false") and shows entry 0; the stored mode stays
        // until the button is used.
        pButton->SetMap(&modes, modes.FindByValue(uMode));
    }
    // Besides drawing the bars this sends the saved levels to the sound resource manager, so what
    // is heard agrees with what is shown from the start.
    RefreshBars();
    // The preview is just looked up here and may stay null; the InStart event plays it.
    if (const SoundMan* pSounds = SoundMan::GetInstance()) m_MusicPreview = pSounds->FindEvent(kMusicPreview);
    m_MouseDown = kBar_None;
    UpdateDiscoToy();
}

// ---- Bars ---------------------------------------------------------------------------------

int32_t ScreenAudioSettingsHandler::BarOfItem(uint32_t uId)
{
    if (uId == AudioScreen::kFxBarId) return kBar_Fx;
    if (uId == AudioScreen::kSpeechBarId) return kBar_Speech;
    if (uId == AudioScreen::kMusicBarId) return kBar_Music;
    return kBar_None;
}

FeAudioButton* ScreenAudioSettingsHandler::BarItem(int32_t nBar) const
{
    // Indexed by the Bar values, so the order must follow the enum. The first entry is a filler
    // for kBar_None, which the range check turns away before the table is read.
    static constexpr const char* kNames[] = {"", "FXBar", "SpeechBar", "MusicBar"};
    if (nBar <= kBar_None || nBar > kBar_Music) return nullptr;
    // May be null when the item is not found; the callers test for that.
    return Gui::Ref<FeAudioButton>(m_Screen.FindPath(kNames[nBar])).Get();
}

// Points straight at the working level, so a write through it takes effect without any notice. The
// caller has to run RefreshBars and UpdateDirty afterwards. Null for kBar_None and for values
// outside the enum.
uint32_t* ScreenAudioSettingsHandler::LevelOf(int32_t nBar)
{
    switch (nBar) {
    case kBar_Fx: return &m_FxLevel;
    case kBar_Speech: return &m_SpeechLevel;
    case kBar_Music: return &m_MusicLevel;
    default: return nullptr;
    }
}

uint32_t ScreenAudioSettingsHandler::GetLevel(int32_t nBar) const
{
    switch (nBar) {
    case kBar_Fx: return m_FxLevel;
    case kBar_Speech: return m_SpeechLevel;
    case kBar_Music: return m_MusicLevel;
    default: return 0;
    }
}

void ScreenAudioSettingsHandler::StepUp(int32_t nBar)
{
    uint32_t* pLevel = LevelOf(nBar);
    if (!pLevel) return;
    if (*pLevel < kMaxLevel) {
        ++*pLevel;
        // Sets the new volume before the cue below starts, so the preview is heard at the level
        // just chosen.
        RefreshBars();
        UpdateDirty();
        if (nBar == kBar_Music) UpdateDiscoToy();
    }
    // The effects and speech previews play at the top too, so the player hears the loudest level.
    if (nBar == kBar_Fx) AudioScreen::Play(kFxCue);
    else if (nBar == kBar_Speech) AudioScreen::Play(kSpeechUpCue);
}

void ScreenAudioSettingsHandler::StepDown(int32_t nBar)
{
    uint32_t* pLevel = LevelOf(nBar);
    // Leaving at 0 keeps the unsigned level from wrapping round. Unlike StepUp at the top, no cue
    // is played at this end.
    if (!pLevel || *pLevel == 0) return;
    --*pLevel;
    RefreshBars();
    UpdateDirty();
    // The last branch can only be the music bar, as LevelOf gave null for anything but the three
    // bars.
    if (nBar == kBar_Fx) AudioScreen::Play(kFxCue);
    else if (nBar == kBar_Speech) AudioScreen::Play(kSpeechCue);
    else UpdateDiscoToy();
}

void ScreenAudioSettingsHandler::DragBar(int32_t nUser)
{
    if (m_MouseDown < kBar_None || m_MouseDown > kBar_Music) {
        QelAssertFailed(__FILE__, __LINE__, "unhandled m_MouseDown state");
        return;
    }
    // Pointer movement arrives whether or not a bar is held, so this is the common way out.
    if (m_MouseDown == kBar_None) return;
    const FeAudioButton* pBar = BarItem(m_MouseDown);
    // The bar that was grabbed is asked, not the item now under the pointer. A missing bar counts
    // as no part hovered.
    const int32_t nLevel = SettingsScreens::LevelOfPart(pBar ? pBar->GetHoverPart(nUser) : FeAudioButton::kPart_None);
    uint32_t* pLevel = LevelOf(m_MouseDown);
    // Stops movement within one step from playing the cue again and again. pLevel cannot be null
    // here, since m_MouseDown is known to be 1 to 3.
    if (nLevel == SettingsScreens::kNoLevel || static_cast<uint32_t>(nLevel) == *pLevel) return;
    *pLevel = static_cast<uint32_t>(nLevel);
    if (m_MouseDown == kBar_Fx) AudioScreen::Play(kFxCue);
    else if (m_MouseDown == kBar_Speech) AudioScreen::Play(kSpeechCue);
    else UpdateDiscoToy();
    RefreshBars();
    UpdateDirty();
}

void ScreenAudioSettingsHandler::RefreshBars()
{
    for (int32_t nBar = kBar_Fx; nBar <= kBar_Music; ++nBar)
        if (FeAudioButton* pBar = BarItem(nBar)) pBar->SetLevel(GetLevel(nBar));
    // The call passes music, then effects, then speech, which is not the order of the Bar values.
    // All are floats, so the compiler would not notice a swap.
    if (SoundResourceMan* pResources = SoundResourceMan::GetInstance())
        pResources->SetVolumes(AudioScreen::VolumeOf(m_MusicLevel), AudioScreen::VolumeOf(m_FxLevel),
                               AudioScreen::VolumeOf(m_SpeechLevel), 1.0f);
}

bool ScreenAudioSettingsHandler::IsUnchanged() const
{
    // Compares values and not edits: stepping from 7 to 8 and back to 7 is unchanged again, and
    // Back then writes nothing.
    return m_FxLevel == m_FxEntry && m_MusicLevel == m_MusicEntry && m_SpeechLevel == m_SpeechEntry &&
           m_MicMode == m_MicModeEntry;
}

void ScreenAudioSettingsHandler::UpdateDirty()
{
    const bool bDirty = !IsUnchanged();
    // The count moves only when the state flips, so ten steps in a row still hold one. The
    // destructor and the pump give the count back on the strength of m_Dirty, which must therefore
    // be true exactly while it is held.
    if (bDirty == m_Dirty) return;
    m_Dirty = bDirty;
    if (bDirty) Platform::AddInviteCoda();
    else Platform::EndInviteCoda();
}

void ScreenAudioSettingsHandler::UpdateDiscoToy()
{
    ToyMan* pToys = ToyMan::GetInstance();
    if (!pToys) return;
    if (!pToys->AreToysEnabled(kToy)) {
        // Not made yet: asked again at the next pump.
        m_Screen.QueuePump();
        return;
    }
    const char* pszMood = m_MusicLevel == 0 ? kBored : kDancing;
    // The mood is set only when it differs, so music steps between 1 and 10 leave a dancing toy
    // alone.
    if (!pToys->AreToysInMood(kToy, pszMood)) pToys->SetToyMood(kToy, pszMood, kMoodGroup);
}

// ---- Leaving ------------------------------------------------------------------------------

void ScreenAudioSettingsHandler::ApplyMicModeToVoiceChat() const
{
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamer(static_cast<int32_t>(m_GuiUser));
    const QelPtr<IGamePlatform> pPlatform = FindGameService<IGamePlatform>(CLSID_GamePlatform, IID_IGamePlatform);
    std::vector<QelPtr<IVoiceRival>> rivals;
    // Without a gamer, a platform service or a list of rivals there is no voice chat to update;
    // the mode has already gone to the save by then.
    if (!gamer || !pPlatform || !pPlatform->CollectVoiceRivals(rivals)) return;
    for (const QelPtr<IVoiceRival>& rival : rivals)
        if (rival && rival->IsLocal() && rival->GetLocalGamer() == gamer && VoiceChatState::IsRivalEnabled(rival))
            VoiceChatState::ApplyMicMode(rival);
}

void ScreenAudioSettingsHandler::Leave()
{
    // A Back pressed while another save runs is dropped, not remembered; the player has to press
    // again.
    if (!SettingsScreens::IsSaveIdle()) return;
    if (IsUnchanged()) {
        FeGoBack(0.3f, m_GuiUser);
        return;
    }
    m_Saving = true;
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamer(static_cast<int32_t>(m_GuiUser));
    // All four values are written even when just one of them changed.
    SaveGameHelper::SetSoundVolume(gamer, AudioScreen::VolumeOf(m_FxLevel));
    SaveGameHelper::SetMusicVolume(gamer, AudioScreen::VolumeOf(m_MusicLevel));
    SaveGameHelper::SetNarrationVolume(gamer, AudioScreen::VolumeOf(m_SpeechLevel));
    // Keep this ahead of ApplyMicModeToVoiceChat, which hands the voice chat a rival but no mode.
    SaveGameHelper::SetMicMode(gamer, static_cast<uint32_t>(m_MicMode));
    ApplyMicModeToVoiceChat();
    SettingsScreens::SaveGamerList();
    // Starts the polling; without a pump nothing would notice that the save has ended.
    m_Screen.QueuePump();
}

// ---- Events -------------------------------------------------------------------------------

bool ScreenAudioSettingsHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    using namespace SettingsScreens;
    const int32_t nKind = pEvent->GetKind();
    if (nKind == Gui::kEvent_Pump) {
        // PumpUntilSaved is given m_Saving to clear, so the test after the call tells whether this
        // very pump finished the save. The save goes ahead of the toy.
        if (m_Saving) {
            PumpUntilSaved(m_Saving, m_Screen, m_GuiUser);
            // The save is written: the changes are kept and the count goes back.
            if (!m_Saving && m_Dirty) {
                // The flag is cleared together with the count, or the destructor would end it a
                // second time.
                Platform::EndInviteCoda();
                m_Dirty = false;
            }
        } else if (const ToyMan* pToys = ToyMan::GetInstance(); pToys && pToys->AreToysEnabled(kToy)) {
            UpdateDiscoToy();
        } else {
            // No toy yet: asked again every frame until it is there.
            m_Screen.QueuePump();
        }
        return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
    }
    // The item's own life events still reach the base, which deletes the handler with its item.
    if (m_Saving && nKind != Gui::kEvent_Kill && nKind != Gui::kEvent_KillFinal) return true;
    const uint32_t uItem = ItemIdOf(pEvent);
    const int32_t nBar = BarOfItem(uItem);
    const int32_t nUser = FeUserOf(pEvent, -1);
    switch (nKind) {
    case Gui::kEvent_InputPressReleased:
        if (nBar == kBar_None) break;
        // On a bar, left and right change the level and return true, so the base handler does not
        // see the press.
        if (IsChannel(pEvent, "Prior") || IsChannel(pEvent, "NavigateLeft")) {
            StepDown(nBar);
            return true;
        }
        if (IsChannel(pEvent, "Next") || IsChannel(pEvent, "NavigateRight")) {
            StepUp(nBar);
            return true;
        }
        break;
    case Gui::kEvent_InputPressed:
        if (nBar == kBar_None || !IsChannel(pEvent, "Select")) break;
        // The level under the pointer is applied at once, so a click without any movement sets the
        // bar too.
        m_MouseDown = nBar;
        DragBar(nUser);
        return false;
    case Gui::kEvent_InputReleased:
        // The item is not checked: the pointer may have left the bar by the time the button comes
        // up, and the drag must end all the same.
        if (!IsChannel(pEvent, "Select")) break;
        m_MouseDown = kBar_None;
        return false;
    case kGuiEvent_Activated: {
        // The entry is turned back into a mode through the table Initialise gave the button: entry
        // 0 gives mode 3, entry 1 gives mode 0.
        if (uItem == AudioScreen::kPushToTalkId) {
            if (const FeMultiStateButton* pButton = Gui::Ref<FeMultiStateButton>(m_Screen.FindPath("PushToTalk")).Get())
                m_MicMode = static_cast<int32_t>(ButtonValueMapping::GetMapping<kButtonValue_MicMode>().GetValue(pButton->GetEntry()));
            UpdateDirty();
            return false;
        }
        // For an item that is no bar BarItem gives null, the part becomes kPart_None, and the
        // event goes on to the base.
        const FeAudioButton* pBar = BarItem(nBar);
        const int32_t nPart = pBar ? pBar->GetHoverPart(nUser) : FeAudioButton::kPart_None;
        if (nPart == FeAudioButton::kPart_Minus) {
            StepDown(nBar);
            return true;
        }
        if (nPart == FeAudioButton::kPart_Plus) {
            StepUp(nBar);
            return true;
        }
        break;
    }
    case Gui::kEvent_PointerMoved: DragBar(nUser); return true;
    case kGuiEvent_BackActivated:
        if (m_MusicPreview && m_MusicPreview->IsPlaying()) m_MusicPreview->Stop();
        Leave();
        return true;
    case kGuiEvent_InStart:
        // The screen can also be open during a match, where the preview is not started.
        if (m_MusicPreview && !GameState::Get()->IsState(GameState::kGameState_InMatch)) m_MusicPreview->Play();
        UpdateDiscoToy();
        break;
    default: break;
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}
