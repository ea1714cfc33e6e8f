#pragma once
// Scenes of the programmable-shader and particle tests, built by hand: programs, instances,
// streams and shapes in a few calls, the shipped program library loaded from the content sources,
// and a fixture that draws into the 16 x 16 corner of a render context's window.

#include "GoldenImage.h"
#include "OglTestSupport.h"

#include "xsogl/IXOglRenderContext.h"
#include "xsogl/IXOglRenderTarget.h"
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "XRm/XBundleWriter.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XImage.h"
#include "XS/XIndexArray.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XPsTextureReference.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"
#include "XS/XShaderProgLibrary.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"
#include "XS/XVertexAttributeSets.h"

#include "XBase/XMemStorage.h"

#include "app/IXRenderManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace PsTest {

using Rgb = std::array<uint8_t, 3>;

template <class T>
QelPtr<T> Make()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

// Clip-space positions straight through.
inline constexpr const char* kPassVert =
    "#version 330 compatibility\nlayout(location = 0) in vec4 INvert_position;\n"
    "void main(){ gl_Position = INvert_position; }\n";

template <class T>
QelPtr<T> Program(const char* pszText)
{
    QelPtr<T> program = Make<T>();
    program->SetShaderProg(pszText);
    return program;
}

inline QelPtr<XPsProgReference> Reference(const char* pszName)
{
    QelPtr<XPsProgReference> reference = Make<XPsProgReference>();
    reference->SetName(pszName);
    return reference;
}

inline QelPtr<XPsShaderInstance> InstanceOf(std::initializer_list<XPsProg*> programs)
{
    QelPtr<XPsShaderPrototype> prototype = Make<XPsShaderPrototype>();
    for (XPsProg* pProgram : programs) prototype->AppendProgram(pProgram);
    QelPtr<XPsShaderInstance> instance = Make<XPsShaderInstance>();
    instance->SetPrototype(prototype);
    return instance;
}

inline QelPtr<XPsVertexDataSet> Stream(const char* pszName, int32_t nDimensions, const std::vector<float>& values)
{
    QelPtr<XPsVertexDataSet> stream = Make<XPsVertexDataSet>();
    stream->SetPsParameterName(pszName);
    stream->SetFormat(GL_FLOAT);
    stream->SetDimensions(nDimensions);
    const auto nBytes = static_cast<uint32_t>(values.size() * sizeof(float));
    std::memcpy(stream->EditData(nBytes), values.data(), nBytes);
    stream->SetElementCount(nDimensions > 0 ? static_cast<int32_t>(values.size()) / nDimensions : 0);
    return stream;
}

inline QelPtr<XIndexSet> Indices(const std::vector<uint16_t>& values)
{
    QelPtr<XIndexSet> set = Make<XIndexSet>();
    std::copy(values.begin(), values.end(), set->EditData(static_cast<uint32_t>(values.size())));
    return set;
}

inline QelPtr<XPsGeoSet> GeoSet(XPsGeoSet::PsGeoSetEnum eType, uint32_t nPrimitives,
                                std::initializer_list<XPsVertexDataSet*> streams)
{
    QelPtr<XPsGeoSet> set = Make<XPsGeoSet>();
    set->SetType(eType);
    set->SetPrimitiveCount(nPrimitives);
    for (XPsVertexDataSet* pStream : streams) set->AppendVertexData(pStream);
    return set;
}

// A quad over pixels x0 to x1, y0 to y1 (from the bottom) of the 16 x 16 canvas.
inline QelPtr<XPsGeoSet> PixelQuad(int x0, int y0, int x1, int y1)
{
    const auto clip = [](int p) { return -1.0f + 2.0f * static_cast<float>(p) / 16.0f; };
    const float a = clip(x0), b = clip(y0), c = clip(x1), d = clip(y1);
    return GeoSet(XPsGeoSet::kPsGeoType_Quads, 1, {Stream("INvert.position", 4, {a, b, 0, 1, c, b, 0, 1, c, d, 0, 1, a, d, 0, 1})});
}

inline QelPtr<XUniformInstance> UniformOf(XUniform* pUniform, const char* pszName)
{
    pUniform->SetName(pszName);
    QelPtr<XUniformInstance> instance = Make<XUniformInstance>();
    instance->SetContents(pUniform);
    return instance;
}

inline QelPtr<XUniformInstance> Vector4Uniform(const char* pszName, const XVector4f& value)
{
    QelPtr<XUniformVector4f> uniform = Make<XUniformVector4f>();
    uniform->SetValue(value);
    return UniformOf(uniform, pszName);
}

// Texels as 0xAABBGGRR (bytes red, green, blue, alpha), rows from the bottom; nearest, clamped.
inline QelPtr<XOglTextureMap> RgbaTexture(uint16_t uWidth, uint16_t uHeight, const std::vector<uint32_t>& texels)
{
    QelPtr<XImage> image = Make<XImage>();
    image->SetFormat(kImageFormat_A8R8G8B8);
    image->SetWidth(uWidth);
    image->SetHeight(uHeight);
    image->SetMipLevels(1);
    EXPECT_EQ(image->Allocate(), S_OK);
    std::memcpy(image->GetWritableData(), texels.data(), texels.size() * 4);
    QelPtr<XOglTextureMap> map = Make<XOglTextureMap>();
    map->SetTexture(image);
    map->SetMagFilter(kFilterModeNearest);
    map->SetMinFilter(kFilterModeNearest);
    map->SetMipFilter(kFilterModeNone);
    map->SetAddressModeS(kAddressModeClamp);
    map->SetAddressModeT(kAddressModeClamp);
    return map;
}

inline QelPtr<XPsTextureReference> TextureReference(const char* pszName, XTextureMap* pMap)
{
    QelPtr<XPsTextureReference> reference = Make<XPsTextureReference>();
    reference->SetPsParameterName(pszName);
    reference->SetTextureMap(pMap);
    return reference;
}

inline QelPtr<XPsShape> ShapeOf(XShader* pShader, XGeometry* pGeometry)
{
    QelPtr<XPsShape> shape = Make<XPsShape>();
    shape->SetShader(pShader);
    shape->XShape::SetGeometry(pGeometry);
    return shape;
}

// A fixed-function shape: a strip over (x0, y0) to (x1, y1) in clip space in one vertex colour.
inline QelPtr<XShape> PlainShape(XShader* pShader, float x0, float y0, float x1, float y1, const XColor4ub& colour)
{
    QelPtr<XTriangleStripSet> strip = Make<XTriangleStripSet>();
    QelPtr<XCoord3fSet> coords = Make<XCoord3fSet>();
    XCoord3f* p = coords->EditData(4);
    p[0] = {x0, y0, 0}, p[1] = {x1, y0, 0}, p[2] = {x0, y1, 0}, p[3] = {x1, y1, 0};
    QelPtr<XColor4ubSet> colours = Make<XColor4ubSet>();
    std::fill_n(colours->EditData(4), 4, colour);
    strip->SetCoordSet(coords);
    strip->SetColorSet(colours);
    *strip->EditStripLengths(1) = 4;
    strip->SetPrimitiveCount(1);
    QelPtr<XShape> shape = Make<XShape>();
    shape->SetShader(pShader);
    shape->SetGeometry(strip);
    return shape;
}

// A four-character pass tag.
inline uint32_t Tag(const char* psz)
{
    return uint32_t(uint8_t(psz[0])) << 24 | uint32_t(uint8_t(psz[1])) << 16 | uint32_t(uint8_t(psz[2])) << 8 |
           uint32_t(uint8_t(psz[3]));
}

inline ::testing::AssertionResult Near(const Rgb& a, const Rgb& b, int nTolerance)
{
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > nTolerance)
            return ::testing::AssertionFailure() << "(" << int(a[0]) << ", " << int(a[1]) << ", " << int(a[2])
                                                 << ") is not within " << nTolerance << " of (" << int(b[0]) << ", "
                                                 << int(b[1]) << ", " << int(b[2]) << ")";
    return ::testing::AssertionSuccess();
}

// The pixel at x, y counted from the bottom left, as read top row first.
inline Rgb At(const OglTest::RgbImage& image, uint32_t x, uint32_t y)
{
    const size_t i = (size_t{image.uHeight - 1 - y} * image.uWidth + x) * 3;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

inline void PrintTo(const Rgb& rgb, std::ostream* pOut)
{
    *pOut << "(" << int(rgb[0]) << ", " << int(rgb[1]) << ", " << int(rgb[2]) << ")";
}

// The driver's calls, but for the draw calls, which are also written down ("glDrawElements mode
// count type", in hexadecimal). One at a time.
class DrawCounter
{
public:
    DrawCounter()
    {
        s_pCurrent = this;
        m_table = port::gl::DriverGlFunctions();
        m_table.glDrawElements = &DrawElements;
        m_table.glDrawArrays = &DrawArrays;
        m_pPrevious = port::gl::SetGlFunctions(&m_table);
    }
    ~DrawCounter()
    {
        port::gl::SetGlFunctions(m_pPrevious);
        s_pCurrent = nullptr;
    }
    DrawCounter(const DrawCounter&) = delete;
    DrawCounter& operator=(const DrawCounter&) = delete;

    std::vector<std::string> draws;

private:
    static std::string Hex(const char* pszName, std::initializer_list<unsigned> args)
    {
        std::string call = pszName;
        char text[16];
        for (unsigned arg : args) {
            std::snprintf(text, sizeof text, " 0x%x", arg);
            call += text;
        }
        return call;
    }
    static void DrawElements(GLenum eMode, GLsizei nCount, GLenum eType, const void* pIndices)
    {
        s_pCurrent->draws.push_back(Hex("glDrawElements", {eMode, unsigned(nCount), eType}));
        port::gl::DriverGlFunctions().glDrawElements(eMode, nCount, eType, pIndices);
    }
    static void DrawArrays(GLenum eMode, GLint nFirst, GLsizei nCount)
    {
        s_pCurrent->draws.push_back(Hex("glDrawArrays", {eMode, unsigned(nFirst), unsigned(nCount)}));
        port::gl::DriverGlFunctions().glDrawArrays(eMode, nFirst, nCount);
    }

    static inline DrawCounter* s_pCurrent = nullptr;
    port::gl::GlFunctions m_table{};
    const port::gl::GlFunctions* m_pPrevious = nullptr;
};

// The shipped library, read from the content sources as the content build lists them: the class
// of each program follows its name (".Vert", ".Frag", ".Skinned.NN").
inline HRESULT LoadShippedLibrary(XGraphicalResourceManager* pManager)
{
    QelPtr<XShaderProgLibraryFolder> pLibrary = Make<XShaderProgLibraryFolder>();
    for (const auto& entry : std::filesystem::directory_iterator(QEL_SHADER_PROGRAM_DIR)) {
        const std::string name = entry.path().stem().string();
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        QelPtr<XPsProg> pProgram;
        if (name.ends_with(".Frag")) {
            pProgram = Make<XPsFragProg>();
        } else if (name.ends_with(".Vert")) {
            pProgram = Make<XPsVertProg>();
        } else if (name.size() > 11 && name.compare(name.size() - 11, 9, ".Skinned.") == 0) {
            QelPtr<XPsSkinnedVertProg> pSkinned = Make<XPsSkinnedVertProg>();
            pSkinned->SetBoneCount(static_cast<uint16_t>(std::stoi(name.substr(name.size() - 2))));
            pProgram = pSkinned;
        } else {
            continue;
        }
        pProgram->SetShaderProg(text.str().c_str());
        QelPtr<XShaderProgLibraryReference> pEntry = Make<XShaderProgLibraryReference>();
        pEntry->SetName(name.c_str());
        pEntry->SetProg(pProgram);
        pLibrary->AppendEntry(pEntry);
    }
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    if (XFAILED(XBundleWriter::WriteShaderProgLibrary(pStream, pLibrary))) return E_FAIL;
    pStream->Seek(0, kSeekSet, nullptr);
    return pManager->LoadShaderProgLibrary("ShaderProgLibrary.qel", pStream);
}

// A render context on a 64 x 48 window of its own, current, with a draw action on it, drawing
// into the bottom-left 16 x 16 pixels; identity matrices, no depth test, culling, lighting or
// blending; the shipped library in a graphical resource manager of the test's own.
class PsPixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Attribute classes take their state index when first made through the class manager;
        // the full-screen quad makes its blend attribute directly.
        Make<XBlendModeGL>();
        const QelPtr<IXUnknown> pHeld(Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager));
        m_pManagerHeld = pHeld;
        ASSERT_NE(Library(), nullptr);
        ASSERT_EQ(LoadShippedLibrary(Library()), S_OK);
        OglTest::OpenDrawRig("Programmable", window, context, action);
        if (HasFatalFailure()) return;
        glDisable(GL_BLEND);
        glViewport(0, 0, 16, 16);
        glClearColor(0, 0, 0, 1);
        Restart();
    }

    void TearDown() override
    {
        action = nullptr;
        context = nullptr;
        window = nullptr;
        g_pApiState = nullptr;
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, m_pManagerHeld);
        m_pManagerHeld = nullptr;
    }

    static XGraphicalResourceManager* Library() { return XGraphicalResourceManager::GetInstancePtr(); }

    void Restart() { ASSERT_EQ(action->BeginApply(nullptr), S_OK); }
    // A cleared canvas and a new traversal, once the test's objects exist (a class set up on
    // first use resets the render-state manager's record of it).
    void Clear()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Restart();
    }

    HRESULT Play(XContainer* pElement)
    {
        action->RefreshMethods();
        return Dispatch(static_cast<XActionBase*>(static_cast<XOglDrawAction*>(action)), pElement);
    }

    static OglTest::RgbImage ReadFrame(uint32_t uWidth, uint32_t uHeight)
    {
        OglTest::RgbImage image{uWidth, uHeight, std::vector<uint8_t>(size_t{uWidth} * uHeight * 3)};
        std::vector<uint8_t> rows(image.pixels.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, static_cast<GLsizei>(uWidth), static_cast<GLsizei>(uHeight), GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        for (uint32_t y = 0; y < uHeight; ++y)
            std::copy_n(rows.begin() + size_t{y} * uWidth * 3, uWidth * 3,
                        image.pixels.begin() + size_t{uHeight - 1 - y} * uWidth * 3);
        return image;
    }

    // What a device reset does to the programs: every GL object goes, every program is compiled
    // again at its next use and every kept binding is forgotten.
    void ContextChange()
    {
        QelPtr<IXUnknown> pUnknown(Qelmo::Get()->GetInstance(CLSID_XOglApiResourceManager));
        IXOglApiResourceManager* pResources = nullptr;
        if (pUnknown)
            pUnknown->QueryInterface(IID_IXOglApiResourceManager, reinterpret_cast<void**>(&pResources));
        ASSERT_NE(pResources, nullptr);
        pResources->OnContextChange(false);
        pResources->Release();
        context->MarkProgramsModified();
        context->ResetShapeBindings();
        ASSERT_EQ(context->MakeCurrent(), S_OK);
        Restart();
    }

    OglTest::ProbeStateGuard probeState;
    QelPtr<IXUnknown> m_pManagerHeld;
    QelPtr<IXOglWindow> window;
    QelPtr<IXOglRenderContext> context;
    QelPtr<XOglDrawAction> action;
};

}  // namespace PsTest
