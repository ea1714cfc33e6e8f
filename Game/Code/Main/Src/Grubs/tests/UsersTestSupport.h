#pragma once
// The local users as tests meet them. LocalUsers (a member of any fixture, or a test's local)
// starts, for its lifetime, a fresh input system with the translator's sources (keyboard, mouse,
// pads and pointers), the shipped default controls from the source tree's content folder, the GUI core
// and the user manager with its channels, and a counter source the test sets (the random starts
// of the GUI-user and pad choices). Peeps are real: tests make them with UserMan's create
// operations, or in a chosen slot with MakePeep. UsersTest adds real save data (TestSaves) and,
// for the tests that ask, the platform layer over the recording target.

#include "MatchSetupDoubles.h"
#include "SaveTestSupport.h"

#include "Grubs/Game/GameState.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Online/tests/PlatformLayerScope.h"
#include "Grubs/Users/DefaultBindings.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/RawInputTranslator.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/PlatformEnums.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <optional>
#include <vector>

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

class LocalUsers
{
public:
    LocalUsers()
    {
        Gui::CoreImpl::Init(Gui::CoreSettings(), nullptr);
        InputSystem::Initialise();
        LoadDefaultControls();
        translator = new RawInputTranslator();
        UserMan::SetCounterSource([this] { return counter; });
        UserMan::Initialise();
    }
    ~LocalUsers()
    {
        UserMan::Shutdown();
        UserMan::SetCounterSource(nullptr);
        translator = nullptr;
        InputSystem::Shutdown();
        Gui::CoreImpl::Done();
    }
    LocalUsers(const LocalUsers&) = delete;
    LocalUsers& operator=(const LocalUsers&) = delete;

    // A peep in the slot: a gamer peep playing (gamer, sibling) when there is a gamer, a plain
    // one otherwise, with the team. Free slots below it are filled for the create and freed
    // again; kInvalidPeep when the slot is taken or no GUI user is free.
    static uint32_t MakePeep(uint32_t uSlot, const QelPlatform::Gamer& pGamer, int32_t nSibling = 0, int32_t nTeam = -1)
    {
        std::vector<uint32_t> fillers;
        uint32_t uPeep = kInvalidPeep;
        for (;;) {
            uint32_t uFree = 0;
            while (uFree < kMaxPeeps && UserMan::GetFlags(uFree) != 0) ++uFree;
            if (uFree > uSlot) break;
            if (uFree < uSlot) {
                const uint32_t uFiller = UserMan::CreatePeep();
                if (uFiller == kInvalidPeep) break;
                fillers.push_back(uFiller);
                continue;
            }
            uPeep = pGamer ? UserMan::CreateGamerPeep(Sibling(pGamer, nSibling)) : UserMan::CreatePeep();
            break;
        }
        for (uint32_t uFiller : fillers) UserMan::RemovePeep(uFiller);
        if (uPeep != kInvalidPeep) UserMan::SetTeam(uPeep, nTeam);
        return uPeep;
    }

    int64_t counter = 0;
    QelPtr<RawInputTranslator> translator;

    // The shipped controls, read once from the source tree (the input system keeps them until it
    // shuts down), whatever storage the test has installed.
    static void LoadDefaultControls()
    {
        const QelPtr<IXStorage> previous = GetDefaultFileSystemStorage();
        const QelPtr<IXStorage> host(new XFileSystemStorage);
        const QelPtr<XMultiStorage> search(new XMultiStorage);
        search->AddStorage(host);
        search->SetPrimaryStorage(host);
        search->MountDrive("scripts", QEL_CONTENT_DIR "/scripts", nullptr);
        SetDefaultStorage(search);
        DefaultBindings::GetTree();
        SetDefaultStorage(previous);
    }
};

class UsersTest : public MatchSetupTest
{
protected:
    void TearDown() override
    {
        if (layer) {
            layer.reset();
            // The layer's end asked the process's state to exit; the next test starts afresh.
            if (GameState* pState = GameState::Get()) pState->Reset();
        }
        MatchSetupTest::TearDown();
    }

    // The platform layer over the recording target, for what the user manager exchanges with it.
    void StartPlatform()
    {
        layer.emplace();
        layer->StartRunning();
    }

    // The platform's "PadBinding" message, as the worker hands it to the game; a field left
    // empty is not in the page.
    struct PadBinding
    {
        const char* pszOperation;
        uint64_t uGamerCode;
        int32_t nPadIndex;
        std::optional<bool> InvitePending = std::nullopt;
        std::optional<uint32_t> ArgUint = std::nullopt;
        std::optional<uint64_t> ServerCode = std::nullopt;
    };
    // The pages reach the matron's queue, where the user manager takes them.
    static void PostPadBindings(const std::vector<PadBinding>& pages)
    {
        QelPlatform::MatronImpl& matron = *Platform::GetMatron().GetImpl();
        for (const PadBinding& each : pages) {
            QelPlatform::Handle<QelPlatform::DataPageImpl> page = matron.CreatePage("PadBinding");
            ASSERT_TRUE(page);
            page->Set("Operation", XString(each.pszOperation));
            page->Set("GamerCode", each.uGamerCode);
            page->Set("PadIndex", each.nPadIndex);
            if (each.InvitePending) page->Set("InvitePending", *each.InvitePending);
            if (each.ArgUint) page->Set("ArgUint", *each.ArgUint);
            if (each.ServerCode) page->Set("ServerCode", *each.ServerCode);
            matron.GetSwitch()->PostToGame(page);
        }
        Platform::Pump();
    }

    // A "ControllerConnection" request the target was handed.
    struct Connection
    {
        uint64_t GamerCode = 0;
        bool Connected = false;
        bool Reassigned = false;
        int32_t Arg = 0;
        uint32_t ArgUint = 0;  // 0 when the sender set none: a page holds every field of its form
    };
    // Every one sent so far, oldest first, once the worker has handed on all the game posted.
    static std::vector<Connection> SentConnections()
    {
        std::vector<Connection> sent;
        PlatformTest::PlatformLayerScope::WaitForWorkerCaughtUp();
        for (const PlatformTest::RecordingTarget::Delivery& delivery : PlatformTest::RecordingTarget::Last()->GetDeliveries()) {
            if (delivery.uKind != QelPlatform::CodeOf("ControllerConnection")) continue;
            Connection connection;
            delivery.page->Get("GamerCode", connection.GamerCode);
            delivery.page->Get("Connected", connection.Connected);
            delivery.page->Get("Reassigned", connection.Reassigned);
            delivery.page->Get("Arg", connection.Arg);
            delivery.page->Get("ArgUint", connection.ArgUint);
            sent.push_back(connection);
        }
        return sent;
    }

    static uint32_t Channel(const char* pszName) { return InputSystem::FindChannel(pszName); }

    // The channel's value in the binder of the peep.
    static float BoundValue(uint32_t uPeep, const char* pszChannel)
    {
        float fValue = -99.0f;
        if (InputBinder* pBinder = UserMan::GetBinder(uPeep)) pBinder->GetValueByName(pszChannel, fValue);
        return fValue;
    }

    LocalUsers users;
    int64_t& counter = users.counter;
    TestSaves saves;
    std::optional<PlatformTest::PlatformLayerScope> layer;
};

}  // namespace GrubsTest
