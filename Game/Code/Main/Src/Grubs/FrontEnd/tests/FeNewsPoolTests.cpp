/*
 * Checks which entry the news pool offers next, when entries expire, wear out or give way, and how
 * a page's tokens are filled in. An entry goes in through Add, is offered by SelectNext, and
 * counts as shown once it has been locked and unlocked; Age moves its timers on and clears it. The
 * pool reads its filler text when it is constructed, so a text table must be in place before it.
 * Times are passed in milliseconds, but lifetimes in seconds. The fixture seeds the random numbers
 * and captures asserts, so a test can also prove that nothing was reported.
 */
#include "Grubs/tests/GuiTextTestSupport.h"

#include "Grubs/FrontEnd/FeNewsPool.h"
#include "Grubs/FrontEnd/FeRandom.h"
#include "Grubs/Gui/GuiHash.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

constexpr uint32_t kNow = 5000;

Gui::Text TextOf(const char* pszText)
{
    Gui::Text Text;
    Text.FromString(pszText);
    return Text;
}

std::string TextAt(const FeNewsPool& Pool, int32_t nHandle)
{
    return nHandle == FeNewsPool::kInvalidNewsHandle ? "<none>" : Pool.Get(nHandle).Text.GetChars();
}

// Shows the entry once: on the tape and off it again.
void ShowOnce(FeNewsPool& Pool, int32_t nHandle)
{
    Pool.Lock(nHandle);
    // The showing counts when the lock is released: the time since shown restarts at 0, and an
    // entry on its last showing is cleared here.
    Pool.Unlock(nHandle);
}

class FeNewsPoolTest : public ::testing::Test
{
protected:
    // Fillers are picked at random; a fixed seed makes each run pick the same ones.
    void SetUp() override { FeSeedRandom(11); }

    GrubsTest::ScopedTextTable m_Texts{{{"Gui.RandomNews", "Rain later&Mind the mines&Moles ahead"}}};
    QelAssertCapture m_asserts;
};

TEST_F(FeNewsPoolTest, FillerPiecesAreAllShownAndMadeAsFiller)
{
    const struct
    {
        const char* filler;
        std::set<std::string> pieces;
    } cases[] = {
        {"Rain later&Mind the mines&Moles ahead", {"Rain later", "Mind the mines", "Moles ahead"}},
        {"One&Two&", {"One", "Two"}},  // a trailing "&" adds no empty piece
        {"Just this", {"Just this"}},
    };
    for (const auto& c : cases) {
        // Stands in for the fixture's table during this case. It must come before the pool, which
        // takes its filler text on construction.
        GrubsTest::ScopedTextTable Texts({{"Gui.RandomNews", c.filler}});
        FeNewsPool Pool;
        std::set<std::string> seen;
        // The picks are random, so many are made to meet each piece at least once.
        for (int i = 0; i < 60; ++i) {
            const int32_t nHandle = Pool.SelectNext(1, kNow);
            ASSERT_NE(nHandle, FeNewsPool::kInvalidNewsHandle);
            const FeNewsEntry& Entry = Pool.Get(nHandle);
            // Filler has the lowest priority, 0; a later test relies on this to tell filler from
            // news.
            EXPECT_EQ(Entry.Priority, 0u);
            EXPECT_EQ(Entry.ZoneFlags, FeNewsPool::kAllZones);
            EXPECT_EQ(Entry.MaxRepeats, FeNewsPool::kFillerRepeats);
            EXPECT_EQ(Entry.Expires, kNow + 60000u);
            seen.insert(Entry.Text.GetChars());
            Pool.Lock(nHandle);  // on the tape: the next choice makes another filler
            // With each entry locked, a full pool has none to give up for another filler.
            if (Pool.CountValid() == FeNewsPool::kMaxEntries) break;
        }
        EXPECT_EQ(seen, c.pieces) << c.filler;
    }
    EXPECT_TRUE(m_asserts.Entries().empty());
}

TEST_F(FeNewsPoolTest, WithoutAFillerTextNothingIsMade)
{
    GrubsTest::ScopedTextTable Texts({{"Gui.Other", "x"}});
    FeNewsPool Pool;
    // Reported by the constructor, before anything has been chosen.
    EXPECT_TRUE(m_asserts.Saw("m_AllSpamString"));
    EXPECT_EQ(Pool.SelectNext(1, kNow), FeNewsPool::kInvalidNewsHandle);
}

TEST_F(FeNewsPoolTest, TheLaterEntryWinsOnlyWhenNoWorseOnEveryCount)
{
    // Entry A, then entry B in pool order, each with its priority and showings; an entry shown
    // has just left the tape (since shown 0), one never shown counts as shown long ago.
    const struct
    {
        // Showings are done in full before the choice. No redisplay time is set, so an entry that
        // was just shown can still be chosen.
        uint32_t aPriority, aShown, bPriority, bShown;
        // Priority alone does not decide: with 5/0 against 9/1, B has the higher priority but one
        // showing more, so A keeps its place.
        const char* chosen;
    } cases[] = {
        {5, 0, 5, 0, "B"},     // equal: the later
        {5, 0, 9, 0, "B"},
        {5, 1, 9, 1, "B"},
        {9, 0, 5, 0, "A"},     // B's priority is lower
        {5, 0, 5, 1, "A"},     // B was shown more, and more lately
        {5, 1, 5, 0, "A"},     // B was shown less but longer ago: better on one count, worse on another
        {5, 0, 9, 1, "A"},
    };
    for (const auto& c : cases) {
        FeNewsPool Pool;
        const int32_t a = Pool.Add(TextOf("A"), 1, c.aPriority, 600, 100, kNow);
        const int32_t b = Pool.Add(TextOf("B"), 1, c.bPriority, 600, 100, kNow);
        for (uint32_t i = 0; i < c.aShown; ++i) ShowOnce(Pool, a);
        for (uint32_t i = 0; i < c.bShown; ++i) ShowOnce(Pool, b);
        EXPECT_EQ(TextAt(Pool, Pool.SelectNext(1, kNow)), c.chosen)
            << c.aPriority << "/" << c.aShown << " " << c.bPriority << "/" << c.bShown;
    }
}

TEST_F(FeNewsPoolTest, AnImportantItemIsChosenWhileEligibleAndZonesMustMeet)
{
    const struct
    {
        uint32_t zones, mask;
        const char* chosen;
    } cases[] = {
        {4, 9, "filler"},  // bits 0 and 3 meet no bit of 4
        {4, 5, "News"},
        {FeNewsPool::kAllZones, 2, "News"},
    };
    for (const auto& c : cases) {
        FeNewsPool Pool;
        // Has the same zones as "News" but a lower priority, so it must lose whenever both are
        // eligible.
        Pool.Add(TextOf("Old"), c.zones, 10, 600, 100, kNow);
        Pool.Add(TextOf("News"), c.zones, 1000, 600, 100, kNow);
        const int32_t nHandle = Pool.SelectNext(c.mask, kNow);
        // When no zone matches, the pool makes a filler instead of returning the invalid handle.
        // Its text is random, so it is recognised by its priority.
        const std::string chosen = Pool.Get(nHandle).Priority == 0 ? "filler" : TextAt(Pool, nHandle);
        EXPECT_EQ(chosen, c.chosen) << c.zones << " " << c.mask;
    }
}

TEST_F(FeNewsPoolTest, AnItemStaysOffForTheRedisplayTimeAfterItWasShown)
{
    FeNewsPool Pool;
    Pool.SetRedisplayTime(10000);
    const int32_t nHandle = Pool.Add(TextOf("News"), 1, 1000, 600, 100, kNow);
    Pool.Age(kNow);
    EXPECT_EQ(Pool.SelectNext(1, kNow), nHandle) << "a fresh item is eligible, aged or not";
    // Ageing leaves the never-shown mark alone instead of adding to it.
    EXPECT_EQ(Pool.Get(nHandle).SinceShown, FeNewsPool::kNeverShown);
    ShowOnce(Pool, nHandle);
    uint32_t uUpdates = 0;
    while (Pool.Get(nHandle).SinceShown < 10000) {
        EXPECT_NE(Pool.SelectNext(1, kNow), nHandle);
        // The same time is passed on each call: the time since shown grows by a fixed step per
        // call, not by the clock.
        Pool.Age(kNow);
        ++uUpdates;
    }
    // 303 updates make 9999 ms, just short of 10000; the 304th makes 10032.
    EXPECT_EQ(uUpdates, 304u);  // 33 ms a logical update
    EXPECT_EQ(Pool.SelectNext(1, kNow), nHandle);
}

TEST_F(FeNewsPoolTest, EntriesExpireAndWearOutButNotWhileOnTheTape)
{
    FeNewsPool Pool;
    const int32_t nShort = Pool.Add(TextOf("Short"), 1, 5, 1, 100, kNow);
    const int32_t nOnTape = Pool.Add(TextOf("OnTape"), 1, 5, 1, 100, kNow);
    const int32_t nTwice = Pool.Add(TextOf("Twice"), 1, 5, 600, 2, kNow);
    // A lifetime of 0 is reported and replaced by 60 seconds, so the entry is still added.
    const int32_t nLifeless = Pool.Add(TextOf("Lifeless"), 1, 5, 0, 100, kNow);
    EXPECT_TRUE(m_asserts.Saw("secLifetime > 0"));
    EXPECT_EQ(Pool.Get(nLifeless).Expires, kNow + 60000u);

    Pool.Lock(nOnTape);
    // A lifetime of 1 second from 5000 expires at 6000. Ageing at exactly 6000 keeps the entry,
    // 6001 clears it, and the lock saves the other one.
    Pool.Age(kNow + 1000);  // not yet earlier than now
    EXPECT_TRUE(Pool.Get(nShort).IsValid());
    Pool.Age(kNow + 1001);
    EXPECT_FALSE(Pool.Get(nShort).IsValid());
    EXPECT_TRUE(Pool.Get(nOnTape).IsValid());

    ShowOnce(Pool, nTwice);
    EXPECT_TRUE(Pool.Get(nTwice).IsValid());
    ShowOnce(Pool, nTwice);
    EXPECT_FALSE(Pool.Get(nTwice).IsValid()) << "cleared when its last showing ends";
    // The one report is that of the zero lifetime; expiry and wear are normal and raise none.
    EXPECT_EQ(m_asserts.Entries().size(), 1u);
}

TEST_F(FeNewsPoolTest, AFullPoolGivesUpItsWeakestUnlockedEntry)
{
    FeNewsPool Pool;
    // Fills an empty pool in order, so entry "E7" has handle 7. Entries 3 and 7 get priority 1,
    // the others 50.
    for (uint32_t i = 0; i < FeNewsPool::kMaxEntries; ++i)
        Pool.Add(TextOf(("E" + std::to_string(i)).c_str()), 1, i == 3 || i == 7 ? 1 : 50, 600, 100, kNow);
    ShowOnce(Pool, 7);  // as weak as 3, and shown more
    Pool.Lock(0);
    const struct
    {
        uint32_t priority;
        // The handle that the new entry takes over. Between the two weakest, 7 goes first because
        // it was shown once; after that 3 is the only one left with priority 1.
        int32_t replaced;
    } steps[] = {{60, 7}, {60, 3}};
    for (const auto& s : steps) {
        EXPECT_EQ(Pool.Add(TextOf("New"), 1, s.priority, 600, 100, kNow), s.replaced);
        EXPECT_EQ(Pool.CountValid(), FeNewsPool::kMaxEntries);
    }
    // The lock protects entry 0 here and below: at kNow + 600001 the entries of 600 seconds have
    // all run out, and slot 1 is the first that is not locked.
    EXPECT_STREQ(Pool.Get(0).Text.GetChars(), "E0");

    // An entry that has expired frees its slot before any other gives way.
    EXPECT_EQ(Pool.Add(TextOf("Later"), 1, 60, 600, 100, kNow + 600001), 1);
    EXPECT_TRUE(m_asserts.Entries().empty());
}

}  // namespace

namespace {

TEST(FeNewsTextTest, APageIsItsTextWithTheTokensReplacedAsText)
{
    GrubsTest::ScopedTextTable Texts({{"Gui.News.Joined", "#Crew# welcomes #Name#"}, {"Gui.News.Plain", "Hello"}});
    // The second value contains a token and format characters. Both must appear as they are, so
    // replaced text is neither scanned again nor used as a format.
    const FeNewsParam both[] = {{"Crew", "100%s Club"}, {"Name", "%n%x #Crew#"}};
    // Neither this list nor the next gives the page a usable value for its tokens. The page is
    // then refused as a whole, with an empty text, instead of showing "#Name#".
    const FeNewsParam missing[] = {{"Crew", nullptr}};
    const FeNewsParam unnamed[] = {{"", "x"}};
    const struct
    {
        const char* key;
        std::span<const FeNewsParam> params;
        bool resolved;
        const char* text;
    } cases[] = {
        {"Gui.News.Joined", both, true, "100%s Club welcomes %n%x #Crew#"},
        {"Gui.News.Plain", {}, true, "Hello"},
        {"Gui.News.Joined", missing, false, ""},
        {"Gui.News.Joined", unnamed, false, ""},
        {"Gui.News.Nowhere", {}, false, ""},
    };
    for (const auto& c : cases) {
        // A new text for each case, so that an empty result cannot be hidden by the page before.
        Gui::Text Text;
        EXPECT_EQ(FeResolveNewsText(Gui::Hash::Of(c.key), c.params, Text), c.resolved) << c.key;
        EXPECT_STREQ(Text.GetChars(), c.text) << c.key;
    }
}

}  // namespace
