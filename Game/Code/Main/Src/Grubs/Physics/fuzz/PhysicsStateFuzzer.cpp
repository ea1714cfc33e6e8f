// Restores the physics manager's live block as a peer or a replay hands it over, then runs the
// rebuild and the step, lets the barrel and crate bots act on the interactions restored on their
// avatars (those whose avatars are gone are skipped, the others name entities that are no crates
// or barrels), reads the rest of the interactions, runs the queries and the handle operations that
// read indices from it, and pushes the bodies from two explosions. The crate sensor's handlers
// are then offered contact records made of the input's bytes: any avatar numbers (0xFFFF, free
// slots, slots whose entity the block names) and any normal and speed (NaN too), as a step would
// offer them. The input is laid
// over a block saved from a small populated world: its first four bytes choose where (modulo the
// block's size), the rest are the bytes written there, wrapping round. Any input is usable, so
// the target needs no seeds.

#include "Grubs/AI/CrateDongles.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/BarrelDestructionBot.h"
#include "Grubs/Physics/CrateCollectionBot.h"
#include "Grubs/Physics/CrateDestructionBot.h"
#include "Grubs/Physics/CrateInteractionBot.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Physics/PairTests.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void IgnorePhysicsFuzzReport(const QelAssertReport&) {}

// A 256 x 128 landscape with ground, a manager with two stored entities and a dozen bodies, and
// the block saved from it.
struct PhysicsFuzzWorld
{
    PhysicsFuzzWorld()
    {
        QelSetAssertSink(&IgnorePhysicsFuzzReport);
        landscape->SetScale(0.5f);
        landscape->CreateLandscape(0, 256, 128, false, false, false);
        SpanArray& spans = landscape->GetSpanArray();
        spans.Reset(128);
        for (uint32_t x = 0; x < 256; ++x) {
            spans.StartLine(x);
            spans.StartSpan(static_cast<uint16_t>(90 + x % 20));
            spans.EndSpan(127);
        }
        packedSpans.resize(spans.GetPackedSize());
        spans.Pack(packedSpans.data(), static_cast<uint32_t>(packedSpans.size()));

        QelPtr<IXUnknown> pPostmaster = Postmaster::c_class.CreateInstance();
        postmaster = static_cast<Postmaster*>(static_cast<IXSerializable*>(pPostmaster.operator->()));
        postmaster->Start();
        PhysicsMan::SetShapeShifter(0, 0, &ShapeShifter::SelectPairTest);
        QelPtr<IXUnknown> pObject = PhysicsMan::c_class.CreateInstance();
        man = static_cast<PhysicsMan*>(static_cast<IXSerializable*>(pObject.operator->()));
        man->Start();
        for (QelPtr<BaseEntity>& entity : entities) {
            entity = new BaseEntity();
            man->RegisterEntity(entity);
        }
        bots.push_back(MakeBot<BarrelDestructionBot>());
        bots.push_back(MakeBot<CrateCollectionBot>());
        bots.push_back(MakeBot<CrateDestructionBot>());
        bots.push_back(MakeBot<CrateInteractionBot>());
        for (int i = 0; i < 12; ++i) {
            AvatarHandle handle;
            handle.Create(i % 3 ? kAS_Circle : kAS_Box, i % 3 - 1);
            handle.SetRadius(1.0f + static_cast<float>(i % 4));
            handle.SetFlags(kAF_Active);
            handle.SetUpdateFlag();
            handle.SetCollideBits(i % 2 ? 0x8000000F : 0);
            handle.SetIntersectBits(i % 2 ? 0 : 0x30);
            handle.SetPosition({10.0f * static_cast<float>(i), 10.0f + static_cast<float>(i % 5)});
            handle.SetVelocity({1.0f, -2.0f});
        }
        // The explosion sensor on an id no catalogue registers, which the bodies answer -1.
        PhysicsMan::RegisterExplosionSensor(kExplosionSensor);
        for (uint32_t slot = 0; slot < AVATARS_MAX; ++slot) man->GetBody(slot)->m_Responses[kExplosionSensor] = -1;
        StoryHelper::GetInstance().Set(&archive, &reader);
        explosion = archive.EnterAddLeave(StoryArchive::kNone, "Exp-Range 40");
        man->Update();
        block.resize(man->GetDataSize());
        man->SaveLiveData(block.data());
    }

    static constexpr uint32_t kExplosionSensor = 40;

    // A bot made through its class record, as the round makes it, and started.
    template <class Bot>
    static QelPtr<PhysicalEntity> MakeBot()
    {
        QelPtr<IXUnknown> pObject = Bot::c_class.CreateInstance();
        QelPtr<PhysicalEntity> pBot = static_cast<Bot*>(static_cast<IXSerializable*>(pObject.operator->()));
        pBot->Start();
        return pBot;
    }

    std::unique_ptr<BaseLandscape> landscape = std::make_unique<BaseLandscape>();
    std::vector<uint8_t> packedSpans;
    // A round's story objects without rules: the explosion's reach is its story's number.
    StoryAtomPool pool;
    StoryLexicon lexicon{&pool};
    StoryArchive archive{&lexicon};
    StoryGrammar grammar{&lexicon};
    StoryReader reader{&archive, &grammar};
    uint32_t explosion = StoryArchive::kNone;
    QelPtr<BaseEntity> entities[2];
    std::vector<QelPtr<PhysicalEntity>> bots;
    QelPtr<Postmaster> postmaster;
    QelPtr<PhysicsMan> man;
    std::vector<uint8_t> block;
};

// Up to eight contact records of 16 bytes each from the input, each through one of the crate
// handlers: avatar numbers (2 bytes each), the normal's x and the speed (floats), the handler.
void OfferCrateContacts(const PhysicsMan& man, const uint8_t* pData, size_t nSize)
{
    using CrateHandler = bool (*)(Penetration&);
    static constexpr CrateHandler kHandlers[] = {&OnCrateObstacle, &OnCratePayloadObstacle, &OnCrateDestroy,
                                                 &OnCrateCollect, &OnCrateGrub};
    constexpr size_t kRecordBytes = 16;
    for (size_t at = 0; at + kRecordBytes <= nSize && at < 8 * kRecordBytes; at += kRecordBytes) {
        uint16_t uSubject = 0;
        uint16_t uPartner = 0;
        float fNormalX = 0.0f;
        float fSpeed = 0.0f;
        std::memcpy(&uSubject, pData + at, 2);
        std::memcpy(&uPartner, pData + at + 2, 2);
        std::memcpy(&fNormalX, pData + at + 4, 4);
        std::memcpy(&fSpeed, pData + at + 8, 4);
        Penetration record;
        MakePenetration(man, uSubject, {fNormalX, -1.0f}, record, {fNormalX, fSpeed}, uPartner);
        record.m_fNormalSpeed = fSpeed;
        kHandlers[pData[at + 12] % std::size(kHandlers)](record);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static PhysicsFuzzWorld* s_pWorld = new PhysicsFuzzWorld();
    PhysicsFuzzWorld& world = *s_pWorld;
    if (nSize < 5) return 0;

    std::vector<uint8_t> block = world.block;
    QelFuzzOverlay(block, pData, nSize);

    PhysicsMan& man = *world.man;
    man.RestoreLiveData(block.data());
    man.OnPostRestore();
    man.Update();
    for (const QelPtr<PhysicalEntity>& pBot : world.bots) pBot->LogicalUpdate(1000);

    const uint32_t* pFound = nullptr;
    const uint32_t uHeld = man.BeginNestedQuery({0.0f, 0.0f}, {128.0f, 64.0f}, pFound);
    man.EndNestedQuery(uHeld);
    for (uint32_t i = 0; i < man.GetUpdateListCount(); ++i) (void)man.GetListedAvatar(i);

    for (uint32_t slot = 0; slot < AVATARS_MAX; ++slot) {
        if (!man.GetAvatar(slot)->IsInUse()) continue;
        while (man.PopInteraction(*man.GetAvatar(slot))) {
        }
        // A copy of the slot's handle, as an owner would have saved it, with the block's key.
        AvatarSnapshot record;
        std::array<uint8_t, 8> handleBytes = {static_cast<uint8_t>(slot), static_cast<uint8_t>(slot >> 8), 0, 0};
        const uint32_t uKey = man.GetKey(slot);
        std::memcpy(&handleBytes[4], &uKey, 4);
        record.m_Handle = std::bit_cast<AvatarHandle>(handleBytes);
        record.m_Avatar = *man.GetAvatar(slot);
        AvatarHandle handle;
        bool bValid = false;
        handle.RestoreState(record, bValid);

        (void)handle.GetEntity();
        (void)handle.HasLinks();
        (void)handle.ResponseOf(man.GetListedSlot(0));
        (void)handle.MaskedResponse(static_cast<uint16_t>(slot));
        handle.TouchesLandscape();
        handle.QueryExplorer(handle.GetSensor(), handle.GetIntersectMask());
        man.QueryExplorerAt(slot, 3, 0xFFFFFFFF);
    }
    // The bodies' story ids, entities, responses and shapes come from the block.
    OfferCrateContacts(man, pData, nSize);
    for (const QelPtr<PhysicalEntity>& pBot : world.bots) pBot->LogicalUpdate(1033);
    man.ExplosionPush(world.explosion, {60.0f, 12.0f});
    man.DirectionalPush(world.explosion, {20.0f, 12.0f}, {1.0f, 2.0f});
    // Cutting edits the landscape: it is put back for the next input.
    AvatarHandle cutter;
    cutter.Create(kAS_Circle, -1);
    cutter.SetRadius(3.0f);
    cutter.SetPosition({60.0f, 12.0f});
    cutter.CutFromLandscape();
    cutter.Release();
    world.landscape->GetSpanArray().Unpack(world.packedSpans.data(), static_cast<uint32_t>(world.packedSpans.size()));
    return 0;
}
