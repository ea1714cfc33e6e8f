#pragma once
// The animation run time as the mesh instance sees it, in memory: a clip library that sits in a
// graph set, and an anim instance, a scheduler and a paper clip instance registered under the run
// time's class ids. The scheduler keeps its entries plainly (an entry ends duration / speed after
// it starts) and everything records what it was told.

#include "XS/IXAnimation.h"
#include "XS/XGroup.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

#include <algorithm>
#include <string>
#include <vector>

namespace XRmTest {

inline constexpr GUID CLSID_ClipLibraryDouble = QelMakeGuid("{3A91E45F-0EF2-4151-8D7A-7AB26D8EA825}");
inline constexpr GUID CLSID_PaperLibraryDouble = QelMakeGuid("{839986D6-5A63-4BF6-B52A-7E7B3F2A2EE4}");

// One clip as a test describes it; the library turns it into an AnimClipInfo on demand.
struct ClipDouble
{
    std::string name;
    // Length at speed 1, in the unit of the scheduler's time.
    float fDuration;
};

class ClipLibraryDouble : public QelObject<IXAnimClipLibrary, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(ClipLibraryDouble)
        QEL_INTERFACE_ENTRY(IXSerializable)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAnimClipLibrary)
    QEL_END_INTERFACE_MAP()

    HRESULT Write(IXObjectOutputStream*) override { return S_OK; }
    HRESULT Read(IXObjectInputStream*) override { return S_OK; }

    // Rebuilds the infos first, so clips added since the last call are counted.
    const AnimLibInfo* GetLibInfo() override
    {
        Refresh();
        return &info;
    }
    // The pointer leads into a vector that the next GetLibInfo or GetClipInfo call rebuilds, so
    // read it at once and don't keep it. An index past the last clip gives null.
    const AnimClipInfo* GetClipInfo(uint32_t u) override
    {
        Refresh();
        return u < infos.size() ? &infos[u] : nullptr;
    }
    // The calls that would build or reorder a library refuse, since the content comes from the
    // clips field alone.
    HRESULT ReadCulled(IXObjectInputStream*) override { return E_NOTIMPL; }
    HRESULT SetAttributeCount(uint32_t) override { return E_NOTIMPL; }
    HRESULT SetClipCount(uint32_t) override { return E_NOTIMPL; }
    HRESULT SetName(const char*) override { return E_NOTIMPL; }
    AnimAttributeInfo* GetAttribute(uint32_t) override { return nullptr; }
    HRESULT AddClipWithChannels(const AnimClipInfo&, XAnimCurve**, uint32_t) override { return E_NOTIMPL; }
    HRESULT AddClip(const AnimClipInfo&, XAnimCurve**) override { return E_NOTIMPL; }
    HRESULT SortAttributes() override { return E_NOTIMPL; }
    HRESULT SortClips() override { return E_NOTIMPL; }
    HRESULT Optimise() override { return E_NOTIMPL; }
    // Clips have no curves here: the count, if asked for, is 0 and the result null.
    const XAnimCurve* GetClipChannels(uint32_t, uint32_t* pnCount) override
    {
        if (pnCount) *pnCount = 0;
        return nullptr;
    }

    std::vector<ClipDouble> clips;

protected:
    ~ClipLibraryDouble() override = default;

private:
    // Copies clips into infos from scratch, which lets a test edit clips at any moment without
    // telling the library. The count is narrowed to 16 bits, so it matches the vector up to 65535
    // clips.
    void Refresh()
    {
        infos.clear();
        for (const ClipDouble& c : clips) infos.push_back({XString(c.name.c_str()), c.fDuration});
        info.m_nClipCount = static_cast<uint16_t>(infos.size());
    }

    AnimLibInfo info;
    std::vector<AnimClipInfo> infos;
};

// Reports paper clips straight from its public fields, with no cached copy to refresh.
class PaperLibraryDouble : public QelObject<IXSerializable, QEL::OnHeap>, public IXPaperClipLibrary
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(PaperLibraryDouble)
        QEL_INTERFACE_ENTRY(IXSerializable)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXPaperClipLibrary)
    QEL_END_INTERFACE_MAP()

    uint32_t AddRef() override { return QelObject::AddRef(); }
    uint32_t Release() override { return QelObject::Release(); }
    HRESULT Write(IXObjectOutputStream*) override { return S_OK; }
    HRESULT Read(IXObjectInputStream*) override { return S_OK; }

    uint32_t GetStatus() const override { return uStatus; }
    uint32_t GetPaperClipCount() const override { return static_cast<uint32_t>(clips.size()); }
    // The text belongs to the clips vector and lasts until that changes; an index out of range
    // gives an empty string, not null.
    const char* GetPaperClipName(uint32_t u) const override { return u < clips.size() ? clips[u].first.c_str() : ""; }
    uint32_t GetPaperClipFrameCount(uint32_t u) const override { return u < clips.size() ? clips[u].second : 0; }
    float GetFrameTimeLength() const override { return fFrameTime; }

    uint32_t uStatus = 2;
    // Name and frame count of each clip.
    std::vector<std::pair<std::string, uint32_t>> clips;
    float fFrameTime = 1.0f / 30.0f;

protected:
    ~PaperLibraryDouble() override = default;
};

class AnimInstanceDouble : public QelObject<IXAnimInstance, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(AnimInstanceDouble)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAnimInstance)
    QEL_END_INTERFACE_MAP()

    HRESULT SetClipLibrary(IXAnimClipLibrary* pLibrary) override
    {
        library = pLibrary;
        states.assign(pLibrary ? pLibrary->GetLibInfo()->m_nClipCount : 0, AnimClipState{});
        return S_OK;
    }
    IXAnimClipLibrary* GetClipLibrary() override { return library; }
    HRESULT SetSearchAction(IXSearchAction*) override { return S_OK; }
    HRESULT Attach(XNode* pRoot) override
    {
        graph = pRoot;
        return S_OK;
    }
    HRESULT AttachToNode(XNode* pNode) override { return Attach(pNode); }
    HRESULT Update() override
    {
        ++applies;
        return S_OK;
    }
    HRESULT PoseClipEnd(uint32_t) override { return S_OK; }
    HRESULT SetTime(float) override { return S_OK; }
    float GetTime() override { return 0.0f; }
    AnimClipState* GetClipState(uint32_t u) override { return u < states.size() ? &states[u] : nullptr; }
    // An index without a state is ignored and still reports S_OK, so check the states rather than
    // the result.
    HRESULT SetClipWeight(uint32_t u, float f) override
    {
        if (u < states.size()) states[u].weight = f;
        return S_OK;
    }
    HRESULT SetClipTiming(uint32_t u, float fOffset, float fRate) override
    {
        // The whole state is replaced, so the old weight is read back in to survive the change of
        // timing.
        if (u < states.size()) states[u] = {states[u].weight, fOffset, fRate};
        return S_OK;
    }
    XNode* GetRoot() override { return graph; }
    XContainer* GetAttributeTarget(uint32_t) override { return nullptr; }

    IXAnimClipLibrary* library = nullptr;
    XNode* graph = nullptr;
    std::vector<AnimClipState> states;
    int applies = 0;

protected:
    ~AnimInstanceDouble() override = default;
};

// Keeps a flat list of entries against a clock set by hand. It doesn't call the anim instance's
// Update, so the two applies counters run independently.
class AnimSchedulerDouble : public QelObject<IXAnimScheduler, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(AnimSchedulerDouble)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAnimScheduler)
    QEL_END_INTERFACE_MAP()

    struct Entry
    {
        int32_t nHandle;
        uint32_t uClip;
        bool bLoop;
        // Absolute times on the scheduler's clock, except fSpeed, which divides the clip's
        // duration.
        float fStart, fSpeed, fEnd;
    };

    HRESULT SetInstance(IXAnimInstance* pInstance) override
    {
        instance = pInstance;
        return S_OK;
    }
    // Needs an AnimInstanceDouble as the instance, a clip index the library holds and a speed
    // other than zero. Without an instance or library the duration counts as 0.
    int Play(uint32_t uClip, bool bLoop, bool, float fStart, float fSpeed, float, bool) override
    {
        // Lets a test play through the refusal path; no entry is made and no handle used up.
        if (bRefuse) return -1;
        auto* pInstance = static_cast<AnimInstanceDouble*>(instance);
        const float fDuration = pInstance && pInstance->library ? pInstance->library->GetClipInfo(uClip)->fDuration : 0.0f;
        // The start is a delay from now, and a negative one counts as none. At time 2, a delay of
        // 0.5, a duration of 3 and speed 2 give a begin of 2.5 and an end of 2.5 + 1.5 = 4.
        const float fBegin = fTime + std::max(fStart, 0.0f);
        // Handles count up from 1 and are not reused after Stop, so they can't clash with the -1
        // that means refusal here and all entries in Stop.
        entries.push_back({++nLastHandle, uClip, bLoop, fBegin, fSpeed, fBegin + fDuration / fSpeed});
        return nLastHandle;
    }
    bool Stop(int nHandle) override
    {
        const auto before = entries.size();
        // Handle -1 clears the list; the result tells whether anything was removed, so stopping an
        // empty list gives false.
        std::erase_if(entries, [&](const Entry& e) { return nHandle == -1 || e.nHandle == nHandle; });
        return entries.size() != before;
    }
    bool IsScheduled(int nHandle) override { return Find(nHandle) != nullptr; }
    bool IsPlaying(int nHandle) override
    {
        const Entry* p = Find(nHandle);
        // An entry still waiting for its delay is scheduled but not playing. The end isn't tested:
        // an expired entry counts as playing until Update drops it.
        return p && p->fStart <= fTime;
    }
    bool SetLooping(int nHandle, bool bLoop) override
    {
        // The end time is not moved on while looping, so switching looping off after it has passed
        // lets the next Update remove the entry.
        Entry* p = Find(nHandle);
        if (p) p->bLoop = bLoop;
        return p != nullptr;
    }
    // Gives the longest time left over all entries, and true if none of them loops. At time 1 with
    // ends at 2.5 and 4 that is 3; an empty list gives 0 and true.
    bool GetRemainingTime(float* pfSeconds) override
    {
        *pfSeconds = 0.0f;
        bool bNoLoop = true;
        for (const Entry& e : entries) {
            *pfSeconds = std::max(*pfSeconds, e.fEnd - fTime);
            if (e.bLoop) bNoLoop = false;
        }
        return bNoLoop;
    }
    // An unknown handle reads as a finished animation: 0 seconds and true.
    bool GetAnimRemainingTime(int nHandle, float* pfSeconds) override
    {
        const Entry* p = Find(nHandle);
        *pfSeconds = p ? std::max(0.0f, p->fEnd - fTime) : 0.0f;
        return !p || !p->bLoop;
    }
    IXAnimInstance* GetInstance() override { return instance; }
    // Moves the clock without dropping entries; call Update afterwards for that.
    IXAnimScheduler* SetTime(float f) override
    {
        fTime = f;
        return this;
    }
    HRESULT Update() override
    {
        ++applies;
        // An end equal to the current time already counts as over, while looping entries stay
        // until stopped.
        std::erase_if(entries, [&](const Entry& e) { return !e.bLoop && e.fEnd <= fTime; });
        return S_OK;
    }

    ScheduledAnim* FindAnim(int) override { return nullptr; }

    // The pointer leads into the entries vector, so it must not be kept across Play, Stop or
    // Update.
    Entry* Find(int32_t nHandle)
    {
        for (Entry& e : entries)
            if (e.nHandle == nHandle) return &e;
        return nullptr;
    }

    IXAnimInstance* instance = nullptr;
    std::vector<Entry> entries;
    float fTime = 0.0f;
    int32_t nLastHandle = 0;
    int applies = 0;
    bool bRefuse = false;

protected:
    ~AnimSchedulerDouble() override = default;
};

// Stores the last values it was given. Nothing runs by itself: a clip plays from Play until Stop,
// whatever times are passed in.
class PaperClipInstanceDouble : public QelObject<IXPaperClipInstance, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(PaperClipInstanceDouble)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXPaperClipInstance)
    QEL_END_INTERFACE_MAP()

    HRESULT Initialise(IXPaperClipLibrary*, XNode*) override { return S_OK; }
    HRESULT Update(float f) override
    {
        // Kept apart from fTime, so a test can tell an Update from a SetClipTime.
        fUpdated = f;
        return S_OK;
    }
    // Time and speed keep their earlier values; a restart from 0 shows only if the caller sets the
    // time itself.
    HRESULT Play(uint32_t u, bool bLoopIt) override
    {
        uClip = u;
        bLoop = bLoopIt;
        bPlaying = true;
        return S_OK;
    }
    HRESULT SetClipTime(float f) override
    {
        fTime = f;
        return S_OK;
    }
    HRESULT SetSpeed(float f) override
    {
        fSpeed = f;
        return S_OK;
    }
    HRESULT SetRunning(bool) override { return S_OK; }
    HRESULT SetLooping(bool b) override
    {
        bLoop = b;
        return S_OK;
    }
    HRESULT IsPlaying(bool* pb) override
    {
        *pb = bPlaying;
        return S_OK;
    }
    HRESULT Stop() override
    {
        bPlaying = bLoop = false;
        return S_OK;
    }
    int FindNode(const char*) override { return -1; }
    HRESULT GetNodeTransform(int, XMatrix43f*) override { return E_FAIL; }
    XContainer* GetCoordSet() override { return nullptr; }
    XContainer* GetTexCoordSet() override { return nullptr; }
    HRESULT SetTexture(XContainer*) override { return S_OK; }
    XSimpleShader* GetShader() override { return nullptr; }
    HRESULT SetShader(XContainer*) override { return S_OK; }
    HRESULT SetNodeModifier(uint32_t, uint32_t, float, float, float, uint32_t) override { return S_OK; }
    HRESULT ClearModifiers() override { return S_OK; }
    XContainer* GetColorSet() override { return nullptr; }
    XContainer* GetTexture() override { return nullptr; }

    uint32_t uClip = 0;
    bool bLoop = false, bPlaying = false;
    float fTime = 0.0f, fSpeed = 0.0f, fUpdated = 0.0f;

protected:
    // Protected as in the other doubles: an object is made on the heap and ends through Release,
    // not by a plain delete.
    ~PaperClipInstanceDouble() override = default;
};

// Hands the doubles to the class registry; called before the engine starts.
void RegisterAnimationDoubles();

}  // namespace XRmTest
