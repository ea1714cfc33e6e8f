#pragma once
// The cull-and-sort action's interface: each frame it turns the graphs of the layers into one
// flat display list per pass. Shapes are filed into bins (by their geometry class), each bin is
// sorted by its mode, and the list names, per rendered bin, the bin's preparation function, its
// shapes each preceded by the state they need (projection, view and world matrices, light set),
// and its clean-up function.
//
// Sort modes: 0 by sort key (ascending as signed numbers), 1 by depth ascending, 2 by depth
// descending, 3 unsorted with depths computed, 4 bin disabled (collects nothing). The graphical
// resource manager sets up bins, geometry-class bins and modes through this interface; the render
// manager drives the frame.

#include "XS/XLightRecord.h"

#include "XCtr/XAction.h"

#include <cstdint>

class XCamera;
class XSceneFunc;

inline constexpr GUID CLSID_XCullSortAction = QelMakeGuid("{D85FB7E0-D2DE-436E-BE28-CAB7EEE6C4B5}");
inline constexpr GUID IID_IXCullSortAction = QelMakeGuid("{6B1F0C52-8E4A-4C7D-9A35-2F7E1D9B4C60}");

class IXCullSortAction : public IXAction
{
public:
    enum : uint32_t
    {
        kSortByKey,
        kSortByDepthAscending,
        kSortByDepthDescending,
        kSortNoneWithDepths,
        kSortDisabled,
    };
    // Geometry classes that own a bin: 0 (opaque and cut-out) and 1 (transparent).
    static constexpr uint32_t kGeomClassCount = 2;

    // Room for 2n items in the display list (nothing for the unfiltered kind); 0.
    virtual HRESULT ReserveDisplayList(uint32_t n) = 0;
    // The camera whose view and projection a bin's shapes are drawn (and their depths taken)
    // with, held counted; E_FAIL for a bin beyond the list.
    virtual HRESULT SetBinCamera(uint32_t uBin, XCamera* pCamera) = 0;
    virtual XCamera* GetBinCamera(uint32_t uBin) = 0;
    // Replaces the display list by one of the other kind when the kind changes; 0.
    virtual HRESULT SetUnfilteredDisplayList(bool bUnfiltered) = 0;
    // Sorts each rendered bin and builds the display list, which stays valid until the next
    // ResetFrame. The list of the unfiltered kind is not built (reported).
    virtual XContainer* SortAndBuildDisplayList() = 0;
    // Once per frame, before the layers are applied: forgets every entry of the frame.
    virtual HRESULT ResetFrame() = 0;
    // Bins, function lists and render flags all take this length; bins kept keep their set-up.
    virtual HRESULT SetBinCount(uint32_t uBins) = 0;
    virtual uint32_t GetBinCount() = 0;
    virtual HRESULT SetBinSortMode(uint32_t uBin, uint32_t uMode) = 0;
    virtual uint32_t GetBinSortMode(uint32_t uBin) = 0;
    // The bin shapes of a geometry class go to; a class or bin beyond the lists is reported and
    // stores nothing (E_INVALIDARG).
    virtual HRESULT SetGeomClassBin(uint32_t uGeometryClass, uint32_t uBin) = 0;
    // Shapes tagged for another pass are left out while the tag is non-zero. Apply clears it, so a
    // scene function in the graph sets it.
    virtual HRESULT SetPassTag(uint32_t uTag) = 0;
    virtual uint32_t GetPassTag() = 0;
    // The programmable-shader lights met since ResetFrame, for the draw action.
    virtual XLightRecordList* GetLights() = 0;
    virtual uint32_t GetGeomClassBin(uint32_t uGeometryClass) = 0;
    // Seconds, handed to the particle effects met.
    virtual HRESULT SetTime(float fSeconds) = 0;
    virtual float GetTime() = 0;
    // Functions placed before and after a bin's shapes (null: none), held counted.
    virtual HRESULT SetScenePrepFunc(uint32_t uBin, XSceneFunc* pFunc) = 0;
    virtual HRESULT SetSceneCleanupFunc(uint32_t uBin, XSceneFunc* pFunc) = 0;
    // Which bins the next SortAndBuildDisplayList sorts and emits.
    virtual HRESULT SetAllScenesToRender(bool bRender) = 0;
    virtual HRESULT SetSceneToRender(uint32_t uBin, bool bRender) = 0;
    // A non-zero fixed depth replaces every computed depth.
    virtual float GetFixedDepth() = 0;
    virtual HRESULT SetFixedDepth(float fDepth) = 0;
    virtual HRESULT SetName(const char* pszName) = 0;
};
