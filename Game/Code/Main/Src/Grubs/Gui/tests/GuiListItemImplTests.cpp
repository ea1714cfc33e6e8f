/*
 * Tests the list item from its data block to drawing: reading children and layouts from a GUI
 * file, moving, adding and removing children, the selection kept for each user, lookup by path and
 * id, and the forms called through a handle. The file tests write records with DataFileWriter,
 * load them and build the list through the factories that SetUp registers. The loaded GUI file,
 * the screen's hit regions and the tail word outlive a single list, so they are reset between
 * lists where a check depends on them.
 */
#include "Grubs/Gui/tests/GuiCoreTestSupport.h"

#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiListItemImpl.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using GuiTest::ItemTest;
using GuiTest::kFocusable;
using GuiTest::kShownActive;
using Record = Gui::DataFileWriter::Record;

const uint32_t kGuiListId = Gui::Hash::Of("Menu");
// Written directly behind a block. Reading it back proves that the reader stopped at the block's
// exact end.
const uint32_t kGuiListTail = 0x7A11C0DE;

// A list class that reads one more word after the list's block, so a test sees where the block
// ended.
uint32_t g_uGuiListTail = 0;
// The constructor moves the cursor past what it reads. The word is set to 0 first, so a value left
// from an earlier build cannot pass, and it is read only if four bytes remain, since a damaged
// block may leave fewer.
Gui::ObjectImpl* GuiListWithTail(Gui::DataCursor& Cursor)
{
    Gui::ListItemImpl* List = new Gui::ListItemImpl(Cursor);
    g_uGuiListTail = 0;
    if (Cursor.m_Size >= 4) Cursor.Read(g_uGuiListTail);
    return List;
}

// Reads an item's record but answers an object that is no item.
Gui::ObjectImpl* GuiListNotAnItem(Gui::DataCursor& Cursor)
{
    // The record is read in full although its item is dropped at the end of the function, so the
    // cursor stands at the next child. The TreeItemImpl returned then fails the list's check for
    // BaseItemImpl.
    Gui::Ref<Gui::BaseItemImpl> read(new Gui::BaseItemImpl(Cursor));
    return new Gui::TreeItemImpl;
}

// Loads what the writer holds and makes the item named by kGuiListId. If none is made the handle
// comes back empty, so callers assert on it before use. A caller that builds again calls
// DataLibImpl::Done between the two.
Gui::Ref<Gui::ListItemImpl> GuiListBuild(const Gui::DataFileWriter& writer)
{
    EXPECT_TRUE(GuiTest::LoadGuiFile(writer));
    Gui::Ref<Gui::ListItemImpl> list;
    Gui::BaseItem::Create(nullptr, list, kGuiListId);
    return list;
}

class GuiListTest : public ItemTest
{
protected:
    void SetUp() override
    {
        // The base clears the type library, so it has to run before the factories are registered.
        ItemTest::SetUp();
        GuiTest::RegisterListFactories();
        Gui::TypeLibImpl::Add(Gui::Hash::Of("ListWithTail"), &GuiListWithTail);
        Gui::TypeLibImpl::Add(Gui::Hash::Of("NotAnItem"), &GuiListNotAnItem);
    }

    // A list of n shown, active items named "C0" ... built in code.
    Gui::Ref<Gui::ListItemImpl> MakeList(int n)
    {
        Gui::Ref<Gui::ListItemImpl> list(new Gui::ListItemImpl);
        for (int i = 0; i < n; ++i)
            list->Add(GuiTest::MakeNamed<Gui::BaseItemImpl>(("C" + std::to_string(i)).c_str(), kShownActive).Get());
        return list;
    }

    static std::string Names(const Gui::ListItemImpl& list)
    {
        std::string names;
        for (auto p = list.GetChildren(); p != list.GetChildrenEnd(); ++p)
            for (int i = 0; i < 8; ++i)
                if ((*p)->GetId() == Gui::Hash::Of(("C" + std::to_string(i)).c_str())) names += std::to_string(i);
        return names;
    }
};

TEST_F(GuiListTest, ABlockBuildsItsChildrenAndPlacesTheFirstOnesInEitherByteOrder)
{
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        Gui::DataFileWriter writer(order);
        Record& record = GuiTest::WriteBase(writer.AddItem(kGuiListId, Gui::Hash::Of("ListWithTail")), kGuiListId, kShownActive);
        // Three children follow: First, the list Inner with the single child Deep, and Last. The 0
        // after Deep is Inner's layout count and the 2 after Last the outer one, so the third
        // child gets no entry.
        record.U32(3);
        GuiTest::WriteLeafChild(record, Gui::Hash::Of("First"));
        // A nested list without layout entries.
        GuiTest::WriteBase(GuiTest::WriteChildIds(record, Gui::ListItemImpl::g_TypeId), Gui::Hash::Of("Inner"), kShownActive).U32(1);
        GuiTest::WriteLeafChild(record, Gui::Hash::Of("Deep")).U32(0);
        GuiTest::WriteLeafChild(record, Gui::Hash::Of("Last"), kFocusable);
        // An entry is x, y and an angle in degrees: (10, 20, 0) for child 0 and (5, 6, 90) for
        // child 1.
        record.U32(2).Float(10.0f).Float(20.0f).Float(0.0f).Float(5.0f).Float(6.0f).Float(90.0f);
        record.U32(kGuiListTail);

        const Gui::Ref<Gui::ListItemImpl> list = GuiListBuild(writer);
        ASSERT_FALSE(list.IsEmpty());
        EXPECT_EQ(g_uGuiListTail, kGuiListTail);
        ASSERT_EQ(list->GetCount(), 3);
        EXPECT_EQ(list->GetChild(0)->GetId(), Gui::Hash::Of("First"));
        EXPECT_EQ(list->GetChild(2)->GetParent(), list.Get());
        EXPECT_EQ(list->GetChild(2)->GetRefs(), 1);
        const Gui::Ref<Gui::ListItemImpl> inner(list.FindPath("Inner"));
        ASSERT_FALSE(inner.IsEmpty());
        EXPECT_EQ(list.FindPath("Inner.Deep").Get(), inner->GetChild(0));
        EXPECT_EQ(inner->GetLayout(0)->m00, 1.0f);

        const Gui::ChildLayout& placed = *list->GetLayout(0);
        EXPECT_EQ(placed.GetTranslation(), (Gui::Vector2{10.0f, 20.0f}));
        EXPECT_EQ(placed.m00, 1.0f);
        const Gui::ChildLayout& turned = *list->GetLayout(1);
        // The cosine of a quarter turn in float is about -4e-8 and not 0, so the diagonal is
        // compared with a margin; the sine rounds to exactly 1.
        EXPECT_NEAR(turned.m00, 0.0f, 1e-7f);
        EXPECT_NEAR(turned.m11, 0.0f, 1e-7f);
        EXPECT_EQ(turned.m01, -1.0f);
        EXPECT_EQ(turned.m10, 1.0f);
        EXPECT_EQ(turned.GetTranslation(), (Gui::Vector2{5.0f, 6.0f}));
        EXPECT_FLOAT_EQ(list->GetChildRotation(1), 90.0f);
        const Gui::ChildLayout& identity = *list->GetLayout(2);
        EXPECT_EQ(identity.m00, 1.0f);
        EXPECT_EQ(identity.m01, 0.0f);
        EXPECT_EQ(identity.GetTranslation(), (Gui::Vector2{0.0f, 0.0f}));
        EXPECT_EQ(m_asserts.Count(), 0u);
        Gui::DataLibImpl::Done();
    }
}

TEST_F(GuiListTest, ADamagedBlockIsReportedAndNothingIsReadMisaligned)
{
    const uint32_t kMystery = Gui::Hash::Of("MysteryItemImpl");
    struct Row
    {
        const char* pszCase;
        std::function<void(Record&)> write;  // after the list's base record
        const char* pszReport;
        int32_t nChildren;
        bool bTailRead;  // the data after the block stayed in place
    };
    // Damage falls into two kinds. An unknown class gives no length to skip, and an impossible
    // count or too deep a nesting cannot be followed, so reading stops and the tail is missed. An
    // unknown handler, an object that is no item or a surplus layout entry has been read in full,
    // so reading goes on in place. The sizes must not wrap: 0x40000000 entries of three 4-byte
    // floats take 0x300000000 bytes, whose low 32 bits are 0 and would pass a 32-bit check.
    const std::vector<Row> rows = {
        {"unknown class", [&](Record& r) { GuiTest::WriteBase(GuiTest::WriteLeafChild(r.U32(3), 1).U32(kMystery).U32(5381), 2, 0); GuiTest::WriteLeafChild(r, 3).U32(0); },
         "(Factory != 0) && \"Invalid gui Factory identified\"", 1, false},
        {"unknown class below", [&](Record& r) {
             // The failure lies in the nested list, yet the outer list must stop too, as both read
             // through the same data. It keeps the nested list as its child, hence 1 of the 2
             // announced.
             GuiTest::WriteBase(GuiTest::WriteChildIds(r.U32(2), Gui::ListItemImpl::g_TypeId), 1, kShownActive).U32(1).U32(kMystery).U32(5381);
             GuiTest::WriteBase(r, 2, 0).U32(0);
             GuiTest::WriteLeafChild(r, 3).U32(0);
         },
         "(Factory != 0) && \"Invalid gui Factory identified\"", 1, false},
        {"hostile child count", [&](Record& r) { GuiTest::WriteLeafChild(r.U32(0xFFFFFFFF), 1).U32(0); }, "Count * kMinChildBlockSize <= Cursor.m_Size", 0, false},
        {"hostile layout count", [&](Record& r) { GuiTest::WriteLeafChild(r.U32(1), 1).U32(0x40000000).Float(1.0f); },
         "Count * kLayoutEntrySize <= Cursor.m_Size", 1, false},
        {"more layouts than children", [&](Record& r) { GuiTest::WriteLeafChild(r.U32(1), 1).U32(2).Float(1).Float(2).Float(0).Float(3).Float(4).Float(0); },
         "(0 <= Index) && (Index < GetCount())", 1, true},
        {"unknown handler", [&](Record& r) { GuiTest::WriteBase(GuiTest::WriteChildIds(r.U32(1), Gui::BaseItemImpl::g_TypeId, Gui::Hash::Of("Gone")), 1, 0).U32(0); },
         "(Handler != 0) && \"Invalid gui Handler identified\"", 1, true},
        {"no item", [&](Record& r) { GuiTest::WriteLeafChild(GuiTest::WriteBase(r.U32(2).U32(Gui::Hash::Of("NotAnItem")).U32(5381), 1, 0), 2).U32(0); },
         "Temp->IsKindOf(BaseItemImpl::g_TypeId)", 1, true},
        {"too deep", [&](Record& r) {
             // The outer list counts as depth 1 and holds a chain of kMaxReadDepth lists, so the
             // innermost stands one level too deep. The second loop writes one layout count for
             // each of the kMaxReadDepth + 1 lists.
             r.U32(1);
             for (int i = 0; i < Gui::ListItemImpl::kMaxReadDepth; ++i) GuiTest::WriteBase(GuiTest::WriteChildIds(r, Gui::ListItemImpl::g_TypeId), 1, 0).U32(1);
             GuiTest::WriteLeafChild(r, 2);
             for (int i = 0; i <= Gui::ListItemImpl::kMaxReadDepth; ++i) r.U32(0);
         },
         "g_ReadDepth <= kMaxReadDepth", 1, false},
    };
    for (const Row& row : rows) {
        QelAssertCapture asserts;
        Gui::DataFileWriter writer;
        Record& record = GuiTest::WriteBase(writer.AddItem(kGuiListId, Gui::Hash::Of("ListWithTail")), kGuiListId, kShownActive);
        row.write(record);
        record.U32(kGuiListTail);
        const Gui::Ref<Gui::ListItemImpl> list = GuiListBuild(writer);
        ASSERT_FALSE(list.IsEmpty()) << row.pszCase;
        EXPECT_EQ(list->GetCount(), row.nChildren) << row.pszCase;
        EXPECT_EQ(g_uGuiListTail == kGuiListTail, row.bTailRead) << row.pszCase;
        EXPECT_TRUE(asserts.Saw(row.pszReport)) << row.pszCase;
        EXPECT_EQ(asserts.Entries()[0].file, "GuiListItemImpl") << row.pszCase;
        if (std::string(row.pszCase) == "more layouts than children") {
            EXPECT_EQ(list->GetChildPosition(0), (Gui::Vector2{1.0f, 2.0f}));
        }
        Gui::DataLibImpl::Done();
    }
}

TEST_F(GuiListTest, MovesCarryTheirRecordsAndSelections)
{
    struct Row
    {
        bool bToFirst;
        int32_t nIndex;
        int32_t nSelectedAfter;  // user 0 had child 3 selected
        const char* pszOrder;
        bool bLayoutTouched;
    };
    // User 0 follows child 3. Moving child 3 takes the selection along, 3 to 0 or 3 to 5. Moving 5
    // to the front pushes 0..4 up, so 3 becomes 4; moving 1 to the back pulls 2..5 down, so 3
    // becomes 2. A child that already stands at the target end changes nothing, the layout
    // included.
    const std::vector<Row> rows = {
        {true, 3, 0, "301245", true},
        {true, 5, 4, "501234", true},
        {true, 1, 3, "102345", true},
        {true, 0, 3, "012345", false},
        {false, 1, 2, "023451", true},
        {false, 3, 5, "012453", true},
        {false, 4, 3, "012354", true},
        {false, 5, 3, "012345", false},
    };
    for (const Row& row : rows) {
        Gui::Ref<Gui::ListItemImpl> list = MakeList(6);
        // Child i gets x = i, so its record can be recognised later: in "301245" slot 0 must show
        // x = 3.
        for (int32_t i = 0; i < 6; ++i) list->SetChildPosition(i, {static_cast<float>(i), 0.0f});
        list->SetUserIndex(0, 3);
        list->SetUserIndex(1, -1);
        // Makes the layout valid, so that the check after the move shows whether the move itself
        // undid that.
        Gui::ScreenImpl::RecycleHitRegions();
        if (row.bToFirst) list->MoveToFirst(row.nIndex);
        else list->MoveToLast(row.nIndex);
        EXPECT_EQ(Names(*list.Get()), row.pszOrder) << row.nIndex;
        EXPECT_EQ(list->GetUserIndex(0), row.nSelectedAfter) << row.nIndex;
        EXPECT_EQ(list->GetUserIndex(1), -1);
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_EQ(list->GetChildPosition(i).x, static_cast<float>(row.pszOrder[i] - '0')) << row.nIndex;
        EXPECT_EQ(Gui::ScreenImpl::IsLayoutValid(), !row.bLayoutTouched) << row.nIndex;
    }
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GuiListTest, SelectionsStayPutOnInsertionAndAreClampedWhenTheListShrinks)
{
    Gui::Ref<Gui::ListItemImpl> list = MakeList(5);
    list->SetUserIndex(2, 4);
    // The list is now C5, C0, C1, C2, C3, C4, and index 4 names C3. Insertion leaves stored
    // indexes alone, unlike the moves, which carry them.
    list->InsertAt(0, GuiTest::MakeNamed<Gui::BaseItemImpl>("C5", kShownActive).Get());
    EXPECT_EQ(list->GetUserIndex(2), 4);  // now naming the old child 3
    list->RemoveAt(5);
    list->RemoveAt(4);
    // Two removals leave four children, so the stored 4 is past the end and the last index, 3, is
    // answered.
    EXPECT_EQ(list->GetUserIndex(2), 3);
    EXPECT_EQ(list->GetUserIndex(2), 3);  // stored
    list->RemoveAll();
    EXPECT_EQ(list->GetUserIndex(2), -1);
    EXPECT_EQ(m_asserts.Count(), 0u);

    // Checks report and change nothing.
    Gui::Ref<Gui::ListItemImpl> three = MakeList(3);
    three->SetUserIndex(0, 1);
    struct Row
    {
        int32_t nUser;
        int32_t nIndex;
        const char* pszReport;
    };
    for (const Row& row : std::vector<Row>{{5, 0, "(0 <= UserIndex) && (UserIndex < kMaxUsers)"},
                                          {-1, 0, "(0 <= UserIndex) && (UserIndex < kMaxUsers)"},
                                          {0, 3, "(-1 <= ItemIndex) && (ItemIndex < 255) && (ItemIndex < GetCount())"},
                                          {0, -2, "(-1 <= ItemIndex) && (ItemIndex < 255) && (ItemIndex < GetCount())"}}) {
        QelAssertCapture asserts;
        three->SetUserIndex(row.nUser, row.nIndex);
        EXPECT_TRUE(asserts.Saw(row.pszReport)) << row.nUser << "/" << row.nIndex;
        EXPECT_EQ(three->GetUserIndex(0), 1);
    }
    // Reads with a bad index answer -1 or null, and changes do nothing. InsertAt has its own
    // condition because the count itself is a valid place, so 4 is the first bad index above the
    // range for three children.
    QelAssertCapture asserts;
    EXPECT_EQ(three->GetUserIndex(7), -1);
    EXPECT_EQ(three->GetChild(3), nullptr);
    EXPECT_EQ(three->GetLayout(-1), nullptr);
    three->RemoveAt(3);
    three->MoveToFirst(-1);
    three->InsertAt(4, GuiTest::MakeNamed<Gui::BaseItemImpl>("C5", kShownActive).Get());
    EXPECT_EQ(three->GetCount(), 3);
    EXPECT_TRUE(asserts.Saw("(0 <= Index) && (Index < GetCount())"));
    EXPECT_TRUE(asserts.Saw("(0 <= Index) && (Index <= GetCount())"));
}

TEST_F(GuiListTest, ChildrenComeAndGoWithTheirReferencesParentsAndUnloads)
{
    // Declared before the items, which write to it: locals are destroyed in reverse order, so the
    // log is the last to go.
    std::vector<std::string> log;
    const auto probe = [&](const char* pszName) { return Gui::Ref<GuiTest::ProbeItem>(new GuiTest::ProbeItem(log, pszName)); };
    Gui::Ref<Gui::ListItemImpl> list(new Gui::ListItemImpl);
    const Gui::Ref<GuiTest::ProbeItem> a = probe("a");
    const Gui::Ref<GuiTest::ProbeItem> b = probe("b");
    const Gui::Ref<GuiTest::ProbeItem> c = probe("c");
    list->Add(a.Get());
    list->InsertAt(1, b.Get());  // at the count: an append
    list->AddFirst(c.Get());
    EXPECT_EQ(list->IndexOf(a.Get()), 1);
    EXPECT_EQ(list->IndexOf(b.Get()), 2);
    EXPECT_EQ(list->GetCapacity(), 4);
    EXPECT_EQ(b->GetRefs(), 2);
    EXPECT_EQ(b->GetParent(), list.Get());

    // An item that has a parent stays where it is.
    Gui::Ref<Gui::ListItemImpl> other(new Gui::ListItemImpl);
    // Both calls are refused, the second although list is already b's parent, and the reference
    // count stays at 2: this handle and the list.
    other->Add(b.Get());
    list->Add(b.Get());
    EXPECT_EQ(other->GetCount(), 0);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(b->GetRefs(), 2);
    ASSERT_EQ(m_asserts.Count(), 2u);
    EXPECT_EQ(m_asserts.Entries()[0].condition, "(m_Parent == 0) || (Parent == 0)");
    EXPECT_EQ(m_asserts.Entries()[0].file, "GuiTreeItemImpl");
    m_asserts.Clear();

    // Replacing keeps the slot, size and record and sends no unload; removing one unloads it.
    a->SetSize(30.0f, 40.0f);
    list->SetChildPosition(1, {7.0f, 8.0f});
    const Gui::Ref<GuiTest::ProbeItem> d = probe("d");
    list->ReplaceAt(1, d.Get());
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(a->GetRefs(), 1);
    EXPECT_EQ(d->GetWidth(), 30.0f);
    EXPECT_EQ(list->GetChildPosition(1), (Gui::Vector2{7.0f, 8.0f}));
    list->RemoveAt(0);
    EXPECT_EQ(c->GetParent(), nullptr);
    // The single entry also shows that the replacement sent a no unload. RemoveAll below adds none
    // either, unlike RemoveAt, and keeps the capacity of 4.
    EXPECT_EQ(log, (std::vector<std::string>{"c unload"}));
    list->RemoveAll();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetCapacity(), 4);
    EXPECT_EQ(b->GetRefs(), 1);
    EXPECT_EQ(d->GetParent(), nullptr);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GuiListTest, EveryChangeOfTheChildrenRedoesTheLayoutSoNoReleasedChildIsHit)
{
    struct Row
    {
        const char* pszChange;
        std::function<void(Gui::ListItemImpl&)> change;
        bool bChildStays;
    };
    // The new X has no flags and is not shown, so it cannot be hit and take the tested child's
    // place.
    const std::vector<Row> rows = {
        {"add", [](Gui::ListItemImpl& l) { l.Add(GuiTest::MakeNamed<Gui::BaseItemImpl>("X", 0).Get()); }, true},
        {"move", [](Gui::ListItemImpl& l) { l.MoveToFirst(1); }, true},
        {"replace", [](Gui::ListItemImpl& l) { l.ReplaceAt(0, GuiTest::MakeNamed<Gui::BaseItemImpl>("X", 0).Get()); }, false},
        {"remove", [](Gui::ListItemImpl& l) { l.RemoveAt(0); }, false},
        {"remove all", [](Gui::ListItemImpl& l) { l.RemoveAll(); }, false},
    };
    for (const Row& row : rows) {
        Gui::Ref<Gui::ListItemImpl> list = MakeList(2);
        // Shown but not active, so the list puts down no region of its own; with child 1 hidden,
        // child 0 is the sole possible hit.
        list->SetFlags(Gui::kBaseFlag_Shown, 0);
        list->GetChild(1)->SetFlags(0, Gui::kBaseFlag_Shown);
        // After a change that removes the child this pointer may dangle; from there on it is
        // compared and not dereferenced.
        Gui::BaseItemImpl* const child = list->GetChild(0);
        Gui::ScreenImpl::RecycleHitRegions();
        list->Draw(0, Gui::ChildLayout::Identity());
        EXPECT_EQ(Gui::ScreenImpl::HitTest({0.0f, 0.0f}), child);
        row.change(*list.Get());
        EXPECT_FALSE(Gui::ScreenImpl::IsLayoutValid()) << row.pszChange;
        // The pump lays the tree out again before it tests the pointer.
        Gui::ScreenImpl::RecycleHitRegions();
        list->Draw(0, Gui::ChildLayout::Identity());
        EXPECT_EQ(Gui::ScreenImpl::HitTest({0.0f, 0.0f}), row.bChildStays ? child : nullptr) << row.pszChange;
    }
    Gui::ScreenImpl::RecycleHitRegions();
}

TEST_F(GuiListTest, PathsNameChildrenListByList)
{
    Gui::DataFileWriter writer;
    // The children are Text, the grid Panel with OK and Cancel, one with the id kSeed, and a
    // second Text. The 0 behind Cancel is Panel's layout count, the 0 behind the last Text the
    // outer one.
    Record& record = GuiTest::WriteBase(writer.AddItem(kGuiListId, Gui::ListItemImpl::g_TypeId), kGuiListId, kShownActive).U32(4);
    GuiTest::WriteLeafChild(record, Gui::Hash::Of("Text"));
    GuiTest::WriteBase(GuiTest::WriteChildIds(record, Gui::GridItemImpl::g_TypeId), Gui::Hash::Of("Panel"), kShownActive).U32(2);
    GuiTest::WriteLeafChild(record, Gui::Hash::Of("OK"));
    GuiTest::WriteLeafChild(record, Gui::Hash::Of("Cancel")).U32(0);
    GuiTest::WriteLeafChild(record, Gui::Hash::kSeed);
    GuiTest::WriteLeafChild(record, Gui::Hash::Of("Text")).U32(0);
    const Gui::Ref<Gui::ListItemImpl> list = GuiListBuild(writer);
    ASSERT_EQ(list->GetCount(), 4);

    struct Row
    {
        const char* pszPath;
        Gui::BaseItemImpl* pExpected;
    };
    const Gui::ListItemImpl* panel = static_cast<Gui::ListItemImpl*>(list->GetChild(1));
    // Each part before a dot has to name a list: Text is none, so "Text.X" finds nothing. Of the
    // two children named Text the path finds the first. The null path finds the child whose id is
    // kSeed.
    for (const Row& row : std::vector<Row>{{"Text", list->GetChild(0)},
                                          {"Panel.Cancel", panel->GetChild(1)},
                                          {"Text.X", nullptr},
                                          {"Panel.Missing", nullptr},
                                          {"", list->GetChild(2)},
                                          {"Panel.", nullptr},
                                          {nullptr, list->GetChild(2)}}) {
        EXPECT_EQ(list->FindPath(row.pszPath), row.pExpected) << (row.pszPath ? row.pszPath : "null");
    }
    EXPECT_EQ(list.FindPathF("Panel.%s", "OK").Get(), panel->GetChild(0));
    EXPECT_EQ(list.GetChildById(Gui::Hash::Of("Panel")).Get(), panel);
    EXPECT_TRUE(list.GetChildById(Gui::Hash::Of("None")).IsEmpty());

    // The scan of repeated ids resumes behind the last one found.
    int32_t nIndex = 0;
    // nIndex is both start and result: a hit at 0 leaves 1, the next at 3 leaves 4, and a miss
    // leaves 4, the count.
    EXPECT_EQ(list.FindNextById(Gui::Hash::Of("Text"), nIndex).Get(), list->GetChild(0));
    EXPECT_EQ(nIndex, 1);
    EXPECT_EQ(list.FindNextById(Gui::Hash::Of("Text"), nIndex).Get(), list->GetChild(3));
    EXPECT_TRUE(list.FindNextById(Gui::Hash::Of("Text"), nIndex).IsEmpty());
    EXPECT_EQ(nIndex, 4);
    EXPECT_EQ(m_asserts.Count(), 0u);

    // 300 characters do not fit the buffer that FindPathF formats into, so the call reports and
    // answers an empty handle.
    const std::string longPath(300, 'x');
    EXPECT_TRUE(list.FindPathF("%s", longPath.c_str()).IsEmpty());
    EXPECT_TRUE(m_asserts.Saw("(Size >= 0) && (Size < sizeof(Buff))"));
    EXPECT_EQ(m_asserts.Entries()[0].file, "GuiGridItem");
}

TEST_F(GuiListTest, DrawingComposesEachRecordAfterTheListsPlacement)
{
    std::vector<std::string> log;
    Gui::Ref<Gui::ListItemImpl> list(new Gui::ListItemImpl);
    list->SetFlags(kShownActive, 0);
    Gui::Ref<GuiTest::ProbeItem> a(new GuiTest::ProbeItem(log, "a"));
    Gui::Ref<GuiTest::ProbeItem> b(new GuiTest::ProbeItem(log, "b"));
    list->Add(a.Get());
    list->Add(b.Get());
    list->SetChildPosition(1, {10.0f, 0.0f});
    list->SetChildRotation(1, 90.0f);
    // The list's placement is a quarter turn and a move by (100, 50). The child's (10, 0) turns
    // into (0, 10), which gives (100, 60), and the two quarter turns add up to 180 degrees, so m00
    // is -1. Composed the other way round the child would land at (-40, 100).
    Gui::ChildLayout placement;
    placement.SetTranslation({100.0f, 50.0f});
    placement.SetRotation(90.0f);

    // Draw takes the first free number and returns the next: a uses 7, b uses 8, and 9 comes back.
    EXPECT_EQ(list->Draw(7, placement), 9);
    EXPECT_EQ(log, (std::vector<std::string>{"a draw 7", "b draw 8"}));
    EXPECT_EQ(Gui::ScreenImpl::GetHitRegionCount(), 1);  // the list's own; the probes are not active
    const Gui::ChildLayout& drawn = b->LastTransform();
    EXPECT_NEAR(drawn.x, 100.0f, 1e-4f);
    EXPECT_NEAR(drawn.y, 60.0f, 1e-4f);
    EXPECT_NEAR(drawn.m00, -1.0f, 1e-6f);

    // Hidden: no children drawn, the subtree unloaded.
    log.clear();
    list->SetFlags(0, Gui::kBaseFlag_Shown);
    EXPECT_EQ(list->Draw(7, placement), 7);
    EXPECT_EQ(log, (std::vector<std::string>{"a unload", "b unload"}));
    list->RemoveAll();
    Gui::ScreenImpl::RecycleHitRegions();
}

TEST_F(GuiListTest, ReferenceOperationsFindTheirChildOrDoNothing)
{
    Gui::Ref<Gui::ListItemImpl> list = MakeList(3);
    const Gui::Ref<Gui::BaseItemImpl> stranger = GuiTest::MakeNamed<Gui::BaseItemImpl>("C7", kShownActive);
    const Gui::Ref<Gui::BaseItemImpl> c1 = list.GetChildAt(1);
    Gui::ScreenImpl::RecycleHitRegions();
    list.SetChildPosition(stranger, {1.0f, 1.0f});  // no child, yet the layout is redone
    EXPECT_FALSE(Gui::ScreenImpl::IsLayoutValid());
    list.SetChildPosition(c1, {4.0f, 5.0f});
    EXPECT_EQ(list.GetChildLayout(c1), (Gui::Vector2{4.0f, 5.0f}));
    list.SelectChild(3, stranger);
    EXPECT_EQ(list->GetUserIndex(3), -1);
    list.SelectChild(3, c1);
    EXPECT_EQ(list->GetUserIndex(3), 1);
    list.RemoveChild(stranger);
    list.RemoveById(Gui::Hash::Of("C9"));
    list.MoveToLastById(Gui::Hash::Of("C9"));
    list.ReplaceChild(stranger, c1);
    EXPECT_EQ(Names(*list.Get()), "012");
    list.MoveToLast(c1);
    EXPECT_EQ(Names(*list.Get()), "021");
    list.ReplaceById(Gui::Hash::Of("C0"), stranger);
    EXPECT_EQ(Names(*list.Get()), "721");
    list.RemoveChild(c1);
    EXPECT_EQ(Names(*list.Get()), "72");
    EXPECT_EQ(m_asserts.Count(), 0u);

    // Children made from the GUI file, and nothing added when none is made.
    Gui::DataFileWriter writer;
    GuiTest::WriteBase(writer.AddItem(Gui::Hash::Of("C3"), Gui::BaseItemImpl::g_TypeId), Gui::Hash::Of("C3"), kShownActive);
    ASSERT_TRUE(GuiTest::LoadGuiFile(writer));
    Gui::Ref<Gui::BaseItemImpl> made;
    list.CreateChild(made, Gui::Hash::Of("C3"));
    EXPECT_EQ(made->GetParent(), list.Get());
    // When nothing is made the handle is emptied, but the list keeps the C3 made before, as "723"
    // shows.
    list.CreateChild(made, Gui::Hash::Of("Missing"));
    EXPECT_TRUE(made.IsEmpty());
    EXPECT_EQ(Names(*list.Get()), "723");
    Gui::Ref<Gui::GridItemImpl> grid;
    // The file's C3 is a plain BaseItemImpl, so a grid handle refuses it with a report.
    grid.Create(Gui::Hash::Of("C3"));
    EXPECT_TRUE(grid.IsEmpty());
    EXPECT_TRUE(m_asserts.Saw("(Item == 0) || Item->IsKindOf(type::g_TypeId)"));
}

}  // namespace
