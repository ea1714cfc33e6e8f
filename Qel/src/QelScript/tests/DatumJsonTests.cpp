/*
 * Turns JSON into configuration nodes, from text with ParseJson and from values built in code with
 * JsonToDatum. Both add to a node that the caller already has, so the tests begin with a fresh
 * node named Answer and compare its text form or its children afterwards. The refusals matter as
 * much as the results: on failure the node must be left as it was.
 */
#include "DatumTestSupport.h"
#include "QelScript/DatumJson.h"

#include <string>

namespace {

using namespace QelScriptTest;
using QelScript::TokenKind;

class DatumJsonTest : public DatumTest
{
protected:
    // Passes the length explicitly, so the end of the input is set by the size and not by a
    // terminating zero.
    static HRESULT ParseInto(Datum* pDatum, const std::string& json)
    {
        return QelScript::ParseJson(pDatum, json.data(), static_cast<uint32_t>(json.size()));
    }

    static QelPtr<Datum> Answer()
    {
        QelPtr<Datum> answer = Datum::AllocNode();
        answer->SetName("Answer");
        return answer;
    }
};

TEST_F(DatumJsonTest, ObjectsArraysAndScalarsBecomeNodes)
{
    // JsonCpp keeps an object's members sorted by name.
    const QelPtr<Datum> answer = Answer();
    // Object members become children of the same name and array elements become Index0, Index1 and
    // so on. A null and an empty object both end as a node with neither value nor children, so the
    // tree no longer tells them apart.
    ASSERT_EQ(ParseInto(answer, R"({"session": "a b", "ok": true, "count": 3, "ratio": 0.5, "none": null,
                                     "servers": ["http://one", {"port": 80}], "empty": {}})"),
              S_OK);
    EXPECT_EQ(TextOf(answer),
              "Answer =\r\n"
              "{\r\n"
              "    count = 3;\r\n"
              "    empty;\r\n"
              "    none;\r\n"
              "    ok = true;\r\n"
              "    ratio = 0.5;\r\n"
              "    servers =\r\n"
              "    {\r\n"
              "        Index0 = \"http://one\";\r\n"
              "        Index1 =\r\n"
              "        {\r\n"
              "            port = 80;\r\n"
              "        }\r\n"
              "    }\r\n"
              "    session = \"a b\";\r\n"
              "}\r\n");
    // The kind keeps a JSON string distinct from a number or a bool: a Word is written bare, a
    // String in quotes.
    EXPECT_EQ(answer->FindPath("count")->GetKind(), TokenKind::Word);
    EXPECT_EQ(answer->FindPath("session")->GetKind(), TokenKind::String);
}

TEST_F(DatumJsonTest, ANameMakesANewChild)
{
    const QelPtr<Datum> answer = Answer();
    Json::Value value;
    value["id"] = 7;
    EXPECT_EQ(QelScript::JsonToDatum(answer, "Profile", value), S_OK);
    // With a null name no child is made and the value lands on the node itself, beside the Profile
    // child added before.
    EXPECT_EQ(QelScript::JsonToDatum(answer, nullptr, Json::Value("top")), S_OK);
    EXPECT_EQ(TextOf(answer), "Answer = \"top\"\r\n{\r\n    Profile =\r\n    {\r\n        id = 7;\r\n    }\r\n}\r\n");
}

TEST_F(DatumJsonTest, BadAnswersAddNothing)
{
    std::string deep;
    // The brackets balance, so this text is valid JSON and the nesting depth is the one thing
    // wrong with it.
    for (uint32_t i = 0; i < Datum::kMaxDepth + 10; ++i) deep += '[';
    deep += std::string(Datum::kMaxDepth + 10, ']');
    const std::string cases[] = {"", "{", R"({"a": 1} trailing)", "{'a': 1}", deep};
    for (const std::string& json : cases) {
        const QelPtr<Datum> answer = Answer();
        // The child that is already there shows both sides of the rule: a failed parse adds
        // nothing and removes nothing.
        answer->InsertChild("Kept", "1");
        QelScript::ClearFailures();
        EXPECT_EQ(ParseInto(answer, json), E_FAIL) << json;
        EXPECT_EQ(ChildNames(answer), "Kept") << json;
        // Each bad text must leave exactly one report. The assertion also stops the test before it
        // reads entry 0 of an empty record.
        ASSERT_EQ(QelScript::GetFailureCount(), 1u) << json;
        const std::string report = QelScript::GetFailure(0).CStr();
        // Compares the beginning alone, since the wording after it differs from case to case.
        EXPECT_EQ(report.rfind("QelScript::ParseJson : *** FAILURE ***\n\t...", 0), 0u) << report;
    }
    const QelPtr<Datum> answer = Answer();
    // The length claims far more than the two bytes behind it, so the call is valid only because
    // the limit is checked before the text is touched.
    EXPECT_EQ(QelScript::ParseJson(answer, "{}", QelScript::kMaxJsonLength + 1), E_FAIL) << "refused before reading";
}

TEST_F(DatumJsonTest, ValuesBuiltInCodeAreBoundedToo)
{
    Json::Value deep;
    Json::Value* pLevel = &deep;
    // Each step creates a member "a" inside the last one and moves into it. If kMaxDepth were 3,
    // the result would be {"a":{"a":{"a":1}}}, and the node Deep adds one more level above.
    for (uint32_t i = 0; i < Datum::kMaxDepth; ++i) pLevel = &(*pLevel)["a"];
    *pLevel = 1;
    const QelPtr<Datum> answer = Answer();
    EXPECT_EQ(QelScript::JsonToDatum(answer, "Deep", deep), E_FAIL);
    // The part of the tree above the limit must not stay behind: the node ends with no children at
    // all.
    EXPECT_EQ(answer->GetCount(), 0u);
}

}  // namespace
