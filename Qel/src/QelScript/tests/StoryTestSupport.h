#pragma once
// The rule-grammar tests' fixture: a round's story objects made as the match logic makes them
// (pool, lexicon, archive, grammar with its story functions, reader; freed in reverse), a
// grammar compiled from source text, and byte helpers for files and states.

#include "DatumTestSupport.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryCompiler.h"
#include "QelScript/StoryFunctions.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryReader.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/tests/StorageTestSupport.h"

#include <memory>
#include <string>

namespace QelScriptTest {

// Declared in the order the match logic makes them, so they go in the reverse order.
struct StoryRound
{
    StoryAtomPool pool;
    StoryLexicon lexicon{&pool};
    StoryArchive archive{&lexicon};
    StoryGrammar grammar{&lexicon};
    std::unique_ptr<StoryReader> reader;

    StoryRound() = default;
    // The reader, once the grammar is there.
    void MakeReader()
    {
        RegisterStoryFunctions(grammar);
        reader = std::make_unique<StoryReader>(&archive, &grammar);
    }
};

// Bytes a writer produced over a memory stream, and a reader over bytes.
template <class Write>
std::string StoryBytes(bool bSwap, Write write)
{
    const QelPtr<QelTest::MemoryStream> pStream(new QelTest::MemoryStream);
    StreamWriter writer;
    EXPECT_TRUE(XSUCCEEDED(writer.Attach(pStream, bSwap)));
    EXPECT_TRUE(XSUCCEEDED(write(writer)));
    return pStream->Bytes();
}

class StoryReaderOver
{
public:
    explicit StoryReaderOver(const std::string& bytes) : m_pStream(new QelTest::MemoryStream(bytes))
    {
        m_hrMark = m_reader.Attach(m_pStream);
    }
    StreamReader& operator*() { return m_reader; }
    HRESULT GetMarkResult() const { return m_hrMark; }

private:
    QelPtr<QelTest::MemoryStream> m_pStream;
    StreamReader m_reader;
    HRESULT m_hrMark;
};

template <class Base>
class StoryTestOn : public DatumTestOn<Base>
{
protected:
    // Compiles "StoryGrammar { Version = 1; <body> }" into a new round; fails the test on an error.
    StoryRound& Build(const std::string& body)
    {
        m_round = std::make_unique<StoryRound>();
        const QelPtr<Datum> pRoot = this->Parse("StoryGrammar\n{\n    Version = 1;\n" + body + "\n}\n", "grammar.txt");
        EXPECT_TRUE(pRoot);
        StoryCompiler compiler;
        EXPECT_TRUE(pRoot && XSUCCEEDED(compiler.Compile(pRoot, m_round->grammar))) << compiler.GetError().CStr();
        m_round->MakeReader();
        return *m_round;
    }

    // The compiler's error for a body, or "" when it compiles.
    std::string CompileError(const std::string& body)
    {
        StoryRound round;
        const QelPtr<Datum> pRoot = this->Parse("StoryGrammar\n{\n    Version = 1;\n" + body + "\n}\n", "grammar.txt");
        if (!pRoot) return "does not parse";
        StoryCompiler compiler;
        const HRESULT hr = compiler.Compile(pRoot, round.grammar);
        EXPECT_EQ(XFAILED(hr), !compiler.GetError().IsEmpty());
        if (XFAILED(hr)) {
            EXPECT_EQ(round.lexicon.GetCount(), 0u);
            EXPECT_EQ(round.grammar.GetRuleCount(), 0u);
        }
        return compiler.GetError().CStr();
    }

    StoryArchive& Archive() { return m_round->archive; }
    StoryReader& Reader() { return *m_round->reader; }
    StoryLexicon& Lexicon() { return m_round->lexicon; }

    // A story of the words on no base.
    uint32_t Story(const char* pszWords) { return Archive().EnterAddLeave(StoryArchive::kNone, pszWords); }

    // A value of a story through a fresh evaluation; the sentinel when the query fails.
    static constexpr float kUntouched = -12345.0f;
    float ValueOf(uint32_t uStory, const char* pszName)
    {
        float fValue = kUntouched;
        Reader().Query(uStory, pszName, fValue);
        Reader().Reset();
        return fValue;
    }

    std::unique_ptr<StoryRound> m_round;
};

using StoryTest = StoryTestOn<::testing::Test>;

}  // namespace QelScriptTest
