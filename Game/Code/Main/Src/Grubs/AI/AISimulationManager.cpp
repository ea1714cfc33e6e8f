/*
 * Lets the AI try shots on the live world and then puts the world back. BeginSimulation lists the
 * objects a candidate may change and saves the story and input state; CommitSnapshot copies the
 * listed objects into one buffer, and objects met later are copied as they join. During the
 * simulation, FilterInteraction brings in barrels and notes crates touched, while
 * UpdateDynamicPhysEnts moves entities by hand. EndSimulation ends the payloads and restores
 * objects, physics, stories and input in that order. The active creature also has a separate save
 * of its own.
 */
#include "Grubs/AI/AISimulationManager.h"

#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIPayloadMan.h"
#include "Grubs/AI/AIShotMan.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Physics/CrateCollectionBot.h"
#include "Grubs/Physics/CrateDestructionBot.h"
#include "Grubs/Physics/CrateInteractionBot.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/Barrel.h"
#include "Grubs/World/ExplosionMan.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/TaskObject.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Users/UserMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryLexicon.h"
#include "XBase/QelAssert.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/XMemStorage.h"

#include <algorithm>
#include <cstring>

namespace {

// Reports a failed stream call and returns nothing, so the callers carry on with their next step.
void Check(HRESULT hr)
{
    if (XFAILED(hr)) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hr)");
}

// The GUI user of the current team, -1 without one.
int32_t ControllingGuiUser()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    return pTurn ? UserMan::TeamToGuiUser(static_cast<int32_t>(pTurn->GetCurrentTeam())) : -1;
}

// Gives the archive only if it has a lexicon, so the story save and restore can use the lexicon
// without a further test.
StoryArchive* StoryStateArchive()
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    return pArchive && pArchive->GetLexicon() ? pArchive : nullptr;
}

// Writes the parts once into the scratch stream and copies what they wrote into the buffer. The
// scratch keeps its block and its size from write to write, so a write no longer than the longest
// before neither grows it nor clears its tail; the buffer keeps its block too. Written twice,
// counted first, the input state cost a think step a counting pass and two allocations.
template <class WriteParts>
void WriteThrough(XMemoryStream& scratch, std::vector<uint8_t>& buffer, WriteParts writeParts)
{
    Check(scratch.Seek(0, kSeekSet, nullptr));
    {
        StreamWriter writer;
        Check(writer.Attach(&scratch, false));
        writeParts(writer);
    }
    // The position after writing is the length of this write. The stream's own size will not do,
    // because it may still be that of a longer write before: after 500 bytes and then 300, only
    // the first 300 belong to this state.
    uint32_t uWritten = 0;
    Check(scratch.Seek(0, kSeekCurrent, &uWritten));
    XStreamMapping mapping{};
    Check(scratch.GetMapping(&mapping));
    buffer.assign(mapping.pData, mapping.pData + uWritten);
}

// An empty buffer means nothing was saved, and nothing is read. The parts must be read in the
// order in which they were written.
template <class ReadParts>
void ReadBack(std::vector<uint8_t>& buffer, ReadParts readParts)
{
    if (buffer.empty()) return;
    QelPtr<XStaticStream> pStream(XStaticStream::Create(buffer.data(), static_cast<uint32_t>(buffer.size())));
    StreamReader reader;
    // The reader takes a mark read as 0xFF00 for values stored the other way round.
    Check(reader.Attach(pStream));
    readParts(reader);
}

}  // namespace

AISimulationManager::AISimulationManager() : m_pScratch(XMemoryStream::Create())
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "AISimulationManager already instanced!");
    c_pTheInstance = this;
}

AISimulationManager::~AISimulationManager()
{
    // Only the registered instance clears the pointer, so destroying another one leaves the
    // registered one in place.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

// ---- The bracket -------------------------------------------------------------------------------

void AISimulationManager::BeginSimulation()
{
    // Opens the bracket. The entities left from the last simulation are dropped first, and the
    // mode is set before any object registers its live data. Until CommitSnapshot runs, the
    // objects added here are only listed with their sizes.
    ClearDynamicPhysEnts();
    g_SimulationMode = 1;
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (pPhysics) pPhysics->BeginSimulation();

    const GrubMan* pGrubs = GrubMan::GetInstance();
    if (Grub* pGrub = pGrubs ? pGrubs->GetCurrentGrub() : nullptr) {
        AddSimulatedEntity(pGrub, pGrub->GetAvatar());
        pGrub->RegisterLiveData();
    }
    if (GadgetMan* pGadgets = GadgetMan::GetInstance()) {
        pGadgets->RegisterLiveData();
        SnapshotObject(pGadgets);
        pGadgets->RegisterHelperLiveData();
        if (BaseGadget* pNull = pGadgets->GetGadget(kGadget_Null)) {
            SnapshotObject(pNull);
            pNull->RegisterLiveData();
        }
        AddTestEquipGadgets(*pGadgets);
    }
    if (PayloadMan* pPayloads = PayloadMan::GetInstance()) pPayloads->RegisterCratesForSimulation();
    AddCrateBots();
    if (AIInfluenceMap* pMap = AIInfluenceMap::GetInstance()) pMap->RegisterLiveData();
    if (UISettings* pSettings = UISettings::GetInstance()) {
        SnapshotObject(pSettings);
        pSettings->RegisterLiveData();
    }
    SaveStoryState();
    SaveInputState();
    if (ExplosionMan* pExplosions = ExplosionMan::GetInstance()) {
        pExplosions->RegisterLiveData();
        SnapshotObject(pExplosions);
    }
    ResetCapacity();
}

void AISimulationManager::AddTestEquipGadgets(GadgetMan& gadgets)
{
    // The gadget of the equipment the shot search is testing, which its candidates may hold and
    // fire, and the magnet toss, which may be thrown on the way.
    const AIShotMan* pShots = AIShotMan::GetInstance();
    const uint32_t uEquip = pShots ? pShots->GetCurrentTestEquip() : kEquip_Nothing;
    if (uEquip == kEquip_Nothing || uEquip >= kEquip_Max) return;
    // When the equipment under test is itself of the magnet toss kind, both entries name the same
    // gadget. SnapshotObject refuses it the second time, so its live data is not registered twice.
    const int32_t anKinds[] = {static_cast<int32_t>(EquipTable::GetGadgetKind(static_cast<int32_t>(uEquip))), kGadget_MagnetToss};
    for (const int32_t nKind : anKinds) {
        // The null gadget is in already; a kind not in the program has no gadget to keep.
        BaseGadget* pGadget = nKind == kGadget_Null ? nullptr : gadgets.GetGadget(nKind);
        if (pGadget && SnapshotObject(pGadget)) pGadget->RegisterLiveData();
    }
}

// Closes the bracket. The objects are restored while the simulation mode is still on and before
// the physics ends its own simulation; the story and input states go back after the mode is off.
void AISimulationManager::EndSimulation()
{
    // No simulated payload may fly on in the real match, nor keep a body the physics puts back.
    if (AIPayloadMan* pPayloads = AIPayloadMan::GetInstance()) pPayloads->EndPayloadsInPlay();
    RestoreSnapshot();
    if (PhysicsMan* pPhysics = PhysicsMan::GetInstance()) pPhysics->EndSimulation();
    g_SimulationMode = 0;
    RestoreStoryState();
    RestoreInputState();
}

// ---- The snapshot -----------------------------------------------------------------------------

bool AISimulationManager::IsRegistered(const TaskObject* pObject) const
{
    return std::any_of(m_Entries, m_Entries + m_uFreeEntryIndex,
                       [pObject](const SnapshotEntry& entry) { return entry.pObject == pObject; });
}

// Adds an object to the snapshot and returns true only if it is new. Before the commit it just
// reserves room; after it, the object is saved at once, so it must be added before the simulation
// changes it.
bool AISimulationManager::SnapshotObject(TaskObject* pObject)
{
    if (!pObject) return false;
    if (m_uFreeEntryIndex >= kMaxSnapshottedItems) {
        QelAssertFailed(__FILE__, __LINE__, "too many objects snapshotted");
        return false;
    }
    // The first copy stands. Saving an object again would replace its state from before the
    // simulation with a simulated one.
    if (IsRegistered(pObject)) return false;
    const uint32_t uSize = pObject->GetDataSize();
    // The sum of the sizes so far is where the next object goes, so the blocks lie back to back in
    // the order of the entries. CommitSnapshot and RestoreSnapshot find them again by adding up
    // the same sizes.
    const uint32_t uOffset = m_uPendingTotalSize;
    if (m_bSnapshotCommitted) {
        // The fit is checked before the entry is made: an entry beyond the buffer would be
        // restored from memory that is not its block.
        if (uOffset + uSize > m_uCapacity || uOffset + uSize > m_Snapshot.size()) {
            QelAssertFailed(__FILE__, __LINE__, "too much data to snapshot - somethings gone wrong!");
            return false;
        }
        pObject->SaveLiveData(m_Snapshot.data() + uOffset);
    }
    m_Entries[m_uFreeEntryIndex++] = {pObject, uSize};
    m_uPendingTotalSize += uSize;
    return true;
}

// Saves every listed object and opens the snapshot to latecomers. If the objects need more than
// the capacity, that is reported and the capacity raised to fit them, which leaves no room for
// more.
void AISimulationManager::CommitSnapshot()
{
    if (m_uPendingTotalSize == 0) QelAssertFailed(__FILE__, __LINE__, "Size of data is incorrect");
    if (m_uPendingTotalSize > m_uCapacity) {
        QelAssertFailed(__FILE__, __LINE__, "too much data to snapshot - something's gone wrong!");
        m_uCapacity = m_uPendingTotalSize;
        m_Snapshot.assign(m_uCapacity, 0);
    }
    if (m_Snapshot.size() < m_uCapacity) m_Snapshot.assign(m_uCapacity, 0);
    std::fill(m_Snapshot.begin(), m_Snapshot.begin() + m_uCapacity, uint8_t{0});
    if (m_uFreeEntryIndex >= kMaxSnapshottedItems) QelAssertFailed(__FILE__, __LINE__, "too many objects snapshotted");
    // Objects of 100, 40 and 60 bytes are written at 0, 100 and 140, and the next to join goes at
    // 200. An object must write no more than the size it gave when it was listed.
    uint32_t uOffset = 0;
    for (uint32_t i = 0; i < m_uFreeEntryIndex; ++i) {
        m_Entries[i].pObject->SaveLiveData(m_Snapshot.data() + uOffset);
        uOffset += m_Entries[i].uSize;
    }
    m_bSnapshotCommitted = true;
}

// Restores in three passes, so every object has its data back before the first OnPostRestore runs
// and may look at another object. Without a commit there is no data to put back, but both hooks
// still run.
void AISimulationManager::RestoreSnapshot()
{
    ClearDynamicPhysEnts();
    for (uint32_t i = 0; i < m_uFreeEntryIndex; ++i) m_Entries[i].pObject->OnPreRestore();
    uint32_t uOffset = 0;
    for (uint32_t i = 0; i < m_uFreeEntryIndex && m_bSnapshotCommitted; ++i) {
        m_Entries[i].pObject->RestoreLiveData(m_Snapshot.data() + uOffset);
        uOffset += m_Entries[i].uSize;
    }
    for (uint32_t i = 0; i < m_uFreeEntryIndex; ++i) m_Entries[i].pObject->OnPostRestore();
    // The entries are cleared with the counts, since an object left in the list would be refused
    // as already registered in the next simulation.
    std::fill(m_Entries, m_Entries + kMaxSnapshottedItems, SnapshotEntry{});
    m_uFreeEntryIndex = 0;
    m_uPendingTotalSize = 0;
    m_bSnapshotCommitted = false;
}

// ---- Entities updated by hand -------------------------------------------------------------------

void AISimulationManager::AddPhysEnt(TaskObject* pEntity)
{
    // A full list drops the entity after reporting it, so it gets no updates by hand.
    if (m_uNumDynamicPhysEnts >= kMaxDynamicPhysEnts) {
        QelAssertFailed(__FILE__, __LINE__, "AISimulationManager::AddPhysEnt() - m_pDynamicPhysEnts[] is full");
        return;
    }
    m_pDynamicPhysEnts[m_uNumDynamicPhysEnts++] = pEntity;
}

// Searches only the slots in use. Null is answered with false.
bool AISimulationManager::IsDynamicPhysEnt(const TaskObject* pEntity) const
{
    return pEntity && std::find(m_pDynamicPhysEnts, m_pDynamicPhysEnts + m_uNumDynamicPhysEnts, pEntity) !=
                          m_pDynamicPhysEnts + m_uNumDynamicPhysEnts;
}

// The count is read on every pass, so an entity added during another's update is updated in the
// same round.
void AISimulationManager::UpdateDynamicPhysEnts(uint32_t uTime)
{
    for (uint32_t i = 0; i < m_uNumDynamicPhysEnts; ++i)
        if (m_pDynamicPhysEnts[i]) m_pDynamicPhysEnts[i]->LogicalUpdate(uTime);
}

void AISimulationManager::ClearDynamicPhysEnts()
{
    std::fill(m_pDynamicPhysEnts, m_pDynamicPhysEnts + kMaxDynamicPhysEnts, nullptr);
    m_uNumDynamicPhysEnts = 0;
}

void AISimulationManager::AddCrateBots()
{
    // Each of the bots may be missing. The stages run one after another for all of them: every
    // snapshot entry is made before the first bot registers live data, and all have registered
    // before the first joins the physics.
    PhysicalEntity* const bots[] = {CrateCollectionBot::GetInstance(), CrateInteractionBot::GetInstance(),
                                    CrateDestructionBot::GetInstance()};
    for (PhysicalEntity* pBot : bots)
        if (pBot) SnapshotObject(pBot);
    for (PhysicalEntity* pBot : bots)
        if (pBot) pBot->RegisterLiveData();
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    for (PhysicalEntity* pBot : bots)
        if (pBot && pPhysics) pPhysics->AddToSimulation(pBot->GetAvatar());
    for (PhysicalEntity* pBot : bots)
        if (pBot) AddPhysEnt(pBot);
}

// Lets a body into the simulated physics only if its owner was newly added to the snapshot. An
// owner the snapshot has no room for stays out, as it could not be put back, and one already
// listed is not added again.
void AISimulationManager::AddSimulatedEntity(TaskObject* pOwner, const AvatarHandle& avatar)
{
    if (!SnapshotObject(pOwner)) return;
    if (PhysicsMan* pPhysics = PhysicsMan::GetInstance()) pPhysics->AddToSimulation(avatar);
}

// ---- The interaction filter ---------------------------------------------------------------------

namespace {

// What an avatar is to the AI's sensor (kAI_Nothing without a body).
AISensorMask AIToken(const AvatarHandle& avatar)
{
    return avatar.IsValid() ? static_cast<AISensorMask>(avatar.GetResponse(g_uAISensor)) : kAI_Nothing;
}

// Gives the flag for a kind of crate. Anything else gives 0, which leaves the contact mask
// unchanged when it is combined with it.
uint32_t CrateContactOf(AISensorMask eToken)
{
    switch (eToken) {
        case kAI_HealthCrate: return AISimulationManager::kCrateContact_Health;
        case kAI_WeaponCrate: return AISimulationManager::kCrateContact_Weapon;
        case kAI_UtilityCrate: return AISimulationManager::kCrateContact_Utility;
        case kAI_CoinCrate: return AISimulationManager::kCrateContact_Coin;
        default: return 0;
    }
}

}  // namespace

// Decides by the avatar's token whether it takes part in an interaction. The answer is no for
// anything but an active creature, the crate collection bot or a barrel. It also has side effects:
// it notes the crates touched and brings barrels into the simulation.
bool AISimulationManager::FilterInteraction(const Penetration& record, const AvatarHandle& avatar)
{
    switch (AIToken(avatar)) {
        case kAI_Grub: {
            const Grub* pGrub = dynamic_cast<const Grub*>(avatar.GetEntity());
            return pGrub && pGrub->IsActive();
        }
        case kAI_CrateCollectionBot: {
            // The bot can be on either side of the record, so the other body is the one whose
            // ident is not the bot's.
            const AvatarHandle& other =
                record.m_Subject.GetIdent() == avatar.GetIdent() ? record.m_Partner : record.m_Subject;
            // Flags are only added here, so after touching a health crate and then a weapon crate
            // the mask holds both.
            m_uCrateContacts |= CrateContactOf(AIToken(other));
            return true;
        }
        case kAI_Barrel: {
            Barrel* pBarrel = dynamic_cast<Barrel*>(avatar.GetEntity());
            if (!pBarrel) return false;
            // A barrel joins at its first contact instead of at the start, and the list of
            // entities updated by hand shows whether it has. The snapshot is taken before its live
            // data is registered and before it gets any update.
            if (!IsDynamicPhysEnt(pBarrel)) {
                SnapshotObject(pBarrel);
                pBarrel->RegisterLiveData();
                AddPhysEnt(pBarrel);
            }
            return true;
        }
        default: return false;
    }
}

// ---- The active creature's own save -------------------------------------------------------------

void AISimulationManager::SaveActiveGrub()
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const Grub* pGrub = pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
    if (!pGrub) return;
    // The buffer gets its size at the first save and is reused. A creature that needs more than
    // that is reported and not saved, and the buffer keeps what it held.
    if (m_ActiveGrub.empty()) m_ActiveGrub.resize(pGrub->GetDataSize());
    if (m_ActiveGrub.size() < pGrub->GetDataSize()) {
        QelAssertFailed(__FILE__, __LINE__, "Size of data is incorrect");
        return;
    }
    std::fill(m_ActiveGrub.begin(), m_ActiveGrub.end(), uint8_t{0});
    pGrub->SaveLiveData(m_ActiveGrub.data());
    // The body's state is kept apart from the creature's data and is put back by a separate call.
    pGrub->GetAvatar().SaveState(m_ActiveAvatar);
}

// Puts back what SaveActiveGrub saved, between the same two hooks the snapshot uses. The save does
// not say whose it is, so the same creature must be the current one at both calls.
void AISimulationManager::RestoreActiveGrub()
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    Grub* pGrub = pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
    // Before the first save the buffer is empty, and so smaller than the creature's data; the call
    // then does nothing.
    if (!pGrub || m_ActiveGrub.size() < pGrub->GetDataSize()) return;
    pGrub->OnPreRestore();
    pGrub->RestoreLiveData(m_ActiveGrub.data());
    bool bValid = false;
    AvatarHandle avatar = pGrub->GetAvatar();
    avatar.RestoreState(m_ActiveAvatar, bValid);
    if (!bValid) QelAssertFailed(__FILE__, __LINE__, "Avatar restoration failed");
    pGrub->OnPostRestore();
}

// ---- Streamed state -----------------------------------------------------------------------------

void AISimulationManager::SaveInputState()
{
    const int32_t nGuiUser = ControllingGuiUser();
    // The linker comes first and the user's part second, and the second only if the current team
    // has a GUI user. RestoreInputState must keep to this order.
    WriteThrough(*m_pScratch, m_InputState, [nGuiUser](StreamWriter& writer) {
        Check(Linker::Save(writer));
        if (nGuiUser >= 0) Check(Gui::CoreImpl::SaveUser(nGuiUser, writer));
    });
}

void AISimulationManager::RestoreInputState()
{
    // The user is worked out again and not stored with the state, so the current team must be the
    // same as at the save for the parts to match.
    const int32_t nGuiUser = ControllingGuiUser();
    ReadBack(m_InputState, [nGuiUser](StreamReader& reader) {
        Check(Linker::Load(reader));
        if (nGuiUser >= 0) Check(Gui::CoreImpl::LoadUser(nGuiUser, reader));
    });
}

namespace {

// Notes the lexicon's mark and writes its state only if the buffer does not already hold the state
// at that mark. With nothing added since the last restore, a save costs one comparison.
template <class MarkOf, class Write>
void SaveLexicon(XMemoryStream& scratch, AISimulationManager::LexiconCopy& copy, MarkOf markOf, Write write)
{
    copy.saved = markOf();
    if (copy.bWritten && copy.written == copy.saved) return;
    WriteThrough(scratch, copy.state, [&write](StreamWriter& writer) { Check(write(writer)); });
    copy.written = copy.saved;
    copy.bWritten = true;
}

// Tries the cheap way first, cutting the lexicon back to the saved mark. Only if that is refused
// is the whole state read from the buffer.
template <class TruncateToMark, class MarkOf, class Read>
void RestoreLexicon(AISimulationManager::LexiconCopy& copy, TruncateToMark truncate, MarkOf markOf, Read read)
{
    // With no valid copy in the buffer there is nothing to go back to, and the lexicon is left as
    // it is.
    if (!copy.bWritten) return;
    if (!truncate(copy.saved)) {
        bool bRead = true;
        ReadBack(copy.state, [&bRead, &read](StreamReader& reader) {
            const HRESULT hr = read(reader);
            Check(hr);
            bRead = XSUCCEEDED(hr);
        });
        // A refused read left the lexicon as it was, not as the buffer holds it.
        copy.bWritten = bRead;
        if (!bRead) return;
    }
    // The mark is asked for again after the restore, since it is what the next SaveLexicon
    // compares with. If a save at mark A was undone by cutting back to A, the next save finds A
    // again and skips the write.
    copy.written = markOf();
}

}  // namespace

void AISimulationManager::SaveStoryState()
{
    // The dictionary is saved whether or not there is a story archive; the lexicon and the stories
    // need one.
    SaveLexicon(*m_pScratch, m_Dictionary, [] { return Dictionary::GetMark(); },
                [](StreamWriter& writer) { return Dictionary::WriteState(writer); });
    StoryArchive* pArchive = StoryStateArchive();
    // Remembers whether this save copied the stories. Without it, a restore could bring back the
    // stories of an earlier save.
    m_bStoriesKept = pArchive != nullptr;
    if (!pArchive) return;
    StoryLexicon& lexicon = *pArchive->GetLexicon();
    SaveLexicon(*m_pScratch, m_Lexicon, [&lexicon] { return lexicon.GetMark(); },
                [&lexicon](StreamWriter& writer) { return lexicon.WriteState(writer); });
    // The stories are copied as they are: their streamed form was two thirds of the story state's
    // work in every think step, writing and reading and checking 512 entries.
    pArchive->CopyTo(m_Stories);
}

// Goes in the order of the save: dictionary, lexicon, stories. The last two are left alone if
// there is no archive now or there was none at the save.
void AISimulationManager::RestoreStoryState()
{
    RestoreLexicon(
        m_Dictionary, [](const StoryLexicon::Mark& mark) { return Dictionary::TruncateToMark(mark); },
        [] { return Dictionary::GetMark(); }, [](StreamReader& reader) { return Dictionary::ReadState(reader); });
    StoryArchive* pArchive = StoryStateArchive();
    if (!pArchive || !m_bStoriesKept) return;
    StoryLexicon& lexicon = *pArchive->GetLexicon();
    RestoreLexicon(
        m_Lexicon, [&lexicon](const StoryLexicon::Mark& mark) { return lexicon.TruncateToMark(mark); },
        [&lexicon] { return lexicon.GetMark(); }, [&lexicon](StreamReader& reader) { return lexicon.ReadState(reader); });
    pArchive->RestoreFrom(m_Stories);
}
