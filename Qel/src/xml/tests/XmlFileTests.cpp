/*
 * Saves a small graph of parts with QelSaveObjectXml, compares the file with a kept document,
 * loads it back with QelLoadObjectXml and checks both the fields and the identity of the objects.
 * PartGraph builds the graph, GoldenText supplies the kept document, and SixDigits gives the value
 * a float has after its trip through text. A graph that refers back to its root is unlinked before
 * its pointers go, the built one as well as the loaded one.
 */
#include "XmlTestSupport.h"

#include "xml/QelObjectXml.h"

#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace XmlTest;

// Root A and two more parts: A's partner and first part is B (one object, referred to twice), its
// second part C; B's partner is A again. Every kind of field is set on A.
struct PartGraph
{
    PartGraph()
    {
        // The name holds all five characters that XML predefines entities for, so the kept
        // document also pins the escaping.
        a->m_name = XString("a<b & c>'d\"");
        a->m_eMode = 1;
        a->m_fWeight = 1.0f / 3.0f;
        a->m_position = {1.0f, 2.5f, -3.0f};
        std::vector<uint8_t> bytes(100);
        // The cast wraps the pattern: index 36 gives 255 and index 37 gives 262, stored as 6.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
        a->SetData(bytes);
        a->SetValues({0.5f, 1e-5f, 123456789.0f, -2.0f});
        a->SetPartner(b);
        a->AddPart(b);
        a->AddPart(c);
        b->m_name = XString("b");
        b->m_eMode = 2;
        b->SetPartner(a);
        c->m_name = XString("");
    }
    // A and B refer to each other, so the ring is opened here, before the member pointers release
    // their objects.
    ~PartGraph() { b->Unlink(); }

    QelPtr<XmlPart> a = New();
    QelPtr<XmlPart> b = New();
    QelPtr<XmlPart> c = New();

    static QelPtr<XmlPart> New()
    {
        return static_cast<XmlPart*>(static_cast<IXSerializable*>(XmlPart::c_class.CreateInstance()));
    }
};

std::string GoldenText()
{
    std::ifstream in(QEL_XML_TEST_DIR "/PartGraph.xml", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Follows a float through %g text and back: 123456789 becomes 1.23457e+08 and returns as
// 123457000, so loaded values are compared with this result and not with the original.
float SixDigits(float value)
{
    char sz[32];
    std::snprintf(sz, sizeof sz, "%g", static_cast<double>(value));
    return std::strtof(sz, nullptr);
}

using XmlFileTest = QelTest::WorkingFolderTest;

TEST_F(XmlFileTest, AContainerGraphSurvivesAFileAndMatchesTheKeptDocument)
{
    PartGraph graph;
    ASSERT_EQ(QelSaveObjectXml(graph.a, "graph.xml"), S_OK);
    const std::string saved = ReadHostFile("graph.xml");
    EXPECT_EQ(saved, GoldenText());

    IXSerializable* pRoot = nullptr;
    ASSERT_EQ(QelLoadObjectXml("graph.xml", &pRoot), S_OK);
    QelPtr<IXSerializable> root;
    root.Attach(pRoot);
    auto* pA = As<XmlPart>(root);
    ASSERT_NE(pA, nullptr);
    EXPECT_STREQ(pA->m_name.CStr(), graph.a->m_name.CStr());
    EXPECT_EQ(pA->m_eMode, 1u);
    EXPECT_EQ(pA->m_fWeight, SixDigits(1.0f / 3.0f));
    EXPECT_EQ(pA->m_position.x, 1.0f);
    EXPECT_EQ(pA->m_position.y, 2.5f);
    EXPECT_EQ(pA->m_position.z, -3.0f);
    EXPECT_EQ(pA->Data(), graph.a->Data());
    std::vector<float> sixDigits;
    for (float f : graph.a->Values()) sixDigits.push_back(SixDigits(f));
    EXPECT_EQ(pA->Values(), sixDigits);
    EXPECT_EQ(pA->m_pSpare, nullptr);

    const std::vector<XContainer*> parts = pA->Parts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(pA->m_pPartner, parts[0]) << "one object, referred to twice";
    auto* pB = As<XmlPart>(parts[0]);
    auto* pC = As<XmlPart>(parts[1]);
    ASSERT_NE(pB, nullptr);
    ASSERT_NE(pC, nullptr);
    EXPECT_STREQ(pB->m_name.CStr(), "b");
    EXPECT_EQ(pB->m_eMode, 2u);
    EXPECT_EQ(pB->m_pPartner, pA) << "a reference back to the root";
    EXPECT_STREQ(pC->m_name.CStr(), "");
    EXPECT_TRUE(pC->Data().empty());

    // Saved again, the graph gives the same document.
    ASSERT_EQ(QelSaveObjectXml(pA, "again.xml"), S_OK);
    EXPECT_EQ(ReadHostFile("again.xml"), saved);
    // The loaded graph has the same ring between A and B as the built one.
    pB->Unlink();
}

TEST_F(XmlFileTest, AMissingFileAnswersTheStoragesFailureAndLeavesTheOutputAlone)
{
    // A made-up address that is only compared, never followed, shows whether the failing load
    // wrote to its output.
    IXSerializable* pRoot = reinterpret_cast<IXSerializable*>(uintptr_t{0x1234});
    const HRESULT hr = QelLoadObjectXml("absent.xml", &pRoot);
    EXPECT_TRUE(XFAILED(hr));
    EXPECT_EQ(pRoot, reinterpret_cast<IXSerializable*>(uintptr_t{0x1234}));

    QelPtr<XmlNode> node = new XmlNode;
    EXPECT_TRUE(XFAILED(QelSaveObjectXml(node, "no/such/folder/x.xml")));
}

}  // namespace
