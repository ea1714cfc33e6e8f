/*
 * Stands in for rendering by handing out instances that keep what they are told in public fields.
 * A test fills the manager's tables first; the code under test then asks for a name, which is
 * looked up among fonts, then sprite sets, then mesh resources. The manager keeps a reference to
 * what it made in texts, sprites or made, so the test can read the instance afterwards or change
 * what it answers. Getters answer from the same fields the setters or the test wrote. Placed
 * instances of the three kinds draw their stamps from one counter, which makes their order
 * comparable.
 */
#pragma once
// A graphical resource manager, mesh instances and bitmap descriptors in memory for the mesh
// entity's, the theme manager's and the GUI items' tests. The manager makes an instance of any
// resource it knows (a mesh with the clips given for that resource, a text instance of a font, a
// sprite-set instance), loads and unloads bundles (logging "load <name>" and "unload <name>" to
// the call log; names in failingBundles fail) and answers its descriptors; instances record what
// they are told. Fonts measure 0.5 per byte at a glyph height of 1.

#include "CallLog.h"

#include "Grubs/Game/IGameRendering.h"
#include "app/IXResourceManagers.h"

#include "XS/XTransform.h"

#include "XMath/XMatrix43.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

#include <functional>
#include <array>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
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
    // Keeps the whole history in call order, so a test can check a fade as well as its end; the
    // vector double keeps the last value alone.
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
    // Replaces the previous four components; an empty vector means that no value was set yet.
    void SetValue(float x, float y, float z, float w) override { value = {x, y, z, w}; }
    std::vector<float> value;
};

// A clip is known by its position in FakeMeshInstance::clips, so reordering that list changes the
// indices handed out.
struct FakeClip
{
    std::string name;
    float fDuration;
};

// What a placed instance was told last. The layer is the caller's text (the GUI's are static).
// Counts SetLayer calls across every double, so that a test sees which instance was placed last.
inline uint64_t NextPlacementStamp()
{
    // The static of an inline function is one object for the whole program, so stamps compare
    // across source files. It is not reset between tests: compare stamps with each other, not with
    // fixed numbers. The first stamp is 1, which leaves 0 to mean not placed yet.
    static uint64_t s_uStamp = 0;
    return ++s_uStamp;
}

struct FakePlacement
{
    bool active = false;
    // The pointer alone is kept, so the text must outlive the reads, and comparing it with ==
    // compares addresses rather than characters.
    const char* layer = nullptr;
    // Stays at -1 until the first SetLayer.
    int32_t order = -1;
    uint64_t stamp = 0;  // of the last SetLayer
    XMatrix43f matrix = XMatrix43f::Identity;
};

class FakeMeshInstance : public QelObject<IXMeshInstance, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeMeshInstance)
        QEL_INTERFACE_ENTRY(IXMeshInstance)
        QEL_INTERFACE_ENTRY_IID(IID_IXPlacedInstance, IXPlacedInstance)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    // Answers the first clip of that name when names repeat. On failure the output is left as it
    // was, which is why both PlayAnim overloads start their index at -1.
    HRESULT GetAnimIndex(const char* pszName, int32_t* pnIndex) override
    {
        for (size_t i = 0; i < clips.size(); ++i)
            if (clips[i].name == pszName) {
                *pnIndex = static_cast<int32_t>(i);
                return S_OK;
            }
        return E_FAIL;
    }
    // An index outside the list makes at() throw std::out_of_range; a negative one does too, since
    // the cast turns it into a huge value.
    float GetAnimDuration(int32_t nIndex) override { return clips.at(static_cast<size_t>(nIndex)).fDuration; }
    uint32_t GetAnimCount() override { return static_cast<uint32_t>(clips.size()); }
    // Accepts an index without checking it against clips. A second pose of the same clip
    // overwrites time and weight, while poseCount keeps growing.
    HRESULT SetAnimIndex(int32_t nIndex, float fTime, float fWeight) override
    {
        pose[nIndex] = {fTime, fWeight};
        ++poseCount[nIndex];
        return S_OK;
    }
    HRESULT SetAnimWeight(int32_t nIndex, float fWeight) override
    {
        // Keeps the time of the last pose. For a clip not posed before, the map makes an entry
        // with time 0; poseCount is not raised either way.
        pose[nIndex].second = fWeight;
        return S_OK;
    }
    // The handle here is the clip index, unlike the count that the five-argument PlayAnim returns,
    // and the plays counter is untouched. Weights are logged with six decimals: clip 2 at half
    // weight, looping, gives "play 2 0.500000 loop", and without the loop nothing follows the
    // number.
    HRESULT PlayAnimIndex(int32_t nIndex, float fWeight, bool bLoop, int32_t* pnHandle) override
    {
        log.push_back("play " + std::to_string(nIndex) + " " + std::to_string(fWeight) + (bLoop ? " loop" : ""));
        // The handle is optional; a caller that will not stop the clip may pass null.
        if (pnHandle) *pnHandle = nIndex;
        return S_OK;
    }
    HRESULT PlayAnim(const char* pszName, float fWeight, bool bLoop, int32_t* pnHandle) override
    {
        int32_t nIndex = -1;
        // An unknown name fails before anything is logged, so the log holds just the plays that
        // started.
        if (XFAILED(GetAnimIndex(pszName, &nIndex))) return E_FAIL;
        return PlayAnimIndex(nIndex, fWeight, bLoop, pnHandle);
    }
    // Both lists grow together, so entry i of stepThreads is the thread that made step i.
    void Update(float fSeconds) override
    {
        steps.push_back(fSeconds);
        stepThreads.push_back(std::this_thread::get_id());
    }
    // Records the request alone; the handle is not checked, and IsAnimDone answers as before.
    HRESULT StopAnim(int32_t nHandle) override
    {
        log.push_back("stop " + std::to_string(nHandle));
        return S_OK;
    }
    // Logs "play <clip> <play value> loop|once"; the handle is the count of plays so far.
    int32_t PlayAnim(const char* pszName, float fPlay, float, float, bool bLoop) override
    {
        int32_t nIndex = -1;
        // An unknown clip gives -1 and uses up no handle, so the handles of successful plays stay
        // consecutive.
        if (XFAILED(GetAnimIndex(pszName, &nIndex))) return -1;
        log.push_back(std::string("play ") + pszName + " " + std::to_string(fPlay) + (bLoop ? " loop" : " once"));
        // Incremented first, so the first handle is 1 and is not yet done while finishedPlays is
        // 0.
        return ++plays;
    }
    // Time does not finish a clip here; the test does so by raising finishedPlays. After three
    // plays, finishedPlays = 2 makes handles 1 and 2 done and leaves 3 running. The -1 of a failed
    // play counts as done from the start.
    bool IsAnimDone(int32_t nHandle) override { return nHandle <= finishedPlays; }
    HRESULT ApplyAnimations() override
    {
        log.push_back("apply");
        return S_OK;
    }
    void SetPosition(float x, float y, float z) override { position = {x, y, z}; }
    void SetRotation(float x, float y, float z) override { rotation = {x, y, z}; }
    void GetRotation(float* pRotation) override
    {
        // The vector is empty until SetRotation, so an instance that was not rotated answers
        // zeros.
        for (size_t i = 0; i < 3; ++i) pRotation[i] = i < rotation.size() ? rotation[i] : 0.0f;
    }
    void SetScale(float x, float y, float z) override { scale = {x, y, z}; }
    bool HasColourSet() override { return bColourSet; }
    void SetColour(float r, float g, float b, float a) override { colour = {r, g, b, a}; }
    void SetVisible(bool bVisible) override { visible = bVisible; }
    void GetWorldPosition(float* pPosition) override
    {
        // World x is local x plus 100, so a caller that mixes up the two is noticed: a position of
        // {1, 2, 3} answers {101, 2, 3}. SetPosition must come first, because position starts
        // empty.
        pPosition[0] = position[0] + 100;
        pPosition[1] = position[1];
        pPosition[2] = position[2];
    }
    // Answers the matrix the test put in world; it is not derived from position, rotation or
    // scale.
    void GetWorldTransform(XMatrix43f& transform) override { transform = world; }
    HRESULT GetNodeMatrix(const char* pszName, XMatrix43f& out) override
    {
        // A null name counts as an unknown node and is kept away from the map, whose std::string
        // key cannot be built from null.
        const auto it = pszName ? nodes.find(pszName) : nodes.end();
        if (it == nodes.end()) return E_FAIL;
        out = it->second;
        return S_OK;
    }
    HRESULT AttachChild(IXMeshInstance* pChild, const char* pszNodeName) override
    {
        // The child is held as a bare pointer, so this list does not keep it alive. Attaching the
        // same child twice makes two entries.
        children.emplace_back(pChild, pszNodeName);
        return S_OK;
    }
    HRESULT DetachChild(IXMeshInstance* pChild) override
    {
        for (auto it = children.begin(); it != children.end(); ++it)
            if (it->first == pChild) {
                // Returns straight after the erase, which invalidates the iterator. One entry goes
                // per call, the earliest for that child.
                children.erase(it);
                return S_OK;
            }
        return E_FAIL;
    }
    HRESULT DetachFromParent() override
    {
        // Leaves the parent's children list alone, so a test reads this from the log of the child.
        log.push_back("detach from parent");
        return S_OK;
    }
    // Replaces the whole layer text. Adding or removing a single layer is logged instead and does
    // not edit this text.
    void SetRenderLayers(const char* pszLayers) override { layers = pszLayers; }
    HRESULT AddToRenderLayer(const char* pszLayer) override
    {
        log.push_back(std::string("add to layer ") + pszLayer);
        return S_OK;
    }
    HRESULT RemoveFromRenderLayer(const char* pszLayer) override
    {
        log.push_back(std::string("remove from layer ") + pszLayer);
        return S_OK;
    }
    HRESULT BindSkinnedChild(IXMeshInstance* pChild) override
    {
        skinnedChildren.push_back(pChild);
        return S_OK;
    }
    void SetActive(bool bActive) override { placement.active = bActive; }
    void SetLayer(const char* pszLayer, int32_t nOrder) override
    {
        placement.layer = pszLayer;
        placement.order = nOrder;
        // Taken on each call, even when layer and order are unchanged, so the highest stamp marks
        // the instance placed last.
        placement.stamp = NextPlacementStamp();
    }
    void SetMatrix(const XMatrix43f& matrix) override { placement.matrix = matrix; }
    void GetMatrix(XMatrix43f& matrix) override { matrix = placement.matrix; }
    IXUnknown* GetGraphRoot() override { return graphRoot; }
    bool HasLighting() override { return bLighting; }
    HRESULT ShareLightScopeFrom(IXMeshInstance* pOther) override
    {
        // Remembers the other instance as a bare pointer; ClearLightScope logs its call and leaves
        // this pointer set.
        lightScopeFrom = pOther;
        return S_OK;
    }
    void ClearLightScope() override { log.push_back("clear light scope"); }
    bool HasFlipBook() override { return bFlipBook; }
    // Knows a single clip, "Flap", at index 0; other names answer -1.
    int32_t FindFlipBookClip(const char* pszName) override { return std::string(pszName) == "Flap" ? 0 : -1; }
    HRESULT PlayFlipBookClip(int32_t, float, float, float) override
    {
        // Ignores which clip was asked for and stays set until the test clears it, since no method
        // here ends a flip-book.
        bFlipBookPlaying = true;
        return S_OK;
    }
    bool IsFlipBookPlaying() override { return bFlipBookPlaying; }
    HRESULT FindFloatUniform(const char* pszName, IXUniformFloat** ppUniform) override
    {
        // Logged before the lookup, so failed searches show too. The shader lookups below are not
        // logged.
        log.push_back(std::string("find uniform ") + pszName);
        return Hand(floatUniforms, pszName, ppUniform);
    }
    HRESULT FindShaderFloat(const char* pszShader, const char* pszParameter, IXUniformFloat** ppUniform) override
    {
        // Shares the map of FindFloatUniform under a joined key: shader "Glow" with parameter
        // "Alpha" finds the entry "Glow.Alpha", the same object that FindFloatUniform answers for
        // "Glow.Alpha".
        return Hand(floatUniforms, std::string(pszShader) + "." + pszParameter, ppUniform);
    }
    HRESULT FindShaderVector4(const char* pszShader, const char* pszParameter, IXUniformVector4f** ppUniform) override
    {
        return Hand(vectorUniforms, std::string(pszShader) + "." + pszParameter, ppUniform);
    }
    HRESULT FindMaterialTransform(const char* pszMaterial, XTransform** ppTransform) override
    {
        *ppTransform = nullptr;
        const auto it = transforms.find(pszMaterial);
        if (it == transforms.end()) return E_FAIL;
        // The caller gets a reference of its own and must release it; the map keeps its own.
        it->second->AddRef();
        *ppTransform = it->second;
        return S_OK;
    }
    HRESULT GetLocalBounds(XBoundBox& box) override
    {
        // Local bounds, unaffected by SetPosition or SetScale.
        box = bounds;
        return S_OK;
    }

    std::vector<FakeClip> clips;
    // Has entries just for clips that were posed or weighted, so a missing key means the clip was
    // left alone.
    std::map<int32_t, std::pair<float, float>> pose;  // clip: time, weight
    std::map<int32_t, uint32_t> poseCount;            // clip: how often it was posed
    std::vector<float> steps;                          // pose steps, in seconds
    std::vector<std::thread::id> stepThreads;          // the thread of each pose step
    XMatrix43f world = XMatrix43f::Identity;
    std::map<std::string, XMatrix43f> nodes;  // node name: its world matrix
    std::vector<IXMeshInstance*> skinnedChildren;
    std::map<std::string, QelPtr<XTransform>> transforms;  // material: its transform node
    std::vector<float> position, rotation, scale, colour;
    // A unit cube centred on the origin unless the test sets another box.
    XBoundBox bounds{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    bool visible = false;
    // On by default, unlike the lighting and flip-book switches below, which a test must turn on.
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
    // Looks up a uniform by name for the three Find methods above. The output is cleared first, so
    // a failed search leaves null and not a stale pointer.
    template <class Map, class I>
    static HRESULT Hand(Map& map, const std::string& name, I** ppOut)
    {
        *ppOut = nullptr;
        const auto it = map.find(name);
        if (it == map.end()) return E_FAIL;
        // This reference belongs to the caller, so the uniform outlives a change of the map while
        // the caller holds it.
        it->second->AddRef();
        *ppOut = it->second;
        return S_OK;
    }
};

// The width follows from the byte count, so "abcd" measures 2.0 and a character of two UTF-8 bytes
// measures 1.0. The text instance and the text descriptor both use it, which keeps their measures
// in agreement at a scale of 1.
inline float FakeFontWidth(const char* pBegin, const char* pEnd)
{
    return 0.5f * static_cast<float>(pEnd - pBegin);
}

// A run of glyphs added by AppendText.
struct FakeGlyphRun
{
    // A copy of the characters, so the run stays readable after the caller reuses its buffer.
    std::string text;
    float x, y, scale;
    XColor4ub colour;
};

class FakeTextInstance : public QelObject<IXTextInstance, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeTextInstance)
        QEL_INTERFACE_ENTRY(IXTextInstance)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    void SetActive(bool bActive) override { placement.active = bActive; }
    void SetLayer(const char* pszLayer, int32_t nOrder) override
    {
        placement.layer = pszLayer;
        placement.order = nOrder;
        placement.stamp = NextPlacementStamp();
    }
    void SetMatrix(const XMatrix43f& matrix) override { placement.matrix = matrix; }
    void GetMatrix(XMatrix43f& matrix) override { matrix = placement.matrix; }

    HRESULT SetText(const char* pszText) override
    {
        text = pszText;
        // Counts calls, not changes: setting the same text again raises it, which shows needless
        // updates.
        ++textsSet;
        return S_OK;
    }
    float GetTextWidth() override { return MeasureText(text.c_str()); }
    float MeasureText(const char* pszText) override
    {
        const std::string s = pszText;
        // Includes the horizontal scale, which the descriptor's MeasureText does not: with scaleX
        // at 2, "abcd" measures 4.0 here and 2.0 there.
        return FakeFontWidth(s.data(), s.data() + s.size()) * scaleX;
    }
    uint32_t GetAlignment() override { return alignment; }
    void SetAlignment(uint32_t uAlignment) override { alignment = uAlignment; }
    HRESULT LayoutGlyphs() override
    {
        // Layout computes nothing, as widths and glyph boxes are worked out from the text on
        // demand; the count shows how often it was asked for.
        ++layouts;
        return S_OK;
    }
    bool HasShadow() override { return shadow; }
    void SetShadow(bool bShadow) override { shadow = bShadow; }
    HRESULT SetColour(const XColor4ub& c) override
    {
        // Fills both entries, so a reader of colours[1] does not see the second colour of an
        // earlier SetColours.
        colours = {c, c};
        twoColour = false;
        return S_OK;
    }
    HRESULT SetColours(const XColor4ub& c, const XColor4ub& second) override
    {
        colours = {c, second};
        // Tells which of the two setters came last, even when both colours given are equal.
        twoColour = true;
        return S_OK;
    }
    HRESULT SetShadowColour(const XColor4ub& c) override
    {
        // Without a shadow the call fails and the old colour stays, so SetShadow(true) has to come
        // before it.
        if (!shadow) return E_FAIL;
        shadowColour = c;
        return S_OK;
    }
    bool HasTwoColourUniforms() override { return bTwoColourUniforms; }
    // Kept apart from colours, so a test can tell which of the two ways a caller used; twoColour
    // does not change.
    void SetUniformColours(const XColor4ub& c, const XColor4ub& second) override { uniformColours = {c, second}; }
    // Advances one unit a step while the text is wider than the box.
    float Scroll(float fOffset, float fWidth) override
    {
        // Recorded before the width test, so the final call that answers -1 is in the list too.
        scrolls.push_back(fOffset);
        // Text that fits exactly counts as fitting. Eight bytes are 4.0 wide: in a box of 3.0 an
        // offset of 2.0 becomes 3.0, and in a box of 4.0 the answer is -1. The offset does not
        // wrap.
        return GetTextWidth() <= fWidth ? -1.0f : fOffset + 1.0f;
    }
    HRESULT GetGlyphRect(uint32_t uIndex, float* pCentre, float* pSize) override
    {
        // The index counts bytes, and one equal to the length already fails, so a caller can walk
        // the text until failure.
        if (uIndex >= text.size()) return E_FAIL;
        // Glyphs stand side by side, half a unit wide: glyph 0 is centred at 0.25 and glyph 2 at
        // 1.25. The horizontal scale is not applied.
        pCentre[0] = 0.5f * static_cast<float>(uIndex) + 0.25f;
        pCentre[1] = 0.5f;
        pSize[0] = 0.5f;
        pSize[1] = 1.0f;
        return S_OK;
    }
    void AppendText(const char* pBegin, const char* pEnd, float x, float y, float fScale,
                    const XColor4ub& colour) override
    {
        // Runs are kept beside the text and do not alter it, so GetTextWidth and GetGlyphRect
        // ignore them.
        runs.push_back({std::string(pBegin, pEnd), x, y, fScale, colour});
    }
    float GetScaleX() override { return scaleX; }
    HRESULT AddChild(IXPlacedInstance* pChild) override
    {
        // Holds one child; a second call replaces the first.
        child = pChild;
        return S_OK;
    }

    std::string font;
    std::string text;
    FakePlacement placement;
    uint32_t alignment = 0;
    int32_t layouts = 0;
    int32_t textsSet = 0;
    bool shadow = false;
    bool twoColour = false;
    bool bTwoColourUniforms = false;
    // Both entries are meaningful after either setter: SetColour stores its colour twice.
    std::array<XColor4ub, 2> colours{};
    std::array<XColor4ub, 2> uniformColours{};
    XColor4ub shadowColour{};
    std::vector<float> scrolls;
    std::vector<FakeGlyphRun> runs;
    float scaleX = 1.0f;
    QelPtr<IXPlacedInstance> child;
};

// One sprite's state as the sprite-set instance holds it.
struct FakeSpritePlacement
{
    XVector3f position{0.0f, 0.0f, 0.0f};
    float rotation = 0.0f;
    float width = 1.0f, height = 1.0f;
};

// The defaults are those of a sprite that has just come into being: enabled, on frame 0, of unit
// size at the origin.
struct FakeSprite
{
    XColor4ub colour{};
    uint32_t frame = 0;
    bool enabled = true;
    FakeSpritePlacement placement;
};

class FakeSpriteSetInstance : public QelObject<IXSpriteSetInstance, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeSpriteSetInstance)
        QEL_INTERFACE_ENTRY(IXSpriteSetInstance)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    void SetActive(bool bActive) override { placement.active = bActive; }
    void SetLayer(const char* pszLayer, int32_t nOrder) override
    {
        placement.layer = pszLayer;
        placement.order = nOrder;
        placement.stamp = NextPlacementStamp();
    }
    void SetMatrix(const XMatrix43f& matrix) override { placement.matrix = matrix; }
    void GetMatrix(XMatrix43f& matrix) override { matrix = placement.matrix; }

    HRESULT SetSpriteCount(uint32_t uCount) override
    {
        // Growing keeps the existing sprites and appends default ones; shrinking drops them from
        // the end together with their state.
        sprites.resize(uCount);
        return S_OK;
    }
    uint32_t GetSpriteCount() override { return static_cast<uint32_t>(sprites.size()); }
    HRESULT SetFrameCount(uint32_t uCount) override
    {
        // A plain number beside the sprites; SetSpriteFrame does not check its frame against it.
        frames = uCount;
        return S_OK;
    }
    uint32_t GetFrameCount() override { return frames; }
    void SetSpriteColour(uint32_t uSprite, const XColor4ub& c) override
    {
        // An index past the count is ignored without a report, here and in the other sprite
        // setters, so SetSpriteCount has to come first for the values to be kept.
        if (uSprite < sprites.size()) sprites[uSprite].colour = c;
    }
    void SetSpriteFrame(uint32_t uSprite, uint32_t uFrame) override
    {
        if (uSprite < sprites.size()) sprites[uSprite].frame = uFrame;
    }
    void SetSpriteEnable(uint32_t uSprite, bool bEnable) override
    {
        if (uSprite < sprites.size()) sprites[uSprite].enabled = bEnable;
    }
    // Offsets are dropped, so a test cannot read them back.
    void SetFrameOffset(uint32_t, float, float) override {}
    void SetFrameSize(uint32_t uFrame, float fWidth, float fHeight) override
    {
        // Keeps the size of frame 0 alone; sizes given for other frames are dropped.
        if (uFrame == 0) frameSize = {fWidth, fHeight};
    }
    void SetSpritePlacement(uint32_t uSprite, const XVector3f& position, float fRotation, float fWidth,
                            float fHeight) override
    {
        // Replaces position, rotation and both sizes at once, leaving colour, frame and the enable
        // flag alone.
        if (uSprite < sprites.size()) sprites[uSprite].placement = {position, fRotation, fWidth, fHeight};
    }
    void MarkFrameUse() override { frameUse = true; }
    void Refresh() override { ++refreshes; }
    HRESULT SetImage(const uint8_t* pBytes, uint32_t nBytes, uint16_t uWidth, uint16_t uHeight,
                     uint32_t uFormat) override
    {
        // Copies the bytes, so the caller may free its buffer. The length is not compared with the
        // width, height or format.
        image.assign(pBytes, pBytes + nBytes);
        imageWidth = uWidth;
        imageHeight = uHeight;
        imageFormat = uFormat;
        return S_OK;
    }

    std::string name;
    FakePlacement placement;
    std::vector<FakeSprite> sprites;
    uint32_t frames = 0;
    XVector2f frameSize{0.0f, 0.0f};
    bool frameUse = false;
    int32_t refreshes = 0;
    std::vector<uint8_t> image;
    uint16_t imageWidth = 0, imageHeight = 0;
    uint32_t imageFormat = 0;
};

class FakeTextDescriptor : public QelObject<IXTextDescriptor, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeTextDescriptor)
        QEL_INTERFACE_ENTRY(IXTextDescriptor)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }
    // The width at a scale of 1, measured over a range that needs no terminator.
    float MeasureText(const char* pBegin, const char* pEnd) override { return FakeFontWidth(pBegin, pEnd); }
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
    // Made with the texture, so GetImage has an image to answer without set-up by the test.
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
    // Made whatever the kind is, so GetTexture answers a texture for other kinds as well; callers
    // are expected to tell kinds apart by GetType.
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
        // Counted before the lookup, so requests for unknown names are included.
        ++requests[pszName];
        // Fonts win over sprite sets, and those over mesh resources, when a name is in more than
        // one table. Neither of these two kinds records the layers asked for.
        if (fonts.count(pszName)) return Hand(new FakeTextInstance, ppInstance, texts, pszName);
        if (spriteSets.count(pszName)) return Hand(new FakeSpriteSetInstance, ppInstance, sprites, pszName);
        const auto it = resources.find(pszName);
        // A mesh needs an entry in resources even if it has no clips; an empty clip list is
        // enough.
        if (it == resources.end()) return E_FAIL;
        FakeMeshInstance* pInstance = new FakeMeshInstance;
        pInstance->clips = it->second;
        // Copied into a std::string, so a mesh request must not pass null layers.
        pInstance->layers = pszLayers;
        pInstance->bFlipBook = flipBooks.count(pszName) != 0;
        // Runs after clips, layers and the flip-book flag are set, so the test's function can
        // override them for this instance.
        if (prepare) prepare(pszName, *pInstance);
        // Comes after prepare and replaces a uniform that prepare stored under the same name. The
        // uniforms are new for each instance, so values set on one mesh do not show on another.
        for (const std::string& uniform : meshUniforms) pInstance->floatUniforms[uniform] = new FakeUniform;
        // The caller's reference; the list below holds another, so the test can still inspect the
        // mesh after the caller releases it.
        pInstance->AddRef();
        made.push_back(pInstance);
        *ppInstance = pInstance;
        return S_OK;
    }
    HRESULT LoadBundleByName(const char* pszFileName) override
    {
        // Logged before the outcome is decided, so a failed load appears in the call log as well.
        LogCall(std::string("load ") + pszFileName);
        return failingBundles.count(pszFileName) ? E_FAIL : S_OK;
    }
    HRESULT UnloadBundleByName(const char* pszFileName) override
    {
        // Succeeds whether or not the bundle was loaded; the order and pairing of loads and
        // unloads are for the test to check in the log.
        LogCall(std::string("unload ") + pszFileName);
        return S_OK;
    }
    // Fonts share one descriptor and singly loaded resources another, so the pointer does not tell
    // which name was asked for. A loaded name hides an entry of the same name in descriptors, and
    // an unknown name answers null.
    IXUnknown* GetDescriptor(const char* pszName) override
    {
        if (fonts.count(pszName)) return fontDescriptor;
        if (loadedResources.count(pszName)) return heldDescriptor;
        const auto it = descriptors.find(pszName);
        return it == descriptors.end() ? nullptr : static_cast<IXUnknown*>(it->second);
    }

    // Resources loaded one by one: each load and release is logged ("resource <folder> <name>",
    // "release <name>"), counted, and a loaded name answers a descriptor; the load callback's
    // switches are logged ("callback off", "callback on").
    HRESULT LoadResource(const char* pszFolder, const char* pszName) override
    {
        LogCall(std::string("resource ") + pszFolder + " " + pszName);
        // A failing name is logged but not counted, so it gains no descriptor from this call.
        if (failingResources.count(pszName)) return E_FAIL;
        ++loadedResources[pszName];
        return S_OK;
    }
    HRESULT UnloadResource(const char* pszName) override
    {
        LogCall(std::string("release ") + pszName);
        const auto it = loadedResources.find(pszName);
        // The entry goes when its count reaches 0, because GetDescriptor tests for presence and
        // not for the number. Loaded twice and released once, a name stands at 1 and still answers
        // a descriptor; the second release removes it. Releasing an unknown name does no more than
        // log.
        if (it != loadedResources.end() && --it->second == 0) loadedResources.erase(it);
        return S_OK;
    }
    LoadCallback SetLoadCallback(LoadCallback pfnCallback) override
    {
        LogCall(pfnCallback ? "callback on" : "callback off");
        // Gives back the previous callback, so a caller can switch it off for a while and restore
        // it. It is stored and not called by this manager.
        return std::exchange(loadCallback, pfnCallback);
    }

    std::map<std::string, std::vector<FakeClip>> resources;
    std::set<std::string> flipBooks;  // resources whose instances carry a flip-book player
    // Called for each new instance, with its resource name, before it is handed out.
    std::function<void(const std::string&, FakeMeshInstance&)> prepare;
    // In order of creation, so made.back() is the newest mesh; the references last as long as the
    // manager does.
    std::vector<QelPtr<FakeMeshInstance>> made;
    std::set<std::string> failingBundles;
    // Descriptors of any kind that GetDescriptor answers by name, beside the fonts'.
    std::map<std::string, QelPtr<IXUnknown>> descriptors;
    // Fonts make text instances and answer a text descriptor; sprite sets make sprite-set
    // instances. Every request is counted by name.
    std::set<std::string> fonts;
    std::set<std::string> spriteSets;
    std::vector<QelPtr<FakeTextInstance>> texts;
    std::vector<QelPtr<FakeSpriteSetInstance>> sprites;
    std::map<std::string, int32_t> requests;
    // "Node.Uniform" float values every mesh instance has.
    std::set<std::string> meshUniforms;
    QelPtr<FakeTextDescriptor> fontDescriptor = new FakeTextDescriptor;
    // Load counts by name; a name is present just while its count is above 0.
    std::map<std::string, int32_t> loadedResources;
    std::set<std::string> failingResources;
    QelPtr<IXUnknown> heldDescriptor = new FakeTextDescriptor;
    LoadCallback loadCallback = nullptr;

private:
    // Files a new text or sprite-set instance under its resource name and hands it out; meshes
    // take their own path, since they need clips and uniforms.
    template <class T>
    static HRESULT Hand(T* pInstance, IXUnknown** ppInstance, std::vector<QelPtr<T>>& made, const char* pszName)
    {
        // The choice has to be made at compile time: a text instance has no name field and a
        // sprite set no font field, so an ordinary if would not compile for either.
        if constexpr (std::is_same_v<T, FakeTextInstance>) pInstance->font = pszName;
        else pInstance->name = pszName;
        made.emplace_back(pInstance);
        // One reference for the caller beside the one the list took above.
        pInstance->AddRef();
        *ppInstance = pInstance;
        return S_OK;
    }
};

}  // namespace GrubsTest
