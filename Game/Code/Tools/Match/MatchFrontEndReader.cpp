#include "Match/MatchFrontEndReader.h"

#include "Match/MatchLayoutCheck.h"

#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeScreenNames.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/FrontEnd/FeTextEditDialog.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiListItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Menus/ScreenMainHandler.h"
#include "Grubs/Menus/ScreenTitleHandler.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Users/UserMan.h"

#include <cstdio>

namespace {

// The screens pushed by the match's flow rather than opened by name.
constexpr const char* c_apszFlowScreens[] = {"ScreenMissionResults", "ScreenCrewResults", "ScreenRoundEnd",
                                             "ScreenGrubOpsResults"};

// The GUI user whose focus the keys move.
int32_t PlayerGuiUser()
{
    const uint32_t uPeep = UserMan::GetPrincipal();
    const int32_t nUser = uPeep < kMaxPeeps ? UserMan::MapUserToGui(uPeep) : -1;
    return nUser >= 0 ? nUser : 0;
}

// The first text shown by the item or an item inside it.
const Gui::TextItemImpl* FindShownText(const Gui::BaseItemImpl* pItem, int32_t nDepth = 0)
{
    if (!pItem || nDepth > 8) return nullptr;
    if (pItem->IsKindOf(Gui::TextItemImpl::g_TypeId) && !static_cast<const Gui::TextItemImpl*>(pItem)->GetText().IsEmpty())
        return static_cast<const Gui::TextItemImpl*>(pItem);
    if (!pItem->IsKindOf(Gui::ListItemImpl::g_TypeId)) return nullptr;
    const auto* pList = static_cast<const Gui::ListItemImpl*>(pItem);
    for (Gui::BaseItemImpl* const* ppChild = pList->GetChildren(); ppChild != pList->GetChildrenEnd(); ++ppChild)
        if (const Gui::TextItemImpl* pText = FindShownText(*ppChild, nDepth + 1)) return pText;
    return nullptr;
}

// Shown or not: the harness asks what the top holds; nesting deeper than a screen's is not looked at.
bool ShowsText(const Gui::BaseItemImpl* pItem, const char* pszText, int32_t nDepth = 0)
{
    if (!pItem || nDepth > 16) return false;
    if (pItem->IsKindOf(Gui::TextItemImpl::g_TypeId) && static_cast<const Gui::TextItemImpl*>(pItem)->GetText() == pszText)
        return true;
    if (!pItem->IsKindOf(Gui::ListItemImpl::g_TypeId)) return false;
    const auto* pList = static_cast<const Gui::ListItemImpl*>(pItem);
    for (Gui::BaseItemImpl* const* ppChild = pList->GetChildren(); ppChild != pList->GetChildrenEnd(); ++ppChild)
        if (ShowsText(*ppChild, pszText, nDepth + 1)) return true;
    return false;
}

}  // namespace

std::string MatchFrontEndReader::NameScreen(uint32_t uId)
{
    for (const FeScreenRow& row : FeScreenFactory::GetScreenRows())
        if (Gui::Hash::Of(row.pszScreen) == uId) return row.pszScreen;
    for (const char* pszName : kFeScreensOpenedByName)
        if (Gui::Hash::Of(pszName) == uId) return pszName;
    for (const char* pszName : c_apszFlowScreens)
        if (Gui::Hash::Of(pszName) == uId) return pszName;
    for (const char* pszName : FeStandardDialog::kLayouts)
        if (Gui::Hash::Of(pszName) == uId) return pszName;
    char text[32];
    std::snprintf(text, sizeof text, "screen %08X", uId);
    return text;
}

std::string MatchFrontEndReader::GetTopName() const
{
    const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
    if (root) {
        for (const char* pszName : FeStandardDialog::kLayouts) {
            const Gui::Ref<Gui::BaseItemImpl> dialog = root.GetChildById(Gui::Hash::Of(pszName));
            if (dialog && dialog.IsShown()) return pszName;
        }
        const Gui::Ref<Gui::BaseItemImpl> input = root.GetChildById(Gui::Hash::Of(FeTextEditDialog::kLayout));
        if (input && input.IsShown()) return FeTextEditDialog::kLayout;
    }
    const uint32_t uTop = FeGetTopScreenId();
    return uTop == 0 ? std::string() : NameScreen(uTop);
}

namespace {

// The player's focus is on an item of the top (or on none): after a match the focus stays on
// the match's input chain under the GUI root until the round's teardown has removed it, and the
// screen on top takes no key before.
bool IsFocusInTop(const std::string& top)
{
    const Gui::Ref<Gui::BaseItemImpl> focus = Gui::CoreImpl::GetFocusItem(PlayerGuiUser());
    if (!focus || top.empty()) return true;
    const uint32_t uTop = Gui::Hash::Of(top.c_str());
    for (const Gui::TreeItemImpl* pItem = focus.Get(); pItem; pItem = pItem->GetParent())
        if (pItem->IsKindOf(Gui::BaseItemImpl::g_TypeId) && static_cast<const Gui::BaseItemImpl*>(pItem)->GetId() == uTop)
            return true;
    return false;
}

}  // namespace

bool MatchFrontEndReader::IsSettled() const
{
    const std::string top = GetTopName();
    if (FeIsTransitioning() || Platform::IsUiLocked() || !IsFocusInTop(top)) return false;
    const int32_t nDepth = FeGetScreenDepth();
    const FeBaseScreenHandler* pHandler = nDepth > 0 ? FeGetScreenEntry(nDepth).m_Handler : nullptr;
    // The main menu answers Back only once the request it sends as it opens (the content packs'
    // list) is answered, which waits behind a save the platform's thread is writing (the intro's
    // end writes one as the menu opens).
    if (const auto* pMain = dynamic_cast<const ScreenMainHandler*>(pHandler))
        return top != "ScreenMain" || !pMain->IsRequestPending();
    // The title takes its press only once the platform has let it wait for one, the players are
    // being discovered and the game state has told the front end it stands.
    const auto* pTitle = dynamic_cast<const ScreenTitleHandler*>(pHandler);
    if (!pTitle) return true;
    const GameState* pState = GameState::Get();
    return pTitle->GetSignInStep() == ScreenTitleHandler::SignInStep::kWaitStart && UserMan::IsDiscovering() && pState &&
           pState->IsNotifiedState(GameState::kGameState_FrontEnd);
}

bool MatchFrontEndReader::DoesTopShow(const std::string& key) const
{
    const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
    if (!root) return false;
    const std::string top = GetTopName();
    const uint32_t uTop = top.rfind("screen ", 0) == 0 ? FeGetTopScreenId() : Gui::Hash::Of(top.c_str());
    const Gui::Ref<Gui::BaseItemImpl> item = root.GetChildById(uTop);
    const char* pszText = Gui::TextLibImpl::Lookup(key.c_str());
    return item && pszText && ShowsText(item.Get(), pszText);
}

std::string MatchFrontEndReader::CheckTopLayout() const
{
    const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
    if (!root) return {};
    const std::string top = GetTopName();
    const uint32_t uTop = top.rfind("screen ", 0) == 0 ? FeGetTopScreenId() : Gui::Hash::Of(top.c_str());
    const Gui::Ref<Gui::BaseItemImpl> item = root.GetChildById(uTop);
    const Gui::Ref<Gui::BaseItemImpl> focus = Gui::CoreImpl::GetFocusItem(PlayerGuiUser());
    return MatchLayoutCheck::Check(item.Get(), IsFocusInTop(top) ? focus.Get() : nullptr);
}

bool MatchFrontEndReader::IsFocusOn(const std::string& item) const
{
    const Gui::Ref<Gui::BaseItemImpl> focus = Gui::CoreImpl::GetFocusItem(PlayerGuiUser());
    if (!focus) return false;
    if (focus.GetId() == Gui::Hash::Of(item.c_str())) return true;
    // A text key reads as the text the table gives it; a key the table lacks stands as it is.
    const char* pszText = Gui::TextLibImpl::Lookup(item.c_str());
    return pszText && ShowsText(focus.Get(), pszText);
}

std::string MatchFrontEndReader::DescribeFocus() const
{
    const Gui::Ref<Gui::BaseItemImpl> focus = Gui::CoreImpl::GetFocusItem(PlayerGuiUser());
    if (!focus) return {};
    char text[32];
    std::snprintf(text, sizeof text, "item %08X", focus.GetId());
    std::string described = text;
    if (const Gui::TextItemImpl* pText = FindShownText(focus.Get())) described += std::string(" '") + pText->GetText().GetChars() + "'";
    return described;
}
