#pragma once
// The front end's news ticker for the menus' tests, started on settings of its own written to the
// test's scripts drive (its tape slides out in 10 steps) and shown for zone 1: the menus hide it,
// or show it for their zones.

#include "Grubs/tests/EquipDataTestSupport.h"

#include "Grubs/FrontEnd/FeNewsTicker.h"

#include "QelScript/Datum.h"

#include "XBase/QelPtr.h"

namespace FeTest {

class ShownNewsTicker
{
public:
    explicit ShownNewsTicker(const GrubsTest::ScriptsDriveScope& Drive)
    {
        QelScript::Datum::AddPoolRef();
        Drive.Write("Scripts/NewsTicker.txt", "NewsTicker { SlideFrames = 10; }");
        m_pTicker = new FeNewsTicker;
        m_pTicker->Start();
        m_pTicker->Show(1);
        EXPECT_TRUE(IsShown()) << "the ticker's settings were not read";
    }
    ~ShownNewsTicker()
    {
        m_pTicker = nullptr;
        QelScript::Datum::ReleasePoolRef();
    }
    ShownNewsTicker(const ShownNewsTicker&) = delete;
    ShownNewsTicker& operator=(const ShownNewsTicker&) = delete;

    FeNewsTicker* operator->() const { return m_pTicker.operator->(); }
    // The tape is out or sliding out.
    bool IsShown() const { return m_pTicker->GetSlideTarget() != 0; }

private:
    QelPtr<FeNewsTicker> m_pTicker;
};

}  // namespace FeTest
