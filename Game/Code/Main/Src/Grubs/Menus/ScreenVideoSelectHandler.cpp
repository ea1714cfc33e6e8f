/*
 * Plays a film over the menu when its button is pressed. PlayVideo saves the master volume, fades
 * it out, suspends the scene render and pushes an overlay that holds the video item; the overlay's
 * final kill comes back through OnOverlayEvent and undoes those steps. m_Overlay tells whether a
 * film is up, and m_fSavedVolume carries the level from the fade down to the fade back up.
 */
#include "Grubs/Menus/ScreenVideoSelectHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiVideoItemImpl.h"

#include "app/IXMediaManagers.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

namespace {

// A button's position here is the selection given to PlayVideo, which indexes kMovies, so both
// arrays have to keep the same order: "VideoSelect2" is index 1 and plays "ExtrasFlight".
constexpr uint32_t kVideoButtonIds[ScreenVideoSelectHandler::kVideoCount] = {
    Gui::Hash::Of("VideoSelect1"), Gui::Hash::Of("VideoSelect2"), Gui::Hash::Of("VideoSelect3")};

// The program's audio manager when it has one; looking never makes one.
IXAudioManager* VideoSelectAudio()
{
    if (!Qelmo::Exists()) return nullptr;
    IXUnknown* pObject = Qelmo::Get()->FindInstance(CLSID_XAudioManager);
    void* pv = nullptr;
    if (!pObject || XFAILED(pObject->QueryInterface(IID_IXAudioManager, &pv))) return nullptr;
    // The object manager holds the instance; the query's reference is handed straight back.
    auto* pAudio = static_cast<IXAudioManager*>(pv);
    pAudio->Release();
    return pAudio;
}

// Without a fade manager the volume stays as it is.
void FadeVolume(float fFrom, float fTo)
{
    if (FadeMan* pFades = FadeMan::GetInstance()) pFades->StartVolumeFade(fFrom, fTo, ScreenVideoSelectHandler::kFadeMs);
}

}  // namespace

const char* const ScreenVideoSelectHandler::kMovies[kVideoCount] = {"ExtrasLongFilm", "ExtrasFlight", "ExtrasWorkshop"};

ScreenVideoSelectHandler::ScreenVideoSelectHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
}

ScreenVideoSelectHandler::~ScreenVideoSelectHandler()
{
    // The overlay's handler goes with the kill, so it never reaches this handler again.
    m_Overlay.Kill();
}

FeBaseScreenHandler* ScreenVideoSelectHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                      const FeScreenArgs&)
{
    return new ScreenVideoSelectHandler(Parent, uName);
}

void ScreenVideoSelectHandler::PlayVideo(uint32_t uSelection)
{
    // A press while an overlay is up does nothing. Running on would read the volume again after
    // the fade and lose the level to return to.
    if (m_Overlay) return;
    IXAudioManager* pAudio = VideoSelectAudio();
    m_fSavedVolume = pAudio ? pAudio->GetCategoryVolume(kAudioCategory_Master) : 0.0f;
    FadeVolume(m_fSavedVolume, 0.0f);
    m_SceneRender.Suspend(true);
    Gui::Ref<Gui::BaseItemImpl> item;
    FeGetGuiRootGrid().CreateChild(item, Gui::Hash::Of(kOverlay), &OnOverlayEvent, reinterpret_cast<uintptr_t>(this));
    m_Overlay = Gui::Ref<Gui::GridItemImpl>(item);
    // An item that was created but is not a grid item is not held by m_Overlay, so it is killed
    // here.
    if (item && !m_Overlay) item.Kill();
    if (!m_Overlay) {
        // Without its record there is nothing to show: everything goes back as it was.
        QelAssertFailed(__FILE__, __LINE__, "ScreenVideoSelect: the overlay's record is missing");
        m_SceneRender.Suspend(false);
        FadeVolume(0.0f, m_fSavedVolume);
        return;
    }
    // One bit stands for each user, so user 2 gives the mask 4. For numbers of 8 and above no mask
    // is set.
    if (m_GuiUser < 8) m_Overlay.SetUserMask(1u << m_GuiUser);
    const Gui::Ref<Gui::BaseItemImpl> video = m_Overlay.FindPath("VideoElement");
    if (video && video->IsKindOf(Gui::VideoItemImpl::g_TypeId)) {
        video->SetFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable, 0);
        // A selection outside the table is reported and sets no movie, though the overlay still
        // opens.
        if (uSelection < kVideoCount) {
            Gui::Text name;
            name.FromString(kMovies[uSelection]);
            static_cast<Gui::VideoItemImpl*>(video.Get())->SetMovie(name);
        } else {
            QelAssertFailed(__FILE__, __LINE__, "false && \"unhandled video selection\"");
        }
    }
    // The overlay is pushed without a handler: its kill must not reach this one's base behaviour,
    // which would delete it.
    FeGoToScreenItem(m_Overlay, nullptr, kChangeSeconds, m_GuiUser);
}

void ScreenVideoSelectHandler::OnOverlayKilled()
{
    // Emptying the reference is what lets PlayVideo accept the next press.
    m_Overlay = Gui::Ref<Gui::GridItemImpl>();
    m_SceneRender.Suspend(false);
    FadeVolume(0.0f, m_fSavedVolume);
}

// ---- Events -------------------------------------------------------------------------------------

bool ScreenVideoSelectHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    return FeBaseScreenHandler::EventFunctionOf<ScreenVideoSelectHandler>(pItem, pEvent);
}

bool ScreenVideoSelectHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    if (pEvent->GetKind() == kGuiEvent_Activated && pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) {
        const Gui::BaseItemImpl* pPressed = static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem();
        // A press on any other item, or an event without an item, falls through to the base
        // behaviour.
        for (uint32_t s = 0; pPressed && s < kVideoCount; ++s) {
            if (pPressed->GetId() != kVideoButtonIds[s]) continue;
            PlayVideo(s);
            return true;
        }
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

bool ScreenVideoSelectHandler::OnOverlayEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // PlayVideo stored a pointer of this very class and not of its base, so it has to be read back
    // as the same type.
    auto* pHandler = pItem ? reinterpret_cast<ScreenVideoSelectHandler*>(pItem->GetHandlerData()) : nullptr;
    if (pEvent->GetKind() == Gui::kEvent_KillFinal && pHandler) pHandler->OnOverlayKilled();
    // Back on the overlay returns to the films; the base behaviour without a handler deletes none.
    return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
}
