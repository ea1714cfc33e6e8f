#pragma once
// The cull-and-sort action (IXCullSortAction.h). While it walks a layer's graph it keeps the world
// matrix in force, picks level-of-detail children, poses skeletons and skin matrices, captures
// light positions, advances particle effects and files every shape to draw as a render entry of
// the bin of its geometry class (bits 1 and 2 of Flags: 1 is class 1, any other value class 0).
// Culling is by flags, visibility, detail and pass tags only: no volume is tested against the view.
//
// Per frame: ResetFrame; Apply once per layer root; then SortAndBuildDisplayList once per pass,
// with the bins to render and their cameras set. Render entries come from a pool rewound by
// ResetFrame, world, projection and view entries from pools of XMatrixEntry objects made once and
// rewound too, so a frame in steady state allocates nothing.
//
// Entries refer to their world matrix and light set by 32-bit indices. The display list refers to
// shapes, light sets and pooled entries without holding them: it is valid until the next
// ResetFrame, and the graphs must outlive it. Sort keys hash object addresses and the sorts are not
// stable, so the order of equal keys may differ from run to run.

#include "XS/IXCullSortAction.h"

#include "XCtr/XMemoryPool.h"

#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include "XMath/XMatrix4.h"

#include <vector>

class XDisplayList;
class XLightScope;
class XMatrixEntry;
class XNode;
class XPfxEffectBase;
class XProjectionMatrixEntry;
class XPsSkinShape;
class XViewMatrixEntry;

class XCullSortAction : public QelActionImpl<IXCullSortAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XCullSortAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXCullSortAction)
    QEL_END_INTERFACE_MAP()

    // Two bins (bin 0 by key, bin 1 by ascending depth), both rendered, geometry class 0 to bin 0
    // and class 1 to bin 1, a filtered display list and one block of each entry pool.
    XCullSortAction();

    HRESULT BeginApply(XContainer* pRoot) override;

    HRESULT ReserveDisplayList(uint32_t n) override;
    HRESULT SetBinCamera(uint32_t uBin, XCamera* pCamera) override;
    XCamera* GetBinCamera(uint32_t uBin) override;
    HRESULT SetUnfilteredDisplayList(bool bUnfiltered) override;
    XContainer* SortAndBuildDisplayList() override;
    HRESULT ResetFrame() override;
    HRESULT SetBinCount(uint32_t uBins) override;
    uint32_t GetBinCount() override { return static_cast<uint32_t>(m_Bins.size()); }
    HRESULT SetBinSortMode(uint32_t uBin, uint32_t uMode) override;
    uint32_t GetBinSortMode(uint32_t uBin) override;
    HRESULT SetGeomClassBin(uint32_t uGeometryClass, uint32_t uBin) override;
    HRESULT SetPassTag(uint32_t uTag) override;
    uint32_t GetPassTag() override { return m_uPassTag; }
    XLightRecordList* GetLights() override { return &m_GatheredLights; }
    uint32_t GetGeomClassBin(uint32_t uGeometryClass) override;
    HRESULT SetTime(float fSeconds) override;
    float GetTime() override { return m_fTime; }
    HRESULT SetScenePrepFunc(uint32_t uBin, XSceneFunc* pFunc) override;
    HRESULT SetSceneCleanupFunc(uint32_t uBin, XSceneFunc* pFunc) override;
    HRESULT SetAllScenesToRender(bool bRender) override;
    HRESULT SetSceneToRender(uint32_t uBin, bool bRender) override;
    float GetFixedDepth() override { return m_fFixedDepth; }
    HRESULT SetFixedDepth(float fDepth) override;
    HRESULT SetName(const char* pszName) override;
    const XString& GetName() const { return m_Name; }

    // The sort key's 16-bit hash of an object address.
    static uint32_t HashOf(const void* p);

protected:
    ~XCullSortAction() override;

private:
    // One collected shape.
    struct RenderEntry
    {
        uint32_t uSortKey;
        float fDepth;
        XNode* pShape;
        uint32_t uWorldIndex;
        uint32_t uLightIndex;
        float fNear;
        float fFar;
        bool bRanged;
    };

    struct ShapeBin
    {
        std::vector<RenderEntry*> entries;
        uint32_t uSortMode = kSortByKey;
        uint32_t uLastSortMode = kSortNoneWithDepths;
        QelPtr<XCamera> pCamera;
        QelPtr<XCamera> pLastCamera;
        // A bin that had entries to place but no camera is reported once.
        bool bReportedNoCamera = false;
    };

    // Entries of one class made in blocks and handed out again after every rewind.
    template <class T>
    class EntryPool
    {
    public:
        explicit EntryPool(uint32_t nBlock);
        ~EntryPool();
        EntryPool(const EntryPool&) = delete;
        EntryPool& operator=(const EntryPool&) = delete;

        T* Next();
        void Rewind() { m_nNext = 0; }
        uint32_t GetSize() const { return static_cast<uint32_t>(m_Items.size()); }

    private:
        void AddBlock();

        std::vector<T*> m_Items;
        size_t m_nNext;
        const uint32_t m_nBlock;
    };

    // The node methods of the action's binding list.
    static HRESULT GroupMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT MatrixMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT BoneMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT SkinMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT DetailMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT DetailSwitchMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT ShapeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT PsShapeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT PsSkinShapeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT PsShaderInstanceMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT UniformInstanceMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT UniformMatrixArrayMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT LightScopeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT PsLightMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT PfxEmitterMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT PfxEffectMethod(XActionBase* pAction, XContainer* pContainer);

    friend void RegisterCullSortMethods();

    bool IsBin(uint32_t uBin) const { return uBin < m_Bins.size(); }
    // The bin of a shape by its Flags.
    uint32_t BinOfFlags(uint32_t uFlags) const;
    void AddShape(uint32_t uBin, XNode* pShape);
    // The world placement of an effect written into its world-space fields.
    void PlaceEffect(XPfxEffectBase* pEffect) const;
    void SortBin(ShapeBin& bin);
    void ComputeDepths(ShapeBin& bin, bool bAll);
    // What the list last set, tracked across the whole list.
    struct EmitState
    {
        const XMatrix4f* pProjection = nullptr;
        const XMatrix4f* pView = nullptr;
        uint32_t uWorldIndex = UINT32_MAX;
        uint32_t uLightIndex = 0;
    };
    void EmitBin(ShapeBin& bin, XDisplayList* pList, EmitState& state);

    float m_fTime;
    XNode* m_pLastSkeleton;
    uint32_t m_uMatrixVersion;
    uint32_t m_uEmittedMatrixVersion;
    const XMatrix4f* m_pCurrentWorld;
    QelPtr<XPsSkinShape> m_pCurrentSkinShape;
    float m_fFixedDepth;
    XLightRecordList m_GatheredLights;
    bool m_bSkeletonUpdate;
    XString m_Name;
    bool m_bUnfiltered;
    XLightScope* m_pCurrentLightSet;
    QelPtr<XLightScope> m_pDefaultLightSet;
    QelPtr<XContainer> m_pDisplayList;
    EntryPool<XMatrixEntry> m_WorldEntries;
    EntryPool<XProjectionMatrixEntry> m_ProjectionEntries;
    EntryPool<XViewMatrixEntry> m_ViewEntries;
    uint32_t m_uSortKey;
    bool m_bRangeFlag;
    float m_fNear;
    float m_fFar;
    XMemoryPool m_EntryMemory;
    std::vector<XMatrixEntry*> m_MatrixList;
    std::vector<XLightScope*> m_LightList;
    uint32_t m_uCurrentLightIndex;
    uint32_t m_uPassTag;
    std::vector<ShapeBin> m_Bins;
    uint8_t m_GeomClassBins[kGeomClassCount];
    std::vector<QelPtr<XSceneFunc>> m_ScenePrepFuncs;
    std::vector<QelPtr<XSceneFunc>> m_SceneCleanupFuncs;
    std::vector<uint8_t> m_ScenesToRender;
    bool m_bReportedMissingBin;
};

// Hands "XCullSortAction_Methods" to the component registry; once, before the engine starts.
void RegisterCullSortMethods();
