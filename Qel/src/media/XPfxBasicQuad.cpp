// The shape a node emitter without a MeshShape draws its particles with: "Basic Quad", one quad of
// four vertices under a programmable shader with alpha blending. Declared in XPfxEmitter.h.
#include "media/XPfxEmitter.h"

#include "XS/XIndexArray.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"

#include "XBase/IXStorage.h"
#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XFile.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kGlFloat = 5126;
// Both limits are in bytes. A program file longer than its limit is cut there, not refused, so a
// longer program needs a larger limit.
constexpr uint32_t kMaxVertexSource = 8192;
constexpr uint32_t kMaxFragmentSource = 4096;

// The two program files and their texts, read once: every node sub-emitter without a mesh builds
// a quad of its own.
struct QuadProgramTexts
{
    std::string vertexFile = XPfxEmitter::kDefaultQuadVertexProgram;
    std::string fragmentFile = XPfxEmitter::kDefaultQuadFragmentProgram;
    // Becomes true after the first read attempt, even if a file gave no text, so an empty result
    // is kept too until SetBasicQuadProgramFiles clears the flag.
    bool bRead = false;
    XString vertex;
    XString fragment;
};

QuadProgramTexts& ProgramTexts()
{
    static QuadProgramTexts s_texts;
    return s_texts;
}

// Null when Qelmo does not exist, the object cannot be created or it is not a T. The class id must
// name an XContainer class: the static casts on the way to XContainer are unchecked, and only the
// last cast to T is tested.
template <class T>
QelPtr<T> MakeByClass(const GUID& clsid)
{
    IXUnknown* pUnknown = Qelmo::Exists() ? Qelmo::Get()->CreateObject(clsid) : nullptr;
    if (!pUnknown) return nullptr;
    return QelDynamicCast<T>(static_cast<XContainer*>(static_cast<IXSerializable*>(pUnknown)));
}

// At most nMax bytes of the file on the data drives; a file that does not open gives no text.
XString ReadProgramText(const std::string& name, uint32_t nMax)
{
    const QelPtr<XFile> pFile(new XFile);
    if (name.empty() || XFAILED(pFile->Open(name.c_str(), kStorageMode_Read))) return XString();
    std::vector<char> text(nMax);
    uint32_t nRead = 0;
    const HRESULT hRes = pFile->Read(text.data(), nMax, &nRead);
    if (!XSUCCEEDED(hRes)) QelAssertFailed("PfxEmitterCustomImpl", __LINE__, "XSUCCEEDED(hRes)");
    // The length is taken from nRead because the buffer need not end in a zero; a failed read
    // gives length 0 whatever nRead holds.
    return XString(text.data(), XSUCCEEDED(hRes) ? nRead : 0);
}

// Each nDimensions floats make one element: 12 values at 3 dimensions are 48 bytes and 4 elements.
// The number of values must be a multiple of nDimensions, as the division drops a remainder.
QelPtr<XPsVertexDataSet> Stream(int32_t nDimensions, std::initializer_list<float> values)
{
    QelPtr<XPsVertexDataSet> pStream = MakeByClass<XPsVertexDataSet>(CLSID_XPsVertexDataSet);
    if (!pStream) return nullptr;
    pStream->SetFormat(kGlFloat);
    pStream->SetDimensions(nDimensions);
    const auto nBytes = static_cast<uint32_t>(values.size() * sizeof(float));
    std::memcpy(pStream->EditData(nBytes), values.begin(), nBytes);
    pStream->SetElementCount(static_cast<int32_t>(values.size()) / nDimensions);
    return pStream;
}

}  // namespace

void XPfxEmitter::SetBasicQuadProgramFiles(const char* pszVertex, const char* pszFragment)
{
    QuadProgramTexts& texts = ProgramTexts();
    texts.vertexFile = pszVertex ? pszVertex : kDefaultQuadVertexProgram;
    texts.fragmentFile = pszFragment ? pszFragment : kDefaultQuadFragmentProgram;
    // The new files are read by the next BuildBasicQuad; quads built earlier are not revisited.
    texts.bRead = false;
}

void XPfxEmitter::BuildBasicQuad()
{
    const QelPtr<XPsShape> pShape = MakeByClass<XPsShape>(CLSID_XPsShape);
    const QelPtr<XPsShaderInstance> pInstance = MakeByClass<XPsShaderInstance>(CLSID_XPsShaderInstance);
    const QelPtr<XPsGeoSet> pGeometry = MakeByClass<XPsGeoSet>(CLSID_XPsGeoSet);
    // If one of these three is missing, the emitter keeps the mesh shape it had, since
    // SetMeshShape comes last. The objects made further down are optional and are skipped when
    // they cannot be made.
    if (!pShape || !pInstance || !pGeometry) return;
    pShape->SetName("Basic Quad");

    pGeometry->SetType(XPsGeoSet::kPsGeoType_Quads);
    pGeometry->SetPrimitiveCount(1);
    if (const QelPtr<XIndexSet> pIndices = MakeByClass<XIndexSet>(CLSID_XIndexSet)) {
        uint16_t* pData = pIndices->EditData(4);
        for (uint16_t k = 0; k < 4; ++k) pData[k] = k;
        pGeometry->SetIndexSet(pIndices);
    }
    // The streams share one corner order. The first three repeat a single axis vector for all four
    // vertices, the fourth holds 2D pairs, and the last holds the corners of a 2 x 2 square in the
    // plane y = 0. Pair (0, 0) belongs to corner (-1, 0, 1) and (1, 1) to (1, 0, -1), so
    // reordering one stream alone would mismatch them.
    for (const QelPtr<XPsVertexDataSet>& pStream :
         {Stream(3, {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}), Stream(3, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}),
          Stream(3, {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0}), Stream(2, {0, 0, 1, 0, 1, 1, 0, 1}),
          Stream(3, {-1, 0, 1, 1, 0, 1, 1, 0, -1, -1, 0, -1})})
        if (pStream) pGeometry->AppendVertexData(pStream);

    QuadProgramTexts& texts = ProgramTexts();
    if (!texts.bRead) {
        texts.vertex = ReadProgramText(texts.vertexFile, kMaxVertexSource);
        texts.fragment = ReadProgramText(texts.fragmentFile, kMaxFragmentSource);
        texts.bRead = true;
    }
    if (const QelPtr<XPsShaderPrototype> pPrototype = MakeByClass<XPsShaderPrototype>(CLSID_XPsShaderPrototype)) {
        if (const QelPtr<XPsVertProg> pVertex = MakeByClass<XPsVertProg>(CLSID_XPsVertProg)) {
            pVertex->SetShaderProg(texts.vertex);
            pPrototype->AppendProgram(pVertex);
        }
        if (const QelPtr<XPsFragProg> pFragment = MakeByClass<XPsFragProg>(CLSID_XPsFragProg)) {
            pFragment->SetShaderProg(texts.fragment);
            pPrototype->AppendProgram(pFragment);
        }
        pInstance->SetPrototype(pPrototype);
    }
    // The drawn colour is source x alpha + destination x (1 - alpha): alpha 0.25 gives a quarter
    // of the particle over three quarters of the background.
    if (const QelPtr<XBlendModeGL> pBlend = MakeByClass<XBlendModeGL>(CLSID_XBlendModeGL)) {
        pBlend->SetSourceFactor(kBlendFactorSrcAlpha);
        pBlend->SetDestFactor(kBlendFactorOneMinusSrcAlpha);
        XShader::SetAttribute(pInstance, pBlend);
    }
    pShape->SetShader(pInstance);
    pShape->SetGeometry(pGeometry);
    SetMeshShape(pShape);
}
