#pragma once
// Gives each vertex attribute of indexed geometry an index list of its own. For every indexed
// geometry set without weights whose index set is a plain 16-bit XIndexSet, each of its 3-float
// positions and normals, 4-byte colours and 2-float texture coordinates is compacted to its
// distinct referenced values (in the order they first occur; values no index refers to dropped)
// and gets an index list into them, 8-bit below 256 values, 16-bit otherwise; the lists replace
// the set's index set as an XMultiIndexSet. The graph is changed in place.
//
// Values compare exactly: floats as floats (0 and -0 alike), colours byte by byte; a value that
// equals nothing else (a NaN) keeps a place of its own. An attribute set that someone else holds
// too is copied first and the geometry set given the copy, so the other users keep their values.
// A geometry set with an index at or beyond one of its attribute sets' values is reported and
// left as it is.

#include "XCtr/IXGraphFilterAction.h"

#include "XBase/QelPtr.h"

class XIndexedGeoSet;
class XMultiIndexSet;

inline constexpr GUID CLSID_XMultiIndexSetAction = QelMakeGuid("{5AD92F37-AB3A-436E-83F5-61F6F3E1AA18}");
inline constexpr GUID IID_IXMultiIndexSetAction = QelMakeGuid("{C093F57E-C71D-4110-8F38-3FC68E43ABB1}");

class IXMultiIndexSetAction : public IXGraphFilterAction
{
public:
    // Stored and answered only (2 at first).
    virtual HRESULT SetIndexOption(int32_t nOption) = 0;
    virtual int32_t GetIndexOption() = 0;
    // Starts converting pSet: a new multi-index set is made for it (E_POINTER for null, E_FAIL
    // when none can be made).
    virtual HRESULT BeginGeoSet(XIndexedGeoSet* pSet) = 0;
    // Installs the multi-index set as the geometry set's index set and ends the conversion;
    // E_FAIL outside one.
    virtual HRESULT EndGeoSet() = 0;
    // The set being converted, or null (no reference added).
    virtual XIndexedGeoSet* GetCurrentGeoSet() = 0;
    // The multi-index set being built, or null (no reference added).
    virtual XMultiIndexSet* GetCurrentMultiIndexSet() = 0;
};

class XMultiIndexSetAction : public QelGraphFilterActionImpl<IXMultiIndexSetAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XMultiIndexSetAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXGraphFilterAction)
        QEL_INTERFACE_ENTRY(IXMultiIndexSetAction)
    QEL_END_INTERFACE_MAP()

    XMultiIndexSetAction() : QelGraphFilterActionImpl(c_class) {}

    HRESULT SetIndexOption(int32_t nOption) override;
    int32_t GetIndexOption() override { return m_nIndexOption; }
    HRESULT BeginGeoSet(XIndexedGeoSet* pSet) override;
    HRESULT EndGeoSet() override;
    XIndexedGeoSet* GetCurrentGeoSet() override { return m_pCurrentGeoSet; }
    XMultiIndexSet* GetCurrentMultiIndexSet() override { return m_pCurrentMultiIndexSet; }

protected:
    ~XMultiIndexSetAction() override;

private:
    static HRESULT IndexedGeoSetMethod(XActionBase* pAction, XContainer* pContainer);
    template <class Set>
    static HRESULT AttributeMethod(XActionBase* pAction, XContainer* pContainer);
    friend void RegisterMultiIndexSetMethods();

    // True when every index of the set lies inside each attribute set that will be compacted.
    static bool IndicesFitValues(XIndexedGeoSet* pSet);
    // Gives the set its own copies of the attribute sets that others hold as well.
    static void UnshareAttributeSets(XIndexedGeoSet* pSet);

    int32_t m_nIndexOption = 2;
    XIndexedGeoSet* m_pCurrentGeoSet = nullptr;
    XMultiIndexSet* m_pCurrentMultiIndexSet = nullptr;
};

// Hands "XMultiIndexSetAction_Methods" to the component registry; once, before the engine starts.
void RegisterMultiIndexSetMethods();
