/*
 * Ties a screen's item to its handler object through the item's handler data: the constructor
 * creates the item with EventFunction and the handler's own address, and an event on the item is
 * led back through that address to OnGuiEvent. There the open event records the user and
 * initialises the screen, the back and transition events work "Back" and the help dialog, and the
 * final kill deletes the handler. RecordVisit and HasFocus rely on the user recorded at opening,
 * so they have a meaning only after it.
 */
#include "Grubs/FrontEnd/FeBaseScreenHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Users/UserMan.h"

#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include "XBase/QelAssert.h"
#include "XBase/Win32Timer.h"

#include <cstdio>

namespace {

constexpr float kBackSeconds = 0.3f;
constexpr const char* kBackPath = "Back";

void AnnounceScreen(int32_t nKind, Gui::BaseItemImpl* pItem)
{
    Gui::ItemEventImpl announcement(nKind, pItem);
    Gui::ChatImpl::Send(kFeScreenManagementTopic, &announcement);
}

void ShowBack(const Gui::Ref<Gui::GridItemImpl>& Screen, bool bShow)
{
    const Gui::Ref<Gui::BaseItemImpl> back = Screen.FindPath(kBackPath);
    if (!back) return;
    if (bShow) back->SetFlags(Gui::kBaseFlag_Shown, 0);
    else back->SetFlags(0, Gui::kBaseFlag_Shown);
}

}  // namespace

FeBaseScreenHandler::FeBaseScreenHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
{
    Gui::Ref<Gui::BaseItemImpl> item;
    // The address passed has to be that of the FeBaseScreenHandler part, because EventFunction
    // casts the number straight back to that type.
    Gui::BaseItem::Create(&EventFunction, item, uName, reinterpret_cast<uintptr_t>(this));
    if (item) Parent.AddChild(item);
    m_Screen.Assign(item.Get());
    m_CreationTime = Now();
}

FeBaseScreenHandler::~FeBaseScreenHandler()
{
    CloseHelp();
    if (Gui::GridItemImpl* pItem = m_Screen.Get()) {
        // Unbinding has to come before the kill: with the binding kept, the queued kill's
        // kEvent_KillFinal would come back to OnGuiEvent and delete this handler a second time.
        pItem->SetHandler(nullptr);
        pItem->SetHandlerData(0);
        m_Screen.QueueKill();
        m_Screen.Release();
    }
}

bool FeBaseScreenHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    auto* pHandler = pItem ? reinterpret_cast<FeBaseScreenHandler*>(pItem->GetHandlerData()) : nullptr;
    return OnGuiEvent(pHandler, pItem, pEvent);
}

bool FeBaseScreenHandler::OnGuiEvent(FeBaseScreenHandler* pHandler, Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    switch (pEvent->GetKind()) {
    case kGuiEvent_ScreenOpened:
        if (pHandler) {
            // Set before Initialise so that an override can already use the user. A user of -1 is
            // stored as 0xFFFFFFFF, the value m_GuiUser starts with, which HasFocus turns down.
            pHandler->m_GuiUser = static_cast<uint32_t>(FeUserOf(pEvent, -1));
            pHandler->Initialise();
        }
        // Announced last, so whoever hears of the screen finds it initialised.
        if (pItem) AnnounceScreen(kGuiEvent_ScreenCreated, pItem);
        return true;
    case Gui::kEvent_KillFinal:
        if (pItem) AnnounceScreen(kGuiEvent_ScreenDestroyed, pItem);
        delete pHandler;
        return true;
    case kGuiEvent_BackActivated:
        FeGoBack(kBackSeconds, static_cast<uint32_t>(FeUserOf(pEvent, -1)));
        if (pHandler) pHandler->CloseHelp();
        return true;
    case kGuiEvent_OutStart:
        if (pHandler) {
            ShowBack(pHandler->m_Screen, false);
            pHandler->CloseHelp();
        }
        // False although work was done: the item's parents still get the event, while the end of
        // the fly-in stops here.
        return false;
    case kGuiEvent_InEnd:
        if (pHandler) {
            ShowBack(pHandler->m_Screen, true);
            // A player who followed an invitation is on the way to a lobby: no help pages then.
            if (!pHandler->m_bNoHelp && !Platform::IsInviteCheckSucceeded())
                pHandler->m_HelpDialog.ShowNext(FeGetGuiRootGrid(), 0xFF, static_cast<int32_t>(pHandler->m_GuiUser),
                                                pHandler->m_Screen.GetId(), false);
        }
        return true;
    default:
        return false;
    }
}

void FeBaseScreenHandler::CloseHelp()
{
    if (m_HelpDialog.IsActive()) m_HelpDialog.Close(true);
}

void FeBaseScreenHandler::RecordVisit(const char* pszName)
{
    IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager();
    if (!pAnalytics) return;
    // Unsigned subtraction stays right when the millisecond clock wraps: made at 0xFFFFFF00 and
    // read at 0x00000700 gives 0x800, 2048 ms, so 2 whole seconds.
    const uint32_t uSeconds = (Now() - m_CreationTime) / 1000;
    const QelPlatform::Gamer pGamer = UserMan::GuiUserToSibling(static_cast<int32_t>(m_GuiUser)).GetGamer();
    char szMetric[256];
    std::snprintf(szMetric, sizeof szMetric, "%s_TotalTime", pszName);
    pAnalytics->Metric(pGamer.GetGamerCode(), szMetric, "TimeOnCustomiseScreens", uSeconds, 0);
    std::snprintf(szMetric, sizeof szMetric, "%s_LongestVisit", pszName);
    pAnalytics->Metric(pGamer.GetGamerCode(), szMetric, "TimeOnCustomiseScreens", uSeconds, 1);
}

bool FeBaseScreenHandler::HasFocus() const
{
    Gui::GridItemImpl* pScreen = m_Screen.Get();
    if (!pScreen) return false;
    // The unsigned comparison also catches the -1 of an event without a user.
    if (m_GuiUser >= static_cast<uint32_t>(Gui::kMaxUsers)) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= UserIndex) && (UserIndex < kMaxUsers)");
        return false;
    }
    const int32_t nUser = static_cast<int32_t>(m_GuiUser);
    const Gui::Ref<Gui::BaseItemImpl> focus = Gui::CoreImpl::GetFocusItem(nUser);
    const int32_t nSelected = pScreen->GetUserIndex(nUser);
    return nSelected >= 0 && pScreen->GetChild(nSelected) == focus.Get();
}

// The clock is shared by all handlers. The old one is returned so that the caller can put it back;
// a handler made before the change keeps a creation time from the old clock.
FeBaseScreenHandler::Clock FeBaseScreenHandler::SetClock(Clock pfnClock)
{
    const Clock pfnOld = c_pfnClock;
    c_pfnClock = pfnClock;
    return pfnOld;
}

uint32_t FeBaseScreenHandler::Now()
{
    return c_pfnClock ? c_pfnClock() : Win32Timer::GetElapsedMilliseconds();
}
