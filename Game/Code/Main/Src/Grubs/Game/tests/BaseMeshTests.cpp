/*
 * Checks the mesh entity against a fake resource manager whose instances record the position,
 * colour, pose and scale they are given, so a test can compare what the entity stores with what it
 * passes on. The entity is never handed the manager; it reaches it through the class id that the
 * fixture registers before each test. Playback follows the game clock, which the tests push
 * forward in logical passes. Some tests edit saved state as raw bytes and so depend on the order
 * and sizes of the live block's fields. Tests that need real scene-graph nodes use a second
 * fixture that starts the scene engine first.
 */
#include "Grubs/tests/CameraViewApp.h"
#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/tests/MeshDoubles.h"
#include "Grubs/tests/SceneEngine.h"

#include "Grubs/Game/BaseMesh.h"

#include "XS/XGroup.h"
#include "XS/XMatrix.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"

#include <cstring>

namespace GrubsTest {
namespace {

constexpr int32_t kWalk = 0;  // clip indices of the "Grub" resource
constexpr int32_t kJump = 1;
constexpr int32_t kBase = 2;

// A task manager, a resource manager that knows "Grub" (clips Walk 2 s, Jump 0.5 s, Base 1 s)
// and "Flat" (no clips), and one mesh entity in the tree.
class BaseMeshTest : public TaskTreeTest
{
protected:
    // The clip order in the list gives the clip indices, so "Grub" must keep Walk, Jump, Base in
    // step with the constants above. The manager is registered before the entity is made, and
    // TearDown undoes this in reverse.
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        grm = new FakeGraphicalResourceManager;
        grm->resources["Grub"] = {{"Walk", 2.0f}, {"Jump", 0.5f}, {"Base", 1.0f}};
        grm->resources["Flat"] = {};
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
        root = MakeRoot();
        mesh = new BaseMesh();
        taskMan->AddChild(root, mesh);
    }
    void TearDown() override
    {
        mesh = nullptr;
        root = nullptr;
        // Revoked only after the mesh and root pointers are cleared. The registration is global,
        // so leaving it would carry this test's manager into the next one.
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
        grm = nullptr;
        TaskTreeTest::TearDown();
    }

    // Names the resource first, because creation is refused without a name. If the creation fails
    // the result is null, since the entity then holds no instance.
    FakeMeshInstance* MakeInstance(const char* pszResource = "Grub")
    {
        mesh->SetResourceName(pszResource);
        mesh->CreateMeshInstance("Main:Grubs,ForegroundShadow:Shadow");
        return static_cast<FakeMeshInstance*>(mesh->GetMeshInstance());
    }

    // Logical passes until the game clock has moved on by uMs.
    void Run(uint32_t uMs)
    {
        // The clock moves in whole passes, so it may end somewhat beyond uMs. Tests therefore
        // compare played times with a range or a lower bound instead of an exact value. The loop
        // relies on each pass moving the clock.
        const uint32_t uEnd = taskMan->GetGameClock() + uMs;
        while (taskMan->GetGameClock() < uEnd) taskMan->LogicalUpdate(0);
    }

    QelPtr<FakeGraphicalResourceManager> grm;
    QelPtr<Recorder> root;
    QelPtr<BaseMesh> mesh;
};

TEST_F(BaseMeshTest, TheRecordAndTheLiveBlockHaveTheirFixedSizes)
{
    // The block is written as it lies in memory, so its size and offsets are part of the saved
    // format. A field added or moved changes these numbers and shifts everything that follows it
    // in a saved state.
    EXPECT_EQ(mesh->GetDataSize(), 413u);
    EXPECT_EQ(BaseMesh::c_class.GetCategory(), kClassKindEntity);
    EXPECT_EQ(BaseMesh::c_class.GetBaseClass(), &BaseEntity::c_class);
    EXPECT_EQ(offsetof(BaseMeshLive, m_BasePoseClip), 184u);
    EXPECT_EQ(offsetof(BaseMeshLive, m_DepthScale), 308u);
    uint8_t block[413];
    EXPECT_EQ(mesh->SaveLiveData(block), 413u);
    // Padding after the run-clock byte and after the layer text is zero.
    for (size_t i : {181, 182, 183, 305, 306, 307}) EXPECT_EQ(block[i], 0) << i;
}

// Position and colour are set while there is no instance, which shows that the entity keeps them
// and hands them over on creation. It is also disabled first, so that the enabling is seen to come
// from the creation.
TEST_F(BaseMeshTest, MakingTheInstancePlacesItPosesTheBasePoseAndEnablesTheEntity)
{
    mesh->SetPosition(1, 2, 3);
    mesh->SetColour(0.5f, 0.5f, 0.5f, 1);
    mesh->Disable();
    FakeMeshInstance* pInstance = MakeInstance();
    ASSERT_NE(pInstance, nullptr);
    EXPECT_EQ(pInstance->layers, "Main:Grubs,ForegroundShadow:Shadow");
    EXPECT_STREQ(mesh->GetLive().m_RenderLayers, "Main:Grubs,ForegroundShadow:Shadow");
    EXPECT_EQ(pInstance->position, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(pInstance->colour, (std::vector<float>{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(pInstance->visible);
    // A pose entry is a pair of time and weight: the clip named "Base" stands at time 0 with full
    // weight although no slot was added for it.
    EXPECT_EQ(pInstance->pose[kBase], std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(mesh->GetLive().m_BasePoseClip, kBase);
    EXPECT_FALSE(mesh->IsDisabled());
    EXPECT_EQ(mesh->GetMeshFlags(), BaseMesh::kMeshFlag_Initialised | BaseMesh::kMeshFlag_Instance);
    // The stored x is 1, so 101 can only have come from the instance. After the release there is
    // nothing to ask, and the position reads 0.
    EXPECT_EQ(mesh->GetWorldPosition().x, 101.0f);

    mesh->ReleaseMeshInstance();
    EXPECT_EQ(mesh->GetMeshInstance(), nullptr);
    EXPECT_TRUE(mesh->IsDisabled());
    EXPECT_EQ(mesh->GetMeshFlags(), BaseMesh::kMeshFlag_Initialised);
    EXPECT_EQ(mesh->GetWorldPosition().x, 0.0f);
}

// "Missing" is not among the fake's resources. The entity reports the failure, stays disabled and
// without the instance flag, and can still be updated: the pass hands back the 33 it was given.
TEST_F(BaseMeshTest, AFailedCreationLeavesNoInstanceAndTheEntityDisabled)
{
    QelAssertCapture capture;
    mesh->SetResourceName("Missing");
    mesh->CreateMeshInstance("Main:Grubs");
    EXPECT_TRUE(capture.Saw("((HRESULT)(hRes) >= 0) && \"Failed to mesh instance\""));
    EXPECT_EQ(mesh->GetMeshInstance(), nullptr);
    EXPECT_EQ(mesh->GetMeshFlags() & BaseMesh::kMeshFlag_Instance, 0u);
    EXPECT_TRUE(mesh->IsDisabled());
    EXPECT_EQ(mesh->LogicalUpdate(33), 33u);

    capture.Clear();
    // A fresh entity has not been given a resource name, so the initialised flag is clear and
    // creation reports that before anything else can matter.
    QelPtr<BaseMesh> pNameless = new BaseMesh();
    pNameless->CreateMeshInstance("Main:Grubs");
    EXPECT_TRUE(capture.Saw("(m_Ld.m_MeshFlags & kMeshFlag_Initialised) && \"Mesh not initailised with a resource name\""));
}

// The name fields hold 40 bytes and the check asks for fewer than 39 characters. So 50 characters
// are reported and cut to 38, while exactly 38 pass without a second report.
TEST_F(BaseMeshTest, TooLongTextsAreReportedAndCutToTheirFields)
{
    QelAssertCapture capture;
    const std::string longName(50, 'n');
    mesh->SetResourceName(longName.c_str());
    EXPECT_TRUE(capture.Saw("QelStrlen(pResourceName) < sizeof(Mn.m_Name) - 1"));
    EXPECT_EQ(std::strlen(mesh->GetLive().m_Name), 38u);
    mesh->SetResourceName(std::string(38, 'g').c_str());
    EXPECT_EQ(capture.Count(), 1u);

    // The 38-character name is made known to the manager so that the creation succeeds and only
    // the layer text is cut, from 70 characters to the 63 that fit with the terminator.
    grm->resources[std::string(38, 'g')] = {};
    mesh->CreateMeshInstance(std::string(70, 'L').c_str());
    EXPECT_EQ(std::strlen(mesh->GetLive().m_RenderLayers), 63u);
    mesh->SetShaderParam(longName.c_str(), longName.c_str(), 2.0f);
    EXPECT_TRUE(capture.Saw("QelStrlen(szShaderName) < sizeof(Mn.m_Name) - 1"));
    EXPECT_TRUE(capture.Saw("QelStrlen(szParameterName) < sizeof(Mn.m_Name) - 1"));
    EXPECT_EQ(std::strlen(mesh->GetLive().m_ShaderName), 38u);
    EXPECT_EQ(std::strlen(mesh->GetLive().m_ParamName), 38u);
}

TEST_F(BaseMeshTest, SlotsStepByTheirEndModes)
{
    FakeMeshInstance* pInstance = MakeInstance();
    // A looping 2-s clip played for 5 s wraps twice (a wrap starts again at 0).
    mesh->AddAnim(kWalk, 1.0f, true, false, 0.0f, BaseMesh::kEndMode_Once, 0);
    // The looping flag decides here: the clip wraps even though the end mode passed with it is
    // Once.
    EXPECT_TRUE(mesh->IsLooping(kWalk));
    mesh->PlayAnim(kWalk);
    Run(5000);
    // Each wrap drops the part of the pass that ran over the end. Two rounds of 2 s leave about 1
    // s of the 5 s, and the dropped parts make it slightly less, hence the range from 0.9 to 1.0.
    EXPECT_EQ(mesh->GetLoopCount(kWalk), 2u);
    EXPECT_GE(mesh->GetAnimTime(kWalk), 0.9f);
    EXPECT_LE(mesh->GetAnimTime(kWalk), 1.0f);
    EXPECT_EQ(pInstance->pose[kWalk].first, mesh->GetAnimTime(kWalk));

    // A once clip holds its end pose and stops, keeping its clip.
    mesh->AddAnim(kJump, 1.0f, false, true, 0.0f, BaseMesh::kEndMode_Once, 0);
    mesh->PlayAnim(kJump);
    // 660 ms is longer than the 0.5 s clip, so the slot reaches its end within the run. It stays
    // in place, not playing, and a later PlayAnim starts it again without a new AddAnim.
    Run(660);
    EXPECT_TRUE(mesh->HasAnimSlot(kJump));
    EXPECT_FALSE(mesh->IsAnimPlaying(kJump));
    EXPECT_EQ(mesh->GetLive().m_EndMode[mesh->FindAnimSlot(kJump)], BaseMesh::kEndMode_Once);
    const auto& log = pInstance->log;
    EXPECT_NE(std::find(log.begin(), log.end(), "apply"), log.end());
    mesh->PlayAnim(kJump);
    EXPECT_TRUE(mesh->IsAnimPlaying(kJump));

    // Ping-pong reverses at the end without clamping; a slot at speed 0 or below never wraps.
    mesh->RemoveAnim(kJump, false);
    // The old slot was removed first because a clip has only one slot at a time; adding it afresh
    // brings in the new end mode.
    mesh->AddAnim(kJump, 1.0f, false, false, 0.4f, BaseMesh::kEndMode_PingPong, 0);
    mesh->PlayAnim(kJump);
    mesh->SetAnimTime(kJump, 0.45f, false);
    // 0.45 s plus 66 ms is 0.516 s, past the end at 0.5 s. The direction flips to 1 and the time
    // is left beyond the end, to run back from there.
    Run(66);
    EXPECT_EQ(mesh->GetLive().m_Direction[mesh->FindAnimSlot(kJump)], 1u);
    EXPECT_GT(mesh->GetAnimTime(kJump), 0.5f);
    // A negative speed and the reversed direction cancel out, so the time still grows: from 1.0 s
    // by about 3 s to nearly 4 s, well past the 2 s clip. The speed is below zero, so the loop
    // count stays at 2.
    mesh->SetAnimSpeed(kWalk, -1.0f);
    mesh->SetAnimDirection(kWalk, 1);
    mesh->SetAnimTime(kWalk, 1.0f, false);
    Run(3000);
    EXPECT_GT(mesh->GetAnimTime(kWalk), 3.9f);
    EXPECT_EQ(mesh->GetLoopCount(kWalk), 2u);
}

TEST_F(BaseMeshTest, SlotsTakeEachClipOnceAndAtMostFour)
{
    MakeInstance();
    // The two clips go straight into the instance already made and take the indices 3 and 4,
    // giving five different clips for four slots.
    grm->made.front()->clips.push_back({"Extra", 1.0f});
    grm->made.front()->clips.push_back({"More", 1.0f});
    // Traced through: Walk takes slot 0, Jump slot 1, the second Walk takes none, Base gets slot
    // 2, clip 3 the last slot, and clip 4 is turned away.
    for (int32_t nClip : {kWalk, kJump, kWalk, kBase, 3, 4}) mesh->AddAnim(nClip, 1.0f, false, false, 0, 2, 0);
    EXPECT_TRUE(mesh->HasAnimSlot(3));
    EXPECT_FALSE(mesh->HasAnimSlot(4));
    EXPECT_EQ(mesh->FindAnimSlot(kBase), 2);
    EXPECT_EQ(mesh->AddAnimByName("Missing", 1.0f, false, false, 0, 2, 0), -1);
    EXPECT_EQ(mesh->GetClipDuration(-1), 0.0f);
    // Jump has a slot but was not started, and its remaining time reads 0 although the clip lasts
    // 0.5 s.
    EXPECT_EQ(mesh->GetAnimRemaining(kJump), 0.0f);
    mesh->ClearAnims();
    EXPECT_FALSE(mesh->HasAnyAnim());
    QelPtr<BaseMesh> pBare = new BaseMesh();
    // Without an instance there is no clip to measure, and the duration is a fixed 10 s. That
    // differs from an invalid index on an existing instance, which gives 0.
    EXPECT_EQ(pBare->GetClipDuration(0), 10.0f);
    EXPECT_EQ(pBare->AddAnimByName("Walk", 1.0f, false, false, 0, 2, 0), -1);
}

// Only z takes the factor: 4 * 0.5 = 2 reaches the instance while the stored scale keeps 4. Were
// the product stored, the depth would shrink again on every pass.
TEST_F(BaseMeshTest, TheScalePassedEachFrameTakesTheDepthScale)
{
    FakeMeshInstance* pInstance = MakeInstance();
    mesh->SetScale(2, 3, 4);
    mesh->SetDepthScale(0.5f);
    taskMan->LogicalUpdate(0);
    EXPECT_EQ(pInstance->scale, (std::vector<float>{2, 3, 2}));
    EXPECT_EQ(mesh->GetLive().m_Scale[2], 4.0f);
}

TEST_F(BaseMeshTest, ARestoreRebuildsTheInstanceAndPosesItAtTheRestoredTimes)
{
    FakeMeshInstance* pInstance = MakeInstance();
    // The uniform has to exist before the binding, since the bind looks it up in the instance.
    // Once bound, the tint is limited to 0 to 1 per component: 2 becomes 1 and -1 becomes 0.
    pInstance->vectorUniforms["Skin.Tint"] = new FakeUniformVector;
    mesh->BindShaderParam("Skin", "Tint");
    mesh->SetTint(2.0f, 0.5f, -1.0f, 0.25f);
    EXPECT_EQ(pInstance->vectorUniforms["Skin.Tint"]->value, (std::vector<float>{1, 0.5f, 0, 0.25f}));
    mesh->AddAnim(kWalk, 1.0f, true, false, 0, 0, 0);
    mesh->PlayAnim(kWalk);
    // 990 ms stays inside the 2 s clip, so the saved time lies in the middle of the first round
    // and cannot be mistaken for a start position.
    Run(990);
    const float fSavedTime = mesh->GetAnimTime(kWalk);
    std::vector<uint8_t> block(taskMan->GetStateSize());
    taskMan->SaveState(block.data());

    // Moves the time past the saved one and then drops the instance, so the restore has to bring
    // back both. The fake's list of made instances growing to 2 proves that a new one was built.
    Run(500);
    mesh->ReleaseMeshInstance();
    ASSERT_TRUE(taskMan->RestoreState(block.data(), static_cast<uint32_t>(block.size())));
    ASSERT_EQ(grm->made.size(), 2u);
    FakeMeshInstance* pRebuilt = static_cast<FakeMeshInstance*>(mesh->GetMeshInstance());
    EXPECT_EQ(pRebuilt, grm->made.back().operator FakeMeshInstance*());
    EXPECT_EQ(mesh->GetAnimTime(kWalk), fSavedTime);
    EXPECT_EQ(pRebuilt->pose[kWalk], std::make_pair(fSavedTime, 1.0f));
    EXPECT_EQ(pRebuilt->pose[kJump], std::make_pair(0.0f, 0.0f));
    EXPECT_FALSE(mesh->IsDisabled());
    // The bound parameter is found again in the new instance's graph, nothing there to tint.
    EXPECT_STREQ(mesh->GetLive().m_ShaderName, "Skin");
    // A bound parameter is marked by this special value in place of a plain number, which is how
    // the restore knows to look the parameter up again.
    EXPECT_EQ(mesh->GetLive().m_ParamValue, BaseMesh::kBoundParameter);

    // With the instance still there, the restore re-poses it; a block without an instance
    // releases it.
    Run(700);
    ASSERT_TRUE(taskMan->RestoreState(block.data(), static_cast<uint32_t>(block.size())));
    EXPECT_EQ(grm->made.size(), 2u);
    EXPECT_EQ(pRebuilt->pose[kWalk], std::make_pair(fSavedTime, 1.0f));
    // The sum is 45, the first byte of the mesh flags in the saved state. Clearing the bit through
    // a single byte works only while the flag lies in that byte; a field added before it in the
    // block moves the offset.
    const size_t uFlags = 4 + 1 + 40;  // clock, root's flag, the name
    block[uFlags] &= ~BaseMesh::kMeshFlag_Instance;
    ASSERT_TRUE(taskMan->RestoreState(block.data(), static_cast<uint32_t>(block.size())));
    EXPECT_EQ(mesh->GetMeshInstance(), nullptr);
}

// Filling the state with 'A' leaves no terminator in any text. The restore must end each one in
// its last byte, which gives 39 characters for the 40-byte fields and 63 for the layers.
TEST_F(BaseMeshTest, RestoredTextsAlwaysEnd)
{
    std::vector<uint8_t> block(taskMan->GetStateSize(), 'A');
    block[4] = 0;  // the root's flag
    const size_t uMesh = 5;
    // The flags must be cleared, as 'A' bytes there could ask the restore to build an instance
    // from the nonsense name.
    std::memset(&block[uMesh + 40], 0, 4);  // no instance
    ASSERT_TRUE(taskMan->RestoreState(block.data(), static_cast<uint32_t>(block.size())));
    const BaseMeshLive& live = mesh->GetLive();
    EXPECT_EQ(std::strlen(live.m_Name), 39u);
    EXPECT_EQ(std::strlen(live.m_RenderLayers), 63u);
    EXPECT_EQ(std::strlen(live.m_ShaderName), 39u);
    EXPECT_EQ(std::strlen(live.m_ParamName), 39u);
}

TEST_F(BaseMeshTest, ShaderParametersAreStoredEvenWhenTheyAreNotFound)
{
    QelAssertCapture capture;
    FakeMeshInstance* pInstance = MakeInstance();
    // The instance has no such uniform yet. The lookup is reported, but name and value are kept in
    // the live block all the same.
    mesh->SetShaderParam("Skin", "Glow", 0.75f);
    EXPECT_TRUE(capture.Saw("pParam"));
    EXPECT_STREQ(mesh->GetLive().m_ParamName, "Glow");
    EXPECT_EQ(mesh->GetLive().m_ParamValue, 0.75f);

    // The fake files a shader's parameter under "Shader.Parameter" and a plain float uniform under
    // its bare name. The earlier 0.75 was not applied later, so the values hold just 0.5.
    pInstance->floatUniforms["Skin.Glow"] = new FakeUniform;
    pInstance->floatUniforms["Fade"] = new FakeUniform;
    mesh->SetShaderParam("Skin", "Glow", 0.5f);
    EXPECT_EQ(pInstance->floatUniforms["Skin.Glow"]->values, (std::vector<float>{0.5f}));

    // Unbound, the tint is kept as given.
    mesh->SetTint(3.0f, -2.0f, 0.5f, 1.0f);
    EXPECT_EQ(mesh->GetLive().m_Tint[0], 3.0f);

    // The float uniform is looked up once per name, and so is one the instance lacks (a game
    // object sets its mesh's damage on every pass, and most meshes have none).
    mesh->SetShaderFloat("Fade", 0.1f);
    mesh->SetShaderFloat("Fade", 0.2f);
    EXPECT_EQ(pInstance->floatUniforms["Fade"]->values, (std::vector<float>{0.1f, 0.2f}));
    EXPECT_EQ(std::count(pInstance->log.begin(), pInstance->log.end(), "find uniform Fade"), 1);
    mesh->SetShaderFloat("Lacking", 0.1f);
    mesh->SetShaderFloat("Lacking", 0.2f);
    EXPECT_EQ(std::count(pInstance->log.begin(), pInstance->log.end(), "find uniform Lacking"), 1);
    // Another name is sought; a new instance is searched again.
    mesh->SetShaderFloat("Fade", 0.3f);
    EXPECT_EQ(pInstance->floatUniforms["Fade"]->values, (std::vector<float>{0.1f, 0.2f, 0.3f}));
    mesh->ReleaseMeshInstance();
    pInstance = MakeInstance();
    mesh->SetShaderFloat("Lacking", 0.1f);
    // The log belongs to the new instance and starts empty, so a count of 1 means a fresh search;
    // a remembered miss would have left it at 0.
    EXPECT_EQ(std::count(pInstance->log.begin(), pInstance->log.end(), "find uniform Lacking"), 1);
}

TEST_F(BaseMeshTest, AttachmentsNeedBothMeshes)
{
    QelAssertCapture capture;
    FakeMeshInstance* pInstance = MakeInstance();
    pInstance->bLighting = true;
    QelPtr<BaseMesh> pOther = new BaseMesh();
    // The entity to be attached has no instance yet. Both directions check this, AttachMesh on its
    // argument and AttachToMesh on the entity it is called on.
    EXPECT_EQ(mesh->AttachMesh(pOther, "locator1", true), E_FAIL);
    EXPECT_TRUE(capture.Saw("pBaseMesh!=0 && pBaseMesh->m_pMeshInst!=0 && \"No mesh to attach\""));
    EXPECT_EQ(pOther->AttachToMesh(mesh, "locator1"), E_FAIL);
    EXPECT_TRUE(capture.Saw("m_pMeshInst!=0 && \"Our mesh does not exist yet\""));

    pOther->SetResourceName("Flat");
    pOther->CreateMeshInstance("Main:Grubs");
    auto* pOtherInstance = static_cast<FakeMeshInstance*>(pOther->GetMeshInstance());
    EXPECT_EQ(mesh->AttachMesh(pOther, "locator1", true), S_OK);
    EXPECT_EQ(pInstance->children.size(), 1u);
    // Missing lighting on the other side does not fail the attachment; the light scope is simply
    // not shared, and it can be shared later once both have one.
    EXPECT_EQ(pOtherInstance->lightScopeFrom, nullptr);  // the other has no light scope
    pOtherInstance->bLighting = true;
    EXPECT_EQ(mesh->ShareLightScope(pOther), S_OK);
    EXPECT_EQ(pOtherInstance->lightScopeFrom, pInstance);
    mesh->DetachMesh(pOther);
    EXPECT_TRUE(pInstance->children.empty());
}


TEST_F(BaseMeshTest, OnlyAFlipBookMeshTakesBreatheAsItsBasePose)
{
    grm->resources["Paper"] = {{"Base", 1.0f}, {"Breathe", 1.0f}};
    grm->resources["Cloth"] = grm->resources["Paper"];
    grm->flipBooks.insert("Paper");
    // Paper and Cloth have the same clips and differ only in the flip-book mark. Both have "Base"
    // at 0 and "Breathe" at 1, so the different base pose must come from the mark. Flat has no
    // clips and gets none.
    const struct
    {
        const char* resource;
        int32_t basePose;
        bool bFlipBook;
    } cases[] = {{"Paper", 1, true}, {"Cloth", 0, false}, {"Flat", BaseMesh::kBasePoseNone, false}};
    for (const auto& c : cases) {
        mesh->SetResourceName(c.resource);
        // No release comes between the rounds, so each creation also has to replace the previous
        // instance together with its base pose and flip-book.
        mesh->CreateMeshInstance("Main:Grubs");
        EXPECT_EQ(mesh->GetLive().m_BasePoseClip, c.basePose) << c.resource;
        EXPECT_EQ(mesh->HasFlipBook(), c.bFlipBook) << c.resource;
        EXPECT_EQ(mesh->GetFlipBookClip("Flap"), c.bFlipBook ? 0 : -1) << c.resource;
        EXPECT_EQ(mesh->PlayFlipBookClip(0, 1, 2, 3), c.bFlipBook) << c.resource;
        EXPECT_EQ(mesh->IsFlipBookPlaying(), c.bFlipBook) << c.resource;
    }
}

// A scene-graph object made by class id, as the object manager makes it.
template <class T>
QelPtr<T> NewNode()
{
    // The casts step down from the interface without a check at run time, so T must be the class
    // whose id was used. The result takes its own hold on the object before the local pointer lets
    // go.
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

QelPtr<XGroup> MovedGroup(const char* pszName, float x, float y)
{
    QelPtr<XGroup> pGroup = NewNode<XGroup>();
    pGroup->SetName(pszName);
    QelPtr<XMatrix> pMatrix = NewNode<XMatrix>();
    XMatrix43f m = XMatrix43f::Identity;
    m.SetTranslation(x, y, 0);
    pMatrix->SetMatrix(m);
    pGroup->SetCore(pMatrix);
    return pGroup;
}

// Scene-graph nodes are made by class id, through the started engine.
class BaseMeshNodeTest : public BaseMeshTest
{
protected:
    // Runs once before the first test of this fixture, ahead of any SetUp. A test that makes nodes
    // by class id belongs in this fixture.
    static void SetUpTestSuite() { UseSceneEngine(); }
};

TEST_F(BaseMeshNodeTest, NodeTransformsAreFoundOnceAndComposedFromTheCurrentMatrices)
{
    XMatrix43f out;
    EXPECT_FALSE(mesh->GetNodeTransform("locator1", out));

    FakeMeshInstance* pInstance = MakeInstance();
    EXPECT_FALSE(mesh->GetNodeTransform("locator1", out)) << "an instance without a graph";
    QelPtr<XGroup> pRoot = MovedGroup("Root", 1, 0);
    QelPtr<XGroup> pLocator = MovedGroup("locator1", 0, 2);
    pRoot->AppendChild(pLocator);
    pInstance->graphRoot = static_cast<IXSerializable*>(pRoot.operator->());

    // The name was sought twice in vain before the graph was set and is found now, so a failed
    // search is not remembered. The translations add up: (1, 0) and (0, 2) give (1, 2).
    ASSERT_TRUE(mesh->GetNodeTransform("locator1", out));
    EXPECT_FLOAT_EQ(out.m[3][0], 1.0f);
    EXPECT_FLOAT_EQ(out.m[3][1], 2.0f);
    EXPECT_FALSE(mesh->GetNodeTransform("Locator1", out)) << "names keep their case";

    // The chain is kept: the same name composes the moved matrix without a new search, even
    // with the node gone from the graph.
    XMatrix43f moved = XMatrix43f::Identity;
    moved.SetTranslation(0, 5, 0);
    static_cast<XMatrix*>(pLocator->GetCore())->SetMatrix(moved);
    pRoot->RemoveChild(0);
    ASSERT_TRUE(mesh->GetNodeTransform("locator1", out));
    EXPECT_FLOAT_EQ(out.m[3][1], 5.0f);

    // A new instance has a new graph.
    mesh->ReleaseMeshInstance();
    EXPECT_FALSE(mesh->GetNodeTransform("locator1", out));
}

// A camera-relative position is a HUD point placed in the world through the application's view;
// without an application it stays as it is (reported).
TEST_F(BaseMeshNodeTest, ACameraRelativePositionIsPlacedThroughTheApplicationsView)
{
    mesh->SetResourceName("Grub", true);
    mesh->CreateMeshInstance("Main:Grubs");
    auto* pInstance = static_cast<FakeMeshInstance*>(mesh->GetMeshInstance());
    QelAssertCapture asserts;
    mesh->SetPosition(1, 2);
    // The two-argument call leaves z at 0, and the HUD point is passed on unchanged.
    EXPECT_EQ(pInstance->position, (std::vector<float>{1, 2, 0}));
    EXPECT_TRUE(asserts.Saw("pGameApp"));

    // An orthographic view 20 x 10 units round (0, 0), on a 480 x 360 screen (the HUD's size).
    const QelPtr<XCamera> pView = MakeViewCamera({0, 0, 100}, {0, 0, 0}, {-10, 10, -5, 5, 1, 300, true});
    CameraViewApp app(pView, 480, 360);
    // The far HUD corner maps to the far edges of the view: x = -10 + 20 * 480 / 480 = 10 and y =
    // -5 + 10 * 360 / 360 = 5.
    mesh->SetPosition(480, 360);
    ASSERT_EQ(pInstance->position.size(), 3u);
    EXPECT_FLOAT_EQ(pInstance->position[0], 10.0f);
    EXPECT_FLOAT_EQ(pInstance->position[1], 5.0f);
}

TEST_F(BaseMeshTest, LiveDataIsRegisteredAsOneBlock)
{
    Property::SetMode(Property::kMode_Simulation);
    mesh->RegisterLiveData();
    // A repeated registration must not add a second item, or the same block would be listed twice.
    // The property mode is global, so it is put back at the end for the tests that follow.
    mesh->RegisterLiveData();
    EXPECT_EQ(Property::GetItemCount(), 1u);
    Property::SetMode(Property::kMode_Outside);
}

}  // namespace
}  // namespace GrubsTest
