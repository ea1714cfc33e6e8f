#include "Content/BundleContent.h"

#include "Content/Dxt5Image.h"
#include "Content/FontContent.h"
#include "Content/FontRaster.h"
#include "Content/GlyphPages.h"
#include "Content/ImageContent.h"
#include "Content/MeshGraph.h"
#include "Content/MeshSource.h"
#include "Content/ParticleEffectChecks.h"
#include "Content/ParticleEffectGraph.h"
#include "Content/ParticleEffectSource.h"
#include "Content/SpritePrograms.h"

#include "Grubs/Landscape/Landscape3D.h"

#include "XRm/SceneScript.h"
#include "XRm/XBitmapDescriptor.h"
#include "XRm/XBitmapInstance.h"
#include "XRm/XBundleStringTables.h"
#include "XRm/XBundleWriter.h"
#include "XRm/XCustomDescriptor.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XMeshDescriptor.h"
#include "XRm/XMeshInstance.h"
#include "XRm/XNullDescriptor.h"
#include "XRm/XResourceInstancePool.h"
#include "XRm/XSpriteSetDescriptor.h"
#include "XRm/XSpriteSetInstance.h"
#include "XRm/XTextDescriptor.h"
#include "XRm/XTextInstance.h"

#include "XS/IXGraphSet.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XNode.h"
#include "XS/XPsShape.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XShape.h"
#include "XS/XSpriteSets.h"
#include "XS/XTextureMap.h"

#include "xml/QelObjectXml.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string_view>
#include <vector>

namespace {

using QelScript::Datum;

// The source's tree; null with the reason when it cannot be read.
QelPtr<Datum> LoadBundleSource(const std::string& source, std::string& error)
{
    std::ifstream in(source, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->SetData(text.data(), static_cast<uint32_t>(text.size()));
    QelPtr<Datum> pTree = in ? Datum::Load(pStream, source.c_str()) : nullptr;
    if (!pTree) error = source + ": cannot be read as a configuration tree";
    return pTree;
}

bool WriteBundleOutput(const std::string& folder, const std::string& name, XMemoryStream* pStream,
                       std::string& error)
{
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
    if (out) return true;
    error = name + ": cannot be written";
    return false;
}

// The values of the entries of a list ("Name = ...;" each).
std::vector<XString> BundleStringList(const Datum* pTree, const char* pszList)
{
    std::vector<XString> values;
    uint32_t uCursor = 0;
    const Datum* pList = pTree->FindNext(pszList, &uCursor);
    if (!pList) return values;
    for (uint32_t i = 0; i < pList->GetCount(); ++i) values.emplace_back(pList->GetAt(i)->GetValue().CStr());
    return values;
}

// The callback and custom-data lists of the bundle strings' source beside a bundle source; empty
// when there is none.
struct BundleStrings
{
    std::vector<XString> callbacks;
    std::vector<XString> customData;
};

BundleStrings ReadBundleStrings(const std::string& folder)
{
    BundleStrings strings;
    const std::string path = (std::filesystem::path(folder) / "BundleStrings.txt").string();
    if (!std::filesystem::exists(path)) return strings;
    std::string ignored;
    const QelPtr<Datum> pTree = LoadBundleSource(path, ignored);
    if (!pTree) return strings;
    strings.callbacks = BundleStringList(pTree, "CallbackFunctions");
    strings.customData = BundleStringList(pTree, "CustomData");
    return strings;
}

// The index of a name in one of the bundle strings' lists (the source beside the bundle's); -1
// with the reason when the list does not hold it.
int32_t BundleStringIndex(const std::vector<XString>& list, const XString& name, const char* pszList,
                          std::string& error)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (std::strcmp(list[i].CStr(), name.CStr()) == 0) return static_cast<int32_t>(i);
    error = std::string(name.CStr()) + " is not in the bundle strings' " + pszList;
    return -1;
}

// The index of the optional entry's name in the list; -1 without the entry, and false (with the
// reason) when the list does not hold the name.
bool OptionalStringIndex(const Datum* pResource, const char* pszEntry, const std::vector<XString>& list,
                         const char* pszList, int32_t& rnIndex, std::string& error)
{
    rnIndex = -1;
    XString name;
    if (XFAILED(QelScript::ToString(pszEntry, pResource, name))) return true;
    rnIndex = BundleStringIndex(list, name, pszList, error);
    return rnIndex >= 0;
}

// The graph set of an XML object archive whose root is a graph set; the root node is the set's
// first node.
bool ReadGraphSetArchive(const std::string& file, const std::string& folder, std::vector<std::string>& inputs,
                         MeshGraph& rGraph, std::string& error)
{
    const std::string path = (std::filesystem::path(folder) / file).string();
    inputs.push_back(std::filesystem::absolute(path).string());
    IXSerializable* pRaw = nullptr;
    const HRESULT hr = QelLoadObjectXml(path.c_str(), &pRaw);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRaw);
    IXGraphSet* pSetRaw = nullptr;
    if (XFAILED(hr) || !pRoot || XFAILED(pRoot->QueryInterface(IID_IXGraphSet, reinterpret_cast<void**>(&pSetRaw)))) {
        error = file + ": no graph set can be read from it";
        return false;
    }
    rGraph.pSet.Attach(pSetRaw);
    for (uint32_t i = 0; i < rGraph.pSet->GetItemCount() && !rGraph.pRoot; ++i) {
        IXSerializable* pGraphRaw = nullptr;
        rGraph.pSet->GetItem(i, nullptr, &pGraphRaw, nullptr);
        QelPtr<IXSerializable> pGraph;
        pGraph.Attach(pGraphRaw);
        rGraph.pRoot = QelDynamicCast<XNode>(static_cast<IXSerializable*>(pGraph));
    }
    if (rGraph.pRoot) return true;
    error = file + ": the graph set holds no node";
    return false;
}

// Kind "Mesh": Flags, an optional InitCallback, and one of Mesh, a mesh description beside the
// bundle source (Content/MeshSource.h), Effect, a particle effect description beside it
// (Content/ParticleEffectSource.h), or GraphSet, an XML object archive beside it whose root is a
// graph set.
QelPtr<IXBaseResourceDescriptor> MakeMeshDescriptor(const Datum* pResource, const XString& name,
                                                    const std::string& folder, const BundleStrings& strings,
                                                    MeshTextureCache& textures, std::string& error,
                                                    std::vector<std::string>& inputs)
{
    uint32_t uFlags = 0;
    QelScript::ToNumber("Flags", pResource, uFlags);
    int32_t nCallback = -1;
    if (!OptionalStringIndex(pResource, "InitCallback", strings.callbacks, "CallbackFunctions", nCallback, error))
        return nullptr;
    XString description, effect, archive;
    MeshGraph graph;
    if (XSUCCEEDED(QelScript::ToString("Mesh", pResource, description))) {
        MeshDescription mesh;
        if (!ReadMeshSourceFile(description.CStr(), folder, inputs, mesh, error) ||
            !BuildMeshGraph(mesh, name.CStr(), folder, inputs, textures, graph, error))
            return nullptr;
    } else if (XSUCCEEDED(QelScript::ToString("Effect", pResource, effect))) {
        ParticleEffectSource source;
        if (!ReadParticleEffectSourceFile(effect.CStr(), folder, inputs, source, error) ||
            !BuildParticleEffectGraph(source, name.CStr(), folder, inputs, textures, graph, error))
            return nullptr;
    } else if (XSUCCEEDED(QelScript::ToString("GraphSet", pResource, archive))) {
        if (!ReadGraphSetArchive(archive.CStr(), folder, inputs, graph, error)) return nullptr;
    } else {
        error = "a mesh needs a Mesh description, an Effect or a GraphSet";
        return nullptr;
    }
    IXGraphSet* pSet = graph.pSet;
    XNode* pRootNode = graph.pRoot;
    QelPtr<XMeshDescriptor> pMesh = new XMeshDescriptor;
    pMesh->SetFlags(static_cast<uint16_t>(uFlags));
    pMesh->SetInitCallbackNameIndex(nCallback);
    pMesh->SetGraphSet(pSet);
    pMesh->SetGraphRootNode(pRootNode);
    pMesh->SetResourceId(name);
    return QelPtr<IXBaseResourceDescriptor>(static_cast<IXBaseResourceDescriptor*>(pMesh));
}

// Kind "Custom": Flags and the optional names InitCallback, InitInstCallback and CustomData.
QelPtr<IXBaseResourceDescriptor> MakeCustomDescriptor(const Datum* pResource, const XString& name,
                                                      const BundleStrings& strings, std::string& error)
{
    uint32_t uFlags = 0;
    QelScript::ToNumber("Flags", pResource, uFlags);
    int32_t nInit = -1, nInitInst = -1, nData = -1;
    if (!OptionalStringIndex(pResource, "InitCallback", strings.callbacks, "CallbackFunctions", nInit, error) ||
        !OptionalStringIndex(pResource, "InitInstCallback", strings.callbacks, "CallbackFunctions", nInitInst,
                             error) ||
        !OptionalStringIndex(pResource, "CustomData", strings.customData, "CustomData", nData, error))
        return nullptr;
    QelPtr<XCustomDescriptor> pCustom = new XCustomDescriptor;
    pCustom->SetFlags(static_cast<uint16_t>(uFlags));
    pCustom->SetIndices(nInit, nInitInst, nData);
    pCustom->SetResourceId(name);
    return QelPtr<IXBaseResourceDescriptor>(static_cast<IXBaseResourceDescriptor*>(pCustom));
}

// The frame grid of a sheet: FramesAcross and FramesUp (1 each by default) and NumFrames (all
// cells by default); false with the reason when the image does not divide into it.
struct FrameGrid
{
    uint32_t uAcross = 1, uUp = 1, uFrames = 0, uWidth = 0, uHeight = 0;
};

bool ReadFrameGrid(const Datum* pResource, const XImage* pImage, FrameGrid& rGrid, std::string& error)
{
    QelScript::ToNumber("FramesAcross", pResource, rGrid.uAcross);
    QelScript::ToNumber("FramesUp", pResource, rGrid.uUp);
    rGrid.uFrames = rGrid.uAcross * rGrid.uUp;
    QelScript::ToNumber("NumFrames", pResource, rGrid.uFrames);
    if (rGrid.uAcross == 0 || rGrid.uUp == 0 || pImage->GetWidth() % rGrid.uAcross != 0 ||
        pImage->GetHeight() % rGrid.uUp != 0 || rGrid.uFrames == 0 || rGrid.uFrames > rGrid.uAcross * rGrid.uUp) {
        error = "the image does not divide into the frame grid";
        return false;
    }
    rGrid.uWidth = pImage->GetWidth() / rGrid.uAcross;
    rGrid.uHeight = pImage->GetHeight() / rGrid.uUp;
    return true;
}

// The sheet's shader: the image on its one texture stage and, per frame, the cell's lower corner
// and size in texture space, left to right and top to bottom (the image keeps its top row last).
QelPtr<XPsTexFont> MakeSheetShader(XImage* pImage, const FrameGrid& grid)
{
    QelPtr<XOglTextureMap> pMap = new XOglTextureMap;
    pMap->SetTexture(pImage);
    if (pImage->GetMipLevels() > 1) pMap->SetMipFilter(kFilterModeLinear);
    QelPtr<XPsTextureReference> pReference = new XPsTextureReference;
    pReference->SetPsParameterName("texture0");
    pReference->SetTextureMap(pMap);
    QelPtr<XPsTexFont> pShader = new XPsTexFont;
    SetSpritePrograms(pShader);
    pShader->AppendTexture(pReference);
    XCoord2f* pCoords = pShader->EditCharCoords(grid.uFrames);
    XVector2f* pSizes = pShader->EditCharSizes(grid.uFrames);
    const float fWidth = 1.0f / static_cast<float>(grid.uAcross), fHeight = 1.0f / static_cast<float>(grid.uUp);
    for (uint32_t i = 0; i < grid.uFrames; ++i) {
        pCoords[i] = {static_cast<float>(i % grid.uAcross) * fWidth,
                      1.0f - static_cast<float>(i / grid.uAcross + 1) * fHeight};
        pSizes[i] = {fWidth, fHeight};
    }
    return pShader;
}

// Kind "SpriteSet": Flags, the frame grid and the Image of its frames (Content/ImageContent.h).
QelPtr<IXBaseResourceDescriptor> MakeSpriteSetDescriptor(const Datum* pResource, const XString& name,
                                                         const std::string& folder, std::string& error,
                                                         std::vector<std::string>& inputs)
{
    const QelPtr<XImage> pImage = MakeResourceImage(*pResource, folder, inputs, error);
    FrameGrid grid;
    if (!pImage || !ReadFrameGrid(pResource, pImage, grid, error)) return nullptr;
    uint32_t uFlags = 0;
    QelScript::ToNumber("Flags", pResource, uFlags);
    QelPtr<XShape> pShape = new XShape;
    pShape->SetShader(MakeSheetShader(pImage, grid));
    pShape->SetGeometry(QelPtr<XSpriteSet>(new XSpriteSet));
    QelPtr<XGroup> pGroup = new XGroup;
    pGroup->AppendChild(pShape);
    QelPtr<XSpriteSetDescriptor> pSprites = new XSpriteSetDescriptor;
    pSprites->SetGraph(pGroup, pShape);
    pSprites->SetFlags(static_cast<uint16_t>(uFlags));
    pSprites->SetFrameGrid(static_cast<uint16_t>(grid.uAcross), static_cast<uint16_t>(grid.uUp),
                           static_cast<uint16_t>(grid.uWidth), static_cast<uint16_t>(grid.uHeight),
                           static_cast<uint16_t>(grid.uFrames));
    pSprites->SetResourceId(name);
    return QelPtr<IXBaseResourceDescriptor>(static_cast<IXBaseResourceDescriptor*>(pSprites));
}

// A bitmap's image in its stored format: "A8R8G8B8" as made (the default) or "DXT5"
// (Content/Dxt5Image.h); null with the reason.
QelPtr<XImage> StoredBitmapImage(const Datum* pResource, QelPtr<XImage> pImage, std::string& error)
{
    const char* pszFormat = "A8R8G8B8";
    QelScript::AsText("?Format", pResource, pszFormat);
    if (std::strcmp(pszFormat, "A8R8G8B8") == 0) return pImage;
    if (std::strcmp(pszFormat, "DXT5") == 0) return CompressToDxt5(*pImage, error);
    error = std::string("a bitmap's Format is A8R8G8B8 or DXT5, not '") + pszFormat + "'";
    return nullptr;
}

// Kind "Bitmap": Flags, the frame grid, the Image of its frames (Content/ImageContent.h) and the
// Format it is stored in.
QelPtr<IXBaseResourceDescriptor> MakeBitmapDescriptor(const Datum* pResource, const XString& name,
                                                      const std::string& folder, std::string& error,
                                                      std::vector<std::string>& inputs)
{
    QelPtr<XImage> pImage = MakeResourceImage(*pResource, folder, inputs, error);
    if (pImage) pImage = StoredBitmapImage(pResource, pImage, error);
    FrameGrid grid;
    if (!pImage || !ReadFrameGrid(pResource, pImage, grid, error)) return nullptr;
    uint32_t uFlags = 0;
    QelScript::ToNumber("Flags", pResource, uFlags);
    QelPtr<XBitmapDescriptor> pBitmap = new XBitmapDescriptor;
    pBitmap->SetShader(MakeSheetShader(pImage, grid));
    pBitmap->SetFlags(static_cast<uint16_t>(uFlags));
    pBitmap->SetImageSize(pImage->GetWidth(), pImage->GetHeight());
    pBitmap->SetFrameGrid(static_cast<uint16_t>(grid.uAcross), static_cast<uint16_t>(grid.uUp),
                          static_cast<uint16_t>(grid.uWidth), static_cast<uint16_t>(grid.uHeight),
                          static_cast<uint16_t>(grid.uFrames));
    pBitmap->SetResourceId(name);
    return QelPtr<IXBaseResourceDescriptor>(static_cast<IXBaseResourceDescriptor*>(pBitmap));
}

// A colour as eight hex digits, AARRGGBB; false when the entry is there and is not that.
bool ReadColour(const Datum* pResource, const char* pszEntry, XColor4ub& rColour, std::string& error)
{
    XString text;
    if (XFAILED(QelScript::ToString(pszEntry, pResource, text))) return true;
    char* pEnd = nullptr;
    const unsigned long uValue = std::strtoul(text.CStr(), &pEnd, 16);
    if (std::strlen(text.CStr()) != 8 || *pEnd != 0) {
        error = std::string(pszEntry) + " is not eight hex digits";
        return false;
    }
    rColour = {static_cast<uint8_t>(uValue >> 16), static_cast<uint8_t>(uValue >> 8), static_cast<uint8_t>(uValue),
               static_cast<uint8_t>(uValue >> 24)};
    return true;
}

// The font of a text resource: a pixel font (".glyphs.txt", Content/FontContent.h) or a face
// rasterised at build time (".font.txt", Content/FontRaster.h), beside the bundle source.
QelPtr<XPsMultiTexFont> MakeTextFont(const std::string& file, const std::string& folder, std::string& error,
                                     std::vector<std::string>& inputs)
{
    QelPtr<XPsMultiTexFont> pFont;
    if (file.ends_with(".font.txt")) {
        FontSource source;
        GlyphSheet sheet;
        if (ReadFontSourceFile(file, folder, &inputs, source, error) && RasteriseFont(source, sheet, error))
            pFont = BuildGlyphPages(sheet, error);
    } else {
        const std::string path = (std::filesystem::path(folder) / file).string();
        inputs.push_back(std::filesystem::absolute(path).string());
        const QelPtr<Datum> pSource = LoadBundleSource(path, error);
        if (pSource) pFont = BuildGlyphFont(*pSource, error);
    }
    if (!pFont && !error.starts_with(file)) error = file + ": " + error;
    return pFont;
}

// Kind "Text": Font (MakeTextFont), Flags, the shadow offset ShadowX and ShadowY, the colours
// Foreground and Background and CloneShaders. The character map is built from the font, as the
// game builds it.
QelPtr<IXBaseResourceDescriptor> MakeTextDescriptor(const Datum* pResource, const XString& name,
                                                    const std::string& folder, std::string& error,
                                                    std::vector<std::string>& inputs)
{
    XString file;
    if (XFAILED(QelScript::ToString("Font", pResource, file))) {
        error = "a text needs a Font";
        return nullptr;
    }
    QelPtr<XPsMultiTexFont> pFont = MakeTextFont(file.CStr(), folder, error, inputs);
    if (!pFont) return nullptr;
    QelPtr<XTextDescriptor> pText = new XTextDescriptor;
    uint32_t uFlags = 0, uClone = 0;
    XVector2f shadow = pText->GetShadowOffset();
    XColor4ub foreground = pText->GetForegroundColour(), background = pText->GetBackgroundColour();
    QelScript::ToNumber("Flags", pResource, uFlags);
    QelScript::ToNumber("ShadowX", pResource, shadow.x);
    QelScript::ToNumber("ShadowY", pResource, shadow.y);
    QelScript::ToNumber("CloneShaders", pResource, uClone);
    if (!ReadColour(pResource, "Foreground", foreground, error) || !ReadColour(pResource, "Background", background, error))
        return nullptr;
    QelPtr<XPsShape> pShape = new XPsShape;
    pShape->SetShader(pFont);
    QelPtr<XGroup> pGroup = new XGroup;
    pGroup->AppendChild(pShape);
    pText->SetGraph(pGroup, pShape, pFont);
    pText->SetFlags(static_cast<uint16_t>(uFlags));
    pText->SetShadowOffset(shadow.x, shadow.y);
    pText->SetForegroundColour(foreground);
    pText->SetBackgroundColour(background);
    pText->SetCloneShaders(uClone != 0);
    pText->SetResourceId(name);
    pText->Load();
    // The pages carry the render states of the flags, as a bitmap's shader gets them when it
    // loads: glyphs blend over what lies below.
    pText->SetDepthWrite((uFlags & XTextDescriptor::kFlagDepthWrite) != 0);
    pText->SetDepthTest((uFlags & XTextDescriptor::kFlagDepthTest) != 0);
    pText->SetAdditiveBlend((uFlags & XTextDescriptor::kFlagAdditive) != 0);
    pText->BuildUnicodeMap();
    return QelPtr<IXBaseResourceDescriptor>(static_cast<IXBaseResourceDescriptor*>(pText));
}

// Files a resource reads besides the bundle source go into inputs.
QelPtr<IXBaseResourceDescriptor> MakeBundleDescriptor(const Datum* pResource, const std::string& folder,
                                                      const BundleStrings& strings, MeshTextureCache& textures,
                                                      std::string& error, std::vector<std::string>& inputs)
{
    XString name, kind;
    uint32_t uSection = 0;
    if (XFAILED(QelScript::ToString("Name", pResource, name)) || XFAILED(QelScript::ToString("Kind", pResource, kind))) {
        error = "a resource needs a Name and a Kind";
        return nullptr;
    }
    QelScript::ToNumber("Section", pResource, uSection);
    if (uSection >= kMaxResourceSections) {
        error = std::string(name.CStr()) + ": the section must lie below 200";
        return nullptr;
    }
    QelPtr<IXBaseResourceDescriptor> pDescriptor;
    if (std::strcmp(kind.CStr(), "Mesh") == 0) {
        pDescriptor = MakeMeshDescriptor(pResource, name, folder, strings, textures, error, inputs);
    } else if (std::strcmp(kind.CStr(), "Custom") == 0) {
        pDescriptor = MakeCustomDescriptor(pResource, name, strings, error);
    } else if (std::strcmp(kind.CStr(), "Bitmap") == 0) {
        pDescriptor = MakeBitmapDescriptor(pResource, name, folder, error, inputs);
    } else if (std::strcmp(kind.CStr(), "SpriteSet") == 0) {
        pDescriptor = MakeSpriteSetDescriptor(pResource, name, folder, error, inputs);
    } else if (std::strcmp(kind.CStr(), "Text") == 0) {
        pDescriptor = MakeTextDescriptor(pResource, name, folder, error, inputs);
    } else if (std::strcmp(kind.CStr(), "Null") == 0) {
        QelPtr<XNullDescriptor> pNull = new XNullDescriptor;
        pNull->SetResourceId(name);
        pDescriptor = static_cast<IXBaseResourceDescriptor*>(pNull);
    } else {
        error = std::string(name.CStr()) + ": no writer for the kind " + kind.CStr() + " yet";
        return nullptr;
    }
    if (!pDescriptor) {
        error = std::string(name.CStr()) + ": " + error;
        return nullptr;
    }
    static_cast<XBaseResourceDescriptor*>(static_cast<IXBaseResourceDescriptor*>(pDescriptor))
        ->SetSectionId(static_cast<uint8_t>(uSection));
    return pDescriptor;
}

// Holds the tree pool while a producer reads its source.
class BundleSourcePool
{
public:
    BundleSourcePool() { Datum::AddPoolRef(); }
    ~BundleSourcePool() { Datum::ReleasePoolRef(); }
    BundleSourcePool(const BundleSourcePool&) = delete;
    BundleSourcePool& operator=(const BundleSourcePool&) = delete;
};

// The one graphical resource manager of the program.
XGraphicalResourceManager* ContentResourceManager(QelPtr<IXUnknown>& rpHeld)
{
    rpHeld = Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager);
    return XGraphicalResourceManager::GetInstancePtr();
}

template <class T>
void EnsureInstancePool()
{
    if (XResourceInstancePool<T>::GetInstanceListSize() == 0) XResourceInstancePool<T>::InitialiseInstancePool(4);
}

// A text instance lays out a sample with a glyph of the font for every character.
void CheckTextLayout(IXResourceInstance* pInstance)
{
    static constexpr char kSample[] = "Hello?";
    auto* pText = dynamic_cast<XTextInstance*>(pInstance);
    QELASSERT(pText != nullptr);
    if (!pText) return;
    const HRESULT hr = pText->SetText(kSample);
    QELASSERT(XSUCCEEDED(hr) && pText->GetGlyphCount() == sizeof kSample - 1);
    QELASSERT(pText->GetTextWidth() > 0.0f);
}

// A mesh instance plays each of its clips for one step, alone and at full weight: a clip whose
// attributes the instance cannot bind is reported as the instance animates. A particle effect's
// instance runs its effect.
void CheckMeshClips(IXResourceInstance* pInstance, const char* pszBundle, const char* pszResource)
{
    auto* pMesh = dynamic_cast<XMeshInstance*>(pInstance);
    QELASSERT(pMesh != nullptr);
    if (pMesh) CheckParticleEffectRuns(*pMesh, pszBundle, pszResource);
    if (!pMesh || !pMesh->HasAnimation()) return;
    for (uint32_t i = 0; i < pMesh->GetAnimCount(); ++i) {
        QELASSERT(XSUCCEEDED(pMesh->SetAnimIndex(i, 0.033f, 1.0f)));
        QELASSERT(XSUCCEEDED(pMesh->Update(0.033f)));
        pMesh->SetAnimIndex(i, 0.0f, 0.0f);
    }
}

// The one-layer script ("Lint:Items") the lint makes its instances on.
void SetLintScene(XGraphicalResourceManager* pManager)
{
    EnsureInstancePool<XMeshInstance>();
    SceneScript* pScript = new SceneScript(1280, 720);
    pScript->AddRef();
    const HRESULT hrParse = pScript->Parse("Define Pass 'Lint' Using Canvas None {'Items'}");
    QELASSERT(XSUCCEEDED(hrParse));
    pManager->SetSceneScript(pScript);
    pScript->Release();
}

// Every drawn resource of the bundle (mesh, text, bitmap, sprite set) makes one instance on a
// one-layer script of the lint's own, as the game, the GUI and the HUD make theirs; meshes play
// their clips, particle effects run, texts lay out a sample.
void CheckBundleInstances(XGraphicalResourceManager* pManager, const char* pszName)
{
    EnsureInstancePool<XTextInstance>();
    EnsureInstancePool<XBitmapInstance>();
    EnsureInstancePool<XSpriteSetInstance>();
    SetLintScene(pManager);
    for (uint32_t i = 0; i < pManager->GetBundleResourceCount(pszName); ++i) {
        const XString name = pManager->GetBundleResourceName(pszName, i);
        XBaseResourceDescriptor* pDescriptor = nullptr;
        pManager->GetResourceTrie().Find(name.CStr(), pDescriptor);
        const uint32_t uType = pDescriptor ? pDescriptor->GetType() : 0;
        if (uType != kRDT_Text && uType != kRDT_Bitmap && uType != kRDT_SpriteSet && uType != kRDT_Mesh) continue;
        QelPtr<IXResourceInstance> pInstance;
        const HRESULT hr = pDescriptor->CreateInstance(pInstance, "Lint:Items", false);
        QELASSERT(XSUCCEEDED(hr) && pInstance);
        if (XSUCCEEDED(hr) && pInstance && uType == kRDT_Text) CheckTextLayout(pInstance);
        if (XSUCCEEDED(hr) && pInstance && uType == kRDT_Mesh) CheckMeshClips(pInstance, pszName, name.CStr());
    }
    pManager->SetSceneScript(nullptr);
}

}  // namespace

bool ProduceBundle(const std::string& source, const std::string& folder, std::string& error,
                   std::vector<std::string>& inputs)
{
    const BundleSourcePool pool;
    const QelPtr<Datum> pTree = LoadBundleSource(source, error);
    if (!pTree) return false;
    const std::string sourceFolder = std::filesystem::path(source).parent_path().string();
    const BundleStrings strings = ReadBundleStrings(sourceFolder);
    const std::filesystem::path stringsPath = std::filesystem::path(sourceFolder) / "BundleStrings.txt";
    if (std::filesystem::exists(stringsPath)) inputs.push_back(std::filesystem::absolute(stringsPath).string());
    std::vector<QelPtr<IXBaseResourceDescriptor>> held;
    std::vector<IXBaseResourceDescriptor*> descriptors;
    MeshTextureCache textures;
    for (uint32_t i = 0; i < pTree->GetCount(); ++i) {
        const Datum* pEntry = pTree->GetAt(i);
        if (std::strcmp(pEntry->GetName().CStr(), "Resource") != 0) {
            error = source + ": " + pEntry->GetName().CStr() + " is no Resource";
            return false;
        }
        QelPtr<IXBaseResourceDescriptor> pDescriptor = MakeBundleDescriptor(pEntry, sourceFolder, strings, textures, error, inputs);
        if (!pDescriptor) {
            error = source + ": " + error;
            return false;
        }
        descriptors.push_back(pDescriptor);
        held.push_back(std::move(pDescriptor));
    }
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    if (XFAILED(XBundleWriter::WriteBundle(pStream, descriptors))) {
        error = source + ": the bundle cannot be written";
        return false;
    }
    std::string name = std::filesystem::path(source).filename().string();
    name = name.substr(0, name.size() - std::strlen(".txt"));
    return WriteBundleOutput(folder, name, pStream, error);
}

bool ProduceBundleStrings(const std::string& source, const std::string& folder, std::string& error,
                          std::vector<std::string>&)
{
    const BundleSourcePool pool;
    const QelPtr<Datum> pTree = LoadBundleSource(source, error);
    if (!pTree) return false;
    const QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XBundleStringTables));
    XBundleStringTables* pTables = QelDynamicCast<XBundleStringTables>(
        static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject))));
    if (!pTables) {
        error = source + ": no string tables class";
        return false;
    }
    pTables->SetStrings(XBundleStringTables::kBundleNames, BundleStringList(pTree, "BundleNames"));
    pTables->SetStrings(XBundleStringTables::kSceneNames, BundleStringList(pTree, "SceneNames"));
    pTables->SetStrings(XBundleStringTables::kCallbackFunctions, BundleStringList(pTree, "CallbackFunctions"));
    pTables->SetStrings(XBundleStringTables::kCustomData, BundleStringList(pTree, "CustomData"));
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    if (XFAILED(XBundleWriter::WriteBundleStrings(pStream, pTables))) {
        error = source + ": the string tables cannot be written";
        return false;
    }
    return WriteBundleOutput(folder, "BundleStrings.qel", pStream, error);
}

// The bundle loads and unloads as the game's theme and flow code load it.
namespace {

// The fort sides' textures: each fort's bundle of a side holds them under the same names, and a
// fort round loads one bundle a side, so they belong to a side rather than to one bundle: the
// left side's to bundles without "_R", the right side's to "_R" bundles.
constexpr const char* kLeftFortTextures[] = {"Fort_D", "Fort_N"};
constexpr const char* kRightFortTextures[] = {"Fort_R_D", "Fort_R_N"};
constexpr const char* kLeftFortSide = "every fort's left side bundle";
constexpr const char* kRightFortSide = "every fort's right side bundle";
// The match's ripple and reflection maps: a round loads one land bundle, a theme's
// ("<Theme>Landscape.bdl") or, in a fort round, the forts' general one, and each holds them.
constexpr const char* kRoundWaterMaps[] = {"wave", "RefMap"};
constexpr const char* kRoundLand = "every round's land bundle";

bool IsOneOf(const char* pszName, std::span<const char* const> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* pszOther) { return std::strcmp(pszName, pszOther) == 0; });
}

bool IsRoundLandBundle(std::string_view bundle)
{
    return bundle == "bundles:/FortGeneral.bdl" || bundle.ends_with("Landscape.bdl");
}

// The owner a resource name's bundle stands for: the bundle itself, the side of a fort round for
// a fort side's texture, or every round's land for a water map in a land bundle; null for a fort
// side's texture in a bundle of the other side.
const char* OwnerOfName(const char* pszResource, const char* pszBundle)
{
    const std::string_view bundle(pszBundle);
    if (IsOneOf(pszResource, kRoundWaterMaps) && IsRoundLandBundle(bundle)) return kRoundLand;
    const bool bRightBundle = bundle.size() >= 6 && bundle.substr(bundle.size() - 6) == "_R.bdl";
    if (IsOneOf(pszResource, kLeftFortTextures)) return bRightBundle ? nullptr : kLeftFortSide;
    if (IsOneOf(pszResource, kRightFortTextures)) return bRightBundle ? kRightFortSide : nullptr;
    return pszBundle;
}

// Each resource name belongs to one bundle of the tree: the game keeps one resource a name, so
// of two bundles loaded together that hold it, one would lose its resource. The lint checks the
// bundles one at a time and remembers, for its run, the bundle each name came from.
void CheckNamesAreTheBundlesOwn(XGraphicalResourceManager& manager, const char* pszName)
{
    static std::map<std::string, std::string> s_bundleOfName;
    const XGraphicalResourceManager::BundleRecord* pRecord = manager.FindLoadedBundle(pszName);
    if (!pRecord) return;
    for (const QelPtr<IXBaseResourceDescriptor>& pDescriptor : pRecord->descriptors) {
        if (!pDescriptor) continue;
        const char* pszOwner = OwnerOfName(pDescriptor->GetResourceId().CStr(), pszName);
        if (!pszOwner) {
            QelScript::ReportFailure("ContentCheck::Bundles : *** FAILURE ***\n\t...'%s' is the other fort side's "
                                     "texture, not one of %s\n",
                                     pDescriptor->GetResourceId().CStr(), pszName);
            continue;
        }
        const auto [it, bNew] = s_bundleOfName.try_emplace(pDescriptor->GetResourceId().CStr(), pszOwner);
        if (!bNew && it->second != pszOwner)
            QelScript::ReportFailure("ContentCheck::Bundles : *** FAILURE ***\n\t...'%s' is a resource of both %s and "
                                     "%s\n",
                                     it->first.c_str(), it->second.c_str(), pszOwner);
    }
}

}  // namespace

void CheckBundle(const char* pszName)
{
    QelPtr<IXUnknown> pHeld;
    XGraphicalResourceManager* pManager = ContentResourceManager(pHeld);
    QELASSERT(pManager);
    if (!pManager) return;
    const HRESULT hr = pManager->LoadBundleByName(pszName);
    QELASSERT(XSUCCEEDED(hr));
    if (!pManager->FindLoadedBundle(pszName)) return;
    CheckNamesAreTheBundlesOwn(*pManager, pszName);
    CheckBundleInstances(pManager, pszName);
    pManager->UnloadBundle(pszName);
}

void CheckBundleStrings(const char* pszName)
{
    QelPtr<IXUnknown> pHeld;
    XGraphicalResourceManager* pManager = ContentResourceManager(pHeld);
    QELASSERT(pManager);
    if (!pManager) return;
    const HRESULT hr = pManager->LoadBundleStringsFile(pszName);
    QELASSERT(XSUCCEEDED(hr));
    QELASSERT(XGraphicalResourceManager::GetBundleStrings());
}

namespace {

// Hands the content's resource manager to the visitor with the bundle loaded: loaded for the call
// (and unloaded after it) when it was not loaded yet; a bundle that does not load is reported.
void WithBundle(const char* pszBundle, const std::function<void(XGraphicalResourceManager&)>& visit)
{
    QelPtr<IXUnknown> pHeld;
    XGraphicalResourceManager* pManager = ContentResourceManager(pHeld);
    const bool bLoaded = pManager && pManager->FindLoadedBundle(pszBundle);
    if (!pManager || (!bLoaded && XFAILED(pManager->LoadBundleByName(pszBundle)))) {
        QelAssertFailed(__FILE__, __LINE__, (std::string(pszBundle) + " cannot be loaded").c_str());
        return;
    }
    visit(*pManager);
    if (!bLoaded) pManager->UnloadBundle(pszBundle);
}

}  // namespace

std::set<uint32_t> ReadFontCodePoints(const char* pszBundle, const char* pszResource)
{
    std::set<uint32_t> codes;
    WithBundle(pszBundle, [&](XGraphicalResourceManager& manager) {
        XBaseResourceDescriptor* pDescriptor = nullptr;
        manager.GetResourceTrie().Find(pszResource, pDescriptor);
        auto* pText =
            pDescriptor && pDescriptor->GetType() == kRDT_Text ? static_cast<XTextDescriptor*>(pDescriptor) : nullptr;
        if (!pText) {
            QelAssertFailed(__FILE__, __LINE__, (std::string(pszBundle) + " holds no text " + pszResource).c_str());
            return;
        }
        for (const XTextDescriptor::UnicodeMapEntry& entry : pText->GetUnicodeMap()) codes.insert(entry.Unicode);
    });
    return codes;
}

namespace {

ContentMeshNamesMemo* g_pMeshNamesMemo = nullptr;

// Counts the check reports and script failures raised while a bundle loads, passing each on to
// the sink or listener before.
QelAssertSink g_meshNamesPreviousSink = nullptr;
QelScript::FailureListener g_meshNamesPreviousListener = nullptr;
uint32_t g_uMeshNamesReports = 0;

void CountMeshNamesReport(const QelAssertReport& report)
{
    ++g_uMeshNamesReports;
    g_meshNamesPreviousSink(report);
}

void CountMeshNamesFailure(const XString& text)
{
    ++g_uMeshNamesReports;
    if (g_meshNamesPreviousListener) g_meshNamesPreviousListener(text);
}

}  // namespace

ContentMeshNamesMemo::ContentMeshNamesMemo() : m_pOuter(g_pMeshNamesMemo)
{
    g_pMeshNamesMemo = this;
}

ContentMeshNamesMemo::~ContentMeshNamesMemo()
{
    g_pMeshNamesMemo = m_pOuter;
}

std::set<std::string> ReadMeshNames(const char* pszBundle)
{
    if (g_pMeshNamesMemo)
        if (const auto found = g_pMeshNamesMemo->m_names.find(pszBundle); found != g_pMeshNamesMemo->m_names.end())
            return found->second;
    std::set<std::string> names;
    g_uMeshNamesReports = 0;
    g_meshNamesPreviousSink = QelSetAssertSink(&CountMeshNamesReport);
    g_meshNamesPreviousListener = QelScript::SetFailureListener(&CountMeshNamesFailure);
    WithBundle(pszBundle, [&](XGraphicalResourceManager& manager) {
        if (const XGraphicalResourceManager::BundleRecord* pRecord = manager.FindLoadedBundle(pszBundle))
            for (const QelPtr<IXBaseResourceDescriptor>& pDescriptor : pRecord->descriptors)
                if (pDescriptor && pDescriptor->GetType() == kRDT_Mesh) names.insert(pDescriptor->GetResourceId().CStr());
    });
    QelScript::SetFailureListener(g_meshNamesPreviousListener);
    QelSetAssertSink(g_meshNamesPreviousSink);
    // A bundle that raised a report is read again by the next check that asks, which reports it too.
    if (g_pMeshNamesMemo && g_uMeshNamesReports == 0)
        g_pMeshNamesMemo->m_names.emplace(pszBundle, names);
    return names;
}

void WithBundleHeld(const char* pszBundle, const std::function<void()>& checks)
{
    QelPtr<IXUnknown> pHeld;
    XGraphicalResourceManager* pManager = ContentResourceManager(pHeld);
    const bool bLoadedHere =
        pManager && !pManager->FindLoadedBundle(pszBundle) && XSUCCEEDED(pManager->LoadBundleByName(pszBundle));
    checks();
    if (bLoadedHere) pManager->UnloadBundle(pszBundle);
}

void VisitMeshInstance(const char* pszBundle, const char* pszResource, const std::function<void(IXMeshInstance*)>& visit)
{
    WithBundle(pszBundle, [&](XGraphicalResourceManager& manager) {
        XBaseResourceDescriptor* pDescriptor = nullptr;
        manager.GetResourceTrie().Find(pszResource, pDescriptor);
        if (!pDescriptor || pDescriptor->GetType() != kRDT_Mesh) {
            QelAssertFailed(__FILE__, __LINE__, (std::string(pszBundle) + " holds no mesh " + pszResource).c_str());
            return;
        }
        SetLintScene(&manager);
        QelPtr<IXResourceInstance> pInstance;
        const HRESULT hr = pDescriptor->CreateInstance(pInstance, "Lint:Items", false);
        QELASSERT(XSUCCEEDED(hr) && pInstance);
        IXMeshInstance* pRaw = nullptr;
        if (pInstance && XSUCCEEDED(pInstance->QueryInterface(IID_IXMeshInstance, reinterpret_cast<void**>(&pRaw))) && pRaw) {
            QelPtr<IXMeshInstance> pMesh;
            pMesh.Attach(pRaw);
            visit(pMesh);
        }
        pInstance = nullptr;
        manager.SetSceneScript(nullptr);
    });
}

namespace {

constexpr const char* kFortGeneralBundle = "bundles:/FortGeneral.bdl";

XImage* FortBitmapImage(XGraphicalResourceManager& manager, const char* pszBundle, const char* pszResource)
{
    IXBaseResourceDescriptor* pDescriptor = manager.GetDescriptor(pszResource);
    XOglTextureMap* pMap = pDescriptor && pDescriptor->GetType() == kRDT_Bitmap
                               ? static_cast<XBitmapDescriptor*>(pDescriptor)->GetTextureMap()
                               : nullptr;
    if (!pMap || !pMap->GetTexture())
        QelScript::ReportFailure("ContentCheck::Forts : *** FAILURE ***\n\t...%s holds no bitmap '%s'\n", pszBundle,
                                 pszResource);
    return pMap ? pMap->GetTexture() : nullptr;
}

}  // namespace

void CheckFortBundles(const char* pszLeft, const char* pszRight)
{
    WithBundle(pszLeft, [&](XGraphicalResourceManager&) {
        WithBundle(pszRight, [&](XGraphicalResourceManager&) {
            WithBundle(kFortGeneralBundle, [&](XGraphicalResourceManager& manager) {
                XImage* pFortD = FortBitmapImage(manager, pszLeft, "Fort_D");
                XImage* pFortN = FortBitmapImage(manager, pszLeft, "Fort_N");
                XImage* pRightD = FortBitmapImage(manager, pszRight, "Fort_R_D");
                XImage* pRightN = FortBitmapImage(manager, pszRight, "Fort_R_N");
                // A fort round loads no theme's land bundle: the frame's final combination finds
                // its water maps here.
                for (const char* pszGeneral : {"Fort_Mat", "wave", "RefMap"})
                    FortBitmapImage(manager, kFortGeneralBundle, pszGeneral);
                // The round's own copy, which reports images of the wrong format or too small.
                if (pFortD && pFortN && pRightD && pRightN)
                    Landscape3D::CopyFortHalves(pFortD, pFortN, pRightD, pRightN);
            });
        });
    });
}

void CheckThemeBitmaps(const char* pszBundle, const char* pszTheme, const std::vector<std::string>& names)
{
    std::set<std::string> bitmaps;
    WithBundle(pszBundle, [&](XGraphicalResourceManager& manager) {
        if (const XGraphicalResourceManager::BundleRecord* pRecord = manager.FindLoadedBundle(pszBundle))
            for (const QelPtr<IXBaseResourceDescriptor>& pDescriptor : pRecord->descriptors)
                if (pDescriptor && pDescriptor->GetType() == kRDT_Bitmap) bitmaps.insert(pDescriptor->GetResourceId().CStr());
    });
    for (const std::string& name : names)
        if (!bitmaps.contains(name))
            QelScript::ReportFailure("ContentCheck::Themes : *** FAILURE ***\n\t...%s holds no bitmap '%s', which the "
                                     "landscape binds for the theme '%s'\n",
                                     pszBundle, name.c_str(), pszTheme);
}

