#pragma once
// A float or four-float shader value as the game sets it (IXUniformFloat, IXUniformVector4f of
// app/IXResourceManagers.h): a uniform (XUniformFloat, XUniformVector4f) or a named attribute's
// data (XDataFloat, XDataVector4f), or several such values that take every setting together (one
// name in each material of a mesh). Holds a reference to each value; a value of the other width
// ignores the setter.

#include "app/IXResourceManagers.h"

#include "XCtr/XContainer.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

#include <utility>
#include <vector>

class XShaderValue final : public QelObject<IXUniformFloat, QEL::OnHeap>, public IXUniformVector4f
{
public:
    explicit XShaderValue(XContainer* pValue) : m_Values{QelPtr<XContainer>(pValue)} {}
    explicit XShaderValue(std::vector<QelPtr<XContainer>> values) : m_Values(std::move(values)) {}

    QEL_BEGIN_INTERFACE_MAP(XShaderValue)
        QEL_INTERFACE_ENTRY(IXUniformFloat)
        QEL_INTERFACE_ENTRY(IXUniformVector4f)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }
    uint32_t AddRef() override { return QelObject::AddRef(); }
    uint32_t Release() override { return QelObject::Release(); }

    void SetValue(float fValue) override;
    void SetValue(float x, float y, float z, float w) override;

    // Whether the container is a value of one float, or of four.
    static bool IsFloat(XContainer* pValue);
    static bool IsVector(XContainer* pValue);

private:
    ~XShaderValue() override = default;

    std::vector<QelPtr<XContainer>> m_Values;
};
