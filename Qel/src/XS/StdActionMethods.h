#pragma once
// The standard methods: what the root action XAction does with the scene graph's nodes,
// shaders and geometry, and so what every action does with a class it binds nothing for. They
// walk the graph: interior nodes visit their children in order, a group with a core hands its
// children to the core's method, shapes visit their shader and geometry, shaders their
// attributes and stages, geometry its index and vertex sets, and transform cores bring their
// matrices up to date on the way.
//
// Referenced containers are visited with Dispatch; null references are skipped. A method that
// visits a list stops at the first negative result and answers it, unless said otherwise. The
// binding list "XAction_Methods" binds them (RegisterStandardActionMethods, from the library's
// class registration): every row with its subclasses, the four transforms strongly, so that an
// action binding something to one of their base classes still has them rebuild their matrices.

#include "XCtr/XAction.h"

#include <initializer_list>

class QelArray;
class XInteriorNode;

// How many walks over children (and skins) may be nested on one thread: deeper means the graph
// leads back into itself (or is deeper than any scene).
inline constexpr uint32_t kMaxTraversalDepth = 1024;

// One level of nested walks. Walks count their depth on the thread, so that a graph that leads
// back into itself (an archive can make a group its own descendant, a skin its own skeleton, a
// selector its own choice) ends in a report, not in a stack overflow. A level that would pass the
// limit is reported ("nDepth < kMaxTraversalDepth && ...") and not entered: the method answers
// E_FAIL then. Actions whose methods walk children or references without TraverseChildren hold
// one level per walk.
class TraversalLevel
{
public:
    TraversalLevel();
    ~TraversalLevel();
    TraversalLevel(const TraversalLevel&) = delete;
    TraversalLevel& operator=(const TraversalLevel&) = delete;

    bool IsEntered() const { return m_bEntered; }

private:
    static thread_local uint32_t t_nDepth;
    const bool m_bEntered;
};

// Visits each child of the node in order, skipping null ones; the first negative result stops
// the walk and is answered, else 0 (also for no children). A walk nested kMaxTraversalDepth deep
// (children, a container selector's choice and an external reference's target each count one
// level) is reported and answers E_FAIL, which ends every walk around it.
HRESULT TraverseChildren(XInteriorNode* pNode, XActionBase* pAction);
// TraverseChildren over the action's current group; 0 without one. Methods of cores use it.
HRESULT TraverseCurrentGroup(XActionBase* pAction);

// XSceneFunc: calls its Function with (action, node) when it has one; answers 0 whatever the
// function answers.
HRESULT StdSceneFuncMethod(XActionBase* pAction, XContainer* pContainer);
// XInteriorNode: its children.
HRESULT StdInteriorNodeMethod(XActionBase* pAction, XContainer* pContainer);
// XGroup: with a core, the group is the action's current group while the core is visited, and
// the core's result is answered; without one, its children. The current group is set back
// afterwards.
HRESULT StdGroupMethod(XActionBase* pAction, XContainer* pContainer);
// XCore and XSwitch: all children of the current group (a switch's ChildMask is for the actions
// that choose).
HRESULT StdCoreMethod(XActionBase* pAction, XContainer* pContainer);
// XDetail: the current group's children, stopping at the first failure; answers the last result.
HRESULT StdDetailMethod(XActionBase* pAction, XContainer* pContainer);
// XTraversalMask: the current group's children when the action's options and Mask share a bit.
HRESULT StdTraversalMaskMethod(XActionBase* pAction, XContainer* pContainer);
// XShape: Shader (its result ignored), then Geometry; answers the geometry's result, 0 without.
HRESULT StdShapeMethod(XActionBase* pAction, XContainer* pContainer);
// XSkin: Skeleton, whose failure is answered, then the action's method for the skin's base (its
// children). The skin counts as one level of the walks' nesting.
HRESULT StdSkinMethod(XActionBase* pAction, XContainer* pContainer);
// XSimpleShader: each of Attributes, then the first of TextureStages.
HRESULT StdSimpleShaderMethod(XActionBase* pAction, XContainer* pContainer);
// XMultiShader: the first of Shaders.
HRESULT StdMultiShaderMethod(XActionBase* pAction, XContainer* pContainer);
// XEnvironmentMapShader: each of Attributes, then BaseTexture and ReflectionTexture; the first
// failure is answered.
HRESULT StdEnvironmentMapShaderMethod(XActionBase* pAction, XContainer* pContainer);
// XMultiTexShader: each of Attributes, then Layer1 and Layer2.
HRESULT StdMultiTexShaderMethod(XActionBase* pAction, XContainer* pContainer);
// XNamedAttribute: Data.
HRESULT StdNamedAttributeMethod(XActionBase* pAction, XContainer* pContainer);
// XTextureMap: Texture.
HRESULT StdTextureMapMethod(XActionBase* pAction, XContainer* pContainer);
// XGeoSet: CoordSet, ColorSet, NormalSet, TexCoordSet and WeightSet, results ignored; answers 0.
// The binormal and tangent sets are not visited.
HRESULT StdGeoSetMethod(XActionBase* pAction, XContainer* pContainer);
// XIndexedGeoSet: IndexSet, then the action's XGeoSet method.
HRESULT StdIndexedGeoSetMethod(XActionBase* pAction, XContainer* pContainer);
// XSlGeoSet: IndexSet, then each of VertexData; answers 0.
HRESULT StdSlGeoSetMethod(XActionBase* pAction, XContainer* pContainer);
// XMultiTextureStage: each of TextureStages, results ignored; answers 0.
HRESULT StdMultiTextureStageMethod(XActionBase* pAction, XContainer* pContainer);
// XTextureStage: TextureGen.
HRESULT StdTextureStageMethod(XActionBase* pAction, XContainer* pContainer);
// XMultiTexCoordSet: each of TexCoordSets, results ignored; answers 0.
HRESULT StdMultiTexCoordSetMethod(XActionBase* pAction, XContainer* pContainer);
// XUniformProxy: Uniform, its result ignored; answers 0.
HRESULT StdUniformProxyMethod(XActionBase* pAction, XContainer* pContainer);
// XUniformInstance: Contents, its result ignored; answers 0.
HRESULT StdUniformInstanceMethod(XActionBase* pAction, XContainer* pContainer);
// XDisplayList: every item in order, going on after a failure; answers the last failure, else 0.
HRESULT StdDisplayListMethod(XActionBase* pAction, XContainer* pContainer);
// XExternalReference: ResolvedTarget when it is set, else 0.
HRESULT StdExternalReferenceMethod(XActionBase* pAction, XContainer* pContainer);
// XPlatformSelector: the base class's method (its children) when the selector takes part on this
// platform, else 0.
HRESULT StdPlatformSelectorMethod(XActionBase* pAction, XContainer* pContainer);
// XContainerSelector: Choices[CurrentChoice]. A choice beyond the list ("nChoice < nCount") or a
// null one ("pChoices[nChoice] != 0") is reported and visits nothing, answering 0.
HRESULT StdContainerSelectorMethod(XActionBase* pAction, XContainer* pContainer);

// The shader and programmable-shader classes (StdShaderActionMethods.cpp).
// XSlShaderInstance: each of Attributes, ShaderAttributes, then TextureStages, stopping at the
// first failure.
HRESULT StdSlShaderInstanceMethod(XActionBase* pAction, XContainer* pContainer);
// XShaderLibraryFolder: each of Nodes, stopping at the first failure.
HRESULT StdShaderLibraryFolderMethod(XActionBase* pAction, XContainer* pContainer);
// XShaderLibraryShader and XPsShaderLibraryShader: ShaderInstance (checked as the node's
// instance class, held while it is visited); answers 0. Redirects bind the do-nothing method.
HRESULT StdShaderLibraryShaderMethod(XActionBase* pAction, XContainer* pContainer);
HRESULT StdPsShaderLibraryShaderMethod(XActionBase* pAction, XContainer* pContainer);
// Visits each element of the lists in turn, stopping at the first failure (XMultiTexFont:
// Attributes, then FontPages).
HRESULT TraverseNodeLists(XActionBase* pAction, std::initializer_list<const QelArray*> lists);
HRESULT StdMultiTexFontMethod(XActionBase* pAction, XContainer* pContainer);
// XMultiTexFontPage: Texture.
HRESULT StdMultiTexFontPageMethod(XActionBase* pAction, XContainer* pContainer);
// XPsShape: Shader, then Geometry; the geometry's result when there is geometry, else the
// shader's.
HRESULT StdPsShapeMethod(XActionBase* pAction, XContainer* pContainer);
// XPsMultiShape: every one of Batches; answers the last result.
HRESULT StdPsMultiShapeMethod(XActionBase* pAction, XContainer* pContainer);
// XPsGeoSet: each of VertexData, then IndexSet, results ignored; answers 0.
HRESULT StdPsGeoSetMethod(XActionBase* pAction, XContainer* pContainer);
// XPsGeoBatch: each of Uniforms (results ignored), then Geometry, whose result it answers.
HRESULT StdPsGeoBatchMethod(XActionBase* pAction, XContainer* pContainer);
// XPsMultiGeoSet: set i when Visibilities[i] is exactly 1, results ignored; answers 0. Lists of
// two lengths are reported and only the indices both hold are visited.
HRESULT StdPsMultiGeoSetMethod(XActionBase* pAction, XContainer* pContainer);
// XPsShaderPrototype: each of Programs, results ignored; answers 0.
HRESULT StdPsShaderPrototypeMethod(XActionBase* pAction, XContainer* pContainer);
// XPsShaderInstance: Prototype (held while it is visited), each of Textures, Uniforms, then
// ShaderAttributes, stopping at the first failure.
HRESULT StdPsShaderInstanceMethod(XActionBase* pAction, XContainer* pContainer);
// XPsTextureReference: TextureMap.
HRESULT StdPsTextureReferenceMethod(XActionBase* pAction, XContainer* pContainer);

// The transforms: when the changed bit is set, clear it and rebuild Matrix by the class's rule
// (XViewPlaneAlignTransform by XTransform's); then the action's method for the base class, in
// the end its XMatrix method.
HRESULT StdTransformMethod(XActionBase* pAction, XContainer* pContainer);
HRESULT StdPivotTransformMethod(XActionBase* pAction, XContainer* pContainer);
HRESULT StdJointTransformMethod(XActionBase* pAction, XContainer* pContainer);
HRESULT StdViewPlaneAlignTransformMethod(XActionBase* pAction, XContainer* pContainer);

// The selector method, which no standard list binds (the cull-and-sort action binds it for
// XChildSelector): the current group's child at SelectedChild; 0 when there is no such child.
HRESULT ChildSelectorMethod(XActionBase* pAction, XContainer* pContainer);

// Hands "XAction_Methods" to the component registry; once, before the engine starts.
void RegisterStandardActionMethods();
