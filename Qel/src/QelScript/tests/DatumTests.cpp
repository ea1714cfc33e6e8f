/*
 * Exercises the tree node itself: reference counts and parent links, lookup by name and path,
 * editing of the child list, cloning, and the two passes that rewrite a whole tree. Parents hold
 * their children by counted reference, while a child's link to its parent is cleared when that
 * parent goes, and many checks here guard that difference. Trees come from MakeList when the index
 * of a child matters and from Parse when the nesting does. Names are matched without case
 * throughout.
 */
#include "DatumTestSupport.h"

#include <string>

namespace {

using namespace QelScriptTest;
using QelScript::TokenKind;

// Root with children named by the list; each child's value is its index.
QelPtr<Datum> MakeList(std::initializer_list<const char*> names)
{
    QelPtr<Datum> root = Datum::AllocNode();
    root->SetName("Root");
    uint32_t i = 0;
    // Numbering the children lets a test tell apart those that share a name, by their values.
    for (const char* name : names) root->InsertNumber(name, i++);
    return root;
}

// Uses no fixture, because the fixture holds a pool reference of its own and these checks need the
// count to be zero.
TEST(DatumPool, ChecksItsReferencesAndLiveNodes)
{
    QelAssertCapture asserts;
    Datum::ReleasePoolRef();
    EXPECT_TRUE(asserts.Saw("g_Refs != 0")) << "a release without a reference";

    // Clearing is needed because the next check waits for the same condition text, which the first
    // release has already recorded. It also relies on that release having left the count at zero.
    asserts.Clear();
    { const QelPtr<Datum> orphan = Datum::AllocNode(); }
    EXPECT_TRUE(asserts.Saw("g_Refs != 0")) << "a node made without the pools";

    asserts.Clear();
    Datum::AddPoolRef();
    QelPtr<Datum> survivor = Datum::AllocNode();
    Datum::ReleasePoolRef();
    EXPECT_TRUE(asserts.Saw("g_Lock == 0")) << "a node alive at the last release";
    // Lets the node go within the test, so that no live node is carried into the next one.
    survivor = nullptr;
}

class DatumNodeTest : public DatumTest
{
};

TEST_F(DatumNodeTest, CountsPlainlyAndTheLastReleaseFreesTheSubtree)
{
    QelPtr<Datum> root = MakeList({"a", "b"});
    // Holds the same node through a pointer to const, which counts like any other reference; the
    // whole tree therefore stays when root is cleared below.
    const QelPtr<const Datum> reader(root);
    EXPECT_EQ(root->GetRefCount(), 2u);
    QelPtr<const Datum> child = root->GetAt(1);
    root = nullptr;
    EXPECT_EQ(reader->GetRefCount(), 1u);
    EXPECT_STREQ(child->GetValue().CStr(), "1") << "a held child outlives its parent";
    EXPECT_EQ(child->GetParent(), reader.operator const Datum*());
}

TEST_F(DatumNodeTest, FindNextWalksRepeatedNamesWithACursor)
{
    const QelPtr<Datum> root = MakeList({"Payload", "Shape", "PAYLOAD", "payload", "Track"});
    std::string found;
    // A match sets the cursor to the index after it. The matches at 0, 2 and 3 move it to 1, 3 and
    // 4; the search from 4 meets only Track, answers null and ends the loop.
    uint32_t uCursor = Datum::kNotFound;  // "from the first", like null and 0
    while (const Datum* p = root->FindNext("payload", &uCursor)) found += std::string(p->GetValue().CStr()) + ' ';
    EXPECT_EQ(found, "0 2 3 ");
    EXPECT_EQ(uCursor, 4u) << "no match leaves the cursor alone";

    EXPECT_STREQ(root->FindNext("TRACK")->GetValue().CStr(), "4");
    EXPECT_EQ(root->FindNext("Payload", &uCursor), nullptr);
    // The range covers index 1 alone, which is Shape; the next Payload stands at index 2, just
    // past the end.
    uint32_t uStart = 1;
    EXPECT_EQ(root->FindNextIn("payload", &uStart, 2), nullptr) << "the range ends before index 2";
    EXPECT_STREQ(root->FindChild("shape", nullptr)->GetValue().CStr(), "1");
    EXPECT_EQ(root->IndexOfChild("pAyLoAd"), 0u);
    EXPECT_EQ(root->IndexOfChild("Missing"), Datum::kNotFound);
}

TEST_F(DatumNodeTest, MissingChildrenAreReported)
{
    const QelPtr<Datum> root = MakeList({"a"});
    EXPECT_EQ(root->GetChild("b"), nullptr);
    // Stops the test when the count is wrong, because the lines below read entry 0.
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Entries()[0].condition, "Child != 0");
    EXPECT_EQ(asserts.Entries()[0].file, "Datum");

    asserts.Clear();
    // Index 1 equals the number of children, which makes it the first one out of range.
    EXPECT_EQ(root->GetAt(1), nullptr);
    EXPECT_TRUE(asserts.Saw("(0 <= Index) && (Index < GetCount())"));
}

TEST_F(DatumNodeTest, FindPathMatchesEachSegmentWithoutCase)
{
    const QelPtr<Datum> root = Parse("Root { Theme { Physics { Friction = 0.5; } } Empty; }");
    ASSERT_TRUE(root);
    // A path starts below the node it is asked of, so the empty path means that node itself.
    // Doubled or trailing dots make an empty segment, which matches no child, and a path that
    // continues below a leaf finds nothing.
    const struct {
        const char* path;
        const char* found;  // the name of the node found, or null
    } cases[] = {
        {"", "Root"},
        {"theme.PHYSICS.friction", "Friction"},
        {"Theme.Physics", "Physics"},
        {"Theme.Missing.Friction", nullptr},
        {"Theme..Physics", nullptr},
        {"Theme.", nullptr},
        {"Empty.Anything", nullptr},
    };
    for (const auto& c : cases) {
        const Datum* p = root->FindPath(c.path);
        if (c.found) {
            ASSERT_NE(p, nullptr) << c.path;
            EXPECT_STREQ(p->GetName().CStr(), c.found) << c.path;
        } else {
            EXPECT_EQ(p, nullptr) << c.path;
        }
    }
}

TEST_F(DatumNodeTest, MakePathCreatesOnlyTheMissingSegments)
{
    const QelPtr<Datum> root = Parse("Options { Audio { Volume = 3; } }");
    // Audio is found in spite of its spelling, then Music and Level are created under it. The
    // answer is the last node of the path.
    Datum* pMusic = root->MakePath("audio.Music.Level");
    ASSERT_NE(pMusic, nullptr);
    EXPECT_EQ(root->FindPath("Audio.Music.Level"), pMusic);
    EXPECT_EQ(root->GetCount(), 1u) << "the existing Audio block is reused";
    EXPECT_EQ(ChildNames(root->FindPath("Audio")), "Volume Music");
    EXPECT_EQ(root->MakePath("Audio.Volume"), root->FindPath("Audio.Volume"));
    // The operator is called by name to give the comparison a plain pointer on both sides.
    EXPECT_EQ(root->MakePath(""), root.operator Datum*());
}

TEST_F(DatumNodeTest, InsertedChildrenHaveTheirKinds)
{
    const QelPtr<Datum> root = Datum::AllocNode();
    const Datum* pText = root->InsertChild("Name", "Grub");
    const Datum* pNull = root->InsertChild(nullptr, nullptr);
    // The number is above 2147483647, the largest signed 32-bit value, so it would come out
    // negative if it were formatted as signed.
    const Datum* pNumber = root->InsertNumber("Count", 4000000000u);
    // The static form takes its arguments in another order: value, then name, then parent.
    const Datum* pPlatform = Datum::InsertChild("value", "Key", root);
    EXPECT_EQ(pText->GetKind(), TokenKind::String);
    EXPECT_TRUE(pNull->GetName().IsEmpty() && pNull->GetValue().IsEmpty());
    EXPECT_STREQ(pNumber->GetValue().CStr(), "4000000000");
    EXPECT_EQ(pNumber->GetKind(), TokenKind::Word);
    EXPECT_STREQ(pPlatform->GetName().CStr(), "Key");
    EXPECT_STREQ(pPlatform->GetValue().CStr(), "value");
    EXPECT_EQ(pText->GetParent(), root.operator Datum*());
}

TEST_F(DatumNodeTest, SharedChildrenKeepTheirFirstParentUntilItLetsGo)
{
    const QelPtr<Datum> shared = MakeList({"x"});
    QelPtr<Datum> first = MakeList({});
    const QelPtr<Datum> second = MakeList({"a", "b"});
    first->AppendChild(shared);
    second->AppendChild(shared);
    // The three references are the local pointer and the child lists of the two parents.
    EXPECT_EQ(shared->GetRefCount(), 3u) << "appended by reference, not copied";
    EXPECT_EQ(shared->GetParent(), first.operator Datum*());

    // This frees the first parent. The child lives on in the second list, but its parent link
    // becomes null and does not move to the second parent.
    first = nullptr;
    EXPECT_EQ(shared->GetParent(), nullptr) << "no link to a freed parent";

    second->RemoveChild(second->GetAt(0));
    // The remaining children keep their order; Root is the name that MakeList gave the shared
    // node.
    EXPECT_EQ(ChildNames(second), "b Root");
    second->RemoveChild(shared->GetAt(0));  // not a child: nothing happens
    EXPECT_EQ(second->GetCount(), 2u);
}

TEST_F(DatumNodeTest, ReplaceChildPutsTheNewNodeInTheOldPlace)
{
    const QelPtr<Datum> root = MakeList({"a", "b", "c"});
    const QelPtr<Datum> stranger = MakeList({});
    const QelPtr<Datum> b = root->GetAt(1);
    // The arguments are the old node, then the new one. As the stranger is not in the list, b must
    // stay where it is and keep its parent.
    root->ReplaceChild(stranger, b);  // the old node is not a child: nothing happens
    EXPECT_EQ(ChildNames(root), "a b c");

    const QelPtr<Datum> replacement = Datum::AllocNode();
    replacement->SetName("B");
    root->ReplaceChild(b, replacement);
    EXPECT_EQ(ChildNames(root), "a B c");
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(replacement->GetParent(), root.operator Datum*());

    Datum* pLast = root->GetAt(2);
    // The list has the sole reference to this node, so the new node must be held before the old
    // one is released; the other order would free it halfway through.
    root->ReplaceChild(pLast, pLast);  // held by nothing but the list
    EXPECT_STREQ(root->GetAt(2)->GetName().CStr(), "c");
}

TEST_F(DatumNodeTest, CloneCopiesNodesAndSharesTexts)
{
    const QelPtr<Datum> original = Parse("Team = \"Reds\" { Member = Bob; Member { Hat = 1; } }", "team.txt");
    // User data is not part of the text form, so the comparison of texts below cannot cover it and
    // it is checked separately.
    original->GetAt(0)->SetUserData(77);
    const QelPtr<Datum> copy = original->Clone();
    EXPECT_EQ(TextOf(copy), TextOf(original));
    EXPECT_NE(copy->GetAt(1), original->GetAt(1));
    EXPECT_EQ(copy->GetAt(1)->GetParent(), copy.operator Datum*());
    // Comparing two char pointers compares addresses, not characters, which is what shows that
    // both nodes use the same text.
    EXPECT_EQ(copy->GetValue().CStr(), original->GetValue().CStr()) << "the text is shared by count";
    EXPECT_STREQ(copy->GetAt(1)->GetSource().CStr(), "team.txt");
    EXPECT_EQ(copy->GetAt(1)->GetLine(), 1u);
    EXPECT_EQ(copy->GetAt(0)->GetUserData(), 77u);

    // As the text is shared, a write in place would show through in the original; SetValue must
    // give the written node a text of its own.
    copy->GetAt(0)->SetValue("Alice");
    EXPECT_STREQ(original->GetAt(0)->GetValue().CStr(), "Bob") << "writing replaces the written node's text only";
}

TEST_F(DatumNodeTest, ExpandSwitchSectionsKeepsTheActiveSwitch)
{
    // Lists the switches that the pass should recognise, the active one and the others.
    const QelPtr<Datum> switches = Parse("Switches { __switch_Mswin__; __switch_Other__; }");
    const QelPtr<Datum> tree = Parse(
        "Config {"
        "  A = 1;"
        "  __SWITCH_MSWIN__ { B = 2; __switch_other__ { Lost; } C = 3; }"
        "  __switch_Other__ { D = 4; }"
        "  Nested { __switch_Mswin__ { E = 5; } F = 6; }"
        "}");
    // A section of the active switch is replaced by its children in the same place, at any level;
    // a section of another listed switch goes with all its content. Thus B and C follow A, the
    // nested section with Lost disappears from between them, D is dropped, and E moves up into
    // Nested.
    tree->ExpandSwitchSections("__switch_Mswin__", switches);
    EXPECT_EQ(ChildNames(tree), "A B C Nested");
    EXPECT_EQ(ChildNames(tree->FindPath("Nested")), "E F");
    // A child lifted out of its section must point to the node that now holds it, since the
    // section is gone.
    EXPECT_EQ(tree->FindPath("B")->GetParent(), tree.operator Datum*());
}

TEST_F(DatumNodeTest, MergeDialogsLeavesOneSectionInDocumentOrder)
{
    const QelPtr<Datum> root = Parse(
        "Form { dialogs { One; } Other; Dialogs { Two; Three; } dialogs { Four; } }");
    // The sections at indexes 0, 2 and 3 become one, which stands after Other, and their children
    // are joined in the order in which they were written.
    root->MergeDialogs();
    EXPECT_EQ(ChildNames(root), "Other dialogs");
    const Datum* pDialogs = root->GetAt(1);
    EXPECT_EQ(ChildNames(pDialogs), "One Two Three Four");
    // Children taken over from the other sections need their parent link moved to the one that
    // remains.
    EXPECT_EQ(pDialogs->GetAt(0)->GetParent(), pDialogs);

    // With a single section there is nothing to merge, and the text form must come out unchanged.
    const QelPtr<Datum> single = Parse("Form { dialogs { One; } }");
    single->MergeDialogs();
    EXPECT_EQ(TextOf(single), "Form =\r\n{\r\n    dialogs =\r\n    {\r\n        One;\r\n    }\r\n}\r\n");
}

}  // namespace
