#pragma once
// Skin weights, vertex-major: WeightCount consecutive weights per vertex. Palette weights add, for
// every weight, the palette index of the bone it belongs to (an index into the bone list of the
// shape that draws the geometry).
//
// Counts come from files and are not trusted: GetVertexCount answers only the whole vertices the
// weights describe, and HasIndexPerWeight whether the palette indices run parallel to the
// weights. Whoever skins uses nothing else. SlIndexHandle and SlWeightHandle are the renderer's
// ids of its copies of the two streams (-1 none yet), never archived.

#include "XS/XVertexDataSet.h"

#include "XCtr/QelArray.h"

#include <cstdint>

inline constexpr GUID CLSID_XWeightSet = QelMakeGuid("{BE31B087-5E35-4657-A955-06A97C7E6E96}");
inline constexpr GUID CLSID_XPaletteWeightSet = QelMakeGuid("{90034327-AFD5-43C2-AC26-D99120CF03CC}");

class XWeightSet : public XVertexDataSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XWeightSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Weights per vertex.
    uint16_t GetWeightCount() const { return m_WeightCount; }
    void SetWeightCount(uint16_t nCount) { m_WeightCount = nCount; }

    uint32_t GetWeightArrayCount() const { return m_Weight->GetCount(); }
    const float* GetWeights() const { return static_cast<const float*>(m_Weight->GetElements()); }
    // nCount writable weights of the set's own array; the weights kept keep their values.
    float* EditWeights(uint32_t nCount) { return static_cast<float*>(QelArray::Resize(&m_Weight, nCount, sizeof(float), 0)); }

    // The whole vertices the weights describe: the weights divided by WeightCount, none when
    // WeightCount is 0. XVertexDataSet::GetVertexCount answers the same for a weight set.
    uint32_t GetVertexCount() const { return m_WeightCount != 0 ? GetWeightArrayCount() / m_WeightCount : 0; }

protected:
    ~XWeightSet() override;

    QelArray* m_Weight;
    uint16_t m_WeightCount;

private:
    static const XFieldRecord c_fields[];
};

class XPaletteWeightSet : public XWeightSet
{
    XCTR_DECLARE_CLASS()

public:
    static constexpr int32_t kNoHandle = -1;

    explicit XPaletteWeightSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    int32_t GetSlIndexHandle() const { return m_SlIndexHandle; }
    void SetSlIndexHandle(int32_t nHandle) { m_SlIndexHandle = nHandle; }
    int32_t GetSlWeightHandle() const { return m_SlWeightHandle; }
    void SetSlWeightHandle(int32_t nHandle) { m_SlWeightHandle = nHandle; }

    // Entry n is the palette index of weight n.
    uint32_t GetIndexCount() const { return m_Indices->GetCount(); }
    const uint8_t* GetIndices() const { return static_cast<const uint8_t*>(m_Indices->GetElements()); }
    // nCount writable indices of the set's own array; the indices kept keep their values.
    uint8_t* EditIndices(uint32_t nCount)
    {
        return static_cast<uint8_t*>(QelArray::Resize(&m_Indices, nCount, sizeof(uint8_t), 0));
    }

    // One palette index for every weight.
    bool HasIndexPerWeight() const { return GetIndexCount() == GetWeightArrayCount(); }

protected:
    ~XPaletteWeightSet() override;

    int32_t m_SlIndexHandle;
    int32_t m_SlWeightHandle;
    QelArray* m_Indices;

private:
    static const XFieldRecord c_fields[];
};
