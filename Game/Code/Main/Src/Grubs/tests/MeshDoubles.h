#pragma once
// A graphical resource manager, mesh instances and bitmap descriptors in memory for the mesh
// entity's and the theme manager's tests. The manager makes an instance of any resource it knows,
// with the clips given for that resource, loads and unloads bundles (logging "load <name>" and
// "unload <name>" to the call log; names in failingBundles fail) and answers its descriptors;
// instances record what they are told.

#include "CallLog.h"

#include "Grubs/Game/IGameRendering.h"
#include "app/IXResourceManagers.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace GrubsTest {

class FakeUniform : public QelObject<IXUniformFloat, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeUniform)
        QEL_INTERFACE_ENTRY(IXUniformFloat)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }
    void SetValue(float fValue) override { values.push_back(fValue); }
    std::vector<float> values;
};

class FakeUniformVector : public QelObject<IXUniformVector4f, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeUniformVector)
        QEL_INTERFACE_ENTRY(IXUniformVector4f)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }
    void SetValue(float x, float y, float z, float w) override { value = {x, y, z, w}; }
    std::vector<float> value;
};

struct FakeClip
{
    std::string name;
    float fDuration;
};

// What a placed instance was told last. The layer is the caller's text (the GUI's are static).
struct FakePlacement
{
    bool active = false;
    const char* layer = nullptr;
    int32_t order = -1;
    XMatrix43f matrix = XMatrix43f::Identity;
};

class FakeMeshInstance : public QelObject<IXMeshInstance, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeMeshInstance)
        QEL_INTERFACE_ENTRY(IXMeshInstance)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    HRESULT GetAnimIndex(const char* pszName, int32_t* pnIndex) override
    {
        for (size_t i = 0; i < clips.size(); ++i)
            if (clips[i].name == pszName) {
                *pnIndex = static_cast<int32_t>(i);
                return S_OK;
            }
        return E_FAIL;
    }
    float GetAnimDuration(int32_t nIndex) override { return clips.at(static_cast<size_t>(nIndex)).fDuration; }
    uint32_t GetAnimCount() override { return static_cast<uint32_t>(clips.size()); }
    HRESULT SetAnimIndex(int32_t nIndex, float fTime, float fWeight) override
    {
        pose[nIndex] = {fTime, fWeight};
        return S_OK;
    }
    HRESULT StopAnim(int32_t nHandle) override
    {
        log.push_back("stop " + std::to_string(nHandle));
        return S_OK;
    }
    // Logs "play <clip> <play value> loop|once"; the handle is the count of plays so far.
    int32_t PlayAnim(const char* pszName, float fPlay, float, float, bool bLoop) override
    {
        int32_t nIndex = -1;
        if (XFAILED(GetAnimIndex(pszName, &nIndex))) return -1;
        log.push_back(std::string("play ") + pszName + " " + std::to_string(fPlay) + (bLoop ? " loop" : " once"));
        return ++plays;
    }
    bool IsAnimDone(int32_t nHandle) override { return nHandle <= finishedPlays; }
    HRESULT ApplyAnimations() override
    {
        log.push_back("apply");
        return S_OK;
    }
    void SetPosition(float x, float y, float z) override { position = {x, y, z}; }
    void SetRotation(float x, float y, float z) override { rotation = {x, y, z}; }
    void SetScale(float x, float y, float z) override { scale = {x, y, z}; }
    bool HasColourSet() override { return bColourSet; }
    void SetColour(float r, float g, float b, float a) override { colour = {r, g, b, a}; }
    void SetVisible(bool bVisible) override { visible = bVisible; }
    void GetWorldPosition(float* pPosition) override
    {
        pPosition[0] = position[0] + 100;
        pPosition[1] = position[1];
        pPosition[2] = position[2];
    }
    HRESULT AttachChild(IXMeshInstance* pChild, const char* pszNodeName) override
    {
        children.emplace_back(pChild, pszNodeName);
        return S_OK;
    }
    HRESULT DetachChild(IXMeshInstance* pChild) override
    {
        for (auto it = children.begin(); it != children.end(); ++it)
            if (it->first == pChild) {
                children.erase(it);
                return S_OK;
            }
        return E_FAIL;
    }
    void SetRenderLayers(const char* pszLayers) override { layers = pszLayers; }
    void SetActive(bool bActive) override { placement.active = bActive; }
    void SetLayer(const char* pszLayer, int32_t nOrder) override
    {
        placement.layer = pszLayer;
        placement.order = nOrder;
    }
    void SetMatrix(const XMatrix43f& matrix) override { placement.matrix = matrix; }
    void GetMatrix(XMatrix43f& matrix) override { matrix = placement.matrix; }
    IXUnknown* GetGraphRoot() override { return graphRoot; }
    bool HasLighting() override { return bLighting; }
    HRESULT ShareLightScopeFrom(IXMeshInstance* pOther) override
    {
        lightScopeFrom = pOther;
        return S_OK;
    }
    void ClearLightScope() override { log.push_back("clear light scope"); }
    bool HasFlipBook() override { return bFlipBook; }
    int32_t FindFlipBookClip(const char* pszName) override { return std::string(pszName) == "Flap" ? 0 : -1; }
    HRESULT PlayFlipBookClip(int32_t, float, float, float) override
    {
        bFlipBookPlaying = true;
        return S_OK;
    }
    bool IsFlipBookPlaying() override { return bFlipBookPlaying; }
    HRESULT FindFloatUniform(const char* pszName, IXUniformFloat** ppUniform) override
    {
        log.push_back(std::string("find uniform ") + pszName);
        return Hand(floatUniforms, pszName, ppUniform);
    }
    HRESULT FindShaderFloat(const char* pszShader, const char* pszParameter, IXUniformFloat** ppUniform) override
    {
        return Hand(floatUniforms, std::string(pszShader) + "." + pszParameter, ppUniform);
    }
    HRESULT FindShaderVector4(const char* pszShader, const char* pszParameter, IXUniformVector4f** ppUniform) override
    {
        return Hand(vectorUniforms, std::string(pszShader) + "." + pszParameter, ppUniform);
    }

    std::vector<FakeClip> clips;
    std::map<int32_t, std::pair<float, float>> pose;  // clip: time, weight
    std::vector<float> position, rotation, scale, colour;
    bool visible = false;
    bool bColourSet = true;
    bool bLighting = false;
    bool bFlipBook = false;
    bool bFlipBookPlaying = false;
    std::string layers;
    std::vector<std::pair<IXMeshInstance*, std::string>> children;
    QelPtr<IXUnknown> graphRoot;
    IXMeshInstance* lightScopeFrom = nullptr;
    std::map<std::string, QelPtr<FakeUniform>> floatUniforms;
    std::map<std::string, QelPtr<FakeUniformVector>> vectorUniforms;
    std::vector<std::string> log;
    FakePlacement placement;
    int32_t plays = 0;
    // Plays up to this handle are done.
    int32_t finishedPlays = 0;

private:
    template <class Map, class I>
    static HRESULT Hand(Map& map, const std::string& name, I** ppOut)
    {
        *ppOut = nullptr;
        const auto it = map.find(name);
        if (it == map.end()) return E_FAIL;
        it->second->AddRef();
        *ppOut = it->second;
        return S_OK;
    }
};

class FakeImage : public QelObject<IGameImage, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeImage)
        QEL_INTERFACE_ENTRY(IGameImage)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }
    void SetName(const char* pszName) override { name = pszName; }
    std::string name;
};

class FakeTexture : public QelObject<IGameTexture, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeTexture)
        QEL_INTERFACE_ENTRY(IGameTexture)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }
    IGameImage* GetImage() override { return image; }
    QelPtr<FakeImage> image = new FakeImage;
};

// A descriptor of the given kind; a bitmap holds a texture with an image.
class FakeDescriptor : public QelObject<IGameResourceDescriptor, QEL::OnHeap>
{
public:
    explicit FakeDescriptor(uint32_t uKind = kType_Bitmap) : kind(uKind) {}
    QEL_BEGIN_INTERFACE_MAP(FakeDescriptor)
        QEL_INTERFACE_ENTRY(IGameResourceDescriptor)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }
    uint32_t GetType() override { return kind; }
    IGameTexture* GetTexture() override { return texture; }
    uint32_t kind;
    QelPtr<FakeTexture> texture = new FakeTexture;
};

class FakeGraphicalResourceManager : public QelObject<IXGraphicalResourceManager, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeGraphicalResourceManager)
        QEL_INTERFACE_ENTRY(IXGraphicalResourceManager)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    HRESULT CreateResourceInstance(const char* pszName, IXUnknown** ppInstance, const char* pszLayers,
                                   uint32_t) override
    {
        *ppInstance = nullptr;
        const auto it = resources.find(pszName);
        if (it == resources.end()) return E_FAIL;
        FakeMeshInstance* pInstance = new FakeMeshInstance;
        pInstance->clips = it->second;
        pInstance->layers = pszLayers;
        pInstance->bFlipBook = flipBooks.count(pszName) != 0;
        pInstance->AddRef();
        made.push_back(pInstance);
        *ppInstance = pInstance;
        return S_OK;
    }
    HRESULT LoadBundleByName(const char* pszFileName) override
    {
        LogCall(std::string("load ") + pszFileName);
        return failingBundles.count(pszFileName) ? E_FAIL : S_OK;
    }
    HRESULT UnloadBundleByName(const char* pszFileName) override
    {
        LogCall(std::string("unload ") + pszFileName);
        return S_OK;
    }
    IXUnknown* GetDescriptor(const char* pszName) override
    {
        const auto it = descriptors.find(pszName);
        return it == descriptors.end() ? nullptr : static_cast<IXUnknown*>(it->second);
    }

    // The name of the image behind a bitmap's texture ("" when there is no such descriptor).
    std::string ImageOf(const std::string& descriptor) const
    {
        const auto it = descriptors.find(descriptor);
        return it == descriptors.end() ? "" : it->second->texture->image->name;
    }

    std::map<std::string, std::vector<FakeClip>> resources;
    std::set<std::string> flipBooks;  // resources whose instances carry a flip-book player
    std::vector<QelPtr<FakeMeshInstance>> made;
    std::set<std::string> failingBundles;
    std::map<std::string, QelPtr<FakeDescriptor>> descriptors;
};

}  // namespace GrubsTest
