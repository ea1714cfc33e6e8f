#pragma once
// The local users as tests meet them: a fresh input system with the translator's sources
// (keyboard, mouse, pads and pointers), the shipped default controls from the source tree's
// content folder, the user channels of UserMan::Initialise, a recording platform and save helper
// filed with the object manager, and a counter source the test sets (the random starts of the
// GUI-user and pad choices). Peeps are real: tests make them with UserMan's create operations.

#include "MatchSetupDoubles.h"

#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/RawInputTranslator.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

namespace GrubsTest {

// A target that keeps every (channel, value) it is handed, optionally only of one channel.
class RecordingInputTarget : public InputTarget
{
public:
    explicit RecordingInputTarget(uint32_t uOnlyChannel = ~0u) : only(uOnlyChannel) {}
    void SetValue(uint32_t uChannel, float fValue) override
    {
        if (only == ~0u || uChannel == only) values.emplace_back(uChannel, fValue);
    }

    uint32_t only;
    std::vector<std::pair<uint32_t, float>> values;
};

class UsersTest : public MatchSetupTest
{
protected:
    void SetUp() override
    {
        previous = GetDefaultFileSystemStorage();
        IXStorage* pHost = previous;
        ASSERT_EQ(search->AddStorage(pHost), S_OK);
        ASSERT_EQ(search->SetPrimaryStorage(pHost), S_OK);
        ASSERT_EQ(search->MountDrive("scripts", QEL_CONTENT_DIR "/scripts", nullptr), S_OK);
        SetDefaultStorage(search);

        Gui::CoreImpl::Init(Gui::CoreSettings(), nullptr);
        InputSystem::Initialise();
        translator = new RawInputTranslator();
        UserMan::SetCounterSource([this] { return counter; });
        UserMan::Initialise();
        platform = Provide(CLSID_GamePlatform, new FakeGamePlatform);
        saves = Provide(CLSID_SaveGameHelper, new FakeSaveGameHelper);
    }
    void TearDown() override
    {
        UserMan::Shutdown();
        UserMan::SetCounterSource(nullptr);
        translator = nullptr;
        InputSystem::Shutdown();
        Gui::CoreImpl::Done();
        SetDefaultStorage(previous);
        MatchSetupTest::TearDown();
    }

    static uint32_t Channel(const char* pszName) { return InputSystem::FindChannel(pszName); }

    // The channel's value in the binder of the peep.
    static float BoundValue(uint32_t uPeep, const char* pszChannel)
    {
        float fValue = -99.0f;
        if (InputBinder* pBinder = UserMan::GetBinder(uPeep)) pBinder->GetValueByName(pszChannel, fValue);
        return fValue;
    }

    int64_t counter = 0;
    QelPtr<RawInputTranslator> translator;
    FakeGamePlatform* platform = nullptr;
    FakeSaveGameHelper* saves = nullptr;

private:
    QelPtr<XMultiStorage> search = new XMultiStorage;
    QelPtr<IXStorage> previous;
};

}  // namespace GrubsTest
