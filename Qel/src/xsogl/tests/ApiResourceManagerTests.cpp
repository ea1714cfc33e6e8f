// The GL resource manager: handles die with their owners, when an owner gets a new one, and at
// ReleaseAll, on llvmpipe; shader programs are Cg programs, cleared from their owners by the step
// their libraries register.
#include "OglTestSupport.h"

#include "xsogl/XOglApiResourceManager.h"
#include "xsogl/XSOglLibrary.h"

#include "port/cg/cg.h"

#include "XS/XGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {


// Creates the object by its class GUID and walks down from IXUnknown through IXSerializable to
// XGeometry. The casts are unchecked and hold because the GUID is XGeometry's own. The returned
// pointer is built before pObject lets go, so the object is held throughout.
QelPtr<XGeometry> NewGeometry()
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(*XGeometry::c_class.GetGuid()));
    return static_cast<XGeometry*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
}

// glGenTextures only reserves a name, and glIsTexture answers true only after the name has been
// bound once. The bind makes the texture exist, so a later false from glIsTexture means it was
// deleted; the second bind leaves no texture bound.
GLuint NewTexture()
{
    GLuint uTexture = 0;
    glGenTextures(1, &uTexture);
    glBindTexture(GL_TEXTURE_2D, uTexture);
    glBindTexture(GL_TEXTURE_2D, 0);
    return uTexture;
}

// What the registered clearing steps saw.
std::vector<uint32_t> g_clearedHandles;

// Notes the handle and leaves the owner alone, so a test can see that a step ran and in which
// order, and any change found on an owner came from elsewhere.
void ClearTestProgramOwner(XContainer&, uint32_t uHandle)
{
    g_clearedHandles.push_back(uHandle);
}

// A Cg program that compiles on first use, so it needs no GL yet.
CGprogram NewCgProgram(CGcontext context)
{
    cgSetAutoCompile(context, CG_COMPILE_LAZY);
    return cgCreateProgram(context, CG_SOURCE, "#version 330 compatibility\nvoid main(){}\n", CG_PROFILE_GLSLF, "main",
                           nullptr);
}

// The call is made for its side effect, not its result: a destroyed handle raises a Cg error,
// while a live program raises none whether or not it has been compiled. cgGetError hands back the
// error and resets it, so no Cg error may be pending on entry.
bool IsLiveCgProgram(CGprogram program)
{
    cgIsProgramCompiled(program);
    return cgGetError() == CG_NO_ERROR;
}

// Gives each test a manager, held through its interface, and a Cg context of its own. The
// implementation pointer beside it is there for what the interface lacks, such as GetTrackedOwners
// and ReleaseAll. GL is made current first, since the tests create GL objects from their first
// lines on.
class ApiResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OglTest::MakeSharedGlCurrent();
        m_pManager = QelCreateInstance<IXOglApiResourceManager>(CLSID_XOglApiResourceManager, IID_IXOglApiResourceManager);
        ASSERT_NE(m_pManager, nullptr);
        m_pImpl = static_cast<XOglApiResourceManager*>(static_cast<IXOglApiResourceManager*>(m_pManager));
        // The vector is a global shared by the tests, so handles noted by an earlier one have to
        // go.
        g_clearedHandles.clear();
        m_cgContext = cgCreateContext();
    }

    void TearDown() override
    {
        // The manager comes before cgDestroyContext at the end, because destroying a Cg context
        // also destroys the programs in it and would leave tracked handles naming dead programs.
        m_pManager->OnContextChange(false);
        // The renderer's own steps come back for the tests that follow.
        XOglApiResourceManager::SetClearOwnerStep(kApiResource_Texture, nullptr);
        RegisterOglOwnerSteps();
        cgDestroyContext(m_cgContext);
    }

    // Counts entries instead of looking for one, because the list can hold the same owner more
    // than once.
    size_t TrackedCount(XContainer* pOwner) const
    {
        const auto& owners = m_pImpl->GetTrackedOwners();
        return static_cast<size_t>(std::count(owners.begin(), owners.end(), pOwner));
    }

    QelPtr<IXOglApiResourceManager> m_pManager;
    // Borrowed from m_pManager, which keeps the object alive; it must not be used after that
    // pointer is released.
    XOglApiResourceManager* m_pImpl = nullptr;
    CGcontext m_cgContext = 0;
};

// An owner holds one handle at a time: adding the second texture deletes the first at once, with
// no remove call in between.
TEST_F(ApiResourceManagerTest, ANewHandleReplacesTheOldOne)
{
    QelPtr<XGeometry> pOwner = NewGeometry();
    const GLuint uFirst = NewTexture();
    const GLuint uSecond = NewTexture();
    // Zero stands for no handle, which works because GL does not give out 0 as a texture name.
    EXPECT_EQ(m_pManager->GetHandle(pOwner), 0u);

    EXPECT_EQ(m_pManager->AddTextureHandle(pOwner, uFirst), S_OK);
    EXPECT_EQ(m_pManager->GetHandle(pOwner), uFirst);
    EXPECT_EQ(m_pManager->AddTextureHandle(pOwner, uSecond), S_OK);
    EXPECT_FALSE(glIsTexture(uFirst));
    EXPECT_TRUE(glIsTexture(uSecond));
    EXPECT_EQ(m_pManager->GetHandle(pOwner), uSecond);
    // The replacement must take over the owner's entry and not leave a second one behind.
    EXPECT_EQ(TrackedCount(pOwner), 1u);

    EXPECT_EQ(m_pManager->RemoveTextureHandle(pOwner), S_OK);
    EXPECT_FALSE(glIsTexture(uSecond));
    EXPECT_EQ(TrackedCount(pOwner), 0u);
    EXPECT_EQ(m_pManager->GetHandle(pOwner), 0u);
}

// Every type's GL object goes, and its owner's member where the owner has one.
TEST_F(ApiResourceManagerTest, ReleaseAllDestroysEveryHandleAndClearsItsOwner)
{
    // One recording step serves three types, so a single vector shows the order of clearing across
    // them.
    XOglApiResourceManager::SetClearOwnerStep(kApiResource_SlProgram, &ClearTestProgramOwner);
    XOglApiResourceManager::SetClearOwnerStep(kApiResource_PsProgram, &ClearTestProgramOwner);
    XOglApiResourceManager::SetClearOwnerStep(kApiResource_Texture, &ClearTestProgramOwner);

    QelPtr<XGeometry> pListOwner = NewGeometry();
    QelPtr<XGeometry> pTextureOwner = NewGeometry();
    QelPtr<XGeometry> pFramebufferOwner = NewGeometry();
    QelPtr<XGeometry> pSlOwner = NewGeometry();
    QelPtr<XGeometry> pPsOwner = NewGeometry();
    const GLuint uList = glGenLists(1);
    glNewList(uList, GL_COMPILE);
    glEndList();
    // The owner's own member gets the list too, so that its return to 0 can be seen after the
    // release.
    pListOwner->SetDisplayList(uList);
    const GLuint uTexture = NewTexture();
    GLuint uFramebuffer = 0;
    port::gl::g_ext.glGenFramebuffersEXT(1, &uFramebuffer);
    // As with textures, a framebuffer name becomes an object only when it is first bound; without
    // this the glIsFramebufferEXT check below would pass for a framebuffer that never existed.
    port::gl::g_ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, uFramebuffer);
    port::gl::g_ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // The changed marks are taken off first, so whatever IsChanged says at the end was caused by
    // the release.
    pPsOwner->ClearChanged();
    pSlOwner->ClearChanged();

    m_pManager->AddDisplayListHandle(pListOwner, uList);
    m_pManager->AddTextureHandle(pTextureOwner, uTexture);
    m_pManager->AddFramebufferHandle(pFramebufferOwner, uFramebuffer);
    const CGprogram slProgram = NewCgProgram(m_cgContext);
    const CGprogram psProgram = NewCgProgram(m_cgContext);
    m_pManager->AddSlProgramHandle(pSlOwner, slProgram);
    m_pManager->AddPsProgramHandle(pPsOwner, psProgram);
    EXPECT_EQ(m_pImpl->GetTrackedOwners().size(), 5u);

    EXPECT_EQ(m_pManager->OnContextChange(true), S_OK);
    EXPECT_EQ(m_pImpl->GetTrackedOwners().size(), 5u) << "a restored context changes nothing";
    m_pImpl->ReleaseAll();

    EXPECT_TRUE(m_pImpl->GetTrackedOwners().empty());
    EXPECT_FALSE(glIsList(uList));
    EXPECT_EQ(pListOwner->GetDisplayList(), 0u);
    EXPECT_FALSE(glIsTexture(uTexture));
    EXPECT_FALSE(port::gl::g_ext.glIsFramebufferEXT(uFramebuffer));
    EXPECT_FALSE(IsLiveCgProgram(slProgram));
    EXPECT_FALSE(IsLiveCgProgram(psProgram));
    // The handles were added as texture, SL program, PS program and are cleared as PS, SL,
    // texture: the release runs from the last added to the first. The display list and the
    // framebuffer have no recording step here and leave no entry.
    EXPECT_EQ(g_clearedHandles, (std::vector<uint32_t>{psProgram, slProgram, uTexture}));
    // The recording step touches no owner, so this mark comes from the manager itself, and it is
    // set for the PS program's owner but not for the SL program's.
    EXPECT_TRUE(pPsOwner->IsChanged()) << "compiled again before its next use";
    EXPECT_FALSE(pSlOwner->IsChanged());
    for (XGeometry* pOwner : {static_cast<XGeometry*>(pListOwner), static_cast<XGeometry*>(pTextureOwner), static_cast<XGeometry*>(pFramebufferOwner)})
        EXPECT_EQ(m_pManager->GetHandle(pOwner), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// No remove call is made: the inner scope drops the last references and the owners' destruction
// alone must delete the list and the texture. This also shows that adding a handle does not keep
// its owner alive.
TEST_F(ApiResourceManagerTest, AnOwnersHandleDiesWithIt)
{
    const GLuint uList = glGenLists(1);
    glNewList(uList, GL_COMPILE);
    glEndList();
    const GLuint uTexture = NewTexture();
    {
        QelPtr<XGeometry> pOwner = NewGeometry();
        pOwner->SetDisplayList(uList);
        m_pManager->AddDisplayListHandle(pOwner, uList);
        QelPtr<XGeometry> pOther = NewGeometry();
        m_pManager->AddTextureHandle(pOther, uTexture);
    }
    EXPECT_FALSE(glIsList(uList));
    EXPECT_FALSE(glIsTexture(uTexture));
    EXPECT_TRUE(m_pImpl->GetTrackedOwners().empty());
}

TEST_F(ApiResourceManagerTest, TheOwnersMemberIsClearedOnlyWhileItHoldsTheHandle)
{
    QelPtr<XGeometry> pOwner = NewGeometry();
    // Reserves two consecutive list names, so uOld and uOld + 1 both belong to this test.
    const GLuint uOld = glGenLists(2);
    pOwner->SetDisplayList(uOld);
    m_pManager->AddDisplayListHandle(pOwner, uOld);
    // The owner takes its new list before handing it over.
    pOwner->SetDisplayList(uOld + 1);
    // Adding the new list releases the old one. By then the member holds uOld + 1, not uOld, so
    // clearing it without comparing would wipe the list just taken.
    m_pManager->AddDisplayListHandle(pOwner, uOld + 1);
    EXPECT_EQ(pOwner->GetDisplayList(), uOld + 1);
    // Now the member and the released handle are the same, so the member goes back to 0.
    m_pManager->RemoveDisplayListHandle(pOwner);
    EXPECT_EQ(pOwner->GetDisplayList(), 0u);
}

// When no GL context is current the record is dropped and the delete call is left out. The test
// takes the context away around the removal and then looks whether the texture survived it.
TEST_F(ApiResourceManagerTest, WithoutAContextHandlesAreTakenAsGoneWithIt)
{
    const GLuint uTexture = NewTexture();
    QelPtr<XGeometry> pOwner = NewGeometry();
    m_pManager->AddTextureHandle(pOwner, uTexture);
    port::wglMakeCurrent(nullptr, nullptr);
    m_pManager->RemoveTextureHandle(pOwner);
    EXPECT_TRUE(m_pImpl->GetTrackedOwners().empty());
    // glIsTexture can answer only with a context, so it has to be current again before the check.
    OglTest::MakeSharedGlCurrent();
    EXPECT_TRUE(glIsTexture(uTexture)) << "no GL call without a context";
    // The manager has already forgotten this texture, so the test deletes it itself.
    glDeleteTextures(1, &uTexture);
}

// Destroying a program does not depend on a step having been registered for its type: the handle,
// the tracking entry and the Cg program all go, while the recorder sees nothing.
TEST_F(ApiResourceManagerTest, ProgramsWithoutAClearingStepAreStillDestroyed)
{
    QelPtr<XGeometry> pOwner = NewGeometry();
    const CGprogram program = NewCgProgram(m_cgContext);
    EXPECT_EQ(m_pManager->AddSlProgramHandle(pOwner, program), S_OK);
    EXPECT_EQ(m_pManager->GetHandle(pOwner), program);
    EXPECT_EQ(m_pManager->RemoveSlProgramHandle(pOwner), S_OK);
    EXPECT_EQ(m_pManager->GetHandle(pOwner), 0u);
    EXPECT_TRUE(m_pImpl->GetTrackedOwners().empty());
    EXPECT_FALSE(IsLiveCgProgram(program));
    EXPECT_TRUE(g_clearedHandles.empty());
}

// Calls the interface through member pointers, so one loop covers the five add methods and another
// the five remove methods. Track has the same signature as the removes and joins their loop.
TEST_F(ApiResourceManagerTest, NullOwnersChangeNothing)
{
    using Add = HRESULT (IXOglApiResourceManager::*)(XContainer*, uint32_t);
    using Remove = HRESULT (IXOglApiResourceManager::*)(XContainer*);
    // The 5 names nothing made by this test; the null owner is refused with E_POINTER and no entry
    // appears.
    for (Add pfnAdd : {&IXOglApiResourceManager::AddTextureHandle, &IXOglApiResourceManager::AddSlProgramHandle,
                       &IXOglApiResourceManager::AddPsProgramHandle, &IXOglApiResourceManager::AddDisplayListHandle,
                       &IXOglApiResourceManager::AddFramebufferHandle})
        EXPECT_EQ((m_pManager->*pfnAdd)(nullptr, 5), E_POINTER);
    for (Remove pfnRemove :
         {&IXOglApiResourceManager::RemoveTextureHandle, &IXOglApiResourceManager::RemoveSlProgramHandle,
          &IXOglApiResourceManager::RemovePsProgramHandle, &IXOglApiResourceManager::RemoveDisplayListHandle,
          &IXOglApiResourceManager::RemoveFramebufferHandle, &IXOglApiResourceManager::Track})
        EXPECT_EQ((m_pManager->*pfnRemove)(nullptr), E_POINTER);
    EXPECT_FALSE(m_pManager->Untrack(nullptr));
    EXPECT_EQ(m_pManager->GetHandle(nullptr), 0u);
    EXPECT_TRUE(m_pImpl->GetTrackedOwners().empty());
}

// The list becomes first, second, first. Each Untrack takes one entry: after one call a single
// entry for the first owner is left, after two none, and the third call returns false. The second
// owner's entry stays in place throughout.
TEST_F(ApiResourceManagerTest, TrackingKeepsDuplicatesAndUntrackTakesOne)
{
    QelPtr<XGeometry> pFirst = NewGeometry();
    QelPtr<XGeometry> pSecond = NewGeometry();
    m_pManager->Track(pFirst);
    m_pManager->Track(pSecond);
    m_pManager->Track(pFirst);
    EXPECT_TRUE(m_pManager->Untrack(pFirst));
    EXPECT_EQ(TrackedCount(pFirst), 1u);
    EXPECT_TRUE(m_pManager->Untrack(pFirst));
    EXPECT_FALSE(m_pManager->Untrack(pFirst));
    EXPECT_EQ(m_pImpl->GetTrackedOwners(), (std::vector<XContainer*>{static_cast<XGeometry*>(pSecond)}));
    // Tracking alone holds nothing on the owner: it is untracked before it goes.
    EXPECT_TRUE(m_pManager->Untrack(pSecond));
}

// While one holder keeps the manager alive, creating it again by the same class id gives the same
// object, so all holders work on one list of owners.
TEST_F(ApiResourceManagerTest, OneInstanceWhileItIsHeld)
{
    auto pAgain = QelCreateInstance<IXOglApiResourceManager>(CLSID_XOglApiResourceManager, IID_IXOglApiResourceManager);
    EXPECT_EQ(static_cast<IXOglApiResourceManager*>(pAgain), static_cast<IXOglApiResourceManager*>(m_pManager));
}

// Records outlive the manager that made them and still destroy their handles.
TEST(ApiResourceManagerLifetimeTest, RecordsOutliveTheManager)
{
    OglTest::MakeSharedGlCurrent();
    const GLuint uTexture = NewTexture();
    QelPtr<XGeometry> pOwner = NewGeometry();
    IXOglApiResourceManager* pFirstManager = nullptr;
    {
        auto pManager = QelCreateInstance<IXOglApiResourceManager>(CLSID_XOglApiResourceManager, IID_IXOglApiResourceManager);
        pFirstManager = pManager;
        // The owner outlives this block, the manager's pointer does not. The handle must therefore
        // be kept with the owner if it is to be found below.
        pManager->AddTextureHandle(pOwner, uTexture);
    }
    auto pManager = QelCreateInstance<IXOglApiResourceManager>(CLSID_XOglApiResourceManager, IID_IXOglApiResourceManager);
    ASSERT_NE(pManager, nullptr);
    EXPECT_EQ(pManager->GetHandle(pOwner), uTexture) << "the field outlives the manager";
    // Drops the last reference, so the owner is destroyed and its record deletes the texture. The
    // context made current at the top is still needed here for the GL delete to happen.
    pOwner = nullptr;
    EXPECT_FALSE(glIsTexture(uTexture));
    (void)pFirstManager;
}

}  // namespace
