#pragma once
// What the list, form and core tests share: item records of the list classes written with the
// GUI file writer, a probe item that logs its draws and unloads, an event log, and a fixture
// with the core started on a root grid the size of the screen, driven a frame at a time in the
// pump's order.

#include "Grubs/Gui/tests/GuiItemTestSupport.h"

#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItemImpl.h"
#include "Grubs/Gui/GuiListItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace GuiTest {

constexpr uint32_t kShownActive = Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active;
constexpr uint32_t kFocusable = kShownActive | Gui::kBaseFlag_Focusable;

// The base record's 22 bytes: no cursor, no prompt.
inline Gui::DataFileWriter::Record& WriteBase(Gui::DataFileWriter::Record& record, uint32_t Id, uint32_t Flags,
                                              float Width = 10.0f, float Height = 10.0f, uint8_t UserMask = 255)
{
    return record.U32(Id).U32(Flags).Byte(UserMask).Byte(255).Float(Width).Float(Height).U32(Gui::Hash::kSeed);
}

// A child block's type and handler ids (no handler).
inline Gui::DataFileWriter::Record& WriteChildIds(Gui::DataFileWriter::Record& record, uint32_t TypeId,
                                                  uint32_t HandlerId = Gui::Hash::kSeed)
{
    return record.U32(TypeId).U32(HandlerId);
}

// A base item's whole child block.
inline Gui::DataFileWriter::Record& WriteLeafChild(Gui::DataFileWriter::Record& record, uint32_t Id, uint32_t Flags = kFocusable)
{
    return WriteBase(WriteChildIds(record, Gui::BaseItemImpl::g_TypeId), Id, Flags);
}

inline bool LoadGuiFile(const Gui::DataFileWriter& writer)
{
    const std::string file = writer.Write();
    return Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

inline void RegisterListFactories()
{
    Gui::TypeLibImpl::Add(Gui::BaseItemImpl::g_TypeId, &Gui::BaseItemImpl::Factory);
    Gui::TypeLibImpl::Add(Gui::ListItemImpl::g_TypeId, &Gui::ListItemImpl::Factory);
    Gui::TypeLibImpl::Add(Gui::GridItemImpl::g_TypeId, &Gui::GridItemImpl::Factory);
    Gui::TypeLibImpl::Add(Gui::FormItemImpl::g_TypeId, &Gui::FormItemImpl::Factory);
}

// An item of the class with an id, built from a record of its base fields and, for the list
// classes, no children, layouts or navigation entries (items built in code have id 0).
template <class Item>
Gui::Ref<Item> MakeNamed(const char* pszName, uint32_t Flags, float Width = 10.0f, float Height = 10.0f, uint8_t UserMask = 255)
{
    Gui::DataFileWriter writer(std::endian::native);
    Gui::DataFileWriter::Record& record = WriteBase(writer.AddRecord(1), Gui::Hash::Of(pszName), Flags, Width, Height, UserMask);
    if constexpr (std::is_base_of_v<Gui::ListItemImpl, Item>) record.U32(0).U32(0);
    if constexpr (std::is_base_of_v<Gui::FormItemImpl, Item>) record.U32(0);
    const std::string& bytes = record.GetContent();
    Gui::DataCursor cursor{reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), false};
    return Gui::Ref<Item>(new Item(cursor));
}

// A base item that logs every draw (its order) and unload, and takes one draw slot.
class ProbeItem : public Gui::BaseItemImpl
{
public:
    explicit ProbeItem(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name))
    {
        SetFlags(Gui::kBaseFlag_Shown, 0);
    }

    int32_t Draw(int32_t Order, const Gui::ChildLayout& Transform) override
    {
        Gui::BaseItemImpl::Draw(Order, Transform);
        m_log.push_back(m_name + " draw " + std::to_string(Order));
        m_transform = Transform;
        return Order + 1;
    }
    void Unload() override { m_log.push_back(m_name + " unload"); }

    const Gui::ChildLayout& LastTransform() const { return m_transform; }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    Gui::ChildLayout m_transform;
};

// The channels the core tests bind; a test table in place of the game's bindings.
enum CoreTestChannel : int32_t
{
    kChannelClick = 0,  // in the select mask, with 32 and 64
    kChannelUp = 10,
    kChannelDown = 11,
    kChannelLeft = 12,
    kChannelRight = 13,
    kChannelSelect = 20,
    kChannelCancel = 21,
    kChannelButton = 30,
    kChannelStick = 40,
    kChannelPointerX = 84,
    kChannelPointerY = 85,
};

inline Gui::CoreSettings CoreTestSettings()
{
    Gui::CoreSettings settings;
    settings.HalfSize = {512.0f, 288.0f};
    settings.Size = {1024.0f, 576.0f};
    settings.SelectMask = 1u << kChannelClick;
    settings.PointerXChannel = kChannelPointerX;
    settings.PointerYChannel = kChannelPointerY;
    settings.NavigateUpChannel = kChannelUp;
    settings.NavigateDownChannel = kChannelDown;
    settings.NavigateLeftChannel = kChannelLeft;
    settings.NavigateRightChannel = kChannelRight;
    settings.SelectChannel = kChannelSelect;
    settings.CancelChannel = kChannelCancel;
    settings.PromptName = "AutoPrompt";
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) {
        settings.CursorNames[u][0] = "DefaultCursorR";
        settings.CursorNames[u][1] = "TargetCursorValid";
        settings.CursorNames[u][2] = "NoSuchCursor";
    }
    return settings;
}

// The kinds of the events heard, in order.
using KindList = std::vector<int32_t>;

// One event an item heard: its id, the kind, the user, and for input events the channel and
// state (-9 otherwise), at the input time.
struct CoreEvent
{
    uint32_t Item;
    int32_t Kind;
    int32_t User;
    int32_t Channel;
    int32_t State;
    uint32_t Time;
};

// The core started on a root grid "GuiRoot" (the pointer channels analog) that searches its children for the focus and has no
// size, so the pointer hits only the items a test places; a frame runs the input steps in the pump's order, laying the tree out first when it
// changed.
class CoreTest : public ItemTest
{
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        root = MakeNamed<Gui::GridItemImpl>("GuiRoot", kShownActive | Gui::kListFlag_FocusChildren, 0.0f, 0.0f);
        Gui::CoreImpl::Init(CoreTestSettings(), root.Get());
        // As the game's input marks them.
        Gui::CoreImpl::MarkAnalog(kChannelPointerX);
        Gui::CoreImpl::MarkAnalog(kChannelPointerY);
    }

    void TearDown() override
    {
        Gui::CoreImpl::Done();
        root->RemoveAll();
        root.Release();
        ItemTest::TearDown();
    }

    // Enabled and unlocked.
    static void Activate(int32_t User)
    {
        Gui::CoreImpl::Enable(User, true);
    }

    void Relayout()
    {
        Gui::ScreenImpl::RecycleHitRegions();
        Gui::Vector2 size;
        root->GetSize(size);
        root->Draw(0, Gui::ChildLayout::Identity());
    }

    // Everything of a frame but the flip, which EndFrame does.
    void BeginFrame()
    {
        if (!Gui::ScreenImpl::IsLayoutValid()) Relayout();
        Gui::CoreImpl::DigitiseInput();
        Gui::CoreImpl::UpdatePointer();
        Gui::CoreImpl::UpdateDefaultFocus();
        Gui::CoreImpl::DispatchInput();
        Gui::CoreImpl::DrawCursor();
        if (!Gui::ScreenImpl::IsLayoutValid()) Relayout();
    }
    static void EndFrame() { Gui::CoreImpl::FlipInput(); }
    void Frame()
    {
        BeginFrame();
        EndFrame();
    }

    // The item logs what it hears and answers what `answer` says (false by default).
    void Watch(Gui::BaseItemImpl* Item) { React(Item, m_watch); }

    KindList Kinds(uint32_t Item = 0) const
    {
        KindList kinds;
        for (const CoreEvent& e : events)
            if (Item == 0 || e.Item == Item) kinds.push_back(e.Kind);
        return kinds;
    }

    // A shown, active item of the size at the point of the root.
    Gui::Ref<Gui::BaseItemImpl> AddButton(const char* pszName, Gui::Vector2 At = {}, uint32_t Flags = kFocusable, float Size = 100.0f)
    {
        Gui::Ref<Gui::BaseItemImpl> button = MakeNamed<Gui::BaseItemImpl>(pszName, Flags, Size, Size);
        root->Add(button.Get());
        root->SetChildPosition(root->GetCount() - 1, At);
        Watch(button.Get());
        return button;
    }

    Gui::Ref<Gui::GridItemImpl> root;
    std::vector<CoreEvent> events;
    std::function<bool(Gui::BaseItemImpl*, Gui::BaseEventImpl*)> answer = [](Gui::BaseItemImpl*, Gui::BaseEventImpl*) { return false; };

private:
    const Reaction m_watch = [this](Gui::BaseItemImpl* Item, Gui::BaseEventImpl* Event) {
        CoreEvent e{Item->GetId(), Event->GetKind(), -1, -1, -9, Gui::CoreImpl::GetInputTime()};
        if (Event->IsKindOf(Gui::UserEventImpl::g_TypeId)) e.User = static_cast<Gui::UserEventImpl*>(Event)->GetUser();
        if (Event->IsKindOf(Gui::InputEventImpl::g_TypeId)) {
            e.Channel = static_cast<Gui::InputEventImpl*>(Event)->GetChannel();
            e.State = static_cast<Gui::InputEventImpl*>(Event)->GetState();
        }
        events.push_back(e);
        return answer(Item, Event);
    };
};

}  // namespace GuiTest
