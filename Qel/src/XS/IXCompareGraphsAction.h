#pragma once
// The graph-comparison action: applied to a root, it answers 0 when the graph below it equals the
// graph below the compare root, 1 when it differs. The scene resource cache gives it each
// candidate for its shared pool as the compare root while the pool is searched.

#include "XCtr/XAction.h"

inline constexpr GUID IID_IXCompareGraphsAction = QelMakeGuid("{9D89F6CC-8C18-4FC2-BD7B-361CE50A67D9}");

class IXCompareGraphsAction : public IXAction
{
public:
    // Holds a reference to the new root (null allowed) and releases the previous one; answers 0.
    virtual HRESULT SetCompareRoot(XContainer* pRoot) = 0;
    // 0 compares referenced containers deeply, 1 requires them to be the same objects; answers 0.
    virtual HRESULT SetCompareMode(uint32_t uMode) = 0;
    virtual uint32_t GetCompareMode() = 0;
};
