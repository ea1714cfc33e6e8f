#pragma once
// The render-pass script: the surfaces, canvases, passes and layers through which each frame is
// drawn, read from a ".xss" text (Parse) and written back as text (ToText).
//
// Surfaces, canvases, passes and layers live in lists owned by the script and refer to each other
// by index. The render manager creates the device surfaces and canvases from the definitions when
// a pass first needs them; game content hangs under each layer's group. Everything here is used
// from the main thread only: the script's count is a plain counter.

#include "XBase/IXUnknown.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <cstdint>
#include <memory>
#include <vector>

class IXCamera;
class XContainer;
class XGroup;
class XInteriorNode;
class XLightScope;

enum SceneSortMode : uint32_t
{
    kSceneSort_State = 0,
    kSceneSort_BackToFront = 1,
    kSceneSort_FrontToBack = 2,
    kSceneSort_Unsorted = 3,
};

struct SceneLayerCallback;
// A registered function; called with the entry's call part and its argument text. The result
// is not used.
using SceneCallbackFn = void (*)(SceneLayerCallback* pCall, XString argument);

// Where parse and check diagnostics go: one line per call. The engine log (warnings) unless a
// tool or test installs its own; null goes back to the log.
using SceneScriptDiagnosticSink = void (*)(const char* pszLine);

struct SceneSurfaceDef
{
    XString name = "INVALID_SURFACE";
    uint32_t format = 39;  // kImageFormat_Count: none
    int16_t width = -1;
    int16_t height = -1;
    bool shadowTarget = false;
    XString widthText;
    XString heightText;
    bool clamp = true;
    uint32_t minFilter = 2;  // kFilterModeLinear; the script gives Nearest (1) or Linear (2)
    uint32_t magFilter = 2;
};

struct SceneCanvasDef
{
    XString name = "UNDEFINED";
    int32_t colourSurface = -1;
    int32_t depthSurface = -1;
    bool resolveColour = true;
    bool resolveDepth = true;
};

// One entry of a layer's callback list. The function receives the entry itself.
struct SceneLayerCallback
{
    XString argument;
    XString functionName;
    QelPtr<IXUnknown> object;
    SceneCallbackFn function = nullptr;
    XString callArgument;
    bool enabled = true;
};

struct SceneCallback
{
    XString name;
    SceneCallbackFn function = nullptr;
};

struct SceneKeyedObject
{
    XString firstName;
    XString secondName;
    QelPtr<IXUnknown> object;
};

// A list of layers drawn into one canvas (or the screen) with its own clears, viewport, code,
// camera and shadow source. Owned by its script.
class ScenePass
{
public:
    ScenePass() = default;
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;
    virtual ~ScenePass();

    const XString& GetName() const { return m_Name; }
    void SetName(const XString& name) { m_Name = name; }
    void AddLayer(int32_t iLayer) { m_Layers.push_back(iLayer); }
    // Removes the first occurrence only.
    void RemoveLayer(int32_t iLayer);
    void SetCanvas(IXUnknown* pCanvas) { m_pCanvas = pCanvas; }
    void Configure(int32_t iCanvas, bool bClearColour, bool bClearDepth, const float afColour[4], const float afViewport[4]);
    void SetCode(uint32_t uCode) { m_uCode = uCode; }
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    void SetCamera(IXCamera* pCamera);
    // Drops the canvas object too, so that the renderer creates the one of the new index.
    void SetCanvasIndex(int32_t iCanvas);
    // Null turns colour clearing off and keeps the stored colour.
    void SetClearColour(const float* pafColour);
    void SetViewport(float fX, float fY, float fWidth, float fHeight);
    // Also unlinks the shadow source; the next Resolve links the named pass.
    void SetShadowSourceName(const XString& name);
    void SetShadowSource(ScenePass* pSource) { m_pShadowSource = pSource; }
    void SetShadowPass(bool bShadowPass) { m_bShadowPass = bShadowPass; }

    uint32_t GetLayerCount() const { return static_cast<uint32_t>(m_Layers.size()); }
    // -1 beyond the list, with a report.
    int32_t GetLayer(uint32_t j) const;
    IXUnknown* GetCanvas() const { return m_pCanvas; }
    int32_t GetCanvasIndex() const { return m_iCanvas; }
    bool GetClearColourFlag() const { return m_bClearColour; }
    bool GetClearDepthFlag() const { return m_bClearDepth; }
    void SetClearColourFlag(bool bClear) { m_bClearColour = bClear; }
    void SetClearDepthFlag(bool bClear) { m_bClearDepth = bClear; }
    bool IsEnabled() const { return m_bEnabled; }
    IXCamera* GetCamera() const { return m_pCamera; }
    const float* GetClearColour() const { return m_afClearColour; }
    void GetViewport(float afViewport[4]) const;
    const uint32_t* GetCode() const { return &m_uCode; }
    const XString& GetShadowSourceName() const { return m_ShadowSourceName; }
    ScenePass* GetShadowSource() const { return m_pShadowSource; }
    bool IsShadowPass() const { return m_bShadowPass; }

    // Each component times 255, truncated: "255,127,0,255".
    void GetClearColourText(XString& text) const;
    void GetClearColourFloatText(XString& text) const;
    void GetCodeText(XString& text) const;

private:
    XString m_Name = "UNDEFINED";
    QelPtr<IXUnknown> m_pCanvas;
    int32_t m_iCanvas = -1;
    std::vector<int32_t> m_Layers;
    float m_afClearColour[4] = {};
    bool m_bClearColour = true;
    bool m_bClearDepth = true;
    bool m_bEnabled = true;
    bool m_bShadowPass = false;
    float m_afViewport[4] = {};
    uint32_t m_uCode = 0;
    IXCamera* m_pCamera = nullptr;  // counted
    XString m_ShadowSourceName;
    ScenePass* m_pShadowSource = nullptr;
};

// A named scene graph the passes draw: a root the renderer culls, a group under it for game
// content, and the group's light scope. Owned by its script.
class SceneLayer
{
public:
    // Makes the root, the group and the light scope by class id; a class that is not registered
    // is reported once and the layer goes on without that node.
    SceneLayer();
    SceneLayer(const SceneLayer&) = delete;
    SceneLayer& operator=(const SceneLayer&) = delete;
    virtual ~SceneLayer();

    const XString& GetName() const { return m_Name; }
    void SetName(const XString& name) { m_Name = name; }
    // The part after the first colon in single quotes, or "Shared '<name>' " for a shared layer.
    void GetNameText(XString& text) const;
    XInteriorNode* GetRoot() const { return m_pRoot; }
    XGroup* GetGroup() const { return m_pGroup; }
    XLightScope* GetLightScope() const { return m_pLightScope; }
    int32_t GetIndex() const { return m_iIndex; }
    IXCamera* GetCamera() const { return m_pCamera; }
    void SetCamera(IXCamera* pCamera);
    void SetSort(SceneSortMode first, SceneSortMode second);
    void SetCode(uint32_t uCode) { m_uCode = uCode; }
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    void AddCallback(SceneCallbackFn function, const XString& argument, const XString& functionName);
    // Without a light scope both do nothing.
    void ClearLights();
    void AddLight(XContainer* pLight);
    void SetIndex(int32_t iIndex) { m_iIndex = iIndex; }
    // Either pointer may be null.
    void GetSort(SceneSortMode* pFirst, SceneSortMode* pSecond) const;
    const uint32_t* GetCode() const { return &m_uCode; }
    bool IsEnabled() const { return m_bEnabled; }
    uint32_t GetNumCallbacks() const { return static_cast<uint32_t>(m_Callbacks.size()); }
    // Null beyond the list, with a report.
    SceneLayerCallback* GetCallback(uint32_t i) const;
    void GetCallbackName(XString& name, uint32_t i) const;
    void GetCallbackArgument(XString& argument, uint32_t i) const;
    void GetCodeText(XString& text) const;

private:
    int32_t m_iIndex = -1;
    XString m_Name = "UNDEFINED";
    IXCamera* m_pCamera = nullptr;  // counted
    QelPtr<XInteriorNode> m_pRoot;
    QelPtr<XGroup> m_pGroup;
    QelPtr<XLightScope> m_pLightScope;
    SceneSortMode m_aSort[2] = {kSceneSort_State, kSceneSort_BackToFront};
    bool m_bEnabled = true;
    std::vector<std::unique_ptr<SceneLayerCallback>> m_Callbacks;
    uint32_t m_uCode = 0;
};

class SceneScript : public IXUnknown
{
public:
    SceneScript(int16_t iScreenWidth, int16_t iScreenHeight);
    SceneScript(const SceneScript&) = delete;
    SceneScript& operator=(const SceneScript&) = delete;

    static void SetDiagnosticSink(SceneScriptDiagnosticSink sink);

    HRESULT QueryInterface(const GUID& riid, void** ppv) override;
    // Both answer the count after the change; Release at 0 destroys the script.
    uint32_t AddRef() override;
    uint32_t Release() override;

    // Appends what the NUL-terminated text defines: 0, E_FAIL for a parse error, or Resolve's
    // failure. Register the callbacks first; a script is parsed once.
    virtual HRESULT Parse(const char* pszText);
    // Links shadow sources and checks canvases and passes: 0 or E_FAIL. Its marks are never
    // cleared, so running it again only adds to them.
    virtual HRESULT Resolve();

    uint32_t GetPassCount() const { return static_cast<uint32_t>(m_Passes.size()); }
    // Null beyond the list, with a report.
    ScenePass* GetPass(uint32_t uIndex) const;
    ScenePass* FindPass(const char* pszName) const;
    // E_FAIL, reported, for a name registered already.
    HRESULT RegisterCallback(SceneCallbackFn function, const XString& name);
    uint32_t GetCanvasCount() const { return static_cast<uint32_t>(m_Canvases.size()); }
    SceneCanvasDef* GetCanvas(uint32_t uCanvasIndex) const;
    SceneCanvasDef* FindCanvas(const char* pszName) const;
    int32_t FindCanvasIndex(const char* pszName) const;
    uint32_t GetLayerCount() const { return static_cast<uint32_t>(m_Layers.size()); }
    // The layer of the pass's j-th layer index; null when either is out of range.
    SceneLayer* GetPassLayer(uint32_t uPass, uint32_t j) const;
    SceneLayer* GetLayer(uint32_t uLayerIndex) const;
    SceneLayer* FindLayer(const char* pszName) const;
    // The first layer of that name, or -1.
    int32_t FindLayerIndex(const char* pszName) const;
    uint32_t GetSurfaceCount() const { return static_cast<uint32_t>(m_Surfaces.size()); }
    SceneSurfaceDef* GetSurface(uint32_t uSurfaceIndex) const;
    SceneSurfaceDef* FindSurface(const char* pszName) const;
    int32_t FindSurfaceIndex(const char* pszName) const;
    XString& ToText(XString& text) const;

    // The Add operations take ownership and append; the Remove operations are not supported and
    // answer 1.
    HRESULT AddSurface(SceneSurfaceDef* pSurface);
    HRESULT RemoveSurface(SceneSurfaceDef* pSurface);
    HRESULT AddCanvas(SceneCanvasDef* pCanvas);
    HRESULT RemoveCanvas(SceneCanvasDef* pCanvas);
    HRESULT AddPass(ScenePass* pPass);
    HRESULT RemovePass(ScenePass* pPass);
    // The caller sets the layer's index.
    HRESULT AddLayer(SceneLayer* pLayer);
    HRESULT RemoveLayer(SceneLayer* pLayer);
    // Not counted for the caller.
    IXUnknown* FindKeyedObject(XString firstName, XString secondName) const;
    HRESULT ReindexLayers();
    HRESULT PrepareSurfaces();
    HRESULT SetScreenSize(int16_t iWidth, int16_t iHeight);
    int16_t GetScreenWidth() const { return m_iScreenWidth; }
    int16_t GetScreenHeight() const { return m_iScreenHeight; }

    // Counts the object; does not look for an existing entry.
    void AddKeyedObject(IXUnknown* pObject, const XString& firstName, const XString& secondName);

    // A registered function by exact name, or null.
    SceneCallbackFn FindCallback(const XString& name) const;

protected:
    virtual ~SceneScript();

private:
    std::vector<std::unique_ptr<SceneSurfaceDef>> m_Surfaces;
    std::vector<std::unique_ptr<SceneCanvasDef>> m_Canvases;
    std::vector<std::unique_ptr<ScenePass>> m_Passes;
    std::vector<SceneCallback> m_Callbacks;
    std::vector<std::unique_ptr<SceneLayer>> m_Layers;
    std::vector<SceneKeyedObject> m_KeyedObjects;
    uint32_t m_uRefs = 0;
    int16_t m_iScreenWidth;
    int16_t m_iScreenHeight;
};

// Writes one diagnostic line to the current sink.
void SceneScriptDiagnostic(const char* pszLine);
