#pragma once
// A small hierarchy of container classes for the tests: a base with two fields and a derived
// class with one field of most kinds, a transient, an obsolete and a schema-versioned field.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include <cstddef>

namespace XCtrTest {

inline constexpr GUID CLSID_TestBase = QelMakeGuid("{0C1D3B2A-5E4F-4A60-9B11-2C3D4E5F6071}");
inline constexpr GUID CLSID_TestDerived = QelMakeGuid("{0C1D3B2A-5E4F-4A60-9B11-2C3D4E5F6072}");

class TestBase : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit TestBase(XContainerClass& cls = c_class) : XContainer(cls) {}
    static HRESULT Setup(QelClass* pClass);

    uint32_t m_uId = 0;
    float m_fWeight = 0.0f;
};

enum UpdateMode : uint32_t
{
    kUpdateModeStatic,
    kUpdateModeDynamic,
    kUpdateModeIgnore,
};

class TestDerived : public TestBase
{
    XCTR_DECLARE_CLASS()

public:
    explicit TestDerived(XContainerClass& cls = c_class) : TestBase(cls) {}
    ~TestDerived() override { m_pValues->Release(); }
    static HRESULT Setup(QelClass* pClass);

    bool m_bVisible = false;
    uint8_t m_uLevel = 0;
    uint32_t m_eMode = kUpdateModeStatic;
    XString m_name;
    QelArray* m_pValues = QelArrayManager::c_manager.GetInitialValue();
    int32_t m_nScratch = 0;  // transient
    int32_t m_nSchema = 0;   // in archives from version 2 on
};

// The hierarchy's classes set up afresh: previous descriptors and indices are dropped.
void SetUpTestClasses();

// Holds one new object of class T for a test.
template <class T>
class Held
{
public:
    Held() : m_p(static_cast<T*>(static_cast<IXSerializable*>(T::c_class.CreateInstance()))) { m_p->AddRef(); }
    ~Held() { m_p->Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    T* operator->() const { return m_p; }
    T* get() const { return m_p; }

private:
    T* m_p;
};

}  // namespace XCtrTest
