#pragma once
// What the menus' tests share: the platform layer's recording target answers a request of a kind
// by its gopher number, and tells the pages the menus sent.

#include "Grubs/Online/tests/PlatformLayerScope.h"

#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Online/Platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace FeTest {

// The target answers the last request of the kind it was handed.
inline void AnswerRequest(const char* pszKind, QelResult Result)
{
    uint32_t uGophid = 0;
    for (const PlatformTest::RecordingTarget::Delivery& delivery : PlatformTest::RecordingTarget::Last()->GetDeliveries())
        if (delivery.uKind == QelPlatform::CodeOf(pszKind)) delivery.page->Get("Gophid", uGophid);
    ASSERT_NE(uGophid, 0u) << pszKind;
    QelPlatform::Handle<QelPlatform::DataPageImpl> answer = Platform::GetMatron().GetImpl()->CreatePage("GopherAnswer");
    answer->Set("Gophid", uGophid);
    answer->Set("Result", uint32_t{Result});
    Platform::GetMatron().GetImpl()->GetSwitch()->PostToGame(answer);
    Platform::Pump();
}

// The "GamerCode" of the last request of the kind (~0 when none was sent).
inline uint64_t LastGamerCode(const char* pszKind)
{
    uint64_t uCode = ~0ull;
    for (const PlatformTest::RecordingTarget::Delivery& delivery : PlatformTest::RecordingTarget::Last()->GetDeliveries())
        if (delivery.uKind == QelPlatform::CodeOf(pszKind)) delivery.page->Get("GamerCode", uCode);
    return uCode;
}

// Pumps the layer and the GUI until the condition holds; false after 10 seconds.
inline bool PumpUntil(const std::function<bool()>& condition)
{
    return PlatformTest::WaitUntil([&] {
        Platform::Pump();
        Gui::CoreImpl::Pump();
        return condition();
    });
}

}  // namespace FeTest
