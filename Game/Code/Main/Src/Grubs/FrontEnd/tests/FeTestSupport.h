#pragma once
// What the front end's tests share: screen records written with the GUI file writer, the GUI
// started as the game starts it with the front end's types and screens registered, the front end
// started on a "scripts" drive holding a copy of the shipped depth-of-field file, the game's sound over the null output with every cue's event (the front end's
// groups described but left for its start to load), and an event log of the screens a test makes (each logs "<name> <kind>" for the front end's kinds, progress with its
// value).

#include "Grubs/tests/CallLog.h"
#include "Grubs/tests/EquipDataTestSupport.h"
#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/FrontEnd/FeTransition.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Online/Platform.h"

#include "QelScript/Datum.h"

#include "XS/XCamera.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace FeTest {

using GrubsTest::CallLog;
using GrubsTest::LogCall;

// An item's or a screen's id.
inline uint32_t H(const char* pszName)
{
    return Gui::Hash::Of(pszName);
}

using Vector3 = std::array<float, 3>;
inline Vector3 Components(const XVector3f& v)
{
    return {v.x, v.y, v.z};
}

// A screen's own fields, as the file holds them (rotations in degrees, the turn about y first).
struct ScreenFields
{
    uint8_t uDialog = 0;
    std::string background;
    std::string initialFocus;
    XVector3f position{0.0f, 0.0f, 0.0f};
    float fAboutY = 0.0f;
    float fAboutX = 0.0f;
    uint32_t uMaxFragments = 1;
    uint32_t uFragments = 1;
    std::vector<float> bounds = {0.0f, 1024.0f};
    std::vector<std::array<float, 4>> fragments = {{0.0f, 0.0f, 0.0f, 0.0f}};
};

inline ScreenFields DialogFields()
{
    ScreenFields fields;
    fields.uDialog = 1;
    return fields;
}

inline Gui::DataFileWriter::Record& WriteScreenFields(Gui::DataFileWriter::Record& record, const ScreenFields& fields)
{
    record.Byte(fields.uDialog).U32(static_cast<uint32_t>(fields.background.size()));
    record.Bytes(fields.background.data(), fields.background.size());
    record.U32(Gui::Hash::Of(fields.initialFocus.c_str()));
    record.Float(fields.position.x).Float(fields.position.y).Float(fields.position.z);
    record.Float(fields.fAboutY).Float(fields.fAboutX).U32(fields.uMaxFragments).U32(fields.uFragments);
    for (float fBound : fields.bounds) record.Float(fBound);
    for (const auto& fragment : fields.fragments)
        for (float fValue : fragment) record.Float(fValue);
    return record;
}

// A screen record: the form's part (shown and active, 1024 x 576, the children as base items,
// layouts only when positions are given (x, y each), no navigation), then the screen's fields.
inline void AddScreen(Gui::DataFileWriter& writer, const std::string& name, const ScreenFields& fields = {},
                      const std::vector<std::string>& children = {},
                      const std::vector<std::array<float, 2>>& positions = {}, uint32_t uType = FeBaseScreen::g_TypeId)
{
    Gui::DataFileWriter::Record& record = writer.AddItem(Gui::Hash::Of(name.c_str()), uType);
    record.U32(Gui::Hash::Of(name.c_str())).U32(0x3 | Gui::kBaseFlag_FormShowAll).Byte(255).Byte(255);
    record.Float(1024.0f).Float(576.0f).U32(Gui::Hash::kSeed).U32(static_cast<uint32_t>(children.size()));
    for (const std::string& child : children) {
        record.U32(Gui::BaseItemImpl::g_TypeId).U32(Gui::Hash::kSeed).U32(Gui::Hash::Of(child.c_str())).U32(0x7);
        record.Byte(255).Byte(255).Float(10.0f).Float(10.0f).U32(Gui::Hash::kSeed);
    }
    record.U32(static_cast<uint32_t>(positions.size()));
    for (const auto& position : positions) record.Float(position[0]).Float(position[1]).Float(0.0f);
    record.U32(0);
    WriteScreenFields(record, fields);
}

// The names of the items the tests make, for the event log.
inline std::map<uint32_t, std::string>& ItemNames()
{
    static std::map<uint32_t, std::string> s_names;
    return s_names;
}

inline void LogScreenEvent(const Gui::BaseItemImpl* pItem, const Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    if (nKind < kGuiEvent_ScreenActivated || nKind > kGuiEvent_ScreenDestroyed) return;
    const auto it = ItemNames().find(pItem->GetId());
    std::string entry = (it == ItemNames().end() ? std::string("?") : it->second) + " " + std::to_string(nKind);
    if (nKind == kGuiEvent_OutProgress || nKind == kGuiEvent_InProgress) {
        char szValue[16];
        std::snprintf(szValue, sizeof szValue, " %.3f", static_cast<double>(FeProgressOf(pEvent)));
        entry += szValue;
    }
    LogCall(entry);
}

inline bool LogScreenEventHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    LogScreenEvent(pItem, pEvent);
    return false;
}

// A handler of a table row that logs its item's events, then behaves as the base handler does.
class LoggingHandler : public FeBaseScreenHandler
{
public:
    LoggingHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName) : FeBaseScreenHandler(Parent, uName)
    {
        if (m_Screen) m_Screen->SetHandler(&OnEvent);
    }

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&)
    {
        return new LoggingHandler(Parent, uName);
    }

private:
    static bool OnEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
    {
        LogScreenEvent(pItem, pEvent);
        return EventFunction(pItem, pEvent);
    }
};

// A file the content build staged in the run folder; empty when it is missing. It is taken in
// one read: the staged GUI file is a quarter of a megabyte, and a character at a time was a third
// of a shipped screen test's time under the sanitizers.
inline std::string ReadStagedFile(const char* pszPath)
{
    std::ifstream in(std::string(SALVO_RUN_DIR "/") + pszPath, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return in ? bytes : std::string();
}

// The GUI, the front end's types and screens, the doubles; Start loads the test's GUI file and
// starts the front end, StartShipped the staged one.
class FrontEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGameHooks() = GameHooks();
        // The platform's UI lock is the process's: a flow an earlier test left in a match holds it.
        if (Platform::IsUiLocked()) Platform::UnlockUi();
        GameState::Get()->Reset();
        GameState::Get()->Set(GameState::kGameState_FrontEnd);
        GameState::Get()->Update();
        CallLog().clear();
        ItemNames().clear();
        QelScript::Datum::AddPoolRef();
        std::ifstream shipped(QEL_CONTENT_DIR "/scripts/Scripts/FrontendDof.txt", std::ios::binary);
        scripts.Write("Scripts/FrontendDof.txt", std::string(std::istreambuf_iterator<char>(shipped), {}));

        Gui::Init(Gui::CoreSettings{{512.0f, 288.0f}, {1024.0f, 576.0f}});
        for (int32_t u = 0; u < Gui::kMaxUsers; ++u) Gui::CoreImpl::Enable(u, true);
        FeScreenFactory::RegisterItemTypes();
        StartSound();
    }

    void TearDown() override
    {
        FeShutdown();
        // Every screen still under the root grid is killed as the game lets its screens go, so
        // that each handler ends with its item.
        const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
        for (int32_t i = 0; i < root->GetCount(); ++i) root->GetChild(i)->QueueKill();
        Gui::CoreImpl::Pump();
        FeScreenManagerDone();
        FeScreenFactory::UnregisterItemTypes();
        sound.reset();
        if (m_bCameraClass) Qelmo::Get()->UnregisterClass(&XCamera::c_class);
        Gui::Done();
        QelScript::Datum::ReleasePoolRef();
        GetGameHooks() = GameHooks();
        GameState::Get()->Reset();
        if (m_bShippedTexts) Gui::TextLibImpl::Done();
        // A test that ends during a screen change leaves the process's UI lock taken: the tests
        // after it, front end or not, start without it.
        if (Platform::IsUiLocked()) Platform::UnlockUi();
    }

    // The file written so far, then the front end's start (its title opened when the file has
    // "ScreenTitle"); the reports of the start are dropped.
    void Start()
    {
        const std::string file = writer.Write();
        ASSERT_TRUE(Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
        FeStartup();
        asserts.Clear();
        CallLog().clear();
    }

    // The front end started on the GUI records and English texts the content build staged; the
    // texts stay until the tear-down. Callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void StartShipped()
    {
        const std::string gui = ReadStagedFile("DataPC/FrontEnd.gui");
        ASSERT_FALSE(gui.empty()) << "the staged GUI file is missing";
        ASSERT_TRUE(Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(gui.data()), gui.size()));
        const std::string texts = ReadStagedFile("DataPC/language/AllTextEng.bin");
        Gui::TextLibImpl::Init();
        m_bShippedTexts = true;
        ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(texts.data()), texts.size()));
        FeStartup();
    }

    // The screens of these table rows log their events.
    static void LogRows(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            ItemNames()[Gui::Hash::Of(name.c_str())] = name;
            FeScreenFactory::SetCreator(Gui::Hash::Of(name.c_str()), &LoggingHandler::Create);
        }
    }

    // A screen of the file made in code, logging its events, under the GUI root grid.
    static Gui::Ref<Gui::GridItemImpl> MakeScreen(const std::string& name)
    {
        ItemNames()[Gui::Hash::Of(name.c_str())] = name;
        Gui::Ref<Gui::GridItemImpl> screen;
        Gui::BaseItem::Create(&LogScreenEventHandler, screen, Gui::Hash::Of(name.c_str()));
        if (screen) FeGetGuiRootGrid().AddChild(screen);
        return screen;
    }

    // Front-end updates, each of 33 ms.
    static void Update(int32_t nFrames = 1)
    {
        for (int32_t i = 0; i < nFrames; ++i) FeScreenManagerUpdate();
    }
    // Updates until no change runs (at most the frames given); answers the frames it took.
    static int32_t FinishChange(int32_t nMaxFrames = 200)
    {
        int32_t nFrames = 0;
        while (FeIsTransitioning() && nFrames < nMaxFrames) {
            FeScreenManagerUpdate();
            ++nFrames;
        }
        return nFrames;
    }

    // Screens of the file made in code, each pushed with no transition time; the log is cleared.
    void PushScreens(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            FeGoToScreenItem(MakeScreen(name), nullptr, 0.0f, 0);
            FinishChange();
        }
        CallLog().clear();
        sound->TakeOneShots();
    }
    // The events of the cues played since the last look, in order.
    std::vector<std::string> Sounds()
    {
        std::vector<std::string> sounds;
        for (const std::string& line : sound->TakeOneShots()) {
            const size_t uStart = std::string("once ").size();
            sounds.push_back(line.substr(uStart, line.find(" at ") - uStart));
        }
        return sounds;
    }

    static std::vector<std::string> Logged(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& entry : CallLog())
            if (entry.compare(0, prefix.size(), prefix) == 0) out.push_back(entry);
        return out;
    }
    std::vector<std::string> TakeConditions()
    {
        std::vector<std::string> conditions;
        for (const QelAssertCapture::Entry& entry : asserts.Entries()) conditions.push_back(entry.condition);
        asserts.Clear();
        return conditions;
    }
    // The name of each stacked entry's item from the bottom up ("-" for an entry with none).
    static std::vector<std::string> Stack()
    {
        std::vector<std::string> out;
        for (int32_t k = 1; k <= FeGetScreenDepth(); ++k) {
            const Gui::GridItemImpl* pItem = FeGetScreenEntry(k).m_Screen.Get();
            const auto it = pItem ? ItemNames().find(pItem->GetId()) : ItemNames().end();
            out.push_back(!pItem ? "-" : it == ItemNames().end() ? "?" : it->second);
        }
        return out;
    }
    static bool AnyUserLocked()
    {
        for (int32_t u = 0; u < Gui::kMaxUsers; ++u)
            if (Gui::CoreImpl::IsInputLocked(u)) return true;
        return false;
    }

    // "scripts:" holds the shipped depth-of-field file; tests may write their own.
    GrubsTest::ScriptsDriveScope scripts;
    Gui::DataFileWriter writer{std::endian::native};
    QelAssertCapture asserts;
    std::unique_ptr<GrubsTest::SoundTestScope> sound;

    // The cues' events and the extra ones; a second start replaces the first.
    void StartSound(const std::vector<std::string>& extraEvents = {})
    {
        sound.reset();
        std::vector<GrubsTest::SoundTestEvent> events;
        for (uint32_t uCue = 0; uCue < kFeCueCount; ++uCue)
            if (uCue != kFeCue_Back2) events.push_back({FeGetSoundCueName(uCue)});
        for (const std::string& event : extraEvents) events.push_back({event});
        GrubsTest::SoundTestScope::Options options;
        options.bSoundMan = false;
        for (uint32_t uGroup = 0; uGroup < kFeSoundGroupCount; ++uGroup)
            options.unloadedGroups.emplace_back(FeGetSoundGroupName(uGroup));
        options.extra = "    Group { Path = \"Fracas/Narrator/MenuText\"; }\n"
                        "    Group { Path = \"Fracas/Narrator/Barrage/Briefs\"; }\n";
        // The audio manager's listener keeps its own camera.
        if (!Qelmo::Get()->FindClass(CLSID_XCamera)) {
            m_bCameraClass = true;
            Qelmo::Get()->RegisterClass(&XCamera::c_class);
        }
        sound = std::make_unique<GrubsTest::SoundTestScope>(events, options);
    }

private:

    bool m_bCameraClass = false;
    bool m_bShippedTexts = false;
};

}  // namespace FeTest
