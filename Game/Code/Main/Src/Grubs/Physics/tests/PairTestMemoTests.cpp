#include "Grubs/Physics/PairTestMemo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>

// A walk's stamp holds while the walk's subject and every partner are untouched since it was
// taken, in the run and the epoch it was taken in; a slot beyond the pool never holds.
TEST(PairTestMemoTest, AWalkIsUntouchedOnlyWhileNoneOfItsSlotsIsTouchedInItsRunAndEpoch)
{
    enum Change
    {
        kNothing,
        kTouchSubject,
        kTouchFirstPartner,
        kTouchLastPartner,
        kTouchOther,
        kStampTheSubject,
        kStampTheSubjectUnchanged,
        kNewEpoch,
        kNewRun,
        kStopped,
        kStoppedAndStartedAgain,
        kNewEpochWhileStopped,
    };
    struct Case
    {
        const char* what;
        Change change;
        uint16_t subject;
        bool untouched;
    } cases[] = {
        {"nothing since", kNothing, 4, true},
        {"the subject touched", kTouchSubject, 4, false},
        {"the first partner touched", kTouchFirstPartner, 4, false},
        {"the last partner touched", kTouchLastPartner, 4, false},
        {"a body outside the walk touched", kTouchOther, 4, true},
        {"the subject's prediction stamped", kStampTheSubject, 4, false},
        {"the subject's prediction stamped, having changed nothing", kStampTheSubjectUnchanged, 4, true},
        {"a new epoch", kNewEpoch, 4, false},
        {"a new run", kNewRun, 4, false},
        {"touches stopped", kStopped, 4, false},
        {"touches stopped and started again", kStoppedAndStartedAgain, 4, false},
        {"a new epoch while stopped, then a new run", kNewEpochWhileStopped, 4, false},
        {"a subject beyond the pool", kNothing, AVATARS_MAX, false},
    };
    const uint16_t partners[] = {9, 2, 17};
    for (const Case& c : cases) {
        auto memo = std::make_unique<PairTestMemo>(8);
        memo->StartTouches();
        memo->Touch(4);
        memo->Touch(17);
        const MotionStamp stamp = memo->Now();
        switch (c.change) {
        case kNothing: break;
        case kTouchSubject: memo->Touch(4); break;
        case kTouchFirstPartner: memo->Touch(9); break;
        case kTouchLastPartner: memo->Touch(17); break;
        case kTouchOther: memo->Touch(30); break;
        case kStampTheSubject: memo->TouchStamped(4, true); break;
        case kStampTheSubjectUnchanged: memo->TouchStamped(4, false); break;
        case kNewEpoch: memo->Forget(); break;
        case kNewRun: memo->StartTouches(); break;
        case kStopped: memo->StopTouches(); break;
        case kStoppedAndStartedAgain:
            memo->StopTouches();
            memo->StartTouches();
            break;
        case kNewEpochWhileStopped:
            memo->StopTouches();
            memo->Forget();
            memo->StartTouches();
            break;
        }
        EXPECT_EQ(memo->AreUntouchedSince(c.subject, partners, std::size(partners), stamp), c.untouched) << c.what;
        // A touch of nothing takes no tick: a check around it would still be quiet.
        if (c.change == kNothing || c.change == kStampTheSubjectUnchanged) {
            EXPECT_TRUE(memo->Now() == stamp) << c.what;
        }
        // A walk of no partners answers for its subject alone.
        if (c.change != kTouchFirstPartner && c.change != kTouchLastPartner) {
            EXPECT_EQ(memo->AreUntouchedSince(c.subject, partners, 0, stamp), c.untouched) << c.what;
        }
    }
}

// Outside a run of touches a kept miss holds for the bytes its own test found the bodies with,
// taken with the miss or, for a sweep that placed the bodies, before it: the same bytes again are
// known to miss, a moved body or the bytes of the entry's earlier test are not, nor the bytes a
// later sweep took before it found a contact (the entry is left as that sweep named it).
TEST(PairTestMemoTest, AKeptMissHoldsForTheBytesItsOwnTestFound)
{
    enum Change
    {
        kSame,
        kSubjectMoved,
        kPartnerMoved,
        kEarlierBytes,
        kContactSweptSince,
    };
    struct Case
    {
        const char* what;
        bool placed;
        Change change;
        bool known;
    } cases[] = {
        {"kept, the same bodies", false, kSame, true},
        {"kept, the subject moved", false, kSubjectMoved, false},
        {"kept, the partner moved", false, kPartnerMoved, false},
        {"kept, the earlier test's bytes", false, kEarlierBytes, false},
        {"confirmed after a placement, the same bodies", true, kSame, true},
        {"confirmed after a placement, the subject moved", true, kSubjectMoved, false},
        {"confirmed after a placement, the partner moved", true, kPartnerMoved, false},
        {"confirmed after a placement, the earlier test's bytes", true, kEarlierBytes, false},
        {"kept, then a contact's sweep placed the bodies", false, kContactSweptSince, false},
    };
    constexpr uint32_t kEntry = 2;
    constexpr int32_t kMode = 5;
    PhysicsAvatar subject;
    subject.m_vPos = {3.0f, 4.0f};
    PhysicsAvatar partner;
    partner.m_vVel = {0.0f, -1.0f};
    PhysicsAvatar earlier = subject;
    earlier.m_vPos = {3.0f, 5.0f};
    for (const Case& c : cases) {
        auto memo = std::make_unique<PairTestMemo>(4);
        ASSERT_TRUE(memo->KeepMiss(kEntry, kMode, 3, 7, earlier, partner)) << c.what;
        if (c.placed) {
            memo->TakeMotions(kEntry, kMode, 3, 7, subject, partner);
            ASSERT_TRUE(memo->ConfirmMiss(kEntry, subject, partner)) << c.what;
        } else {
            ASSERT_TRUE(memo->KeepMiss(kEntry, kMode, 3, 7, subject, partner)) << c.what;
        }
        PhysicsAvatar s = c.change == kEarlierBytes ? earlier : subject;
        PhysicsAvatar p = partner;
        if (c.change == kSubjectMoved) s.m_vPos.x += 1.0f;
        if (c.change == kPartnerMoved) p.m_vVel.y = 0.0f;
        if (c.change == kContactSweptSince) {
            s.m_vPos.y += 1.0f;
            memo->TakeMotions(kEntry, kMode, 3, 7, s, p);
        }
        EXPECT_EQ(memo->IsKnownMiss(kEntry, kMode, 3, s, 7, p), c.known) << c.what;
    }
}

// A miss kept in a run of touches holds there by its stamp and holds no bytes: once the run ends
// it is not known, unless its sweep placed the bodies and took their bytes before (bytes an
// earlier sweep of the entry took, which found a contact, are not the miss's).
TEST(PairTestMemoTest, AMissKeptInARunHoldsItsBytesOnlyWhereItsSweepTookThem)
{
    enum Kept
    {
        kKept,
        kKeptAfterAContactTookTheBytes,
        kConfirmedAfterAPlacement,
    };
    enum Then
    {
        kInTheRun,
        kSubjectTouched,
        kStopped,
        kStoppedAndStartedAgain,
    };
    struct Case
    {
        const char* what;
        Kept kept;
        Then then;
        bool known;
    } cases[] = {
        {"kept, in the run", kKept, kInTheRun, true},
        {"kept, the subject touched", kKept, kSubjectTouched, false},
        {"kept, after the run", kKept, kStopped, false},
        {"kept, in a later run", kKept, kStoppedAndStartedAgain, false},
        {"kept after a contact's sweep took the same bytes, after the run", kKeptAfterAContactTookTheBytes, kStopped, false},
        {"confirmed after a placement, after the run", kConfirmedAfterAPlacement, kStopped, true},
        {"confirmed after a placement, in a later run", kConfirmedAfterAPlacement, kStoppedAndStartedAgain, true},
    };
    constexpr uint32_t kEntry = 1;
    constexpr int32_t kMode = 2;
    PhysicsAvatar subject;
    subject.m_vPos = {1.0f, 2.0f};
    PhysicsAvatar partner;
    partner.m_vVel = {0.5f, 0.0f};
    for (const Case& c : cases) {
        auto memo = std::make_unique<PairTestMemo>(4);
        memo->StartTouches();
        if (c.kept == kKeptAfterAContactTookTheBytes) memo->TakeMotions(kEntry, kMode, 3, 7, subject, partner);
        if (c.kept == kConfirmedAfterAPlacement) {
            memo->TakeMotions(kEntry, kMode, 3, 7, subject, partner);
            ASSERT_TRUE(memo->ConfirmMiss(kEntry, subject, partner)) << c.what;
        } else {
            ASSERT_TRUE(memo->KeepMiss(kEntry, kMode, 3, 7, subject, partner)) << c.what;
        }
        switch (c.then) {
        case kInTheRun: break;
        case kSubjectTouched: memo->Touch(3); break;
        case kStopped: memo->StopTouches(); break;
        case kStoppedAndStartedAgain:
            memo->StopTouches();
            memo->StartTouches();
            break;
        }
        EXPECT_EQ(memo->IsKnownMiss(kEntry, kMode, 3, subject, 7, partner), c.known) << c.what;
    }
}

// A watched walk is marked from the start, unmarked when left quiet, and marked again when a slot
// it reads is touched; its marks hold only in the run and epoch they were watched in, outside
// which every walk is marked.
TEST(PairTestMemoTest, AQuietWalkIsMarkedAgainOnlyByATouchOfASlotItReads)
{
    enum Change
    {
        kNothing,
        kTouchSubject,
        kTouchFirstPartner,
        kTouchLastPartner,
        kTouchOther,
        kStampTheSubject,
        kStampTheSubjectUnchanged,
        kNeverQuiet,
        kNewEpoch,
        kNewRun,
        kStopped,
        kWatchBeyondThePool,
        kWatchBeyondThePoolThenStopped,
    };
    struct Case
    {
        const char* what;
        Change change;
        bool watching;
        bool marked;
    } cases[] = {
        {"nothing since", kNothing, true, false},
        {"the subject touched", kTouchSubject, true, true},
        {"the first partner touched", kTouchFirstPartner, true, true},
        {"the last partner touched", kTouchLastPartner, true, true},
        {"a slot of another walk touched", kTouchOther, true, false},
        {"the subject's prediction stamped", kStampTheSubject, true, true},
        {"the subject's prediction stamped, having changed nothing", kStampTheSubjectUnchanged, true, false},
        {"never left quiet", kNeverQuiet, true, true},
        {"a new epoch", kNewEpoch, false, true},
        {"a new run", kNewRun, false, true},
        {"touches stopped", kStopped, false, true},
        {"a slot beyond the pool watched", kWatchBeyondThePool, false, true},
        {"a slot beyond the pool watched, then touches stopped", kWatchBeyondThePoolThenStopped, false, true},
    };
    const uint16_t partners[] = {9, 2, 17};
    constexpr uint32_t kWalk = 3;
    constexpr uint32_t kOther = 70;
    for (const Case& c : cases) {
        auto memo = std::make_unique<PairTestMemo>(8);
        EXPECT_TRUE(memo->IsMarked(kWalk)) << "never watched";
        memo->StartTouches();
        memo->StartWatching();
        ASSERT_TRUE(memo->Watch(kWalk, 4));
        for (uint16_t uPartner : partners) ASSERT_TRUE(memo->Watch(kWalk, uPartner));
        ASSERT_TRUE(memo->Watch(kOther, 30));
        const bool bBeyond = c.change == kWatchBeyondThePool || c.change == kWatchBeyondThePoolThenStopped;
        EXPECT_EQ(memo->Watch(kOther, bBeyond ? AVATARS_MAX : 31), !bBeyond);
        if (c.change != kNeverQuiet) memo->Quiet(kWalk, 4, partners, std::size(partners));
        memo->Quiet(kOther, 30, nullptr, 0);
        switch (c.change) {
        case kTouchSubject: memo->Touch(4); break;
        case kTouchFirstPartner: memo->Touch(9); break;
        case kTouchLastPartner: memo->Touch(17); break;
        case kTouchOther: memo->Touch(30); break;
        case kStampTheSubject: memo->TouchStamped(4, true); break;
        case kStampTheSubjectUnchanged: memo->TouchStamped(4, false); break;
        case kNewEpoch: memo->Forget(); break;
        case kNewRun: memo->StartTouches(); break;
        case kStopped:
        case kWatchBeyondThePoolThenStopped: memo->StopTouches(); break;
        default: break;
        }
        EXPECT_EQ(memo->IsWatching(), c.watching) << c.what;
        EXPECT_EQ(memo->IsMarked(kWalk), c.marked) << c.what;
        EXPECT_EQ(memo->IsMarked(kOther), c.change == kTouchOther || !c.watching) << c.what;
        EXPECT_EQ((memo->MarkedWord(kWalk / 64) >> kWalk) & 1u, c.marked ? 1u : 0u) << c.what;
    }
}
