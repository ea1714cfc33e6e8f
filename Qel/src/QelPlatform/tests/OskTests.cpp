// The on-screen keyboard over a running portal on the recording target: what it asks for, the
// texts it takes, and how it closes.

#include "PortalTestSupport.h"

#include "QelPlatform/Osk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace QelPlatform;
using PlatformTest::kLoginA;
using PlatformTest::TestClock;

// Every test begins with a running matron, an open bridge for one login, an open portal and a
// gamer for that login. The keyboard's traffic is then seen as the pages delivered to the target,
// and the target's side is played by Answer and Typed.
class OskTest : public PlatformTest::PortalFixture
{
protected:
    void SetUp() override
    {
        StartMatron();
        OpenBridge({kLoginA});
        OpenPortal();
        m_Gamer = InsertGamer(kLoginA);
    }

    // Both flags are on and the length is an uncommon 15, so a field that was not carried over to
    // the request stands out.
    static Osk::Texts Texts()
    {
        Osk::Texts texts;
        texts.Title = "Team name";
        texts.Default = "Grubs";
        texts.Instructions = "Type a name";
        texts.Description = "Shown to everyone";
        texts.MaxLen = 15;
        texts.Obfuscate = true;
        texts.ForceFocus = true;
        return texts;
    }

    // The keyboard open and answered with the result.
    Osk OpenAnswered(QelResult Result)
    {
        // The open request has to reach the target before it can be answered, hence the wait
        // between Open and Answer.
        const Osk osk = Osk::Open(m_Gamer, Texts());
        EXPECT_TRUE(WaitForDelivery("OskOpenReq"));
        Answer("OskOpenAck", Result);
        return osk;
    }

    void Typed(const char* pszText)
    {
        // Arrives as a page from the worker side, as typed text does. An empty text is how a
        // cancel arrives.
        FromWorker("OskDataSyn", [&](DataPageImpl& page) { page.Set("Input", XString(pszText)); });
    }

    static std::string Text(const XString& text) { return text.CStr(); }

    Gamer m_Gamer;
};

TEST_F(OskTest, OpeningAsksForTheKeyboardWithItsTextsForTheGamerOrOnTheBridge)
{
    const Osk forGamer = OpenAnswered(kResult_Running);
    Handle<DataPageImpl> request = LastOf("OskOpenReq");
    ASSERT_TRUE(request);
    // Preset to values other than the expected ones, so a field missing from the request fails its
    // check.
    bool bUsed = false, bMask = false, bFocus = false;
    uint64_t uCode = 0;
    uint32_t uMax = 0;
    XString title;
    request->Get("GamerUsed", bUsed);
    request->Get("GamerCode", uCode);
    request->Get("Obfuscate", bMask);
    request->Get("ForceFocus", bFocus);
    request->Get("MaxLen", uMax);
    request->Get("Title", title);
    EXPECT_TRUE(bUsed);
    EXPECT_EQ(uCode, kLoginA);
    EXPECT_TRUE(bMask) << "a secret is asked for masked";
    EXPECT_TRUE(bFocus);
    EXPECT_EQ(uMax, 15u);
    EXPECT_EQ(Text(title), "Team name");
    EXPECT_EQ(forGamer.GetResult(), kResult_Running);

    // Deliveries are counted from here, so the first keyboard's request is not mistaken for the
    // second's.
    const size_t uBefore = DeliveryCount();
    const Osk onBridge = Osk::Open(m_Bridge, Texts());
    m_Matron->Update();
    ASSERT_EQ(KindsFrom(uBefore), std::vector<uint32_t>{CodeOf("OskOpenReq")});
    request = LastOf("OskOpenReq");
    // Preset to the opposite again: the false and the 0 below have to come from the page itself.
    bUsed = true;
    uCode = 99;
    request->Get("GamerUsed", bUsed);
    request->Get("GamerCode", uCode);
    EXPECT_FALSE(bUsed);
    EXPECT_EQ(uCode, 0u) << "no gamer code on the bridge";
}

TEST_F(OskTest, ATextIsTakenOnceUntilItIsDenied)
{
    const Osk osk = OpenAnswered(kResult_Running);
    EXPECT_EQ(Text(osk.TakeInput()), "") << "nothing typed yet; an empty take blocks nothing";
    Typed("Fir");
    // Replaces the text before it, which nobody has taken yet.
    Typed("First");
    EXPECT_EQ(Text(osk.TakeInput()), "First") << "the newest text";
    // Held back, not lost: First was taken and awaits its denial, so Second comes out only after
    // Deny.
    Typed("Second");
    EXPECT_EQ(Text(osk.TakeInput()), "") << "taken and not denied";

    size_t uBefore = DeliveryCount();
    osk.Deny("First");
    m_Matron->Update();
    ASSERT_EQ(KindsFrom(uBefore), std::vector<uint32_t>{CodeOf("OskDataDen")});
    XString denied;
    LastOf("OskDataDen")->Get("Input", denied);
    EXPECT_EQ(Text(denied), "First");
    EXPECT_EQ(Text(osk.TakeInput()), "Second");
    uBefore = DeliveryCount();
    // Second is already taken, so this take returns nothing and adds no further denial. The first
    // Deny uses up the one that is open, and the second sends nothing.
    osk.TakeInput();
    osk.Deny("Again");
    osk.Deny("Again");
    m_Matron->Update();
    EXPECT_EQ(KindsFrom(uBefore), std::vector<uint32_t>{CodeOf("OskDataDen")}) << "one denial a take";
}

TEST_F(OskTest, AnAnswerIsTakenOnceAndAnEmptyOneTellsACancelFromNoAnswerYet)
{
    const Osk osk = OpenAnswered(kResult_Running);
    // Preset to show that a take without an answer leaves the caller's text alone.
    XString text("unchanged");
    EXPECT_FALSE(osk.TakeAnswer(text)) << "nothing has come";
    EXPECT_EQ(Text(text), "unchanged");
    Typed("");
    // TakeInput returns an empty text both for a cancel and for no answer; the return value here
    // tells the two apart.
    ASSERT_TRUE(osk.TakeAnswer(text)) << "a cancel is an answer";
    EXPECT_EQ(Text(text), "");
    EXPECT_FALSE(osk.TakeAnswer(text)) << "taken once";
    // No denial is needed in between: after a cancel was taken, the next text can be taken
    // straight away.
    Typed("Name");
    ASSERT_TRUE(osk.TakeAnswer(text));
    EXPECT_EQ(Text(text), "Name");
    EXPECT_FALSE(Osk().TakeAnswer(text)) << "a null keyboard never answers";
}

TEST_F(OskTest, AKeyboardThatCameUpIsClosedAndOneThatDidNotIsNot)
{
    // Up: the kill asks the target to close it, and finishes with the answer.
    const Osk up = OpenAnswered(kResult_Running);
    size_t uBefore = DeliveryCount();
    up.Kill();
    ASSERT_TRUE(WaitForDelivery("OskKillReq"));
    EXPECT_EQ(KindsFrom(uBefore), std::vector<uint32_t>{CodeOf("OskKillReq")});
    // Sending the close request does not finish the keyboard; it stays pending until the target
    // acknowledges it.
    EXPECT_EQ(up.GetResult(), kResult_Pending) << "stopping";
    Answer("OskKillAck", kResult_Success);
    EXPECT_EQ(up.GetResult(), kResult_Success);

    // Killed before the open was answered: the answer is waited for; refused, nothing is closed.
    const Osk early = Osk::Open(m_Gamer, Texts());
    ASSERT_TRUE(WaitForDelivery("OskOpenReq"));
    early.Kill();
    // Updates alone do not end it, because the target may still bring the keyboard up, and then it
    // would have to be closed.
    for (int i = 0; i < 3; ++i) m_Matron->Update();
    EXPECT_EQ(early.GetResult(), kResult_Pending);
    // Counted just before the refusal, so a close request sent in response would appear in the
    // list.
    uBefore = DeliveryCount();
    Answer("OskOpenAck", kResult_Failure);
    m_Matron->Update();
    EXPECT_EQ(KindsFrom(uBefore), std::vector<uint32_t>{});
    EXPECT_NE(early.GetResult(), kResult_Pending);

    // A target that never answers: the keyboard stops expired after a minute.
    const Osk silent = Osk::Open(m_Gamer, Texts());
    ASSERT_TRUE(WaitForDelivery("OskOpenReq"));
    // One millisecond past the minute, since the wait expires only once the minute is exceeded.
    TestClock::Advance(60001);
    // The expiry is noticed in an update, and the way through stopping to the finish is made in
    // updates too, so a few are run.
    for (int i = 0; i < 3; ++i) m_Matron->Update();
    EXPECT_EQ(silent.GetResult(), kResult_Expired);
}

}  // namespace
