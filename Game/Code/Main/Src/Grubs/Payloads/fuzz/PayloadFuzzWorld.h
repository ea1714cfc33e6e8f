#pragma once
// The world the payload fuzz targets fly payloads in: a 256 x 128-pixel landscape (128 x 64 world
// units) with ground below y = 24, a started physics manager, an open round of gravity -400, the
// round's story objects (without rules) in the story context and a base story for launches. Made
// once per process; checks are silenced.

#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/BasePayload.h"
#include "Grubs/Physics/PairTests.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"
#include "QelScript/Datum.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryReader.h"
#include "XBase/StandardWrappers.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <memory>

struct PayloadFuzzWorld
{
    PayloadFuzzWorld()
    {
        QelFuzzSilenceChecks();
        QelScript::Datum::AddPoolRef();
        landscape->SetScale(0.5f);
        landscape->CreateLandscape(0, 256, 128, false, false, false);
        SpanArray& spans = landscape->GetSpanArray();
        spans.Reset(128);
        for (uint32_t x = 0; x < 256; ++x) {
            spans.StartLine(x);
            spans.StartSpan(static_cast<uint16_t>(80 + x % 12));
            spans.EndSpan(127);
        }

        const QelPtr<IXUnknown> pPostmaster = Postmaster::c_class.CreateInstance();
        postmaster = static_cast<Postmaster*>(static_cast<IXSerializable*>(pPostmaster.operator->()));
        postmaster->Start();
        PhysicsMan::SetShapeShifter(0, 0, &ShapeShifter::SelectPairTest);
        const QelPtr<IXUnknown> pMan = PhysicsMan::c_class.CreateInstance();
        man = static_cast<PhysicsMan*>(static_cast<IXSerializable*>(pMan.operator->()));
        man->Start();

        MatchSpec::Begin();
        MatchSpec::OpenMatch();
        MatchSpec::SetNumRounds(1);
        MatchSpec::LockMatch();
        MatchSpec::OpenRound();
        MatchSpec::SetGravityFactor(0, -400.0f);

        StoryHelper::GetInstance().Set(&archive, &reader);
        story = archive.EnterAddLeave(StoryArchive::kNone, "Turn");
    }

    // A launch record of the tree from above the ground, thrown down onto it.
    PayloadParams Record(const QelScript::Datum* pTree, PayloadWatcher* pWatcher = nullptr) const
    {
        PayloadParams record;
        PayloadParams::Init(record);
        record.m_StoryID = story;
        record.m_Array = pTree;
        record.m_Position = {64.0f, 32.0f};
        record.m_Velocity = {120.0f, -90.0f};
        record.m_LaunchTime = 1000;
        record.m_Seed = 7;
        record.m_pWatcher = pWatcher;
        return record;
    }

    uint32_t BodiesInUse() const
    {
        uint32_t uCount = 0;
        for (uint32_t slot = 0; slot < AVATARS_MAX; ++slot) uCount += man->GetAvatar(slot)->IsInUse() ? 1 : 0;
        return uCount;
    }

    // The payload is out of play, or its body stands at a finite place.
    static void RequireFinite(const BasePayload& payload)
    {
        if (!payload.IsInPlay()) return;
        const XVector2f vAt = payload.GetAvatarPosition();
        QelFuzzRequire(QelFinite(vAt.x) && QelFinite(vAt.y), "a payload in play stands at a finite place");
    }

    std::unique_ptr<BaseLandscape> landscape = std::make_unique<BaseLandscape>();
    QelPtr<Postmaster> postmaster;
    QelPtr<PhysicsMan> man;
    StoryAtomPool pool;
    StoryLexicon lexicon{&pool};
    StoryArchive archive{&lexicon};
    StoryGrammar grammar{&lexicon};
    StoryReader reader{&archive, &grammar};
    uint32_t story = StoryArchive::kNone;
};
