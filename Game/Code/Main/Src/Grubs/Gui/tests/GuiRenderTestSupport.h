#pragma once
// What the tests of the drawn items share: the item fixture with a graphical resource manager
// double registered (fonts "Font" and "Big" measure 0.5 per byte, sprite sets "white" and
// "Flag", the mesh "Crate" with clips Base and Default), a screen mode with the identity
// transform so that an instance's matrix is the item's own, and an engine clock the test sets.

#include "Grubs/Gui/tests/GuiCoreTestSupport.h"

#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Gui/GuiClock.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "XBase/QelmoImpl.h"

namespace GuiTest {

inline uint32_t g_RenderTestNow = 0;

inline uint32_t RenderTestClock()
{
    return g_RenderTestNow;
}

class RenderItemTest : public ItemTest
{
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        m_OldClock = Gui::SetEngineClock(&RenderTestClock);
        g_RenderTestNow = 1000;
        Gui::ScreenImpl::PushMode(m_Mode);
        if (!bHeadless) {
            grm = new GrubsTest::FakeGraphicalResourceManager;
            grm->fonts = {"Font", "Big"};
            grm->spriteSets = {"white", "Flag"};
            grm->resources["Crate"] = {{"Base", 1.0f}, {"Default", 2.0f}, {"Spin", 0.5f}};
            Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
        }
    }
    void TearDown() override
    {
        if (grm) Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
        Gui::ScreenImpl::PopMode();
        Gui::SetEngineClock(m_OldClock);
        ItemTest::TearDown();
    }

    // The item's last text instance (null when none was made).
    GrubsTest::FakeTextInstance* LastText() const { return grm && !grm->texts.empty() ? static_cast<GrubsTest::FakeTextInstance*>(grm->texts.back()) : nullptr; }

    bool bHeadless = false;
    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm;
    Gui::ScreenMode m_Mode{Gui::ScreenImpl::kBaseLayerName, Gui::Transform3D{}};
    Gui::EngineClock m_OldClock = nullptr;
};

// Draws the item at order 0 with no transform and answers the next order.
inline int32_t DrawItem(Gui::BaseItemImpl* Item)
{
    return Item->Draw(0, Gui::ChildLayout::Identity());
}

}  // namespace GuiTest
