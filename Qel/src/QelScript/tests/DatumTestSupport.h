#pragma once
// The fixture of the configuration-tree tests, over any base fixture: holds the pools, captures check reports, starts
// with an empty failure record and, at the end, checks that no node outlived the test.

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/XTextStream.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QelScriptTest {

using QelScript::Datum;

template <class Base>
class DatumTestOn : public Base
{
protected:
    DatumTestOn()
    {
        Datum::AddPoolRef();
        QelScript::ClearFailures();
    }

    void TearDown() override
    {
        Datum::ReleasePoolRef();
        EXPECT_FALSE(asserts.Saw("g_Lock == 0")) << "a node outlived the test";
        Base::TearDown();
    }

    // The text form of a tree, as a text stream with the escape flag given writes it.
    static std::string TextOf(const Datum* pNode, uint32_t uDepth = 0, bool bEscape = false)
    {
        const QelPtr<QelTest::MemoryStream> pTarget(new QelTest::MemoryStream);
        XTextStream text(pTarget);
        text.SetEscape(bEscape);
        pNode->WriteText(text, uDepth);
        return pTarget->Bytes();
    }

    static QelPtr<Datum> Parse(const std::string& text, const char* pszSource = "test.txt")
    {
        return Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), pszSource);
    }

    static std::vector<std::string> Failures()
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < QelScript::GetFailureCount(); ++i) texts.push_back(QelScript::GetFailure(i).CStr());
        return texts;
    }

    // The names of a node's children, joined by spaces.
    static std::string ChildNames(const Datum* pNode)
    {
        std::string names;
        for (uint32_t i = 0; i < pNode->GetCount(); ++i) {
            if (i) names += ' ';
            names += pNode->GetAt(i)->GetName().CStr();
        }
        return names;
    }

    QelAssertCapture asserts;
};

using DatumTest = DatumTestOn<::testing::Test>;

}  // namespace QelScriptTest
