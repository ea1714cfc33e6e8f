// The mesh instance's animation: skeletal clips through the anim instance and the scheduler,
// flip-book clips through the paper clip instance, and the per-frame Update.
#include "XRm/XMeshInstance.h"

#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XMeshDescriptor.h"

#include "XS/XNode.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <cstring>
#include <set>
#include <string>

namespace {

// Makes an object by class id, so this code needs no concrete animation class. A class the run
// time cannot make gives null instead of stopping the program, and callers must test for it.
template <class I>
QelPtr<I> NewRunTimeObject(const GUID& clsid, const GUID& iid, const char* pszClass)
{
    I* pObject = nullptr;
    if (XFAILED(Qelmo::Get()->CreateInstance(clsid, iid, reinterpret_cast<void**>(&pObject))) || !pObject) {
        static std::set<std::string> s_reported;
        const std::string report = std::string("Animation class ") + pszClass + " is not registered";
        // insert() gives true only the first time a class name goes in, so a level full of meshes
        // reports a missing class once, not once per mesh.
        if (s_reported.insert(pszClass).second) QelAssertFailed(__FILE__, __LINE__, report.c_str());
        return nullptr;
    }
    QelPtr<I> p;
    // Attach takes over the reference that CreateInstance handed out. The pointer is then its
    // owner and lets it go.
    p.Attach(pObject);
    return p;
}

}  // namespace

// The quiet test: it answers without a report, so it suits code that merely asks. CheckObjects
// makes the same test but reports each missing object.
bool XMeshInstance::HasAnimation()
{
    if (m_bPaper) return m_pPaperClipLibrary && m_pPaperClipInst;
    return m_pClipLibrary && m_pAnimInstance && m_pAnimScheduler;
}

bool XMeshInstance::CheckObjects() const
{
    if (m_bPaper) {
        if (!(m_pPaperClipLibrary)) QelAssertFailed(__FILE__, __LINE__, "m_pPaperClipLibrary != 0");
        if (!(m_pPaperClipInst)) QelAssertFailed(__FILE__, __LINE__, "m_pPaperClipInst != 0");
        return m_pPaperClipLibrary && m_pPaperClipInst;
    }
    if (!(m_pClipLibrary)) QelAssertFailed(__FILE__, __LINE__, "m_pClipLibrary != 0");
    if (!(m_pAnimInstance)) QelAssertFailed(__FILE__, __LINE__, "m_pAnimInstance != 0");
    if (!(m_pAnimScheduler)) QelAssertFailed(__FILE__, __LINE__, "m_pAnimScheduler != 0");
    return m_pClipLibrary && m_pAnimInstance && m_pAnimScheduler;
}

// For skeletal clips only, as it reads the skeletal library. With 3 clips the indices 0 to 2 pass;
// a -1 cast to unsigned becomes 4294967295 and fails like any other index that is too large. A
// missing library also answers false.
bool XMeshInstance::CheckClipIndex(uint32_t uIndex) const
{
    const bool bInside = m_pClipLibrary && uIndex < m_pClipLibrary->GetLibInfo()->m_nClipCount;
    if (!(bInside)) QelAssertFailed(__FILE__, __LINE__, "uAnimIndex < m_pClipLibrary->GetLibraryInfo()->m_nClipCount");
    return bInside;
}

bool XMeshInstance::Register()
{
    // True means "nothing went wrong", not "now listed": an instance that is already listed or may
    // not register also gets true. Callers that need to know whether it was added must test the
    // flags first.
    if ((m_uMeshFlags & kMeshListed) || !(m_uMeshFlags & kMeshMayRegister)) return true;
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    if (!pManager) return false;
    if (!pManager->IsOnManagerThread()) {
        // Off the manager's thread the change is only asked for. The flag below is set at once all
        // the same, so a second call does not ask again.
        pManager->RequestUpdateListChange(this, true);
    } else {
        // The slot may still be on the list, or asked off it, from an instance let go on a
        // worker: that request goes, and the slot is listed once.
        pManager->ForgetUpdateListRequests(this);
        if (!pManager->IsOnUpdateList(this) && XFAILED(pManager->AddToUpdateList(this))) return false;
    }
    // Set only after the manager took the instance or the request. After a refusal the flag stays
    // clear and a later call tries again.
    m_uMeshFlags |= kMeshListed;
    return true;
}

void XMeshInstance::Unregister()
{
    // Whatever 0x04 says: a listed instance that goes must leave the list.
    m_uMeshFlags &= static_cast<uint8_t>(~kMeshListed);
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    if (!pManager) return;
    if (!pManager->IsOnManagerThread()) {
        pManager->RequestUpdateListChange(this, false);
        return;
    }
    // A waiting request to list this instance must go first, or it could put the instance back on
    // the list after this removal.
    pManager->ForgetUpdateListRequests(this);
    // The flag may have been set for a request that was never carried out, so the list itself is
    // asked before removing.
    if (pManager->IsOnUpdateList(this)) pManager->RemoveFromUpdateList(this);
}

// Can be called again after the clip library or graph has changed: objects that exist are kept and
// bound to the new content. If only one of the two could be made, it stays, and the next call
// tries for the other.
HRESULT XMeshInstance::InitAnimation()
{
    if (!m_pClipLibrary) return 1;
    if (!m_pAnimInstance)
        m_pAnimInstance = NewRunTimeObject<IXAnimInstance>(CLSID_XAnimInstance, IID_IXAnimInstance, "XAnimInstance");
    bool bNewScheduler = false;
    if (!m_pAnimScheduler) {
        m_pAnimScheduler =
            NewRunTimeObject<IXAnimScheduler>(CLSID_XAnimScheduler, IID_IXAnimScheduler, "XAnimScheduler");
        bNewScheduler = m_pAnimScheduler != nullptr;
    }
    if (!m_pAnimInstance || !m_pAnimScheduler) return E_FAIL;
    HRESULT hr = m_pAnimInstance->SetClipLibrary(m_pClipLibrary);
    if (!(XSUCCEEDED(hr))) QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0)");
    XNode* pMeshRoot = GetMeshRoot();
    hr = m_pAnimInstance->Attach(pMeshRoot);
    if (!(XSUCCEEDED(hr))) QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0)");
    // A scheduler that already existed was given this same anim instance when it was made, so only
    // a new one needs SetInstance.
    if (!bNewScheduler) return hr;
    hr = m_pAnimScheduler->SetInstance(m_pAnimInstance);
    if (!(XSUCCEEDED(hr))) QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0)");
    return hr;
}

// Exact, case-sensitive search in clip order; the first of several equal names wins. An unknown
// name writes 0, which is also a valid index, so callers must look at the result and not at the
// number. Null arguments or a missing library leave the index untouched.
HRESULT XMeshInstance::GetAnimIndex(const char* pszName, int32_t* pnIndex)
{
    if (!pszName || !pnIndex) return E_FAIL;
    if (m_bPaper) {
        if (!(m_pPaperClipLibrary)) QelAssertFailed(__FILE__, __LINE__, "m_pPaperClipLibrary != 0");
        if (!m_pPaperClipLibrary) return E_FAIL;
        for (uint32_t i = 0; i < m_pPaperClipLibrary->GetPaperClipCount(); ++i)
            if (std::strcmp(m_pPaperClipLibrary->GetPaperClipName(i), pszName) == 0) {
                *pnIndex = static_cast<int32_t>(i);
                return S_OK;
            }
        *pnIndex = 0;
        return E_FAIL;
    }
    if (!m_pClipLibrary) return E_FAIL;
    for (uint32_t i = 0; i < m_pClipLibrary->GetLibInfo()->m_nClipCount; ++i)
        if (std::strcmp(m_pClipLibrary->GetClipInfo(i)->name.CStr(), pszName) == 0) {
            *pnIndex = static_cast<int32_t>(i);
            return S_OK;
        }
    *pnIndex = 0;
    return E_FAIL;
}

HRESULT XMeshInstance::PlayAnim(const char* pszName, float fTimeScale, float fStart, float fBlend, bool bLoop,
                                int32_t* pnHandle)
{
    const bool bHasObjects = m_bPaper ? (m_pPaperClipInst && m_pPaperClipLibrary)
                                      : (m_pClipLibrary && m_pAnimInstance && m_pAnimScheduler);
    // Tested here without a report, so playing by name on a mesh without animation fails quietly
    // with handle -1. PlayAnimIndex would report it.
    if (!bHasObjects) {
        if (pnHandle) *pnHandle = -1;
        return E_FAIL;
    }
    int32_t nIndex = 0;
    const HRESULT hr = GetAnimIndex(pszName, &nIndex);
    if (XFAILED(hr)) {
        if (pnHandle) *pnHandle = -1;
        return hr;
    }
    return PlayAnimIndex(static_cast<uint32_t>(nIndex), pnHandle, fTimeScale, fStart, fBlend, bLoop, false);
}

HRESULT XMeshInstance::PlayAnimIndex(uint32_t uIndex, int32_t* pnHandle, float fTimeScale, float fStart, float fBlend,
                                     bool bLoop, bool bOption)
{
    if (!CheckObjects()) return E_FAIL;
    // The scale stretches time, so speed is its inverse: a scale of 2 gives speed 0.5 and the clip
    // takes twice as long, 0.5 gives speed 2.
    const float fSpeed = 1.0f / fTimeScale;
    if (m_bPaper) {
        if (uIndex >= m_pPaperClipLibrary->GetPaperClipCount()) {
            QelAssertFailed(__FILE__, __LINE__, "uAnimIndex < NumClips");
            return E_FAIL;
        }
        // The paper clip instance plays a single clip without a handle. The clip starts at time 0;
        // the start, blend and option arguments serve the skeletal scheduler only.
        m_pPaperClipInst->Play(uIndex, bLoop);
        m_pPaperClipInst->SetClipTime(0.0f);
        m_pPaperClipInst->SetSpeed(fSpeed);
    } else {
        if (!CheckClipIndex(uIndex)) return E_FAIL;
        const int32_t nHandle = m_pAnimScheduler->Play(uIndex, bLoop, false, fStart, fSpeed, fBlend, bOption);
        // Stored before the test, so a refused play also leaves -1 with the caller.
        if (pnHandle) *pnHandle = nHandle;
        if (nHandle == -1) return E_FAIL;
    }
    // The same flags that Register tests. Its true does not tell a new listing from none, and
    // without this test each play on a listed instance would run an extra Update.
    if (!(m_uMeshFlags & kMeshListed) && (m_uMeshFlags & kMeshMayRegister)) {
        if (!Register()) {
            QELASSERT(false);
            return E_FAIL;
        }
        // The first pose shows before the next frame.
        Update(0.0f);
    }
    return S_OK;
}

// Stopping is never an error, even without animation objects. For paper the handle is ignored and
// the one clip stops. The instance stays listed here; for skeletal clips, Update takes it off.
HRESULT XMeshInstance::StopAnim(int32_t nHandle)
{
    if (m_bPaper) {
        if (m_pPaperClipInst) {
            if (!(m_pPaperClipLibrary)) QelAssertFailed(__FILE__, __LINE__, "m_pPaperClipLibrary != 0");
            m_pPaperClipInst->Stop();
        }
        return S_OK;
    }
    if (m_pAnimScheduler) {
        if (!(m_pClipLibrary)) QelAssertFailed(__FILE__, __LINE__, "m_pClipLibrary != 0");
        if (!(m_pAnimInstance)) QelAssertFailed(__FILE__, __LINE__, "m_pAnimInstance != 0");
        m_pAnimScheduler->Stop(nHandle);
    }
    return S_OK;
}

HRESULT XMeshInstance::SetAnimLoop(int32_t nHandle, bool bLoop)
{
    if (m_bPaper) {
        if (!CheckObjects()) return E_FAIL;
        m_pPaperClipInst->SetLooping(bLoop);
        return S_OK;
    }
    if (!(m_pAnimScheduler)) QelAssertFailed(__FILE__, __LINE__, "m_pAnimScheduler != 0");
    return m_pAnimScheduler && m_pAnimScheduler->SetLooping(nHandle, bLoop) ? S_OK : E_FAIL;
}

HRESULT XMeshInstance::SetAnim(const char* pszName, float fTime, float fWeight)
{
    if (!CheckObjects()) return E_FAIL;
    int32_t nIndex = 0;
    if (XFAILED(GetAnimIndex(pszName, &nIndex))) return E_FAIL;
    return SetAnimIndex(static_cast<uint32_t>(nIndex), fTime, fWeight);
}

// Poses a clip at a given time by writing to the anim instance directly, with no scheduler handle.
// For paper the clip is started, then held at fTime, and the weight has no meaning.
HRESULT XMeshInstance::SetAnimIndex(uint32_t uIndex, float fTime, float fWeight)
{
    if (!CheckObjects()) return E_FAIL;
    if (m_bPaper) {
        m_pPaperClipInst->Play(uIndex, false);
        m_pPaperClipInst->SetRunning(false);
        m_pPaperClipInst->SetClipTime(fTime);
    } else {
        if (!CheckClipIndex(uIndex)) return E_FAIL;
        m_pAnimInstance->SetClipTiming(uIndex, fTime, 0);
        m_pAnimInstance->SetClipWeight(uIndex, fWeight);
    }
    // Listing gets the instance a coming Update. A refusal is not passed on, since the timing and
    // weight are already set.
    Register();
    return S_OK;
}

HRESULT XMeshInstance::SetAnimWeight(uint32_t uIndex, float fWeight)
{
    if (!CheckObjects()) return E_FAIL;
    // Paper clips have no weights, so nothing is set and the call still succeeds.
    if (!m_bPaper) {
        if (!CheckClipIndex(uIndex)) return E_FAIL;
        m_pAnimInstance->SetClipWeight(uIndex, fWeight);
    }
    Register();
    return S_OK;
}

HRESULT XMeshInstance::SetAnimWeightByName(const char* pszName, float fWeight)
{
    if (!CheckObjects()) return E_FAIL;
    int32_t nIndex = 0;
    if (XFAILED(GetAnimIndex(pszName, &nIndex))) return E_FAIL;
    return SetAnimWeight(static_cast<uint32_t>(nIndex), fWeight);
}

float XMeshInstance::GetAnimWeight(uint32_t uIndex)
{
    // The paper test must stand before CheckClipIndex, which reads the skeletal library and would
    // report a false error for a paper instance.
    if (!CheckObjects() || m_bPaper || !CheckClipIndex(uIndex)) return 0.0f;
    const AnimClipState* pState = m_pAnimInstance->GetClipState(uIndex);
    return pState ? pState->weight : 0.0f;
}

// Brings the skeleton to its current timings and weights at once, without moving the animation
// time. Attached children follow afterwards, because their matrices depend on the nodes just
// posed. Paper has nothing to do here.
HRESULT XMeshInstance::ApplyPose()
{
    if (!CheckObjects()) return E_FAIL;
    if (m_bPaper) return S_OK;
    const HRESULT hr = m_pAnimInstance->Update();
    for (uint32_t i = 0; i < m_children.size(); ++i) UpdateChildMatrix(i);
    return hr;
}

bool XMeshInstance::IsAnimDone(int32_t nHandle)
{
    // Without its objects an animation counts as done, so code that waits for the end does not
    // wait for ever.
    if (!CheckObjects()) return true;
    if (m_bPaper) {
        bool bPlaying = false;
        m_pPaperClipInst->IsPlaying(&bPlaying);
        return !bPlaying;
    }
    return !m_pAnimScheduler->IsScheduled(nHandle);
}

bool XMeshInstance::IsAnimPlaying(int32_t nHandle)
{
    if (!CheckObjects()) return false;
    if (m_bPaper) {
        bool bPlaying = false;
        m_pPaperClipInst->IsPlaying(&bPlaying);
        return bPlaying;
    }
    // Asks whether the handle is playing, while IsAnimDone asks whether it is scheduled; for
    // skeletal clips the two need not be opposites.
    return m_pAnimScheduler->IsPlaying(nHandle);
}

// Needs the scheduler, whichever mode is set. When it is missing the answer is false and the
// caller's value stays untouched.
bool XMeshInstance::GetAnimTimeRemaining(int32_t nHandle, float* pfSeconds)
{
    if (!(m_pAnimScheduler)) QelAssertFailed(__FILE__, __LINE__, "m_pAnimScheduler");
    if (!m_pAnimScheduler || !pfSeconds) return false;
    return m_pAnimScheduler->GetAnimRemainingTime(nHandle, pfSeconds);
}

float XMeshInstance::GetAnimDurationByName(const char* pszName)
{
    if (!CheckObjects()) return 0.0f;
    int32_t nIndex = 0;
    if (XSUCCEEDED(GetAnimIndex(pszName, &nIndex))) return GetAnimDuration(static_cast<uint32_t>(nIndex));
    QELASSERT(false);
    return 0.0f;
}

float XMeshInstance::GetAnimDuration(uint32_t uIndex)
{
    if (m_bPaper) {
        if (!(m_pPaperClipLibrary)) QelAssertFailed(__FILE__, __LINE__, "m_pPaperClipLibrary != 0");
        if (!m_pPaperClipLibrary || uIndex >= m_pPaperClipLibrary->GetPaperClipCount()) return 0.0f;
        // Paper clips store frames, not seconds: 24 frames of 0.05 s each last 1.2 s. This needs
        // the library alone, not the clip instance.
        return static_cast<float>(m_pPaperClipLibrary->GetPaperClipFrameCount(uIndex)) *
               m_pPaperClipLibrary->GetFrameTimeLength();
    }
    if (!CheckObjects() || !CheckClipIndex(uIndex)) return 0.0f;
    return m_pClipLibrary->GetClipInfo(uIndex)->fDuration;
}

// The text is not copied for the caller. A skeletal name points into the clip library, so do not
// keep it beyond a change of library such as TakeContentFrom makes.
const char* XMeshInstance::GetAnimName(uint32_t uIndex)
{
    if (m_bPaper) {
        if (!CheckObjects()) return "";
        if (uIndex >= m_pPaperClipLibrary->GetPaperClipCount()) {
            QelAssertFailed(__FILE__, __LINE__, "uAnimIndex < NumClips");
            return "";
        }
        return m_pPaperClipLibrary->GetPaperClipName(uIndex);
    }
    if (!(m_pClipLibrary)) QelAssertFailed(__FILE__, __LINE__, "m_pClipLibrary != 0");
    if (!m_pClipLibrary || !CheckClipIndex(uIndex)) return "";
    return m_pClipLibrary->GetClipInfo(uIndex)->name.CStr();
}

uint32_t XMeshInstance::GetAnimCount()
{
    if (m_bPaper) return CheckObjects() ? m_pPaperClipLibrary->GetPaperClipCount() : 0;
    // A skeletal count needs only the library, and a mesh without one answers 0 with no report.
    return m_pClipLibrary ? m_pClipLibrary->GetLibInfo()->m_nClipCount : 0;
}

// Only sets the state that Update reads. The instance stays listed, and its time stands still:
// paused at 1.5 s, it resumes from 1.5 s with no jump, however long the pause was.
HRESULT XMeshInstance::PauseAnimation()
{
    m_bPaused = true;
    return S_OK;
}

HRESULT XMeshInstance::ResumeAnimation()
{
    m_bPaused = false;
    return S_OK;
}

int32_t XMeshInstance::GetPaperNodeIndex(const char* pszName)
{
    if (!m_bPaper) return -1;
    if (!(m_pPaperClipInst)) QelAssertFailed(__FILE__, __LINE__, "m_pPaperClipInst != 0");
    return m_pPaperClipInst ? m_pPaperClipInst->FindNode(pszName) : -1;
}

HRESULT XMeshInstance::GetPaperNodePlacement(int32_t nIndex, XMatrix43f* pPlacement)
{
    if (!m_bPaper) return E_FAIL;
    if (!(m_pPaperClipInst)) QelAssertFailed(__FILE__, __LINE__, "m_pPaperClipInst != 0");
    return m_pPaperClipInst ? m_pPaperClipInst->GetNodeTransform(nIndex, pPlacement) : E_FAIL;
}

// Paper instances only; otherwise the call is reported and changes nothing.
void XMeshInstance::SetPaperTexture(XContainer* pTexture)
{
    if (!m_bPaper || !m_pPaperClipInst) {
        QelAssertFailed(__FILE__, __LINE__, "0 && \"Trying to change texture on a non-paper animation mesh instance\"");
        return;
    }
    m_pPaperClipInst->SetTexture(pTexture);
}

XContainer* XMeshInstance::GetPaperTexture()
{
    if (!m_bPaper || !m_pPaperClipInst) {
        QelAssertFailed(__FILE__, __LINE__, "0 && \"Trying to change texture on a non-paper animation mesh instance\"");
        return nullptr;
    }
    return m_pPaperClipInst->GetTexture();
}

void XMeshInstance::SetPaperShader(XContainer* pShader)
{
    if (!m_bPaper || !m_pPaperClipInst) {
        QelAssertFailed(__FILE__, __LINE__, "0 && \"Trying to change shader on a non-paper animation mesh instance\"");
        return;
    }
    m_pPaperClipInst->SetShader(pShader);
}

HRESULT XMeshInstance::Update(float fSeconds)
{
    if (!m_bPaused) m_fAnimationTime += fSeconds;
    if (m_bPaper) {
        // The clip instance gets the total time, not the step: three updates of 0.5 s pass 0.5,
        // 1.0 and 1.5.
        if (m_pPaperClipInst) m_pPaperClipInst->Update(m_fAnimationTime);
        return S_OK;
    }
    if (!(m_pClipLibrary)) QelAssertFailed(__FILE__, __LINE__, "m_pClipLibrary");
    if (!(m_pAnimInstance)) QelAssertFailed(__FILE__, __LINE__, "m_pAnimInstance");
    if (!(m_pAnimScheduler)) QelAssertFailed(__FILE__, __LINE__, "m_pAnimScheduler");
    if (!m_pClipLibrary || !m_pAnimInstance || !m_pAnimScheduler) return S_OK;
    // The time is set before the scheduler runs, so that it works with this frame's time. Children
    // come after it, so that they follow the new pose. While paused the scheduler is skipped, but
    // children are still placed, as the instance itself may have moved.
    m_pAnimScheduler->SetTime(m_fAnimationTime);
    if (!m_bPaused) m_pAnimScheduler->Update();
    for (uint32_t i = 0; i < m_children.size(); ++i) UpdateChildMatrix(i);
    float fEnd = 0.0f;
    const bool bNoLoop = m_pAnimScheduler->GetRemainingTime(&fEnd);
    // Both parts are needed: fEnd starts at 0, so a zero alone does not prove that the clips have
    // ended. An instance with nothing left to play leaves the list and costs no more updates until
    // a later call registers it again.
    if (fEnd == 0.0f && bNoLoop && (m_uMeshFlags & kMeshListed)) Unregister();
    return S_OK;
}
