#pragma once
// What the item tests share: every module of the GUI library started and stopped around a test
// (the screen at 1024 x 576 with no render manager), and items whose handler runs a function of
// the test, reached through the handler data word.

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiHookLibImpl.h"
#include "Grubs/Gui/GuiKillImpl.h"
#include "Grubs/Gui/GuiPumpImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace GuiTest {

using Reaction = std::function<bool(Gui::BaseItemImpl* Item, Gui::BaseEventImpl* Event)>;

inline bool RunReaction(Gui::BaseItemImpl* Item, Gui::BaseEventImpl* Event)
{
    const auto* pReaction = reinterpret_cast<const Reaction*>(Item->GetHandlerData());
    return pReaction && (*pReaction)(Item, Event);
}

// Gives the item a handler that runs the reaction, which must outlive the item's events.
inline void React(Gui::BaseItemImpl* Item, const Reaction& reaction)
{
    Item->SetHandler(&RunReaction);
    Item->SetHandlerData(reinterpret_cast<uintptr_t>(&reaction));
}

// Drops the lists' references as the shut-down does, without events.
inline void FlushItemLists()
{
    for (int32_t i = Gui::KillImpl::GetCount(); i-- > 0;) {
        if (Gui::BaseItemImpl* Item = Gui::KillImpl::Get(i)) {
            Item->SetFlags(0, Gui::kBaseFlag_KillPending);
            Gui::ObjectImpl::Release(Item);
        }
    }
    Gui::KillImpl::RemoveFirst(Gui::KillImpl::GetCount());
    for (int32_t i = Gui::PumpImpl::GetCount(); i-- > 0;) {
        Gui::BaseItemImpl* Item = Gui::PumpImpl::Get(i);
        Item->SetFlags(0, Gui::kBaseFlag_PumpPending);
        Gui::ObjectImpl::Release(Item);
    }
    Gui::PumpImpl::RemoveFirst(Gui::PumpImpl::GetCount());
}

inline Gui::Text MakeText(const char* pszText)
{
    Gui::Text text;
    text.FromString(pszText);
    return text;
}

class ItemTest : public ::testing::Test
{
protected:
    static constexpr Gui::Vector2 kSize{1024.0f, 576.0f};
    static constexpr Gui::Vector2 kHalfSize{512.0f, 288.0f};

    void SetUp() override
    {
        Gui::ScreenImpl::Init(kSize, kHalfSize);
        Gui::ChatImpl::Init();
        Gui::KillImpl::Init();
        Gui::PumpImpl::Init();
        Gui::DataLibImpl::Init();
        Gui::TypeLibImpl::Clear();
        Gui::HookLibImpl::Clear();
    }

    void TearDown() override
    {
        FlushItemLists();
        Gui::PumpImpl::Done();
        Gui::KillImpl::Done();
        Gui::ChatImpl::Done();
        Gui::ScreenImpl::FreeHitRegions();
        Gui::DataLibImpl::Done();
        Gui::TypeLibImpl::Clear();
        Gui::HookLibImpl::Clear();
    }

    QelAssertCapture m_asserts;
};

}  // namespace GuiTest
