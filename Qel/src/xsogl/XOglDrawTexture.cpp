// Texture stages, maps and images as GL texture objects and texture-unit state. A map gets its GL
// name at its first draw (registered with the render context, which frees it) and uploads its
// image then and whenever the image was modified; unit enables go through the state cache.
//
// Image data comes from files: a level whose bytes (or offset entry) lie outside the image's
// arrays is not uploaded, and a format the upload table does not hold is never uploaded and
// draws untextured; both are reported once per action. Half-float images upload as half floats.
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XOglDrawHandlers.h"
#include "xsogl/XOglExtensions.h"
#include "xsogl/Xgl.h"

#include "port/cg/cgGL.h"
#include "port/gl/GlExtensions.h"
#include "port/gl/GlFunctions.h"

#include "XS/XCubeTextureMap.h"
#include "XS/XImage.h"
#include "XS/XSClassIds.h"
#include "XS/XTextureGen.h"
#include "XS/XTextureMap.h"
#include "XS/XTexturePlacement2D.h"
#include "XS/XTextureStage.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// One row of the format table. For compressed formats nInternal is also the format handed to
// glCompressedTexImage2DARB, so eFormat and eType stay 0 there and eFormat == 0 serves as the test
// for compression throughout the upload.
struct TexUploadFormat
{
    GLint nInternal;
    GLenum eFormat;  // 0: compressed
    GLenum eType;
    uint32_t uBlockBytes;  // compressed: bytes per 4 x 4 block; else bytes per pixel
};

// The one place that decides which image formats can reach GL; nullopt means not uploadable. The
// uncompressed sizes must agree with eFormat and eType, because TexLevelBytes bounds GL's reads
// with them: GL_RGB in half floats is 3 components of 2 bytes, so 6.
std::optional<TexUploadFormat> TexFormatOf(uint32_t eFormat)
{
    switch (eFormat) {
    case kImageFormat_R8G8B8: return TexUploadFormat{GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 3};
    // Both formats hand GL their bytes in memory order as red, green, blue, alpha; for X8R8G8B8
    // the fourth byte is therefore read as alpha too.
    case kImageFormat_A8R8G8B8:
    case kImageFormat_X8R8G8B8: return TexUploadFormat{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
    // With the REV type, red sits in the lowest five bits of each 16-bit pixel and alpha in the
    // top bit.
    case kImageFormat_A1R5G5B5: return TexUploadFormat{GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2};
    case kImageFormat_A8: return TexUploadFormat{GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 1};
    case kImageFormat_DXT1: return TexUploadFormat{GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 8};
    case kImageFormat_DXT3: return TexUploadFormat{GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 16};
    case kImageFormat_DXT5: return TexUploadFormat{GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 16};
    case kImageFormat_F16RGB: return TexUploadFormat{GL_RGB16F, GL_RGB, GL_HALF_FLOAT, 6};
    case kImageFormat_F16RGBA: return TexUploadFormat{GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8};
    case kImageFormat_F16RG: return TexUploadFormat{GL_RG16F, GL_RG, GL_HALF_FLOAT, 4};
    // The packed type takes depth from the upper 24 bits of each 32-bit pixel and stencil from the
    // lower 8, whichever of the two formats is given.
    case kImageFormat_D24:
    case kImageFormat_D24S8: return TexUploadFormat{GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4};
    default: return std::nullopt;
    }
}

// Asks the same table as OglUploadImage, so a map that passes this test isn't refused later for
// its format. The image must not be null.
bool TexIsUploadable(const XImage* pImage)
{
    return TexFormatOf(pImage->GetFormat()).has_value();
}

// FirstReport gates the message by kind, so a scene with many bad images yields one report for
// each kind instead of one for each image and level.
void TexReport(XOglDrawAction* pDraw, uint32_t uKind, const char* pszWhat)
{
    if (pDraw->FirstReport(uKind)) QelAssertFailed(__FILE__, __LINE__, pszWhat);
}

// The bytes GL reads for one level (rows packed: the upload sets an unpack alignment of 1 where
// rows could be padded).
uint64_t TexLevelBytes(const TexUploadFormat& format, uint32_t w, uint32_t h, uint32_t d)
{
    // Partial blocks count as whole ones: a 5 x 5 level at 8 bytes per block takes 2 x 2 blocks,
    // 32 bytes, and a 1 x 1 level still takes 8.
    if (format.eFormat == 0) return uint64_t{(w + 3) / 4} * ((h + 3) / 4) * format.uBlockBytes;
    // The first factor is widened so that the product is formed in 64 bits; large sizes read from
    // a file would otherwise wrap in 32 bits and pass the bounds check.
    return uint64_t{w} * h * d * format.uBlockBytes;
}

}  // namespace

// Uploads every mip level of the image into the texture bound to eTarget (0: the 2-D or 3-D
// target by b3D). E_FAIL, uploading nothing, for a format the table lacks.
HRESULT OglUploadImage(XOglDrawAction* pDraw, XImage* pImage, bool b3D, GLenum eTarget)
{
    const std::optional<TexUploadFormat> format = TexFormatOf(pImage->GetFormat());
    if (!format) {
        TexReport(pDraw, XOglDrawAction::kReportImageFormat, "An image format without GL upload draws untextured");
        return E_FAIL;
    }
    const port::gl::GlFunctions& gl = port::gl::Gl();
    const bool bCompressed = format->eFormat == 0;
    if (bCompressed) {
        if (!g_bTextureCompressionS3TC) QelAssertFailed(__FILE__, __LINE__, "g_bTextureCompressionS3TC");
    } else {
        // Rows are packed in the image, whatever their length.
        const GLint nAlignment = format->uBlockBytes == 4 ? 4 : format->uBlockBytes == 2 ? 2 : 1;
        // GL's default alignment of 4 would misread packed rows: 5 pixels of 3 bytes make 15
        // bytes, but GL would step 16 and slant the picture. Pixels of 4 or 2 bytes give rows that
        // are multiples of 4 or 2 at any width, so those alignments add no padding.
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, nAlignment);
    }
    // Cube handlers pass the target of a single face here; the image handlers pass 0.
    if (eTarget == 0) eTarget = b3D ? GL_TEXTURE_3D : GL_TEXTURE_2D;
    gl.glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0);

    uint32_t nBytes = 0;
    const uint8_t* pData = pImage->GetData(&nBytes);
    uint32_t nOffsets = 0;
    const uint32_t* pOffsets = pImage->GetOffsets(&nOffsets);
    // The cast relies on the caller: b3D may be true only for an XImage3D.
    const uint32_t nDepth = b3D ? static_cast<XImage3D*>(pImage)->GetDepth() : 1;
    uint32_t w = pImage->GetWidth();
    uint32_t h = pImage->GetHeight();
    // Each side halves on its own and stops at 1, so an 8 x 2 image goes 8 x 2, 4 x 1, 2 x 1, 1 x
    // 1.
    for (uint32_t i = 0; i < pImage->GetMipLevels(); ++i, w = w > 1 ? w / 2 : w, h = h > 1 ? h / 2 : h) {
        const uint8_t* pPixels = nullptr;
        uint64_t uSize = TexLevelBytes(*format, w, h, nDepth);
        // An image without any bytes skips the bounds checks and keeps pPixels null, which makes
        // glTexImage2D reserve the level's storage without filling it.
        if (nBytes != 0) {
            // The index test comes first because it guards the read of pOffsets[i]. The second
            // test keeps the subtraction from nBytes below from wrapping.
            const bool bHasOffset = i < nOffsets && pOffsets[i] <= nBytes;
            // A compressed level's size comes from the offsets rather than its dimensions: it runs
            // to the next level's offset, or to the end of the data if there is no later offset or
            // that one lies lower. With offsets 0 and 32 and 40 bytes of data, level 0 has 32
            // bytes and level 1 has 8.
            if (bHasOffset && bCompressed)
                uSize = (i + 1 < nOffsets && pOffsets[i + 1] >= pOffsets[i] ? std::min(pOffsets[i + 1], nBytes) : nBytes) -
                        pOffsets[i];
            // uSize is 64-bit, so the sum can't wrap around and slip under nBytes.
            if (!bHasOffset || pOffsets[i] + uSize > nBytes) {
                TexReport(pDraw, XOglDrawAction::kReportLevelData, "An image level lies outside its data: not uploaded");
                // The loop header still halves w and h, so later levels keep their right sizes
                // after a skipped one.
                continue;
            }
            pPixels = pData + pOffsets[i];
        }
        const auto nW = static_cast<GLsizei>(w);
        const auto nH = static_cast<GLsizei>(h);
        if (bCompressed) {
            if (!g_bTextureCompression) QelAssertFailed(__FILE__, __LINE__, "g_bTextureCompression");
            // Compressed levels need real bytes, so one without data is passed over here, unlike
            // the uncompressed paths, which accept a null pointer.
            if (pPixels && port::gl::g_ext.glCompressedTexImage2DARB)
                port::gl::g_ext.glCompressedTexImage2DARB(eTarget, static_cast<GLint>(i), static_cast<GLenum>(format->nInternal),
                                                          nW, nH, 0, static_cast<GLsizei>(uSize), pPixels);
        } else if (b3D) {
            if (port::gl::g_ext.glTexImage3DEXT)
                port::gl::g_ext.glTexImage3DEXT(eTarget, static_cast<GLint>(i), static_cast<GLenum>(format->nInternal), nW, nH,
                                                static_cast<GLsizei>(nDepth), 0, format->eFormat, format->eType, pPixels);
        } else {
            gl.glTexImage2D(eTarget, static_cast<GLint>(i), format->nInternal, nW, nH, 0, format->eFormat, format->eType,
                            pPixels);
        }
    }
    return S_OK;
}

namespace {

// Wrap, magnification and minification of the active unit's 2-D texture; whether a mip-map
// filter is in use. Modes GL has no value for make no call.
bool TexApplySampler(XTextureStage* pStage)
{
    const port::gl::GlFunctions& gl = port::gl::Gl();
    xglEnableTexture(GL_TEXTURE_2D);
    const auto wrap = [](uint32_t eMode) -> GLint {
        switch (eMode) {
        case kAddressModeRepeat: return GL_REPEAT;
        case kAddressModeMirror: return GL_MIRRORED_REPEAT;
        case kAddressModeClamp: return GL_CLAMP_TO_EDGE;
        default: return 0;
        }
    };
    // A zero from the lambda means GL has no value for the mode; the texture then keeps the wrap
    // it had.
    if (const GLint nWrap = wrap(pStage->GetAddressModeS())) gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, nWrap);
    if (const GLint nWrap = wrap(pStage->GetAddressModeT())) gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, nWrap);

    const uint32_t eMag = pStage->GetMagFilter();
    if (eMag <= kFilterModeNever)
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, eMag <= kFilterModeNearest ? GL_NEAREST : GL_LINEAR);

    // Rows are the stage's minification mode, columns the mip filter: none, nearest, linear. Row 2
    // with a linear mip filter gives GL_LINEAR_MIPMAP_LINEAR, and without one plain GL_LINEAR.
    static constexpr GLint kMinFilters[5][3] = {
        {GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
        {GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
        {GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR},
        {GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR},
        {GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR},
    };
    const uint32_t eMip = pStage->GetMipFilter();
    const uint32_t uColumn = eMip == kFilterModeNearest ? 1 : (eMip == kFilterModeLinear || eMip == kFilterModeAnisotropic) ? 2 : 0;
    const uint32_t eMin = pStage->GetMinFilter();
    // The comparison also bounds the row index, so a mode beyond the table never reads past it.
    if (eMin <= kFilterModeNever) gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kMinFilters[eMin][uColumn]);
    // GL takes no anisotropy below 1.
    if (g_bTextureFilterAnisotropic)
        gl.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::max(pStage->GetMaxAnisotropy(), 1.0f));
    // TexBindMap uses this to correct the filter for images that have just one level.
    return uColumn != 0;
}

// A stage's generator is handled by its own bound handler, such as TexMatrix or TexPlacement.
// Without one the unit is reset, so settings from an earlier stage don't carry over.
void TexGenOrReset(XActionBase* pAction, XTextureStage* pStage)
{
    if (XTextureGen* pGen = pStage->GetTextureGen())
        Dispatch(pAction, pGen);
    else
        xglResetTextureUnit();
}

// TexMultiStage holds this flag up while it dispatches its stages. Handlers that would set the
// used unit count to 1 test it first, since doing so in mid-loop would undo the count set for the
// whole group.
bool TexInMultiStage(XOglDrawAction* pDraw)
{
    return (pDraw->GetFlags() & XOglDrawAction::kFlagMultiTextureStage) != 0;
}

// A new GL name for the stage, registered with the render context.
void TexCreateName(XOglDrawAction* pDraw, XTextureStage* pStage)
{
    GLuint uName = 0;
    port::gl::Gl().glGenTextures(1, &uName);
    if (IXOglRenderContext* pContext = pDraw->GetContext()) pContext->AddTextureHandle(pStage, uName);
    pStage->SetApiHandle(uName);
}

HRESULT TexImage(XActionBase* pAction, XContainer* pContainer)
{
    return OglUploadImage(OglDrawAction(pAction), static_cast<XImage*>(pContainer), false, 0);
}

HRESULT TexImage3D(XActionBase* pAction, XContainer* pContainer)
{
    return OglUploadImage(OglDrawAction(pAction), static_cast<XImage*>(pContainer), true, 0);
}

// Serves stages that have no image of their own, and is also called directly by both cube handlers
// when a cube's name is new.
HRESULT TexStage(XActionBase* pAction, XContainer* pContainer)
{
    auto* pStage = static_cast<XTextureStage*>(pContainer);
    if (!TexInMultiStage(OglDrawAction(pAction))) xglSetUsedUnitCount(1);
    TexApplySampler(pStage);
    TexGenOrReset(pAction, pStage);
    return S_OK;
}

// Binds the map's texture on the active unit, creating and filling it when due; false when the
// map draws untextured.
bool TexBindMap(XActionBase* pAction, XTextureMap* pMap)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    XImage* pImage = pMap->GetTexture();
    // A missing image draws untextured silently; an image in an unsupported format does so with a
    // report.
    if (!pImage || !TexIsUploadable(pImage)) {
        // For such a format OglUploadImage returns before it makes a GL call, so nothing bound is
        // touched.
        if (pImage) OglUploadImage(pDraw, pImage, false, 0);  // reports the format
        xglDisableTextures();
        return false;
    }
    bool bUpload = false;
    // A fresh GL name is empty and needs the image even if the image hasn't changed, hence two
    // separate reasons to upload. Clearing the flag in the same pass keeps the next draw from
    // uploading again.
    if (pMap->GetApiHandle() == 0) {
        TexCreateName(pDraw, pMap);
        bUpload = true;
    }
    if (pImage->IsChanged()) {
        pImage->ClearChanged();
        bUpload = true;
    }
    pDraw->SetTextureSize(pImage->GetWidth(), pImage->GetHeight());
    // Texture parameters belong to the bound object, so the bind must precede the sampler calls
    // and the upload.
    port::gl::Gl().glBindTexture(GL_TEXTURE_2D, pMap->GetApiHandle());
    const bool bMipFilter = TexApplySampler(pMap);
    TexGenOrReset(pAction, pMap);
    // GL treats a texture as incomplete, and doesn't sample it, when its filter expects mip levels
    // that aren't there. This must follow TexApplySampler, which has just set the mip-map filter
    // being replaced.
    if (pImage->GetMipLevels() < 2 && bMipFilter)
        port::gl::Gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    if (bUpload) {
        if (!TexInMultiStage(pDraw)) xglSetUsedUnitCount(1);
        // Reaches the image handler by the image's class, which uploads into the texture bound
        // above.
        Dispatch(pAction, pImage);
    }
    xglEnableTexture(GL_TEXTURE_2D);
    return true;
}

HRESULT TexMap(XActionBase* pAction, XContainer* pContainer)
{
    TexBindMap(pAction, static_cast<XTextureMap*>(pContainer));
    return S_OK;
}

HRESULT TexOglMap(XActionBase* pAction, XContainer* pContainer)
{
    auto* pMap = static_cast<XOglTextureMap*>(pContainer);
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    if (!TexInMultiStage(pDraw)) xglSetUsedUnitCount(1);
    // An untextured map leaves here, before the texture environment is changed.
    if (!TexBindMap(pAction, pMap)) return S_OK;
    const port::gl::GlFunctions& gl = port::gl::Gl();
    GLint nMode = 0;
    switch (pMap->GetBlend()) {
    case kOglBlendReplace: nMode = GL_REPLACE; break;
    case kOglBlendModulate: nMode = GL_MODULATE; break;
    case kOglBlendDecal: nMode = GL_DECAL; break;
    case kOglBlendBlend:
        // GL reads four floats from this address, so the colour's components must lie together
        // starting with r.
        gl.glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, &pMap->GetBlendColor().r);
        nMode = GL_BLEND;
        break;
    case kOglBlendAdd: nMode = GL_ADD; break;
    // The texture stays bound and enabled; only the environment mode is left as it was.
    default: TexReport(pDraw, XOglDrawAction::kReportEnumeration, "A texture blend GL has no mode for"); return S_OK;
    }
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, nMode);
    return S_OK;
}

HRESULT TexSlMap(XActionBase* pAction, XContainer* pContainer)
{
    // Must run first: on the first draw the GL name that Cg is given below is created in here.
    TexOglMap(pAction, pContainer);
    auto* pMap = static_cast<XSlTextureMap*>(pContainer);
    cgGLSetTextureParameter(pMap->GetSlApiHandle(), pMap->GetApiHandle());
    cgGLEnableTextureParameter(pMap->GetSlApiHandle());
    return S_OK;
}

HRESULT TexMultiStage(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pMulti = static_cast<XMultiTextureStage*>(pContainer);
    const uint32_t nUnits = g_pApiState ? g_pApiState->m_uImageUnitCount : 0;
    // Stages beyond the hardware's units are not drawn: 6 stages on 4 units visit units 0 to 3.
    // Without an API state the count is 0 and the loop doesn't run.
    const uint32_t nStages = std::min(pMulti->GetTextureStageCount(), nUnits);
    pDraw->SetFlags(pDraw->GetFlags() | XOglDrawAction::kFlagMultiTextureStage);
    xglSetUsedUnitCount(pMulti->GetTextureStageCount());
    for (uint32_t n = 0; n < nStages; ++n) {
        // The stage handlers work on whichever unit is active, so it is selected before each
        // dispatch. A null stage still has its unit's targets applied.
        xglActiveTexture(n);
        if (XTextureStage* pStage = pMulti->GetTextureStage(n)) Dispatch(pAction, pStage);
        xglApplyTextureTargets(n);
    }
    // Later texture calls expect no particular stage of this group, so unit 0 is made active again
    // and the flag is dropped for single-stage handlers.
    xglActiveTexture(0);
    pDraw->SetFlags(pDraw->GetFlags() & ~XOglDrawAction::kFlagMultiTextureStage);
    return S_OK;
}

// Binds the cube on the active unit; true when its name is new (its faces are then due).
std::optional<bool> TexBindCube(XOglDrawAction* pDraw, XTextureStage* pCube)
{
    // The result has three states: nullopt when cube maps are unsupported, false for a cube that
    // already had a name, true for one just created. Callers must test the optional before its
    // value.
    if (!g_bTextureCubeMap) {
        xglDisableTextures();
        return std::nullopt;
    }
    xglEnableTexture(GL_TEXTURE_CUBE_MAP);
    const bool bNew = pCube->GetApiHandle() == 0;
    if (bNew) TexCreateName(pDraw, pCube);
    port::gl::Gl().glBindTexture(GL_TEXTURE_CUBE_MAP, pCube->GetApiHandle());
    return bNew;
}

HRESULT TexCubeMap(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pCube = static_cast<XCubeTextureMap*>(pContainer);
    const std::optional<bool> bNew = TexBindCube(pDraw, pCube);
    if (!bNew) return E_FAIL;
    // Stage state and faces are set up only in the draw that creates the name; later draws just
    // bind and enable.
    if (*bNew) {
        TexStage(pAction, pCube);
        // Indexed by the Face value, so the order here must match that enumeration.
        static constexpr GLenum kTargets[XCubeTextureMap::kFaceCount] = {
            GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
            GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
        for (uint32_t f = 0; f < XCubeTextureMap::kFaceCount; ++f)
            if (XImage* pFace = pCube->GetFace(static_cast<XCubeTextureMap::Face>(f)))
                OglUploadImage(pDraw, pFace, false, kTargets[f]);
    }
    xglEnableTexture(GL_TEXTURE_CUBE_MAP);
    return S_OK;
}

HRESULT TexSlCube(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pCube = static_cast<XSLCubeTexture*>(pContainer);
    const std::optional<bool> bNew = TexBindCube(pDraw, pCube);
    if (!bNew) return E_FAIL;
    const port::gl::GlFunctions& gl = port::gl::Gl();
    if (*bNew) {
        TexStage(pAction, pCube);
        // These faces keep their top below and their bottom above.
        static constexpr GLenum kTargets[XSLCubeTexture::kFaceCount] = {
            GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
            GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
        for (uint32_t f = 0; f < XSLCubeTexture::kFaceCount; ++f) {
            XSlTextureMap* pFace = pCube->GetFace(static_cast<XSLCubeTexture::Face>(f));
            // Faces here are maps, but only their images are used; the pixels go into the cube's
            // own texture, not one owned by the face.
            if (pFace && pFace->GetTexture()) OglUploadImage(pDraw, pFace->GetTexture(), false, kTargets[f]);
        }
    }
    for (GLenum eWrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        gl.glTexParameteri(GL_TEXTURE_CUBE_MAP, eWrap, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GL_NEAREST reads only the base level, so the cube is usable even when its faces bring no
    // further mip levels.
    gl.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    xglEnableTexture(GL_TEXTURE_CUBE_MAP);
    return S_OK;
}

// Bound to generator classes that set no GL state, so dispatching one leaves the texture matrix
// alone.
HRESULT TexNothing(XActionBase*, XContainer*)
{
    return S_OK;
}

// Replaces the active unit's texture matrix rather than multiplying into it. GL reads the 16
// floats column by column, so m[0] becomes its first column. The matrix mode always ends as
// GL_MODELVIEW, whatever it was on entry.
void TexLoadMatrix(const XMatrix4f& matrix)
{
    const port::gl::GlFunctions& gl = port::gl::Gl();
    gl.glMatrixMode(GL_TEXTURE);
    gl.glLoadMatrixf(&matrix.m[0][0]);
    gl.glMatrixMode(GL_MODELVIEW);
}

HRESULT TexMatrix(XActionBase*, XContainer* pContainer)
{
    TexLoadMatrix(static_cast<XTextureMatrix*>(pContainer)->GetMatrix());
    return S_OK;
}

HRESULT TexPlacement(XActionBase*, XContainer* pContainer)
{
    auto* pPlacement = static_cast<XTexturePlacement2D*>(pContainer);
    // The matrix is derived from the placement's settings, so it is refreshed before it is read.
    pPlacement->UpdateMatrix();
    TexLoadMatrix(pPlacement->GetMatrix());
    return S_OK;
}

// Bases before the classes derived from them.
const XActionMethodBinding kTextureRows[] = {
    {&CLSID_XImage, &TexImage, kActionBindIndex_Own, 0},
    {&CLSID_XImage3D, &TexImage3D, kActionBindIndex_Own, 0},
    {&CLSID_XTextureGen, &TexNothing, kActionBindIndex_Own, 0},
    {&CLSID_XTextureMatrix, &TexMatrix, kActionBindIndex_Own, 0},
    {&CLSID_XGenericTextureGen, &TexNothing, kActionBindIndex_Own, 0},
    {&CLSID_XTexturePlacement2D, &TexPlacement, kActionBindIndex_Own, 0},
    {&CLSID_XTextureStage, &TexStage, kActionBindIndex_Own, 0},
    {&CLSID_XTextureMap, &TexMap, kActionBindIndex_Own, 0},
    {&CLSID_XOglTextureMap, &TexOglMap, kActionBindIndex_Own, 0},
    {&CLSID_XSlTextureMap, &TexSlMap, kActionBindIndex_Own, 0},
    {&CLSID_XSLCubeTexture, &TexSlCube, kActionBindIndex_Own, 0},
    {&CLSID_XCubeTextureMap, &TexCubeMap, kActionBindIndex_Own, 0},
    {&CLSID_XMultiTextureStage, &TexMultiStage, kActionBindIndex_Own, 0},
};

}  // namespace

// The span views a static table, so it stays valid after the call.
std::span<const XActionMethodBinding> OglTextureRows()
{
    return kTextureRows;
}

// Forgets a stage's GL name, so that its next draw creates a new one and uploads again. Owners
// that aren't texture stages are ignored, and a stage that by now holds a different name keeps it.
void ClearTextureStageOwner(XContainer& owner, uint32_t uHandle)
{
    auto* pStage = QelDynamicCast<XTextureStage>(&owner);
    if (pStage && pStage->GetApiHandle() == uHandle) pStage->SetApiHandle(0);
}
