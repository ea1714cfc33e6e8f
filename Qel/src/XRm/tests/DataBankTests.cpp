/*
 * Saves data resources as banks, loads them back and checks what the manager then holds, for
 * binary and XML banks in files, in memory and behind a reader. A round trip adds resources to a
 * section, saves that section, releases everything and initialises the manager again, loads, and
 * queries; without the release, loaded values could not be told from old ones. The fixture adds a
 * temporary folder to the manager it gets from DataResources. Other tests feed the loader edited
 * XML or a bank built object by object, and read the error level and text that the manager gathers
 * during a load.
 */
#include "BundleTestSupport.h"
#include "DataResourceTestSupport.h"

#include "XRm/XDataBank.h"
#include "XRm/XRmObjects.h"

#include "XS/XGroup.h"
#include "XS/XSClassIds.h"

#include "xml/XXmlObjectIn.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using namespace XRmDataTest;

// Opened as binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string rather than an error, so callers that need content must check for it.
std::string BankFileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A stream whose device is full.
class FullDiskStream : public QelObject<IXStream, QEL::OnHeap>
{
public:
    // The top bit is set, which makes the value negative as an HRESULT and so a failure; the cast
    // is needed because the literal is unsigned.
    static constexpr HRESULT kDiskFull = static_cast<HRESULT>(0x80070070);
    QEL_BEGIN_INTERFACE_MAP(FullDiskStream)
        QEL_INTERFACE_ENTRY(IXStream)
        QEL_INTERFACE_ENTRY_IID(IID_IXSequentialStream, IXStream)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }
    HRESULT Read(void*, uint32_t, uint32_t*) override { return E_FAIL; }
    // Reports nothing written and fails, except for a request of zero bytes, which a full device
    // can still satisfy. pnWritten may be null.
    HRESULT Write(const void*, uint32_t nBytes, uint32_t* pnWritten) override
    {
        if (pnWritten) *pnWritten = 0;
        ++uWrites;
        return nBytes ? kDiskFull : S_OK;
    }
    // Seek, SetSize and Stat succeed, so a save to this stream that ends in kDiskFull got that
    // code from Write.
    HRESULT Seek(int32_t, uint32_t, uint32_t* pnOld) override
    {
        if (pnOld) *pnOld = 0;
        return S_OK;
    }
    HRESULT SetSize(uint32_t) override { return S_OK; }
    HRESULT Stat(XStreamStats* pStats) override
    {
        *pStats = {};
        return S_OK;
    }
    uint32_t uWrites = 0;
};

class DataBanks : public DataResources
{
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, so the folder exists only while the base
        // fixture is set up.
        DataResources::SetUp();
        // Process id and test name together keep test processes running side by side out of each
        // other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("xrm-banks-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        DataResources::TearDown();
    }

    // Returns a temporary string, so c_str() on it is good until the end of the statement that
    // calls it, which covers a call to the manager but not a stored pointer.
    std::string Path(const char* pszName) const { return (folder / pszName).string(); }

    // One resource of every type in the section.
    void AddOneOfEach(uint8_t uSection)
    {
        const uint8_t colour[4] = {1, 2, 3, 4};
        const float vector[3] = {0.5f, -1.25f, 8.0f};
        ASSERT_EQ(manager->AddResource("c.colour", colour, uSection, 0), S_OK);
        // The one resource with a flag of its own, 0x100; ExpectOneOfEach looks for it after the
        // load.
        ASSERT_EQ(manager->AddResource("f.float", 2.5f, uSection, 0x100), S_OK);
        ASSERT_EQ(manager->AddResource("i.int", int32_t{-7}, uSection, 0), S_OK);
        ASSERT_EQ(manager->AddResource("s.string", "Salvo", uSection, 0), S_OK);
        // The conversion is written out to select the string table overload. The y.container line
        // casts the same kind of object to XContainer* instead, and the overload chosen decides
        // the resource's type.
        ASSERT_EQ(manager->AddResource("t.table", MakeStringTable({u"Fire", u"Jump"}).operator XStringTable*(), uSection, 0),
                  S_OK);
        // Above 2147483647, the largest signed 32-bit value, so a uint that passed through a
        // signed one on the way would be noticed.
        ASSERT_EQ(manager->AddResource("u.uint", uint32_t{4000000000u}, uSection, 0), S_OK);
        ASSERT_EQ(manager->AddResource("v.vector", vector, uSection, 0), S_OK);
        ASSERT_EQ(manager->AddResource("x.box", MakeStringTable({u"boxed"}).operator XStringTable*(), uSection, 0), S_OK);
        // A container resource holding a table is a container (type 5), not a string table.
        ASSERT_EQ(manager->AddResource("y.container", static_cast<XContainer*>(MakeStringTable({u"c"})), uSection, 0), S_OK);
    }

    // The counterpart of AddOneOfEach: names, types and values must be kept in step between the
    // two. The section is a parameter of its own because a load may put the resources elsewhere
    // than where they were saved from.
    void ExpectOneOfEach(uint8_t uSection)
    {
        const std::pair<const char*, uint32_t> types[] = {
            {"c.colour", kDRT_Color}, {"f.float", kDRT_Float},   {"i.int", kDRT_Int},
            {"s.string", kDRT_String}, {"t.table", kDRT_StringTable}, {"u.uint", kDRT_Uint},
            {"v.vector", kDRT_Vector}, {"x.box", kDRT_StringTable}, {"y.container", kDRT_Container}};
        for (const auto& [pszName, uType] : types) {
            uint32_t uGot = kDRT_Undefined;
            EXPECT_EQ(manager->QueryResourceType(pszName, uGot), S_OK) << pszName;
            EXPECT_EQ(uGot, uType) << pszName;
            QelPtr<IXDataResourceDescriptor> pResource;
            if (XSUCCEEDED(manager->GetDataResource(pszName, pResource))) {
                EXPECT_EQ(pResource->GetSection(), uSection) << pszName;
            }
        }
        uint8_t colour[4] = {};
        float fValue = 0, vector[3] = {};
        int32_t nValue = 0;
        uint32_t uValue = 0;
        const char* pszValue = nullptr;
        XStringTable* pTable = nullptr;
        XContainer* pContainer = nullptr;
        EXPECT_EQ(manager->GetResourceValue("c.colour", colour), S_OK);
        EXPECT_EQ(std::vector<int>(colour, colour + 4), (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(manager->GetResourceValue("f.float", fValue), S_OK);
        // Compared exactly, which works because 2.5 and the vector's 0.5, -1.25 and 8 have exact
        // binary forms and lose nothing when written as XML text.
        EXPECT_EQ(fValue, 2.5f);
        EXPECT_EQ(manager->GetResourceValue("i.int", nValue), S_OK);
        EXPECT_EQ(nValue, -7);
        EXPECT_EQ(manager->GetResourceValue("s.string", pszValue), S_OK);
        EXPECT_STREQ(pszValue, "Salvo");
        EXPECT_EQ(manager->GetResourceValue("u.uint", uValue), S_OK);
        EXPECT_EQ(uValue, 4000000000u);
        EXPECT_EQ(manager->GetResourceValue("v.vector", vector), S_OK);
        EXPECT_EQ(std::vector<float>(vector, vector + 3), (std::vector<float>{0.5f, -1.25f, 8.0f}));
        ASSERT_EQ(manager->GetResourceValue("t.table", pTable), S_OK);
        ASSERT_NE(pTable, nullptr);
        const uint16_t* pUnits = nullptr;
        uint32_t nLength = 0;
        // Index 1 is the second string, so this also shows that the table kept its order.
        ASSERT_TRUE(pTable->GetString(1, &pUnits, &nLength));
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(pUnits), nLength), u"Jump");
        ASSERT_EQ(manager->GetResourceValue("y.container", pContainer), S_OK);
        // The resource's type is container, yet the object behind it must still be the string
        // table that was stored.
        EXPECT_NE(QelDynamicCast<XStringTable>(pContainer), nullptr);
        QelPtr<IXDataResourceDescriptor> pFloat;
        ASSERT_EQ(manager->GetDataResource("f.float", pFloat), S_OK);
        // The load's flags (here the format bit) join the stored ones.
        EXPECT_EQ(pFloat->GetFlags() & ~(kADR_BinaryBank | kADR_XmlBank), 0x100u);
    }

    std::filesystem::path folder;
};

TEST_F(DataBanks, EveryTypeComesBackInBothFormsIntoTheSectionTheLoadNames)
{
    for (const uint32_t uFormat : {kADR_BinaryBank, kADR_XmlBank}) {
        SCOPED_TRACE(uFormat);
        AddOneOfEach(3);
        ASSERT_EQ(manager->AddResource("other.section", int32_t{1}, 4, 0), S_OK);
        ASSERT_EQ(manager->SaveBank(Path("bank").c_str(), 3, uFormat), S_OK);
        manager->ReleaseAllResources();
        manager->Initialise();
        // Saved from section 3 and loaded into 7: the argument of the load decides, not the
        // section the resources had when saved.
        ASSERT_EQ(manager->LoadBank(Path("bank").c_str(), 7, uFormat), S_OK) << manager->GetLoadErrorText().CStr();
        EXPECT_EQ(manager->GetLoadErrorLevel(), 0) << manager->GetLoadErrorText().CStr();
        // Nine, not ten: other.section lies in section 4 and must not get into a bank saved from
        // section 3.
        EXPECT_EQ(manager->GetResourceCount(), 9u);
        ExpectOneOfEach(7);
        // Empties the manager for the second format, whose AddOneOfEach uses the same names again.
        manager->ReleaseAllResources();
        manager->Initialise();
    }
}

TEST_F(DataBanks, BanksInMemoryAndFromAReaderLoadToo)
{
    AddOneOfEach(2);
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    ASSERT_EQ(manager->SaveBankToStream(pStream, 2, kADR_BinaryBank), S_OK);
    const std::string bytes = StreamBytes(pStream);
    manager->ReleaseAllResources();
    manager->Initialise();
    // No format flag is given and the binary bytes still load, whereas LoadBank on a file fails
    // without one, as a later test checks.
    ASSERT_EQ(manager->LoadBankFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), 2, 0), S_OK);
    ExpectOneOfEach(2);

    // From a reader: section 0, overwrite and keep the section of what exists.
    manager->ReleaseAllResources();
    manager->Initialise();
    // Present before the load with another value and section: the load must replace 100 by -7 and
    // leave the resource in section 9, while f.float, which is new, goes to section 0.
    ASSERT_EQ(manager->AddResource("i.int", int32_t{100}, 9, 0), S_OK);
    QelPtr<IXObjectInputStream> pReader = QelCreateInstance<IXObjectInputStream>(CLSID_XBinaryObjectIn, IID_IXObjectInputStream);
    ASSERT_TRUE(pReader);
    ASSERT_EQ(pReader->SetStream(StreamOf(bytes)), S_OK);
    ASSERT_EQ(manager->LoadBankFromReader(pReader), S_OK);
    int32_t nValue = 0;
    ASSERT_EQ(manager->GetResourceValue("i.int", nValue), S_OK);
    EXPECT_EQ(nValue, -7);
    QelPtr<IXDataResourceDescriptor> pResource;
    ASSERT_EQ(manager->GetDataResource("i.int", pResource), S_OK);
    EXPECT_EQ(pResource->GetSection(), 9u);
    ASSERT_EQ(manager->GetDataResource("f.float", pResource), S_OK);
    EXPECT_EQ(pResource->GetSection(), 0u);
    // The 0x100 from the bank is joined by 0x4 from the load.
    EXPECT_EQ(pResource->GetFlags(), 0x104u) << "the extra flags reach the stored flags less the overwrite bit";
}

TEST_F(DataBanks, ReloadingChangesOnlyWhatDiffersAndOverwritesOnlyWhenAsked)
{
    AddOneOfEach(1);
    ASSERT_EQ(manager->SaveBank(Path("bank").c_str(), 1, kADR_BinaryBank), S_OK);
    std::vector<std::string> log;
    HookProbe probe{&log, "hook"};
    QelPtr<UpdateHookInfo> hooks[3];
    ASSERT_EQ(manager->RegisterUpdateHook("i.int", &HookProbe::Callback, &probe, hooks[0]), S_OK);
    ASSERT_EQ(manager->RegisterUpdateHook("t.table", &HookProbe::Callback, &probe, hooks[1]), S_OK);
    ASSERT_EQ(manager->RegisterUpdateHook("s.string", &HookProbe::Callback, &probe, hooks[2]), S_OK);
    // The table read from the bank is a new object, so its hook stays quiet only if tables are
    // compared by content and not by pointer.
    ASSERT_EQ(manager->LoadBank(Path("bank").c_str(), 1, kADR_BinaryBank | kADR_Overwrite), S_OK);
    EXPECT_TRUE(log.empty()) << "equal values: nothing changed";

    ASSERT_EQ(manager->AddResource("i.int", int32_t{5}, 1, kADR_Overwrite), S_OK);
    ASSERT_EQ(manager->AddResource("s.string", "changed", 1, kADR_Overwrite), S_OK);
    // Drops whatever the two changes above logged, so that the log shows the effect of the loads
    // alone.
    log.clear();
    {
        // Catches assertions raised for names that are already there; the inner scope ends the
        // capture before the loads that follow.
        QelAssertCapture capture;
        ASSERT_EQ(manager->LoadBank(Path("bank").c_str(), 1, kADR_BinaryBank), S_OK);
    }
    EXPECT_TRUE(log.empty()) << "without overwrite what exists stays";
    int32_t nValue = 0;
    ASSERT_EQ(manager->GetResourceValue("i.int", nValue), S_OK);
    EXPECT_EQ(nValue, 5);
    ASSERT_EQ(manager->LoadBank(Path("bank").c_str(), 1, kADR_BinaryBank | kADR_Overwrite), S_OK);
    // One call for i.int going from 5 back to -7 and one for s.string going from "changed" back to
    // "Salvo". The table still equals the bank's and adds none.
    EXPECT_EQ(log.size(), 2u);
    ASSERT_EQ(manager->GetResourceValue("i.int", nValue), S_OK);
    EXPECT_EQ(nValue, -7);
    // The hooks were registered with the address of probe, so they are let go while probe and log
    // still exist.
    for (QelPtr<UpdateHookInfo>& hook : hooks) hook = nullptr;
}

TEST_F(DataBanks, TheFormatFlagsChooseTheArchiveAndNoneLeavesTheFileAlone)
{
    ASSERT_EQ(manager->AddResource("a", int32_t{1}, 0, 0), S_OK);
    ASSERT_EQ(manager->SaveBank(Path("both").c_str(), 0, kADR_BinaryBank | kADR_XmlBank), S_OK);
    ASSERT_EQ(manager->SaveBank(Path("xml").c_str(), 0, kADR_XmlBank), S_OK);
    // rfind with position 0 can match at the very start only: 0 means the file begins with the XML
    // declaration. With both flags set it does not, so binary takes precedence.
    EXPECT_NE(BankFileText(Path("both")).rfind("<?xml", 0), 0u);
    EXPECT_EQ(BankFileText(Path("xml")).rfind("<?xml", 0), 0u);
    const std::string before = BankFileText(Path("xml"));
    QelAssertCapture capture;
    // The missing format has to be noticed before the file is opened for writing, since opening
    // would already empty the bank that is there.
    EXPECT_EQ(manager->SaveBank(Path("xml").c_str(), 0, 0), E_FAIL);
    EXPECT_EQ(BankFileText(Path("xml")), before);
    EXPECT_EQ(manager->LoadBank(Path("xml").c_str(), 0, 0), E_FAIL);
    EXPECT_EQ(manager->GetLoadErrorLevel(), 1);
}

TEST_F(DataBanks, SavesSortByNameAndNameTheirXmlObjects)
{
    ASSERT_EQ(manager->AddResource("beta", int32_t{2}, 0, 0), S_OK);
    ASSERT_EQ(manager->AddResource("Zulu", int32_t{3}, 0, 0), S_OK);
    ASSERT_EQ(manager->AddResource("alpha", int32_t{1}, 0, 0), S_OK);
    ASSERT_EQ(manager->AddResource("menu", MakeStringTable({u"a"}).operator XStringTable*(), 0, 0), S_OK);
    ASSERT_EQ(manager->SaveBank(Path("bank.xml").c_str(), 0, kADR_XmlBank), S_OK);
    const std::string text = BankFileText(Path("bank.xml"));
    const size_t zulu = text.find("id='Zulu'"), alpha = text.find("id='alpha'"), beta = text.find("id='beta'");
    ASSERT_NE(zulu, std::string::npos) << text;
    ASSERT_NE(alpha, std::string::npos);
    ASSERT_NE(beta, std::string::npos);
    // The order is by character code, where 'Z' (90) comes before 'a' (97): added as beta, Zulu,
    // alpha, they are written as Zulu, alpha, beta.
    EXPECT_LT(zulu, alpha) << "capitals first";
    EXPECT_LT(alpha, beta);
    // The bank object has no name and gets a counted id; the table gets its id from the resource
    // that holds it, menu.
    EXPECT_NE(text.find("<XDataBank id='id-0'"), std::string::npos) << text;
    EXPECT_NE(text.find("<XStringTable id='menu-0'"), std::string::npos) << text;

    // Two saves of the same resources give the same bytes, in either form.
    ASSERT_EQ(manager->SaveBank(Path("again.xml").c_str(), 0, kADR_XmlBank), S_OK);
    // A save must therefore leave nothing behind that changes the next one, such as an id counter
    // that runs on.
    EXPECT_EQ(BankFileText(Path("again.xml")), text);
    ASSERT_EQ(manager->SaveBank(Path("one").c_str(), 0, kADR_BinaryBank), S_OK);
    ASSERT_EQ(manager->SaveBank(Path("two").c_str(), 0, kADR_BinaryBank), S_OK);
    EXPECT_EQ(BankFileText(Path("one")), BankFileText(Path("two")));
}

TEST_F(DataBanks, AFailingWriterFailsTheSave)
{
    ASSERT_EQ(manager->AddResource("a", "some text that needs writing", 0, 0), S_OK);
    for (const uint32_t uFormat : {kADR_BinaryBank, kADR_XmlBank}) {
        QelPtr<FullDiskStream> pDisk = new FullDiskStream;
        // The stream's own code has to come through unchanged, not turned into a general failure,
        // so that a caller can tell why the save failed.
        EXPECT_EQ(manager->SaveBankToStream(pDisk, 0, uFormat), FullDiskStream::kDiskFull) << uFormat;
    }
    // The folders in the path do not exist and SaveBank does not create them. Any failure code
    // will do here.
    EXPECT_LT(manager->SaveBank(Path("no/such/folder/bank").c_str(), 0, kADR_BinaryBank), 0);
}

TEST_F(DataBanks, ClearingASectionEmptiesStringsAndDropsContainers)
{
    ASSERT_EQ(manager->AddResource("s", "text", 2, 0), S_OK);
    ASSERT_EQ(manager->AddResource("i", int32_t{4}, 2, 0), S_OK);
    ASSERT_EQ(manager->AddResource("box", static_cast<XContainer*>(MakeStringTable({u"a"})), 2, 0), S_OK);
    ASSERT_EQ(manager->AddResource("elsewhere", "kept", 3, 0), S_OK);
    XContainer* pBox = nullptr;
    ASSERT_EQ(manager->GetResourceValue("box", pBox), S_OK);
    // Not null before the clear, so the null found afterwards is the work of ClearBank.
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(manager->ClearBank(2), S_OK);
    const char* pszValue = nullptr;
    int32_t nValue = 0;
    // The lookups still succeed: clearing keeps the resources and resets the values of strings and
    // containers, while the int keeps its 4 and section 3 is not touched.
    EXPECT_EQ(manager->GetResourceValue("s", pszValue), S_OK);
    EXPECT_STREQ(pszValue, "");
    EXPECT_EQ(manager->GetResourceValue("i", nValue), S_OK);
    EXPECT_EQ(nValue, 4);
    EXPECT_EQ(manager->GetResourceValue("box", pBox), S_OK);
    EXPECT_EQ(pBox, nullptr);
    EXPECT_EQ(manager->GetResourceValue("elsewhere", pszValue), S_OK);
    EXPECT_STREQ(pszValue, "kept");
}

// The bank is shared with the fuzzer's corpus, and the tests below search it for exact pieces of
// text, so changing that file can make them fail.
std::string HandWrittenBank()
{
    return BankFileText(std::string(QEL_XRM_FUZZ_CORPUS) + "/DataBankFuzzer/hand-written.xml");
}

// Changes the first occurrence alone. Text that is not found fails the test, since an unedited
// bank would otherwise be loaded as if it were the edited one.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(DataBanks, XmlBanksReportMissingFieldsAndValuesNoFieldTook)
{
    const std::string bank = HandWrittenBank();
    ASSERT_FALSE(bank.empty());
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // LoadBank opens it.
    std::ofstream(Path("hand.xml"), std::ios::binary) << bank;
    ASSERT_EQ(manager->LoadBank(Path("hand.xml").c_str(), 4, kADR_XmlBank), S_OK);
    // "Lives" lacks its Flags (level 4; the InternalFlags it also lacks are exempt), "Title"
    // carries a Colour no field took (level 5).
    EXPECT_EQ(manager->GetLoadErrorLevel(), 5);
    // The level is the highest of the reports, 5 over 4, while the text keeps both. Neither makes
    // LoadBank fail.
    const std::string text = manager->GetLoadErrorText().CStr();
    EXPECT_NE(text.find("XIntResourceDetails::Flags"), std::string::npos) << text;
    EXPECT_NE(text.find("Colour"), std::string::npos) << text;
    EXPECT_EQ(text.find("InternalFlags"), std::string::npos) << text;
    EXPECT_EQ(text.find("UserFlags"), std::string::npos) << text;
    int32_t nLives = 0;
    ASSERT_EQ(manager->GetResourceValue("Lives", nLives), S_OK);
    // The value is loaded although the entry lacks a field.
    EXPECT_EQ(nLives, 3);
    XContainer* pBox = nullptr;
    ASSERT_EQ(manager->GetResourceValue("Box", pBox), S_OK);
    EXPECT_NE(QelDynamicCast<XStringTable>(pBox), nullptr);

    std::ofstream(Path("missing.xml"), std::ios::binary)
        << Replaced(Replaced(bank, "<Colour>red</Colour>", ""), "<Name>Lives</Name>", "<Name>Lives</Name><Flags>0</Flags>");
    // Overwrites, because the names are still there from the first load. With Colour removed and
    // Flags supplied nothing is left to report, and the level is back at 0 rather than at the 5 of
    // the load before.
    ASSERT_EQ(manager->LoadBank(Path("missing.xml").c_str(), 4, kADR_XmlBank | kADR_Overwrite), S_OK);
    EXPECT_EQ(manager->GetLoadErrorLevel(), 0) << manager->GetLoadErrorText().CStr();
}

TEST_F(DataBanks, ABankMakesOnlyTheClassesABankHolds)
{
    const std::string bank = HandWrittenBank();
    // The opening and closing tags are renamed together so that the XML stays well formed and the
    // load fails over the class, not the syntax. Replaced takes the first closing tag it finds, so
    // Box's table must be the first to end in the bank.
    const struct
    {
        const char* pszWhat;
        std::string text;
    } cases[] = {
        {"unknown class", Replaced(Replaced(bank, "<XStringTable id='Box-0'>", "<XNoSuchClass id='Box-0'>"),
                                   "</XStringTable>", "</XNoSuchClass>")},
        {"a class a bank does not hold", Replaced(Replaced(bank, "<XStringTable id='Box-0'>", "<XGroup id='Box-0'>"),
                                                  "</XStringTable>", "</XGroup>")},
        {"the manager itself", Replaced(Replaced(bank, "<XStringTable id='Box-0'>", "<XDataResourceManager id='Box-0'>"),
                                        "</XStringTable>", "</XDataResourceManager>")},
    };
    for (const auto& c : cases) {
        std::ofstream(Path("bank.xml"), std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_LT(manager->LoadBank(Path("bank.xml").c_str(), 0, kADR_XmlBank), 0) << c.pszWhat;
        EXPECT_EQ(manager->GetLoadErrorLevel(), 3) << c.pszWhat;
        // The other entries of the bank are unchanged and valid, so a count of 0 shows that
        // resources are added only after the whole bank has been read.
        EXPECT_EQ(manager->GetResourceCount(), 0u) << "a failed load adds nothing";
    }

    // Binary banks go through the same resolver; a container class registered as a bank value
    // may come from a bank.
    QelPtr<XGroup> pGroup = QelDynamicCast<XGroup>(XRmObjects::AsContainer(Qelmo::Get()->CreateObject(CLSID_XGroup)));
    ASSERT_TRUE(pGroup);
    ASSERT_EQ(manager->AddResource("group", static_cast<XContainer*>(pGroup), 0, 0), S_OK);
    // Saving does not ask whether a bank may hold the class; the refusal comes when the bank is
    // loaded.
    ASSERT_EQ(manager->SaveBank(Path("group.bank").c_str(), 0, kADR_BinaryBank), S_OK);
    manager->ReleaseAllResources();
    manager->Initialise();
    EXPECT_LT(manager->LoadBank(Path("group.bank").c_str(), 0, kADR_BinaryBank), 0);
    EXPECT_EQ(manager->GetLoadErrorLevel(), 3);
    const std::string bytes = BankFileText(Path("group.bank"));
    EXPECT_LT(manager->LoadBankFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), 0, 0), 0);
    EXPECT_EQ(manager->GetLoadErrorLevel(), 3) << "memory banks are read through the same resolver";
    // From here on this manager accepts the class, and the same file that was refused above loads.
    manager->AllowBankValueClass(CLSID_XGroup);
    EXPECT_EQ(manager->LoadBank(Path("group.bank").c_str(), 0, kADR_BinaryBank), S_OK);
    XContainer* pValue = nullptr;
    ASSERT_EQ(manager->GetResourceValue("group", pValue), S_OK);
    EXPECT_NE(QelDynamicCast<XGroup>(pValue), nullptr);
}

TEST_F(DataBanks, ALoadAddsContainersFirstAndColoursLast)
{
    // A name listed under two types keeps the type added first: containers, floats, ints,
    // strings, string tables, uints, vectors, colours.
    QelPtr<XDataBank> pBank = new XDataBank;
    // Returns the pointer with its own type, so that each details object can be made, named and
    // appended in one statement.
    const auto details = [](auto* pDetails, const char* pszName) {
        pDetails->SetDetailsName(pszName);
        return pDetails;
    };
    // Appended roughly in reverse of the order in which a load adds them, so the types expected
    // below cannot come from the order of the Append calls.
    pBank->Append(XDataBank::kColorResources, details(new XColorResourceDetails, "first"));
    pBank->Append(XDataBank::kVectorResources, details(new XVectorResourceDetails, "first"));
    pBank->Append(XDataBank::kUintResources, details(new XUintResourceDetails, "first"));
    pBank->Append(XDataBank::kStringResources, details(new XStringResourceDetails, "first"));
    pBank->Append(XDataBank::kIntResources, details(new XIntResourceDetails, "first"));
    pBank->Append(XDataBank::kFloatResources, details(new XFloatResourceDetails, "first"));
    pBank->Append(XDataBank::kColorResources, details(new XColorResourceDetails, "second"));
    pBank->Append(XDataBank::kIntResources, details(new XIntResourceDetails, "second"));
    pBank->Append(XDataBank::kContainerResources, details(new XContainerResourceDetails, "second"));
    pBank->Append(XDataBank::kVectorResources, details(new XVectorResourceDetails, "third"));
    pBank->Append(XDataBank::kColorResources, details(new XColorResourceDetails, "third"));
    QelPtr<IXObjectOutputStream> pWriter =
        QelCreateInstance<IXObjectOutputStream>(CLSID_XBinaryObjectOut, IID_IXObjectOutputStream);
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    ASSERT_TRUE(pWriter);
    ASSERT_EQ(pWriter->SetStream(pStream), S_OK);
    // The bank is written directly rather than by a manager save, because it lists one name under
    // several types.
    ASSERT_EQ(pWriter->WriteObject(pBank, nullptr), S_OK);
    const std::string bytes = StreamBytes(pStream);
    {
        // The repeated names arrive without the overwrite flag; assertions raised over them are
        // captured here.
        QelAssertCapture capture;
        ASSERT_EQ(manager->LoadBankFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), 0, 0), S_OK);
    }
    // "first" is listed as colour, vector, uint, string, int and float, and float is added
    // earliest of these. "second" has a container entry, which comes before its int and colour;
    // for "third" the vector comes before the colour.
    const std::pair<const char*, uint32_t> expected[] = {
        {"first", kDRT_Float}, {"second", kDRT_Container}, {"third", kDRT_Vector}};
    for (const auto& [pszName, uType] : expected) {
        uint32_t uGot = kDRT_Undefined;
        EXPECT_EQ(manager->QueryResourceType(pszName, uGot), S_OK);
        EXPECT_EQ(uGot, uType) << pszName;
    }
}

TEST_F(DataBanks, XmlIdsStayUniqueWhateverTheNames)
{
    // Found by fuzzing: a container resource whose value is a details object named like another
    // resource, and a resource named like a counted id, gave two objects one id.
    QelPtr<XUintResourceDetails> pValue = new XUintResourceDetails;
    pValue->SetDetailsName("Colour");
    // The value's own name collides with the resource Colour added next.
    ASSERT_EQ(manager->AddResource("Box", static_cast<XContainer*>(pValue), 3, 0), S_OK);
    ASSERT_EQ(manager->AddResource("Colour", uint32_t{77}, 3, 0), S_OK);
    // This is the id that an unnamed bank object otherwise gets, so the two must be told apart.
    // The empty name below gives a resource with nothing to build an id from.
    ASSERT_EQ(manager->AddResource("id-0", int32_t{1}, 3, 0), S_OK);
    ASSERT_EQ(manager->AddResource("", int32_t{2}, 3, 0), S_OK);
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    ASSERT_EQ(manager->SaveBankToStream(pStream, 3, kADR_XmlBank), S_OK);
    const std::string text = StreamBytes(pStream);
    manager->ReleaseAllResources();
    NewManager();
    ASSERT_EQ(manager->LoadBankFromStream(StreamOf(text), 3, kADR_XmlBank), S_OK) << text;
    // Box, Colour, id-0 and the empty name: an id used twice could lose one or join a reference to
    // the wrong object.
    EXPECT_EQ(manager->GetResourceCount(), 4u);
    XContainer* pBox = nullptr;
    ASSERT_EQ(manager->GetResourceValue("Box", pBox), S_OK);
    // Although its class is one that banks use for their entries, the object has to come back as
    // Box's value, with its own name, and not as a further resource.
    ASSERT_NE(QelDynamicCast<XUintResourceDetails>(pBox), nullptr);
    EXPECT_STREQ(QelDynamicCast<XUintResourceDetails>(pBox)->GetDetailsName().CStr(), "Colour");
}

TEST_F(DataBanks, LoadErrorsAreSeparatedAndTruncatedOnce)
{
    EXPECT_EQ(manager->ReportLoadError(3, "first"), 3);
    // The return value is the highest level so far, not the level just reported, so a level 1
    // after a level 3 still gives 3.
    EXPECT_EQ(manager->ReportLoadError(1, "second"), 3);
    EXPECT_STREQ(manager->GetLoadErrorText().CStr(), "first\n------------------------------------\nsecond");
    const std::string block(1000, 'x');
    // Twenty blocks of 1000 characters, plus separators, are more than the error text will hold.
    for (int n = 0; n < 20; ++n) manager->ReportLoadError(2, block.c_str());
    // The level still rises to 5 after the text is full, though the message itself is dropped.
    EXPECT_EQ(manager->ReportLoadError(5, "late"), 5);
    const std::string text = manager->GetLoadErrorText().CStr();
    const std::string mark = "\n\nTRUNCATED...\n";
    ASSERT_GE(text.size(), mark.size());
    EXPECT_EQ(text.substr(text.size() - mark.size()), mark);
    // The first place where the mark is found is also the end of the text, so reports that come
    // after the cut do not add another.
    EXPECT_EQ(text.find(mark), text.size() - mark.size()) << "exactly once";
    EXPECT_EQ(text.find("late"), std::string::npos);

    EXPECT_LT(manager->LoadBank(Path("missing.bank").c_str(), 0, kADR_BinaryBank), 0);
    // Level 2 comes from the missing file alone; had the earlier reports been kept, it would still
    // be 5.
    EXPECT_EQ(manager->GetLoadErrorLevel(), 2) << "a load starts from no errors";
}

}  // namespace
