/*
 * Tests how GUI base items are read from data files, created, sized, drawn and destroyed, and how
 * they pass events to their parents. The creation tests share one path: a DataFileWriter builds a
 * file in memory, ParseGuiItems hands it to the data library, and BaseItem::Create finds the
 * record by id and runs the factory registered for its type. Factories and hooks therefore have to
 * be registered before Create is called. Expected failures are checked through captured
 * assertions, either the fixture's m_asserts or a capture local to one table row.
 */
#include "Grubs/Gui/tests/GuiItemTestSupport.h"
#include "Grubs/tests/GuiTextTestSupport.h"

#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiHookLibImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace {

using GuiTest::ItemTest;

// Written straight after the base record. Reading this exact value back shows that the base
// constructor consumed its own bytes and no more.
constexpr uint32_t kGuiItemTail = 0x5AFEC0DE;
const uint32_t kGuiItemId = Gui::Hash::Of("PlayButton");

// The 22 bytes of a base item, then a tail the derived class would read.
Gui::DataFileWriter::Record& WriteBaseItem(Gui::DataFileWriter::Record& record, uint32_t uFlags)
{
    // The sizes add up as 4 (id) + 4 (flags) + 1 (user mask) + 1 (cursor) + 4 (width) + 4 (height)
    // + 4 (text id) = 22. The order must match what the BaseItemImpl constructor reads. The record
    // is returned so that a caller can append a tail.
    return record.U32(kGuiItemId).U32(uFlags).Byte(0x05).Byte(7).Float(120.0f).Float(-40.5f).TextId("Gui.Prompt.Play");
}

bool ParseGuiItems(const Gui::DataFileWriter& writer)
{
    const std::string file = writer.Write();
    return Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

// A base item that reads on after the base record, as every item class does.
uint32_t g_uGuiTailRead = 0;
// Reads in file order: the constructor moves the shared cursor past the base record, so the next
// read lands on the tail. Swapping the two steps would feed the tail read with the item's id.
Gui::ObjectImpl* GuiItemWithTail(Gui::DataCursor& Cursor)
{
    Gui::BaseItemImpl* Item = new Gui::BaseItemImpl(Cursor);
    Cursor.Read(g_uGuiTailRead);
    return Item;
}

// Builds an object that is a tree item but not a base item, which gives Create something to reject
// by kind.
Gui::ObjectImpl* GuiTreeItemFactory(Gui::DataCursor& Cursor)
{
    return new Gui::TreeItemImpl(Cursor);
}

// This handler and the next serve only as distinct addresses to compare or install; no test here
// sends an event through them.
bool GuiHandledByFile(Gui::BaseItemImpl*, Gui::BaseEventImpl*)
{
    return true;
}

bool GuiHandledByCaller(Gui::BaseItemImpl*, Gui::BaseEventImpl*)
{
    return false;
}

using GuiBaseItemTest = ItemTest;

TEST_F(GuiBaseItemTest, AnItemBuiltInCodeHasTheDefaultsAndPassesEventsUp)
{
    Gui::Ref<Gui::BaseItemImpl> item(new Gui::BaseItemImpl);
    EXPECT_EQ(item.GetId(), 0u);
    EXPECT_EQ(item->GetFlags(), 0u);
    EXPECT_EQ(item.GetUserMask(), 255);
    EXPECT_EQ(item.GetCursorIndex(), -1);
    Gui::Vector2 size{1.0f, 1.0f};
    item->GetSize(size);
    EXPECT_EQ(size, (Gui::Vector2{0.0f, 0.0f}));
    EXPECT_FALSE(item.HasPromptText());
    // With neither a handler nor a parent, nobody can take the event, so the answer is false.
    Gui::BaseEventImpl pump(Gui::kEvent_Pump);
    EXPECT_FALSE(item->HandleEvent(&pump));

    // A handler answering false lets the parent see the very same event.
    Gui::Ref<Gui::BaseItemImpl> parent(new Gui::BaseItemImpl);
    // Keeps addresses rather than copies, so the comparison below proves that child and parent
    // received the same object.
    std::vector<const Gui::BaseEventImpl*> seen;
    // Captured by reference: changing it later alters the answer of the reaction already
    // installed.
    bool bChildAnswer = false;
    const GuiTest::Reaction childReaction = [&](Gui::BaseItemImpl*, Gui::BaseEventImpl* Event) {
        seen.push_back(Event);
        return bChildAnswer;
    };
    const GuiTest::Reaction parentReaction = [&](Gui::BaseItemImpl*, Gui::BaseEventImpl* Event) {
        seen.push_back(Event);
        return true;
    };
    GuiTest::React(item.Get(), childReaction);
    GuiTest::React(parent.Get(), parentReaction);
    item->SetParent(parent.Get());
    EXPECT_EQ(item.GetParent().Get(), parent.Get());

    Gui::InputEventImpl press(Gui::kEvent_InputPressed, item.Get(), 2, 13, 1, 1.0f);
    EXPECT_TRUE(item->HandleEvent(&press));
    // Two entries, child first and then parent, because the child answered false. Once it answers
    // true, the list holds one entry and the parent is not asked.
    EXPECT_EQ(seen, (std::vector<const Gui::BaseEventImpl*>{&press, &press}));
    bChildAnswer = true;
    seen.clear();
    EXPECT_TRUE(item->HandleEvent(&press));
    EXPECT_EQ(seen.size(), 1u);

    // Data events ask the item; the handle form lets go of its reference.
    std::vector<uintptr_t> data;
    const GuiTest::Reaction dataReaction = [&](Gui::BaseItemImpl* Item, Gui::BaseEventImpl* Event) {
        const Gui::DataEventImpl* pData = Gui::Ref<Gui::DataEventImpl>::CheckType(Event);
        EXPECT_EQ(Event->GetKind(), Gui::kEvent_Data);
        EXPECT_EQ(pData->GetItem(), Item);
        data.push_back(pData->GetData());
        return true;
    };
    GuiTest::React(item.Get(), dataReaction);
    EXPECT_TRUE(Gui::SendDataEvent(item.Get(), 42));
    EXPECT_FALSE(Gui::SendDataEvent(nullptr, 42));
    // The copy adds a second reference. Moving it into the call must give that reference up, so
    // the handle ends empty and the count is back to 1.
    Gui::Ref<Gui::BaseItemImpl> copy = item;
    EXPECT_TRUE(Gui::SendDataEvent(std::move(copy), 7));
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(item->GetRefs(), 1);
    // The send to a null item answered false and added no entry, which leaves just 42 and 7.
    EXPECT_EQ(data, (std::vector<uintptr_t>{42, 7}));

    // Detaching comes before the handles go out of scope, because an item destroyed with a parent
    // still set raises an assertion and the count below must be zero.
    item->SetParent(nullptr);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GuiBaseItemTest, TheRecordIs22BytesInEitherByteOrder)
{
    GrubsTest::ScopedTextTable texts({{"Gui.Prompt.Play", "Press to play"}});
    // Registers the tail-reading factory for the base type, so Create also consumes the extra
    // value after the 22 bytes.
    Gui::TypeLibImpl::Add(Gui::BaseItemImpl::g_TypeId, &GuiItemWithTail);
    struct Row
    {
        std::endian order;
        uint32_t uFileFlags;
        uint32_t uItemFlags;  // the list flags are the lists' own
    };
    // The second row shows the masking: 0xC1000013 loses its top two bits, 0x80000000 and
    // 0x40000000, and becomes 0x01000013. The first row has neither bit and comes through
    // unchanged.
    for (const Row& row : std::vector<Row>{{std::endian::little, 0x13, 0x13}, {std::endian::big, 0xC1000013, 0x01000013}}) {
        Gui::DataFileWriter writer(row.order);
        WriteBaseItem(writer.AddItem(kGuiItemId, Gui::BaseItemImpl::g_TypeId), row.uFileFlags).U32(kGuiItemTail);
        ASSERT_TRUE(ParseGuiItems(writer));
        // Cleared for each row, or the value read by the first row could satisfy the check in the
        // second.
        g_uGuiTailRead = 0;
        Gui::Ref<Gui::BaseItemImpl> item;
        Gui::BaseItem::Create(nullptr, item, kGuiItemId, 99);
        ASSERT_FALSE(item.IsEmpty());
        EXPECT_EQ(g_uGuiTailRead, kGuiItemTail);
        EXPECT_EQ(item.GetId(), kGuiItemId);
        EXPECT_EQ(item->GetFlags(), row.uItemFlags);
        EXPECT_EQ(item.GetUserMask(), 0x05);
        EXPECT_EQ(item.GetCursorIndex(), 7);
        EXPECT_EQ(item->GetWidth(), 120.0f);
        EXPECT_EQ(item->GetHeight(), -40.5f);
        EXPECT_TRUE(item.HasPromptText());
        EXPECT_STREQ(item.GetPromptText().GetChars(), "Press to play");
        EXPECT_EQ(item.GetUserData(), 99u);
        EXPECT_EQ(item.GetHandler(), nullptr);
        EXPECT_EQ(item->GetParent(), nullptr);
    }
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GuiBaseItemTest, CreationReportsWhatItCannotBuildAndLeavesTheHandleEmpty)
{
    const uint32_t kTreeId = Gui::Hash::Of("TreeOnly");
    const uint32_t kUnknownTypeId = Gui::Hash::Of("Mystery");
    const uint32_t kHookedId = Gui::Hash::Of("Hooked");
    const uint32_t kLostHookId = Gui::Hash::Of("LostHook");
    Gui::TypeLibImpl::Add(Gui::BaseItemImpl::g_TypeId, &Gui::BaseItemImpl::Factory);
    Gui::TypeLibImpl::Add(Gui::TreeItemImpl::g_TypeId, &GuiTreeItemFactory);
    Gui::HookLibImpl::AddByName("FileHandler", &GuiHandledByFile);
    Gui::DataFileWriter writer;
    writer.AddItem(kTreeId, Gui::TreeItemImpl::g_TypeId).U32(kTreeId);
    // The item itself can be found, but its type has no registered factory, so creation fails one
    // step later than for an id absent from the file.
    writer.AddItem(kUnknownTypeId, Gui::Hash::Of("NoSuchItemImpl"));
    WriteBaseItem(writer.AddItem(kHookedId, Gui::BaseItemImpl::g_TypeId, Gui::Hash::Of("FileHandler")), 0);
    WriteBaseItem(writer.AddItem(kLostHookId, Gui::BaseItemImpl::g_TypeId, Gui::Hash::Of("Gone")), 0);
    ASSERT_TRUE(ParseGuiItems(writer));

    struct Row
    {
        uint32_t uId;
        Gui::ItemHandler pfnCaller;
        const char* pszReport;  // null: none
        bool bBuilt;
        Gui::ItemHandler pfnExpected;
    };
    // The first three rows fail at successive steps: finding the item, finding its factory,
    // checking the kind of the built object. The last three are built: the file's hook is used
    // when the caller passes none, the caller's handler wins over it, and an unknown hook is
    // reported but still yields an item with a null handler.
    const std::vector<Row> rows = {
        {Gui::Hash::Of("NotInTheFile"), nullptr, "false && \"Invalid gui Item identifier\"", false, nullptr},
        {kUnknownTypeId, nullptr, "false && \"Invalid gui Factory identifier\"", false, nullptr},
        {kTreeId, nullptr, "Temp->IsKindOf(BaseItemImpl::g_TypeId)", false, nullptr},
        {kHookedId, nullptr, nullptr, true, &GuiHandledByFile},
        {kHookedId, &GuiHandledByCaller, nullptr, true, &GuiHandledByCaller},
        {kLostHookId, nullptr, "(Handler != 0) && \"Invalid gui Handler identified\"", true, nullptr},
    };
    for (const Row& row : rows) {
        // A capture for each row keeps the counts separate, so each row can expect exactly one
        // report or none.
        QelAssertCapture asserts;
        Gui::Ref<Gui::BaseItemImpl> item(new Gui::BaseItemImpl);  // whatever the handle held goes
        Gui::BaseItem::Create(row.pfnCaller, item, row.uId, 5);
        EXPECT_EQ(!item.IsEmpty(), row.bBuilt) << row.uId;
        EXPECT_EQ(item.GetHandler(), row.pfnExpected) << row.uId;
        if (row.pszReport) {
            ASSERT_EQ(asserts.Count(), 1u) << row.pszReport;
            EXPECT_EQ(asserts.Entries()[0].condition, row.pszReport);
            EXPECT_EQ(asserts.Entries()[0].file, "GuiBaseItem");
        } else {
            EXPECT_EQ(asserts.Count(), 0u) << row.uId;
        }
    }
}

TEST_F(GuiBaseItemTest, OnlyLayoutChangesClearTheLayoutValidFlag)
{
    struct Row
    {
        uint32_t uBefore;
        uint32_t uSet;
        uint32_t uClear;
        uint32_t uAfter;
        bool bLayoutValid;
        bool bReported;
    };
    // Setting 0x1 when it is already set changes nothing and keeps the layout valid, while 0x0 to
    // 0x1 clears it. In the overlapping row 0x3 is set and 0x1 cleared, which is reported and ends
    // as 0x3: setting wins. Bits 0x1000000 and 0x80000000 change without touching the layout.
    const std::vector<Row> rows = {
        {0x0, 0x1000000, 0x0, 0x1000000, true, false},
        {0x1, 0x1, 0x0, 0x1, true, false},
        {0x0, 0x1, 0x0, 0x1, false, false},
        {0x0, 0x3, 0x1, 0x3, false, true},
        {0x80000021, 0x0, 0x80000000, 0x21, true, false},
        {0x200, 0x0, 0x200, 0x0, false, false},
    };
    for (const Row& row : rows) {
        QelAssertCapture asserts;
        Gui::BaseItemImpl item;
        item.SetFlags(row.uBefore, 0);
        // Giving the item its starting flags may itself invalidate the layout. Recycling makes it
        // valid again, so the check sees only the second SetFlags.
        Gui::ScreenImpl::RecycleHitRegions();
        item.SetFlags(row.uSet, row.uClear);
        EXPECT_EQ(item.GetFlags(), row.uAfter) << row.uSet << "/" << row.uClear;
        EXPECT_EQ(Gui::ScreenImpl::IsLayoutValid(), row.bLayoutValid) << row.uSet << "/" << row.uClear;
        EXPECT_EQ(asserts.Saw("(FlagsToSet & FlagsToClear) == 0"), row.bReported);
    }

    Gui::Ref<Gui::BaseItemImpl> item(new Gui::BaseItemImpl);
    Gui::ScreenImpl::RecycleHitRegions();
    // 255 is the mask a new item already has, so this is no change. A different mask, as 0x3
    // below, does invalidate the layout.
    item.SetUserMask(255);
    item.SetCursorIndex(3);
    item.SetUserData(1);
    item.SetHandler(&GuiHandledByFile);
    EXPECT_TRUE(Gui::ScreenImpl::IsLayoutValid());
    item.SetUserMask(0x3);
    EXPECT_FALSE(Gui::ScreenImpl::IsLayoutValid());
    Gui::ScreenImpl::RecycleHitRegions();
    item.SetSize(0.0f, 0.0f);  // the same size, through a handle: always
    EXPECT_FALSE(Gui::ScreenImpl::IsLayoutValid());
    Gui::ScreenImpl::RecycleHitRegions();
    item.SetEnabled(true);
    EXPECT_FALSE(Gui::ScreenImpl::IsLayoutValid());
    // Enabling sets the active flag alone; the item is still not shown.
    EXPECT_TRUE(item.AreAllFlags(Gui::kBaseFlag_Active));
    EXPECT_FALSE(item.IsShown());
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GuiBaseItemTest, CursorAndUserMaskKeepTheirLowByte)
{
    Gui::BaseItemImpl item;
    item.SetCursorIndex(-1);
    EXPECT_EQ(item.GetCursorIndex(), -1);
    item.SetCursorIndex(15);
    EXPECT_EQ(item.GetCursorIndex(), 15);
    EXPECT_EQ(m_asserts.Count(), 0u);
    // 15 is the highest index accepted without a report. 16 is reported yet still stored, so the
    // assertion does not act as a clamp.
    item.SetCursorIndex(16);
    EXPECT_TRUE(m_asserts.Saw("(-1 <= CursorIndex) && (CursorIndex < kMaxCursors)"));
    EXPECT_EQ(item.GetCursorIndex(), 16);
    // 0x101 is 257, over the limit: it is reported, and its low byte, 1, is what remains.
    item.SetUserMask(0x101);
    EXPECT_TRUE(m_asserts.Saw("UserMask < 256"));
    EXPECT_EQ(item.GetUserMask(), 1);
}

TEST_F(GuiBaseItemTest, FittingItemsTakeTheirParentsStoredSize)
{
    Gui::BaseItemImpl parent;
    parent.SetSize(300.0f, 200.0f);
    parent.SetFlags(Gui::kBaseFlag_FitParent, 0);  // the parent's own fitting plays no part
    Gui::BaseItemImpl child;
    child.SetSize(5.0f, 6.0f);
    child.SetFlags(Gui::kBaseFlag_FitParent, 0);
    Gui::Vector2 size;
    child.GetSize(size);
    // The fit flag has no effect without a parent, so the item's own size is returned.
    EXPECT_EQ(size, (Gui::Vector2{5.0f, 6.0f}));
    child.SetParent(&parent);
    child.GetSize(size);
    EXPECT_EQ(size, (Gui::Vector2{300.0f, 200.0f}));
    EXPECT_EQ(child.GetWidth(), 300.0f);
    child.SetParent(nullptr);

    // A parent that is no base item is reported and gives nothing.
    Gui::TreeItemImpl tree;
    Gui::BaseItemImpl orphan;
    orphan.SetSize(1.0f, 2.0f);
    orphan.SetFlags(Gui::kBaseFlag_FitParent, 0);
    orphan.SetParent(&tree);
    orphan.GetSize(size);
    // The variable still held 300 by 200 from above, so this shows that GetSize wrote the orphan's
    // own stored size as the fallback.
    EXPECT_EQ(size, (Gui::Vector2{1.0f, 2.0f}));
    EXPECT_TRUE(m_asserts.Saw("(Item == 0) || Item->IsKindOf(type::g_TypeId)"));
    orphan.SetParent(nullptr);
}

TEST_F(GuiBaseItemTest, OnlyShownAndActiveItemsRegisterWhenTheyDraw)
{
    Gui::BaseItemImpl item;
    item.SetSize(10.0f, 10.0f);
    item.SetFlags(Gui::kBaseFlag_Shown, 0);
    // Draw hands back the number it was given, 17, whether or not the item registers a hit region.
    EXPECT_EQ(item.Draw(17, Gui::ChildLayout::Identity()), 17);
    EXPECT_EQ(Gui::ScreenImpl::GetHitRegionCount(), 0);
    item.SetFlags(Gui::kBaseFlag_Active, 0);
    EXPECT_EQ(item.Draw(17, Gui::ChildLayout::Identity()), 17);
    EXPECT_EQ(Gui::ScreenImpl::HitTest({0.0f, 0.0f}), &item);
    // The hit test led to a local item, so the regions are recycled before that item goes out of
    // scope.
    Gui::ScreenImpl::RecycleHitRegions();
}

TEST_F(GuiBaseItemTest, AnItemHasOneParentAtATimeAndLeavesItBeforeItDies)
{
    Gui::BaseItemImpl first;
    Gui::BaseItemImpl second;
    Gui::Ref<Gui::BaseItemImpl> child(new Gui::BaseItemImpl);
    child->SetParent(&first);
    // The second parent is refused with a report and the first one stays; moving an item means
    // setting a null parent in between.
    child->SetParent(&second);
    EXPECT_TRUE(m_asserts.Saw("(m_Parent == 0) || (Parent == 0)"));
    EXPECT_EQ(child->GetParent(), &first);

    // Drops the only reference while the parent is still set, so the item's destruction raises the
    // second report.
    child.Release();
    EXPECT_TRUE(m_asserts.Saw("m_Parent == 0"));
    EXPECT_EQ(m_asserts.Count(), 2u);
    EXPECT_EQ(m_asserts.Entries()[1].file, "GuiTreeItemImpl");

    // Empty handles do nothing and answer the empty values.
    const Gui::Ref<Gui::BaseItemImpl> none;
    none.SetEnabled(true);
    none.SetPromptText(Gui::Text());
    EXPECT_EQ(none.GetId(), 0u);
    EXPECT_EQ(none.GetCursorIndex(), -1);
    EXPECT_TRUE(none.GetParent().IsEmpty());
    EXPECT_FALSE(none.IsShown());
    // Still the two reports from above: calls through an empty handle raise none.
    EXPECT_EQ(m_asserts.Count(), 2u);
}

}  // namespace
