/*
 * Checks the item tree of the screen on top and returns the first fault as text, or an empty
 * string. The checks run in order, each only when those before it found nothing: direct children
 * against the window's box, texts down the tree, then the focused button's look. A top that is not
 * a list gets none of them, not even that of the focus.
 */
#include "Match/MatchLayoutCheck.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiListItemImpl.h"

#include <cmath>
#include <cstdio>

namespace {

// Half a unit of slack for layouts written to the window's edge.
constexpr float kEdgeSlack = 0.5f;
// The top is depth 0; items deeper than 16 are passed over without a fault.
constexpr int32_t kMaxDepth = 16;

std::string Named(const Gui::BaseItemImpl* pItem, const char* pszFault)
{
    char text[160];
    std::snprintf(text, sizeof text, "item %08X %s", pItem->GetId(), pszFault);
    return text;
}

const Gui::ListItemImpl* AsList(const Gui::BaseItemImpl* pItem)
{
    return pItem && pItem->IsKindOf(Gui::ListItemImpl::g_TypeId) ? static_cast<const Gui::ListItemImpl*>(pItem) : nullptr;
}

// A shown child of the top whose box reaches past the top's own.
std::string CheckInsideWindow(const Gui::ListItemImpl& top)
{
    const float fHalfWidth = top.GetWidth() * 0.5f + kEdgeSlack;
    const float fHalfHeight = top.GetHeight() * 0.5f + kEdgeSlack;
    for (int32_t i = 0; i < top.GetCount(); ++i) {
        const Gui::BaseItemImpl* pChild = top.GetChild(i);
        if (!pChild || !pChild->AreAnyFlags(Gui::kBaseFlag_Shown)) continue;
        const Gui::Vector2 at = top.GetChildPosition(i);
        // Positions count from the window's centre to the child's: in a window 640 wide the limit
        // is 320.5, so a child 100 wide fits at x = 270 (320) but not at x = 271 (321).
        if (std::fabs(at.x) + pChild->GetWidth() * 0.5f > fHalfWidth || std::fabs(at.y) + pChild->GetHeight() * 0.5f > fHalfHeight)
            return Named(pChild, "is drawn outside the window");
    }
    return {};
}

// A shown flow item that fell back to "!".
std::string CheckTexts(const Gui::BaseItemImpl* pItem, int32_t nDepth)
{
    // A hidden item ends the descent, so nothing below it is judged, whatever its own flag says.
    if (!pItem || nDepth > kMaxDepth || !pItem->AreAnyFlags(Gui::kBaseFlag_Shown)) return {};
    if (pItem->IsKindOf(Gui::FlowItemImpl::g_TypeId) && static_cast<const Gui::FlowItemImpl*>(pItem)->GetText() == "!")
        return Named(pItem, "shows \"!\": its text does not fit");
    const Gui::ListItemImpl* pList = AsList(pItem);
    if (!pList) return {};
    for (Gui::BaseItemImpl* const* ppChild = pList->GetChildren(); ppChild != pList->GetChildrenEnd(); ++ppChild)
        if (std::string fault = CheckTexts(*ppChild, nDepth + 1); !fault.empty()) return fault;
    return {};
}

std::string CheckFocus(const Gui::BaseItemImpl* pFocus)
{
    // The cast gives null for a null focus and for an item of another class alike, and both pass.
    const auto* pButton = dynamic_cast<const FeButtonItemImpl*>(pFocus);
    if (!pButton || pButton->GetVisualState() == FeButtonItemImpl::kVisual_Focused) return {};
    return Named(pFocus, "has the focus but not the focused look");
}

}  // namespace

namespace MatchLayoutCheck {

std::string Check(const Gui::BaseItemImpl* pTop, const Gui::BaseItemImpl* pFocus)
{
    const Gui::ListItemImpl* pList = AsList(pTop);
    if (!pList) return {};
    if (std::string fault = CheckInsideWindow(*pList); !fault.empty()) return fault;
    if (std::string fault = CheckTexts(pTop, 0); !fault.empty()) return fault;
    return CheckFocus(pFocus);
}

}  // namespace MatchLayoutCheck
