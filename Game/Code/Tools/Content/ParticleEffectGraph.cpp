/*
 * Builds the scene graph of one particle effect from its parsed description. For each emitter,
 * CellTexture cuts out or finds the texture, ParticleEmitter makes the geometry with its emission
 * and force modules, and ParticleShader makes the material; a shape then joins them under the
 * effect. The texture cache and the list of inputs belong to the caller and grow from call to
 * call, also in a call that fails. The resulting graph is written only once every emitter has
 * succeeded.
 */
#include "Content/ParticleEffectGraph.h"

#include "Content/ContentMath.h"
#include "Content/ImageContent.h"
#include "Content/ImageRecipe.h"

#include "Grubs/Game/SceneObjects.h"

#include "media/XAnimChannel.h"
#include "media/XAnimCurve.h"
#include "media/XPfxBasicEmission.h"
#include "media/XPfxDragModule.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxGravityModule.h"
#include "media/XPfxParticleEffect.h"
#include "media/XPfxWindModule.h"

#include "XS/XGraphSet.h"
#include "XS/XImage.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XPsTextureReference.h"
#include "XS/XRenderAttributes.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include <cstring>

namespace {

// Far below any landscape: particles fall through the world's floor rather than bounce on it.
constexpr float kParticleNoFloor = -1.0e6f;

float ParticleRadians(float fDegrees)
{
    return static_cast<float>(fDegrees * ContentMath::kPi / 180.0);
}

XCoord3f ParticleCoord3(const float* p)
{
    return {p[0], p[1], p[2]};
}

// A channel of one key: the value at every time.
QelPtr<XAnimChannel> ParticleConstantChannel(float fValue)
{
    XAnimCurve curve;
    curve.keys.push_back({0.0f, fValue, 1.0f, 0.0f, 1.0f, 0.0f});
    QelPtr<XAnimChannel> pChannel = MakeSceneObject<XAnimChannel>();
    if (pChannel) pChannel->FromCurve(curve);
    return pChannel;
}

// Steps: each key's rate holds until the next key's time.
QelPtr<XAnimChannel> ParticleRateChannel(const std::vector<ParticleRateKey>& rate)
{
    XAnimCurve curve;
    // The fifth number of a key is 0 here and 1 in the constant channel. Rate = "0 100 0.5 0"
    // becomes two keys: 100 particles a second for the first half second, then none.
    for (const ParticleRateKey& key : rate) curve.keys.push_back({key.fTime, key.fRate, 1.0f, 0.0f, 0.0f, 0.0f});
    QelPtr<XAnimChannel> pChannel = MakeSceneObject<XAnimChannel>();
    if (pChannel) pChannel->FromCurve(curve);
    return pChannel;
}

// The texture of an emitter: its cell of the recipe's grid, shared by every emitter of the bundle
// that names the same cell.
XOglTextureMap* CellTexture(const ParticleEmitterSource& emitter, const std::filesystem::path& folder,
                            std::vector<std::string>& inputs, MeshTextureCache& textures, std::string& error)
{
    // Frame 5 of a 4 by 2 grid gives "Smoke.txt#4x2:5". The grid belongs in the key because the
    // same frame number is another cell in another grid. The folder is not in it, so one cache
    // should serve descriptions whose textures are named below one folder.
    const std::string key = emitter.texture + "#" + std::to_string(emitter.auGrid[0]) + "x" +
                            std::to_string(emitter.auGrid[1]) + ":" + std::to_string(emitter.uFrame);
    const auto found = textures.find(key);
    if (found != textures.end()) return found->second;
    RecipePixels sheet;
    if (!ComposeImageRecipeFile(emitter.texture, {folder, &inputs, 0}, sheet, error)) {
        error = emitter.where + ": emitter " + emitter.name + ": " + error;
        return nullptr;
    }
    // Both counts must be at least 1, or the remainders below divide by zero; ReadTexture holds
    // them to that. The sheet must divide exactly, since a remainder would leave pixels that
    // belong to no cell.
    const uint32_t uAcross = emitter.auGrid[0], uUp = emitter.auGrid[1];
    if (sheet.uWidth % uAcross != 0 || sheet.uHeight % uUp != 0) {
        error = emitter.where + ": emitter " + emitter.name + ": the texture does not divide into its grid";
        return nullptr;
    }
    RecipePixels cell;
    cell.uWidth = sheet.uWidth / uAcross;
    cell.uHeight = sheet.uHeight / uUp;
    cell.bMipMaps = sheet.bMipMaps;
    // Frames count along a row and then on to the next, row 0 being the one stored first. In a 256
    // by 128 sheet with a 4 by 2 grid the cells are 64 by 64, and frame 5 is column 1, row 1: left
    // 64, top 64.
    const uint32_t uLeft = (emitter.uFrame % uAcross) * cell.uWidth, uTop = (emitter.uFrame / uAcross) * cell.uHeight;
    cell.rgba.resize(static_cast<size_t>(cell.uWidth) * cell.uHeight * 4);
    // A cell's rows do not lie next to each other in the sheet, so they are copied one at a time.
    // The source steps by the sheet's width and the target by the cell's; the offsets widen to
    // size_t before multiplying so that they do not wrap at 32 bits.
    for (uint32_t y = 0; y < cell.uHeight; ++y)
        std::memcpy(&cell.rgba[static_cast<size_t>(y) * cell.uWidth * 4],
                    &sheet.rgba[(static_cast<size_t>(uTop + y) * sheet.uWidth + uLeft) * 4], cell.uWidth * 4);
    QelPtr<XImage> pImage = ImageOfPixels(cell);
    QelPtr<XOglTextureMap> pMap = MakeSceneObject<XOglTextureMap>();
    if (!pImage || !pMap) {
        error = emitter.where + ": emitter " + emitter.name + ": the texture cannot be laid out";
        return nullptr;
    }
    pMap->SetTexture(pImage);
    if (pImage->GetMipLevels() > 1) pMap->SetMipFilter(kFilterModeLinear);
    // The function returns a plain pointer and its own reference ends here, so the caller relies
    // on the cache entry for the texture map's lifetime.
    textures[key] = pMap;
    return pMap;
}

// Makes the material of one emitter: the two particle programs, the texture and matrix they read,
// and the render states. Texture and matrix are bound by name, so "texture0" and "ModelViewProj"
// must match the parameters the programs declare.
QelPtr<XPsShaderInstance> ParticleShader(const ParticleEmitterSource& emitter, XOglTextureMap* pTexture)
{
    QelPtr<XPsShaderPrototype> pPrototype = MakeSceneObject<XPsShaderPrototype>();
    pPrototype->AppendProgram(ProgramReference(kParticleVertexProgram, kPsProgType_Vert));
    pPrototype->AppendProgram(ProgramReference(kParticleFragmentProgram, kPsProgType_Frag));
    QelPtr<XPsShaderInstance> pShader = MakeSceneObject<XPsShaderInstance>();
    pShader->SetName(emitter.name.c_str());
    pShader->SetPrototype(pPrototype);
    QelPtr<XPsTextureReference> pReference = MakeSceneObject<XPsTextureReference>();
    pReference->SetPsParameterName("texture0");
    pReference->SetTextureMap(pTexture);
    pShader->AppendTexture(pReference);
    QelPtr<XUniformWorldViewProjectionMatrix> pMatrix = MakeSceneObject<XUniformWorldViewProjectionMatrix>();
    pMatrix->SetName("ModelViewProj");
    QelPtr<XUniformInstance> pUniform = MakeSceneObject<XUniformInstance>();
    pUniform->SetContents(pMatrix);
    pShader->AppendUniform(pUniform);

    // Particles lie in the land's plane: a depth test would hide a blast in the land's face.
    QelPtr<XDepthTest> pDepth = MakeSceneObject<XDepthTest>();
    pDepth->SetEnable(false);
    QelPtr<XZBufferWriteEnable> pDepthWrite = MakeSceneObject<XZBufferWriteEnable>();
    pDepthWrite->SetEnable(false);
    QelPtr<XCullFace> pCull = MakeSceneObject<XCullFace>();
    pCull->SetCullMode(kCullModeOff);
    QelPtr<XBlendModeGL> pBlend = MakeSceneObject<XBlendModeGL>();
    pBlend->SetSourceFactor(kBlendFactorSrcAlpha);
    // The source is weighted by its alpha in both modes; only the share of the background differs.
    // At alpha 0.25, Alpha gives a quarter of the particle plus three quarters of the background,
    // while Add gives a quarter of the particle plus the whole background, so it can only
    // brighten.
    pBlend->SetDestFactor(emitter.eBlend == ParticleBlend::Add ? kBlendFactorOne : kBlendFactorOneMinusSrcAlpha);
    for (XAttribute* pAttribute : {static_cast<XAttribute*>(pDepth), static_cast<XAttribute*>(pDepthWrite),
                                   static_cast<XAttribute*>(pCull), static_cast<XAttribute*>(pBlend)})
        XShader::SetAttribute(pShader, pAttribute);
    // Drawn in the transparent bin, after the opaque shapes.
    pShader->SetShaderFlags(0x2);
    return pShader;
}

// Translates the description's ranges into pairs of least and greatest values. Each pair must be
// set from the same range, low end first; ReadRange has already refused ranges that are the wrong
// way round.
QelPtr<XPfxBasicEmission> ParticleEmission(const ParticleEmitterSource& source)
{
    QelPtr<XPfxBasicEmission> pEmission = MakeSceneObject<XPfxBasicEmission>();
    pEmission->SetEmissionRateCurve(ParticleRateChannel(source.rate));
    // The emission takes its speeds as curves, so a fixed speed is wrapped in a channel of one
    // key.
    pEmission->SetMinVelocityCurve(ParticleConstantChannel(source.speed.fLow));
    pEmission->SetMaxVelocityCurve(ParticleConstantChannel(source.speed.fHigh));
    pEmission->SetMinLifeSpan(source.life.fLow);
    pEmission->SetMaxLifeSpan(source.life.fHigh);
    pEmission->SetMinSpread(source.spread.fLow);
    pEmission->SetMaxSpread(source.spread.fHigh);
    pEmission->SetMinInitialScale({source.size.fLow, source.size.fLow, source.size.fLow});
    pEmission->SetMaxInitialScale({source.size.fHigh, source.size.fHigh, source.size.fHigh});
    // Growth is given to the first two axes only, though the initial size above fills all three.
    pEmission->SetMinScaleVelocity({source.grow.fLow, source.grow.fLow, 0.0f});
    pEmission->SetMaxScaleVelocity({source.grow.fHigh, source.grow.fHigh, 0.0f});
    pEmission->SetScaleProportionally(true);
    // Offset spreads the points where particles are born around the emitter; Place, set in
    // ParticleEmitter, moves the emitter itself.
    pEmission->SetMinInitialPosition(ParticleCoord3(source.afOffsetLow));
    pEmission->SetMaxInitialPosition(ParticleCoord3(source.afOffsetHigh));
    // Particles turn about the third axis only. The description speaks in degrees and the emission
    // takes radians: Turn = "0 90" becomes 0 to about 1.571.
    pEmission->SetMinInitialRotation({0.0f, 0.0f, ParticleRadians(source.turn.fLow)});
    pEmission->SetMaxInitialRotation({0.0f, 0.0f, ParticleRadians(source.turn.fHigh)});
    pEmission->SetMinRotVelocity({0.0f, 0.0f, ParticleRadians(source.spin.fLow)});
    pEmission->SetMaxRotVelocity({0.0f, 0.0f, ParticleRadians(source.spin.fHigh)});
    // The fade range travels in the emission's Rand1 pair.
    pEmission->SetMinRand1(source.fade.fLow);
    pEmission->SetMaxRand1(source.fade.fHigh);
    pEmission->SetEmissionRateMult(1.0f);
    return pEmission;
}

QelPtr<XPfxEmitterGeom> ParticleEmitter(const ParticleEmitterSource& source)
{
    QelPtr<XPfxEmitterGeom> pEmitter = MakeSceneObject<XPfxEmitterGeom>();
    pEmitter->SetMaxParticles(source.uMaxParticles);
    pEmitter->SetEmitterLifeSpan(source.fLifeSpan);
    pEmitter->SetStartTimeDelay(source.fStartDelay);
    pEmitter->SetParticlesLoop(source.bLoop);
    pEmitter->SetEmitterPosition(ParticleCoord3(source.afPlace));
    pEmitter->SetInheritPositionalVelocity(source.fInherit);
    pEmitter->SetCastShadows(false);
    pEmitter->AppendEmissionModule(ParticleEmission(source));
    // One component other than zero is enough to add the module. With no gravity at all there is
    // no module and so no floor setting either.
    if (source.afGravity[0] != 0.0f || source.afGravity[1] != 0.0f || source.afGravity[2] != 0.0f) {
        QelPtr<XPfxGravityModule> pGravity = MakeSceneObject<XPfxGravityModule>();
        pGravity->SetGravity({source.afGravity[0], source.afGravity[1], source.afGravity[2], 0.0f});
        pGravity->SetFloor(kParticleNoFloor);
        pEmitter->AppendModule(pGravity);
    }
    if (source.fDrag != 0.0f) {
        QelPtr<XPfxDragModule> pDrag = MakeSceneObject<XPfxDragModule>();
        pDrag->SetPositionalDrag(source.fDrag);
        // The description has a single drag number, which slows both the flight and the spin.
        pDrag->SetRotationalDrag(source.fDrag);
        pEmitter->AppendModule(pDrag);
    }
    // Every emitter has a wind module, even one the wind does not move: the module makes each
    // placed copy of the effect own its nodes.
    QelPtr<XPfxWindModule> pWind = MakeSceneObject<XPfxWindModule>();
    pWind->SetInfluence(source.fWind);
    pEmitter->AppendModule(pWind);
    return pEmitter;
}

}  // namespace

bool BuildParticleEffectGraph(const ParticleEffectSource& effect, const std::string& name,
                              const std::filesystem::path& folder, std::vector<std::string>& inputs,
                              MeshTextureCache& textures, MeshGraph& rGraph, std::string& error)
{
    // The scene classes must be registered before this is called. The test comes before the first
    // texture is read, so a missing registration is reported as such and not as a fault of some
    // emitter.
    QelPtr<XPfxParticleEffect> pEffect = MakeSceneObject<XPfxParticleEffect>();
    if (!pEffect) {
        error = "the particle classes are not registered";
        return false;
    }
    pEffect->SetName(name.c_str());
    pEffect->SetLayerNames(effect.layers.c_str());
    pEffect->SetMaxDuration(effect.fDuration);
    pEffect->SetCastShadows(false);
    for (const ParticleEmitterSource& source : effect.emitters) {
        // The texture comes first because it is the step that depends on outside files; on failure
        // its reason is already in error.
        XOglTextureMap* pTexture = CellTexture(source, folder, inputs, textures, error);
        if (!pTexture) return false;
        QelPtr<XPfxEmitterGeom> pEmitter = ParticleEmitter(source);
        QelPtr<XPsShape> pShape = MakeSceneObject<XPsShape>();
        pShape->SetName(source.name.c_str());
        pShape->SetShader(ParticleShader(source, pTexture));
        // The qualified call picks the SetGeometry of XShape, whatever XPsShape itself declares
        // under that name.
        pShape->XShape::SetGeometry(pEmitter);
        // The same emitter hangs in two places: in the effect's own list and, as geometry, in the
        // shape that draws it. Dropping either link would leave it out of the effect's emitters or
        // without a shape.
        pEffect->AppendEmitter(pEmitter);
        pEffect->AppendChild(pShape);
    }
    QelPtr<XGraphSet> pSet = new XGraphSet;
    // The set files the effect under GUID_PrimaryGraph as its primary graph; rGraph.pRoot below
    // names the same object, so the two must change together.
    pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(static_cast<XNode*>(pEffect)), "graph");
    rGraph.pSet = static_cast<IXGraphSet*>(pSet);
    rGraph.pRoot = pEffect;
    return true;
}
