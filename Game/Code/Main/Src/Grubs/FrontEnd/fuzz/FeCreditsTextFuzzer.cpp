// Credits texts of any bytes, as the language tables (outside files) give them. The bytes, cut at
// their first NUL, are the key of a credits item that has no localised text, so they are its text:
// it is parsed, then laid out and drawn at scroll offsets from before its start to past its end,
// with text instances of a test font. Every line must fit the line buffer, every centre lie
// inside the finite total height, and every shown line inside the item.

#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/FrontEnd/FeCredits.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "XBase/QelmoImpl.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr float kFeFuzzHeight = 120.0f;
// The scroll's steps through the text: as many as the credits screen takes at its fast speed.
constexpr float kFeFuzzStep = 5.0f;
constexpr uint32_t kFeFuzzMaxSteps = 4000;

void FeCreditsWriteSeeds()
{
    const char* const kSeeds[][2] = {
        {"credits", "/#Design/Ada Lovelace/Alan Turing/^/#Sound/Grace Hopper   /   /^/^"},
        {"body-first", "Thanks for playing/#Heading"},
        {"open-code", "/#Cast/"},
        {"codes", "////^^/#/#//^#^/x/"},
    };
    for (const auto& Seed : kSeeds) QelFuzzWriteSeed(Seed[0], Seed[1]);
    QelFuzzWriteSeed("long-line", "/#Long/" + std::string(2000, 'w') + "/end");
}

Gui::Ref<FeCredits> FeFuzzMake(const std::string& Text)
{
    Gui::DataFileWriter Writer(std::endian::native);
    Gui::DataFileWriter::Record& Record = Writer.AddRecord(1);
    Record.U32(Gui::Hash::Of("Credits")).U32(Gui::kBaseFlag_Shown).Byte(255).Byte(255).Float(400.0f).Float(kFeFuzzHeight);
    Record.U32(Gui::Hash::kSeed).Float(30.0f).Float(20.0f).Float(50.0f);
    Record.U32(static_cast<uint32_t>(Text.size())).Bytes(Text.data(), Text.size());
    const std::string& Bytes = Record.GetContent();
    Gui::DataCursor Cursor{reinterpret_cast<const uint8_t*>(Bytes.data()), static_cast<uint32_t>(Bytes.size()), false};
    return Gui::Ref<FeCredits>(FeCredits::Factory(Cursor));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    FeCreditsWriteSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string Text(reinterpret_cast<const char*>(pData), strnlen(reinterpret_cast<const char*>(pData), nSize));
    const QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    grm->fonts = {FeCredits::kFont};
    Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
    Gui::ScreenImpl::Init({1024.0f, 576.0f}, {512.0f, 288.0f});
    const Gui::ScreenMode Mode{Gui::ScreenImpl::kBaseLayerName, Gui::Transform3D{}};
    Gui::ScreenImpl::PushMode(Mode);
    {
        Gui::Ref<FeCredits> Credits = FeFuzzMake(Text);
        const float Total = Credits->GetTotalHeight();
        QelFuzzRequire(std::isfinite(Total) && Total >= 0.0f, "the total height is finite");
        for (const FeCredits::Line& Line : Credits->GetLines()) {
            QelFuzzRequire(std::strlen(Line.Text.GetChars()) <= FeCredits::kMaxLineChars, "a line fits the line buffer");
            QelFuzzRequire(Line.Position > 0.0f && Line.Position < Total, "a line lies inside the text");
        }
        bool bPassed = false;
        for (uint32_t uStep = 0; uStep < kFeFuzzMaxSteps && !bPassed; ++uStep) {
            bPassed = Credits->ScrollFast();
            const int32_t nDrawn = Credits->Draw(0, Gui::ChildLayout::Identity());
            QelFuzzRequire(nDrawn >= 0 && static_cast<size_t>(nDrawn) <= Credits->GetLines().size(),
                           "no more instances are drawn than there are lines");
            for (uint32_t i = 0; i < Credits->GetVisibleCount(); ++i) {
                const auto* pText = static_cast<GrubsTest::FakeTextInstance*>(Credits->GetInstance(i));
                QelFuzzRequire(pText != nullptr, "a visible line has its instance");
                const float y = pText->placement.matrix.m[3][1];
                QelFuzzRequire(std::isfinite(y) && std::fabs(y) <= kFeFuzzHeight / 2.0f + 0.01f,
                               "a shown line lies inside the item");
            }
        }
        QelFuzzRequire(bPassed || Total > kFeFuzzStep * kFeFuzzMaxSteps, "the scroll passes the whole text");
    }
    Gui::ScreenImpl::PopMode();
    Gui::ScreenImpl::FreeHitRegions();
    Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
    return 0;
}
