// The uniform entries: the shared loading slot and its pending entry, the preview kinds, the
// placement of a preview, and the menu entry's own loading.

#include "Grubs/FrontEnd/tests/FeScrollTestSupport.h"

#include "Grubs/tests/GuiTextTestSupport.h"
#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeMenuUniformItem.h"
#include "Grubs/FrontEnd/FeScrollUniformItem.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiKillImpl.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

namespace FeTest {

namespace {

using Uniform = Gui::Ref<FeScrollUniformItem>;

// The reader takes these records front to back, so the write order is the format: child header,
// common item data, then the tail of the type. A mesh, an icon and a text each have their own
// tail. A plain base item matches no branch and ends after the common data, which is how "Locked"
// and "BoxXBoxA" are written. The one size serves as both width and height.
void WriteUniformChild(Record& record, uint32_t uType, const char* pszName, uint32_t uFlags, float fSize)
{
    WriteChildHeader(record, uType);
    WriteItemBase(record, pszName, uFlags, fSize, fSize);
    if (uType == Gui::MeshItemImpl::g_TypeId) {
        record.Float(1.0f).Float(1.0f);
        WriteItemName(record, "");
        WriteItemName(record, "");
    } else if (uType == Gui::IconItemImpl::g_TypeId) {
        WriteItemName(record, "");
        record.Float(1.0f).Float(1.0f).U32(0).Colour(255, 255, 255, 255);
    } else if (uType == Gui::TextItemImpl::g_TypeId) {
        WriteItemName(record, "Font");
        record.U32(Gui::Hash::kSeed).Byte(15).Colour(255, 255, 255, 255).Colour(255, 255, 255, 255).Colour(255, 0, 0, 0).U32(0);
    }
}

// A uniform template of the type: "Button" (a front-end button of 90 x 90) holding the tick, the
// preview mesh and icon (60 x 60 at (0, 10)), the overlay, the lock, the fixed box and the caption.
void AddUniformRecord(Gui::DataFileWriter& writer, const char* pszName, uint32_t uType)
{
    // The record is filed under the hash of the name, the same hash that Create is given later to
    // find the template. The name itself goes in again with the common data.
    Record& record = writer.AddItem(H(pszName), uType);
    WriteItemBase(record, pszName, 0x7, 100.0f, 100.0f);
    // The template has one child, the button. As with the seven below, the count is written before
    // the children it counts.
    record.U32(1);
    WriteChildHeader(record, FeButtonItemImpl::g_TypeId);
    WriteItemBase(record, "Button", 0x7, 90.0f, 90.0f);
    // This count must equal the number of WriteUniformChild calls that follow. A child added or
    // taken out without changing it would make the reader take the data after the children for a
    // child, or the other way round.
    record.U32(7);
    WriteUniformChild(record, Gui::MeshItemImpl::g_TypeId, "TickBox", 0x0, 10.0f);
    WriteUniformChild(record, Gui::MeshItemImpl::g_TypeId, "ContentsMesh", 0x1, 60.0f);
    WriteUniformChild(record, Gui::IconItemImpl::g_TypeId, "ContentsIcon", 0x1, 60.0f);
    WriteUniformChild(record, Gui::IconItemImpl::g_TypeId, "OverlayIcon", 0x1, 60.0f);
    WriteUniformChild(record, Gui::BaseItemImpl::g_TypeId, "Locked", 0x0, 20.0f);
    WriteUniformChild(record, Gui::BaseItemImpl::g_TypeId, "BoxXBoxA", 0x1, 90.0f);
    WriteUniformChild(record, Gui::TextItemImpl::g_TypeId, "TextDescriptive", 0x1, 80.0f);
    // The places go by child order: the tick at the origin, then the mesh and the icon at (0, 10).
    // That 10 is the base of the y of 16 expected in the placement test, so moving a child in the
    // list above changes which one is placed where.
    WriteLayouts(record, {{0.0f, 0.0f}, {0.0f, 10.0f}, {0.0f, 10.0f}});
    record.U32(0).Byte(0).U32(0).Byte(1);
    record.U32(0);
}

// Grave_A alone has a scale and an offset, for the placement test. Each MappedPath and Resource
// pair comes back in the call log as one load, such as "resource Graves/A/ Grave_A". The hat gives
// its folder as MappedPath_SD and is loaded under another name, HatSD.
const char* const kUniformGroups = R"(File
{
    Grave_A { Type = GraveStone; Gravestone { Name = a; Desc = a; Resource = Grave_A; MappedPath = "Graves/A/";
              FEScaleMultiplier = 2; FEOffset { x = 4; y = 6; z = 1; } } }
    Grave_B { Type = GraveStone; Gravestone { Name = b; Desc = b; Resource = Grave_B; MappedPath = "Graves/B/"; } }
    Grave_C { Type = GraveStone; Gravestone { Name = c; Desc = c; Resource = Grave_C; MappedPath = "Graves/C/"; } }
    Grave_D { Type = GraveStone; Gravestone { Name = d; Desc = d; Resource = Grave_D; MappedPath = "Graves/D/"; } }
    Grave_Held { Type = GraveStone; Gravestone { Name = h; Desc = h; Resource = Grave_Held; MappedPath = "Graves/H/"; } }
    Hat { Type = GrubAttachment; Attachment { Name = hat; Desc = hat; Resource = Hat; Locator = head; CoversHead = 1;
          CoversEyes = 0; CoversMouth = 0; FEToyLocator = head; MappedPath_SD = "Hats/"; } }
}
)";

// It does nothing when called. It is there so that the fake manager has a callback to lose and get
// back, which the log shows as "callback off" and "callback on" around a load.
void UniformProgressCallback(uint32_t, uint32_t) {}

// The loading entry, the pending entry and the countdown are read through static functions of
// FeScrollUniformItem, so the entries of a test compete for one slot. Tests move an entry with
// SetViewDistance, let time pass with Pump and read the results from the call log, which the fake
// resource manager fills.
class FeUniformItemTest : public FeScrollTest
{
protected:
    void SetUp() override
    {
        FeScrollTest::SetUp();
        // Both templates go into the writer before Start, since Make and the menu entry test
        // create their items from them by hash.
        AddUniformRecord(writer, "Uniform", FeScrollUniformItem::g_TypeId);
        AddUniformRecord(writer, "MenuEntry", FeMenuUniformItem::g_TypeId);
        Start();
        // A local copy gives the stream a writable buffer, and it lives until the end of SetUp,
        // well after the script has been read.
        std::string file = kUniformGroups;
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(file.data(), static_cast<uint32_t>(file.size()));
        ASSERT_TRUE(XSUCCEEDED(groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Uniform.txt")));
        // The names are interned in logical mode and the mode goes back to outside straight after,
        // so the test bodies run outside. The codes are what SetIndex takes. Icon_Pick has no
        // group in the script: it serves the kinds whose preview needs no resource of its own.
        Property::SetMode(Property::kMode_Logical);
        for (const char* pszName : {"Grave_A", "Grave_B", "Grave_C", "Grave_D", "Grave_Held", "Hat", "Icon_Pick"})
            codes[pszName] = Dictionary::Intern(pszName);
        Property::SetMode(Property::kMode_Outside);
        grm->loadCallback = &UniformProgressCallback;
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
        // Whatever the setup reported or logged is dropped here, because the tests compare the
        // conditions and often the whole log for exact equality.
        TakeConditions();
        CallLog().clear();
    }
    void TearDown() override
    {
        // The entries go first, while the manager is still registered, because an entry that dies
        // with a loaded preview releases it through the manager. Revoking the manager is the last
        // step for the same reason.
        entries.clear();
        FeScrollTest::TearDown();
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
    }

    // An entry of the template, of the control type, at a distance from the window.
    Uniform Make(int32_t eType, uint32_t uDistance = FeScrollChildImpl::kFarAway)
    {
        Uniform entry;
        Gui::BaseItem::Create(nullptr, entry, H("Uniform"));
        // The control type comes before the distance and before any index, as an index given to an
        // entry without a type is refused.
        entry->SetControlType(eType);
        // With the default of kFarAway the distance is not set at all, so the entry keeps the one
        // it was created with.
        if (uDistance != FeScrollChildImpl::kFarAway) entry->SetViewDistance(uDistance);
        // The fixture keeps a reference of its own, so an entry outlives the local variable of the
        // test. A test that wants an entry to die must take it out of this list as well.
        entries.push_back(entry);
        return entry;
    }
    // An entry of a gravestone that asks for its preview at the distance.
    Uniform Grave(const char* pszName, uint32_t uDistance)
    {
        Uniform entry = Make(FeScrollUniformItem::kControlType_Gravestone);
        // The index is set while the entry is still far away, so the SetViewDistance call below is
        // what asks for the preview, already with its final distance.
        entry->SetIndex(codes.at(pszName));
        entry->SetViewDistance(uDistance);
        return entry;
    }
    std::vector<std::string> Loads()
    {
        // Reading also removes: each call returns the loads since the call before, and leaves the
        // callback and release lines in the log. Tests also call it just to discard loads they
        // have no interest in.
        std::vector<std::string> loads = Logged("resource");
        std::erase_if(CallLog(), [](const std::string& entry) { return entry.starts_with("resource"); });
        return loads;
    }
    // The cast is unchecked, here and in MeshName, so the caller must pass an item of the matching
    // type.
    static std::string IconName(Gui::BaseItemImpl* pItem) { return static_cast<Gui::IconItemImpl*>(pItem)->GetIconName().GetChars(); }
    static std::string MeshName(Gui::BaseItemImpl* pItem) { return static_cast<Gui::MeshItemImpl*>(pItem)->GetMeshName().GetChars(); }

    QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    std::map<std::string, int32_t> codes;
    std::vector<Uniform> entries;
};

TEST_F(FeUniformItemTest, AnIndexBeforeTheControlTypeIsRefused)
{
    Uniform entry;
    Gui::BaseItem::Create(nullptr, entry, H("Uniform"));
    entry->SetIndex(codes.at("Grave_A"));
    EXPECT_EQ(TakeConditions(),
              std::vector<std::string>{"m_eControlType!=kControlType_Num && \"SetControlType must be called first\""});
    EXPECT_EQ(entry->GetIndex(), -1);
    // Coming near would normally start a load. With the index still at -1 there is nothing to
    // show, so the entry is neither applied nor heard of by the resource manager.
    entry->SetViewDistance(0);
    EXPECT_FALSE(entry->IsApplied());
    EXPECT_TRUE(Loads().empty());
}

TEST_F(FeUniformItemTest, PreviewsLoadOneAtATimeNearestPendingFirst)
{
    // A loads; B, C and D ask while it holds the slot: C is nearer than B, and D, as near as C,
    // asked after it.
    const Uniform a = Grave("Grave_A", 0);
    // The slot is free, so A loads inside SetViewDistance without waiting for a pump. The progress
    // callback is off just for the duration of the load.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"callback off", "resource Graves/A/ Grave_A", "callback on"}));
    EXPECT_EQ(FeScrollUniformItem::GetLoadingEntry(), a.Get());
    EXPECT_EQ(FeScrollUniformItem::GetSlotCountdown(), FeScrollUniformItem::kSlotCountdown);
    CallLog().clear();
    const Uniform b = Grave("Grave_B", 2);
    const Uniform c = Grave("Grave_C", 1);
    const Uniform d = Grave("Grave_D", 1);
    EXPECT_EQ(FeScrollUniformItem::GetPendingEntry(), c.Get());
    // B was the first to ask and lost its place to C, since distance 1 beats 2. It loses the place
    // but not the request: it stays waiting and gets its turn at the end.
    EXPECT_EQ(b->GetLoadState(), FeScrollUniformItem::kLoad_Waiting);

    // The slot stays taken two pumps after each load; only the pending entry takes it when freed.
    std::vector<std::string> loads;
    // Emptying the log after each pump lets a load be tagged with the number of the pump that made
    // it.
    for (int32_t nPump = 1; nPump <= 12; ++nPump) {
        Gui::CoreImpl::Pump();
        for (const std::string& load : Loads()) loads.push_back(std::to_string(nPump) + " " + load);
    }
    // A loaded before the first pump, so the gaps are 3, 3 and 4 pumps. Distance decides before
    // age: B asked before both C and D and still comes last.
    EXPECT_EQ(loads, (std::vector<std::string>{"3 resource Graves/C/ Grave_C", "6 resource Graves/D/ Grave_D",
                                               "10 resource Graves/B/ Grave_B"}));
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(FeUniformItemTest, AnEntryThatGoesWhileLoadingOrPendingFreesTheSlot)
{
    Uniform a = Grave("Grave_A", 0);
    Uniform b = Grave("Grave_B", 1);
    Uniform c = Grave("Grave_C", 2);
    ASSERT_EQ(FeScrollUniformItem::GetPendingEntry(), b.Get());
    // Killed through the kill list while pending, then while loading.
    const auto kill = [this](Uniform& entry) {
        // The fixture's reference has to go too. With it in place the Release below would not drop
        // the last one, and the entry would live through the pump.
        std::erase_if(entries, [&](const Uniform& held) { return held.Get() == entry.Get(); });
        entry->QueueKill();
        entry.Release();
        Gui::CoreImpl::Pump();
    };
    kill(b);
    // The place is empty after this pump: C, though waiting, has not moved up yet.
    EXPECT_EQ(FeScrollUniformItem::GetPendingEntry(), nullptr);
    kill(a);
    EXPECT_EQ(FeScrollUniformItem::GetLoadingEntry(), nullptr);
    // A had its preview loaded, so its death gives it back, once. B was still waiting for its load
    // and so releases nothing.
    EXPECT_EQ(Logged("release"), std::vector<std::string>{"release Grave_A"});
    // A's own load is still in the log. It is discarded so that the next check sees just the load
    // of C.
    Loads();
    Gui::CoreImpl::Pump();
    EXPECT_EQ(Loads(), std::vector<std::string>{"resource Graves/C/ Grave_C"});
    EXPECT_EQ(FeScrollUniformItem::GetLoadingEntry(), c.Get());
}

TEST_F(FeUniformItemTest, AHeldPreviewLoadsAtOnceWhateverTheSlot)
{
    const Uniform a = Grave("Grave_A", 0);
    // A count of 1 in the fake stands for a resource that somebody else has already loaded.
    grm->loadedResources["Grave_Held"] = 1;
    Loads();
    const Uniform held = Grave("Grave_Held", 2);
    EXPECT_TRUE(held->IsApplied());
    EXPECT_EQ(MeshName(held->GetViewer()), "Grave_Held");
    EXPECT_TRUE(Loads().empty());
    // No load was needed and A had the slot, yet the held entry takes it over.
    EXPECT_EQ(FeScrollUniformItem::GetLoadingEntry(), held.Get());
    // Far again, the held preview is not this entry's to release.
    held->SetViewDistance(5);
    EXPECT_TRUE(Logged("release").empty());
    EXPECT_EQ(grm->loadedResources["Grave_Held"], 1);
}

TEST_F(FeUniformItemTest, EachKindShowsItsPreviewAndCaption)
{
    const GrubsTest::ScopedTextTable texts({{"Gui.LandEd.SquareBrush.Prompt", "Square #Value#"},
                                            {"Gui.LandEd.CircleBrush.Prompt", "Circle #Value#"}});
    struct Case
    {
        const char* pszName;
        int32_t eType;
        int32_t nValue;
        float fIcon;  // the preview icon's side
        const char* pszIcon;
        const char* pszCaption;
    };
    // The expected sides start at 36 and grow by 5.4 a step: value 5 gives 36 + 27 = 63, ten steps
    // give 90. Captions count from one. Circle values start at 64, so 74 is step 10 with caption
    // 11. Value 60 is step -4: its caption goes down to -3, but its side stays at the least size
    // of 36.
    const Case cases[] = {
        {"square 0", FeScrollUniformItem::kControlType_SquareBrush, 0, 36.0f, "BrushTip_Square", "Square 1"},
        {"square 5", FeScrollUniformItem::kControlType_SquareBrush, 5, 63.0f, "BrushTip_Square", "Square 6"},
        {"circle 74", FeScrollUniformItem::kControlType_CircleBrush, 74, 90.0f, "BrushTip_Circle", "Circle 11"},
        {"circle 60", FeScrollUniformItem::kControlType_CircleBrush, 60, 36.0f, "BrushTip_Circle", "Circle -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const Uniform entry = Make(c.eType);
        entry->SetValue(c.nValue);
        // The brush cases expect fixed tip icons, so the name Icon_Pick must not turn up in them.
        // The other two kinds below do show it.
        entry->SetIndex(codes.at("Icon_Pick"));
        entry->SetViewDistance(0);
        Gui::BaseItemImpl* pIcon = entry->FindPath(FeScrollUniformItem::kIconPath);
        // The viewer is the child that carries the preview, and it depends on the kind: the icon
        // for brushes and editor icons, the mesh for insignia layers and gravestones.
        EXPECT_EQ(entry->GetViewer(), pIcon);
        EXPECT_FLOAT_EQ(pIcon->GetWidth(), c.fIcon);
        EXPECT_EQ(IconName(pIcon), c.pszIcon);
        EXPECT_EQ(IconName(entry->FindPath(FeScrollUniformItem::kOverlayPath)), "BrushTip");
        EXPECT_EQ(std::string(entry->FindPath("Button")->GetPromptText().GetChars()), c.pszCaption);
        EXPECT_TRUE(pIcon->AreAnyFlags(Gui::kBaseFlag_Shown));
    }

    // An editor icon keeps its icon far from the window; an insignia layer lets its mesh go.
    const Uniform icon = Make(FeScrollUniformItem::kControlType_EditorIcon);
    icon->SetIndex(codes.at("Icon_Pick"));
    icon->SetViewDistance(0);
    icon->SetViewDistance(4);
    EXPECT_EQ(IconName(icon->GetViewer()), "Icon_Pick");
    EXPECT_FALSE(icon->FindPath(FeScrollUniformItem::kMeshPath)->AreAnyFlags(Gui::kBaseFlag_Shown));
    const Uniform layer = Make(FeScrollUniformItem::kControlType_InsigniaLayer);
    layer->SetIndex(codes.at("Icon_Pick"));
    layer->SetViewDistance(0);
    EXPECT_EQ(MeshName(layer->GetViewer()), "Icon_Pick");
    layer->SetViewDistance(4);
    EXPECT_EQ(MeshName(layer->GetViewer()), "");
    EXPECT_FALSE(layer->GetViewer()->AreAnyFlags(Gui::kBaseFlag_Shown));
    // None of the kinds in this test goes through the resource manager, so none of them competes
    // for the slot.
    EXPECT_TRUE(Loads().empty());
}

TEST_F(FeUniformItemTest, ALockedEntryNeverShowsItsPreview)
{
    // The screen that locks an entry hides its viewer at the same time.
    const Uniform entry = Make(FeScrollUniformItem::kControlType_Gravestone);
    entry->SetLocked(true);
    entry->GetViewer()->SetFlags(0, Gui::kBaseFlag_Shown);
    entry->SetIndex(codes.at("Grave_A"));
    entry->SetViewDistance(0);
    // Four pumps outlast the time a load keeps the slot, so a preview that was shown late would be
    // caught too. The lock holds back the showing alone: the entry still counts as applied.
    for (int32_t nPump = 0; nPump < 4; ++nPump) Gui::CoreImpl::Pump();
    EXPECT_TRUE(entry->IsApplied());
    EXPECT_FALSE(entry->GetViewer()->AreAnyFlags(Gui::kBaseFlag_Shown));
}

TEST_F(FeUniformItemTest, APreviewIsPlacedByItsEntryAndPlacedAgainAfterAScaleChange)
{
    const Uniform entry = Grave("Grave_A", 0);
    Gui::BaseItemImpl* pMesh = entry->GetViewer();
    const auto* pButton = static_cast<Gui::ListItemImpl*>(entry->FindPath("Button"));
    const auto placed = [&] {
        // A child does not know its own place. The button holds the positions of its children, so
        // the place is looked up by the index of the mesh in it.
        const Gui::Vector2 at = pButton->GetChildPosition(pButton->IndexOf(pMesh));
        return std::array<float, 4>{pMesh->GetWidth(), pMesh->GetHeight(), at.x, at.y};
    };
    // Twice the size, moved by the offset; the depth from the offset's z.
    EXPECT_EQ(placed(), (std::array<float, 4>{120.0f, 120.0f, 4.0f, 16.0f}));
    EXPECT_EQ(static_cast<Gui::MeshItemImpl*>(pMesh)->GetDepth(), 1.0f);
    EXPECT_TRUE(static_cast<Gui::MeshItemImpl*>(pMesh)->IsDepthScaled());
    EXPECT_EQ(MeshName(pMesh), "Grave_A");
    entry->SetCurrentScale(0.5f, 1.0f);
    EXPECT_NE(placed(), (std::array<float, 4>{120.0f, 120.0f, 4.0f, 16.0f}));
    // The placement is taken off and put on again in unscaled space, so it comes back whole.
    entry->SetCurrentScale(1.0f, 1.0f);
    // A placement put on top of the old one would give 240 a side at (8, 22) instead.
    EXPECT_EQ(placed(), (std::array<float, 4>{120.0f, 120.0f, 4.0f, 16.0f}));

    // A helmet's preview is the "SD" variant from its own folder.
    const Uniform hat = Make(FeScrollUniformItem::kControlType_Helmet, 0);
    // This drops the load of Grave_A. That entry may still have the slot, so the hat is given
    // several pumps to get its turn.
    Loads();
    hat->SetIndex(codes.at("Hat"));
    Gui::CoreImpl::Pump();
    Gui::CoreImpl::Pump();
    Gui::CoreImpl::Pump();
    Gui::CoreImpl::Pump();
    EXPECT_EQ(Loads(), std::vector<std::string>{"resource Hats/ HatSD"});
    EXPECT_EQ(MeshName(hat->GetViewer()), "HatSD");
}

TEST_F(FeUniformItemTest, AMenuEntryLoadsWhenNearAndReleasesWhenAway)
{
    // The table outlives the entry, whose caption points into it.
    const GrubsTest::ScopedTextTable texts({{"Menu.Grave", "Stone"}});
    Gui::Ref<FeMenuUniformItem> entry;
    Gui::BaseItem::Create(nullptr, entry, H("MenuEntry"));
    entry->SetViewDistance(1);
    EXPECT_FALSE(entry->IsLoaded());
    entry->SetControlType(FeScrollUniformItem::kControlType_Gravestone);
    entry->SetIndex(codes.at("Grave_B"));
    // The entry is sent away again and the log cleared, so the approach below starts from an entry
    // with a type and an index but no preview.
    entry->SetViewDistance(5);
    CallLog().clear();
    Gui::BaseItemImpl* pMesh = entry->FindPath(FeMenuUniformItem::kViewerPath);

    entry->SetViewDistance(1);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"callback off", "resource Graves/B/ Grave_B", "callback on"}));
    EXPECT_TRUE(pMesh->AreAnyFlags(Gui::kBaseFlag_Shown));
    EXPECT_EQ(MeshName(pMesh), "Grave_B");
    entry->SetViewDistance(2);
    // The log was not cleared after the first load, so one line means that distance 2 keeps the
    // preview without asking for it again. Distance 3 is where it is let go.
    EXPECT_EQ(Loads().size(), 1u);

    CallLog().clear();
    entry->SetViewDistance(3);
    EXPECT_EQ(CallLog(), std::vector<std::string>{"release Grave_B"});
    EXPECT_FALSE(pMesh->AreAnyFlags(Gui::kBaseFlag_Shown));
    EXPECT_FALSE(entry->IsLoaded());
    CallLog().clear();
    // Setting an index while away makes no request. The load waits until the entry comes near.
    entry->SetIndex(codes.at("Grave_B"));
    EXPECT_TRUE(CallLog().empty());

    // The button's action and caption.
    entry->SetButtonAction("ScreenGraves");
    EXPECT_EQ(static_cast<FeButtonItemImpl*>(entry->FindPath("Button"))->GetTargetScreen(), H("ScreenGraves"));
    entry->SetText("Menu.Grave");
    EXPECT_EQ(std::string(static_cast<Gui::TextItemImpl*>(entry->FindPath("Button.TextDescriptive"))->GetText().GetChars()),
              "Stone");
    entry->SetControlType(7);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"!\"Unknown control type\""});
}

}  // namespace

}  // namespace FeTest
