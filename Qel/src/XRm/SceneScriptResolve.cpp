// SceneScript::Resolve, the check and linking after parsing, and SceneScript::ToText.

#include "XRm/SceneScriptParser.h"

namespace {

// The sign test comes first so that the cast to size_t sees no negative value. With 3 entries, 0
// to 2 pass while -1 and 3 fail; an empty list accepts no index.
bool SceneIndexValid(int32_t iIndex, size_t uCount)
{
    return iIndex >= 0 && static_cast<size_t>(iIndex) < uCount;
}

XString SceneNumberText(int64_t nValue)
{
    XString text;
    text.Format("%lld", static_cast<long long>(nValue));
    return text;
}

// The two overloads let AppendScenePieces mix literals and XStrings in one call. Both return a
// borrowed pointer, so the piece has to outlive the append.
const char* ScenePieceText(const char* pszText)
{
    return pszText;
}

const char* ScenePieceText(const XString& text)
{
    return text.CStr();
}

// Appends in place: the text form of a large script is built without copying it per piece.
template <class... Pieces>
void AppendScenePieces(XString& text, const Pieces&... pieces)
{
    (text.Append(ScenePieceText(pieces)), ...);
}

}  // namespace

// Gathers errors instead of stopping at the first: the fail lambda reports and sets bFailed, and
// the result is decided at the end. The pass loop makes the shadow links and marks the target
// surfaces, and the last loop depends on those marks.
HRESULT SceneScript::Resolve()
{
    // A missing screen size is reported but does not set bFailed, so it does not by itself make
    // Resolve answer E_FAIL.
    if (m_iScreenWidth <= 0) SceneScriptDiagnostic("You Must set a screen size first");
    if (m_iScreenHeight <= 0) SceneScriptDiagnostic("You Must set a screen size first");
    ReindexLayers();
    PrepareSurfaces();

    bool bFailed = false;
    auto fail = [&bFailed](const XString& message) {
        SceneScriptDiagnostic(message.CStr());
        bFailed = true;
    };

    const size_t uCanvases = m_Canvases.size();
    for (size_t i = 0; i < uCanvases; ++i) {
        const SceneCanvasDef* pCanvas = m_Canvases[i].get();
        const XString where = SceneNumberText(static_cast<int64_t>(i));
        if (!pCanvas) {
            fail(XString("Null canvas found (") + where + " of " + SceneNumberText(static_cast<int64_t>(uCanvases)) + ")");
            continue;
        }
        // An index outside the surface list counts as an absent side. One valid side is enough for
        // a canvas; only the loss of both is an error.
        const bool bColour = SceneIndexValid(pCanvas->colourSurface, m_Surfaces.size());
        const bool bDepth = SceneIndexValid(pCanvas->depthSurface, m_Surfaces.size());
        if (!bColour && !bDepth) {
            fail(XString("Canvas ") + pCanvas->name + " (" + where + ") has no surfaces");
        } else if (bColour && bDepth) {
            const SceneSurfaceDef& colour = *m_Surfaces[static_cast<size_t>(pCanvas->colourSurface)];
            const SceneSurfaceDef& depth = *m_Surfaces[static_cast<size_t>(pCanvas->depthSurface)];
            // Sizes are compared only when both sides exist, and one differing dimension is
            // enough: colour 1280x720 with depth 1280x1024 fails on the height.
            if (colour.width != depth.width || colour.height != depth.height)
                fail(XString("Surfaces referenced by canvas ") + pCanvas->name + " (" + where + ") are different sizes");
        }
    }

    for (size_t i = 0; i < m_Passes.size(); ++i) {
        ScenePass& pass = *m_Passes[i];
        const XString where = SceneNumberText(static_cast<int64_t>(i));
        const int32_t iCanvas = pass.GetCanvasIndex();
        // -1 is accepted here as "no canvas". Any other index has to be in range, so with 5
        // canvases both 5 and -2 are errors.
        if (iCanvas != -1 && !SceneIndexValid(iCanvas, uCanvases))
            fail(XString("Pass ") + pass.GetName() + " (" + where + ") has an invalid canvas index (" +
                 SceneNumberText(iCanvas) + ")");
        if (pass.GetShadowSourceName().IsEmpty()) continue;
        ScenePass* pSource = FindPass(pass.GetShadowSourceName().CStr());
        if (!pSource) {
            fail(XString("Pass ") + pass.GetName() + " (" + where + ") has an invalid shadow source (" +
                 pass.GetShadowSourceName() + ")");
            continue;
        }
        // The link is kept on both sides: this pass points at its source, and the source is
        // flagged as a shadow pass. Several passes may name the same source; the flag is then
        // simply set again.
        pass.SetShadowSource(pSource);
        pSource->SetShadowPass(true);
        const int32_t iSourceCanvas = pSource->GetCanvasIndex();
        // Stricter than the check above: a shadow source may not have canvas -1, because its
        // canvas supplies the surfaces that are marked as shadow targets below.
        if (!SceneIndexValid(iSourceCanvas, uCanvases)) {
            SceneScriptDiagnostic("Shadow passes MUST have a valid canvas or a shadow texture will not be produced.");
            fail(XString("Shadow pass ") + pSource->GetName() + " does NOT have a valid canvas");
            continue;
        }
        const SceneCanvasDef& canvas = *m_Canvases[static_cast<size_t>(iSourceCanvas)];
        // Both sides of the source's canvas become shadow targets; an absent side is skipped.
        for (const int32_t iSurface : {canvas.colourSurface, canvas.depthSurface})
            if (SceneIndexValid(iSurface, m_Surfaces.size())) m_Surfaces[static_cast<size_t>(iSurface)]->shadowTarget = true;
    }

    // This has to be a loop of its own after the passes. A source may stand earlier in the list
    // than the pass that names it, so shadowTarget and IsShadowPass are settled only once every
    // pass has been visited. Example: canvases 0 and 1 both use surface 2, and a shadow source
    // draws to canvas 0; surface 2 is then a target, and an ordinary pass on canvas 1 is reported.
    for (size_t s = 0; s < m_Surfaces.size(); ++s) {
        if (!m_Surfaces[s]->shadowTarget) continue;
        for (const bool bColourSide : {true, false}) {
            for (size_t c = 0; c < uCanvases; ++c) {
                const int32_t iUsed = bColourSide ? m_Canvases[c]->colourSurface : m_Canvases[c]->depthSurface;
                if (iUsed != static_cast<int32_t>(s)) continue;
                for (const auto& pPass : m_Passes)
                    if (pPass->GetCanvasIndex() == static_cast<int32_t>(c) && !pPass->IsShadowPass())
                        fail(XString("Shadow target surface ") + m_Surfaces[s]->name + " (" +
                             SceneNumberText(static_cast<int64_t>(s)) + ") is referenced by a none-shadow pass (" +
                             pPass->GetName() + ")");
            }
        }
    }
    return bFailed ? E_FAIL : S_OK;
}

// Replaces whatever text held and returns the same string. Surfaces are written before canvases
// and canvases before passes, so each of these names is defined in the output before a later block
// refers to it.
XString& SceneScript::ToText(XString& text) const
{
    text = XString();
    for (const auto& pSurface : m_Surfaces) {
        // Width and height go out as their stored text, not as the numbers Resolve compares, so
        // the wording of a size is kept.
        AppendScenePieces(text, "Define Surface '", pSurface->name, "' Format '", SceneSurfaceFormatName(pSurface->format),
                          "' Width ", pSurface->widthText, " Height ", pSurface->heightText);
        // A filter value of 2 is left out of the text; any other value is written as 'Nearest'.
        if (pSurface->minFilter != 2) text.Append(" MinFilter 'Nearest'");
        if (pSurface->magFilter != 2) text.Append(" MagFilter 'Nearest'");
        if (pSurface->clamp) text.Append(" Clamp 'True'");
        text.Append('\n');
    }
    text.Append('\n');
    for (const auto& pCanvas : m_Canvases) {
        AppendScenePieces(text, "Define Canvas '", pCanvas->name, "' Colour ");
        for (const bool bColour : {true, false}) {
            if (!bColour) text.Append(" Depth ");
            const int32_t iSurface = bColour ? pCanvas->colourSurface : pCanvas->depthSurface;
            // An absent surface becomes None without quotes, which keeps it apart from a surface
            // whose name is in quotes.
            if (SceneIndexValid(iSurface, m_Surfaces.size()))
                AppendScenePieces(text, "'", m_Surfaces[static_cast<size_t>(iSurface)]->name, "'");
            else
                text.Append("None");
            if (!(bColour ? pCanvas->resolveColour : pCanvas->resolveDepth)) text.Append(" NoResolve");
        }
        text.Append('\n');
    }
    text.Append('\n');
    for (const auto& pPass : m_Passes) {
        AppendScenePieces(text, "Define Pass '", pPass->GetName(), "' ");
        // One scratch string serves the code, colour and layer texts of this pass; each is
        // appended before the next call fills it again.
        XString part;
        if (*pPass->GetCode() != 0) {
            pPass->GetCodeText(part);
            AppendScenePieces(text, "Code '", part, "' ");
        }
        const int32_t iCanvas = pPass->GetCanvasIndex();
        // An index outside the canvas list, -1 included, is written as 'None', here inside the
        // quotes.
        AppendScenePieces(text, "Using Canvas '",
                          SceneIndexValid(iCanvas, m_Canvases.size()) ? m_Canvases[static_cast<size_t>(iCanvas)]->name.CStr() : "None",
                          "' ");
        if (!pPass->GetShadowSourceName().IsEmpty())
            AppendScenePieces(text, "Shadow From '", pPass->GetShadowSourceName(), "' ");
        if (pPass->GetClearColourFlag()) {
            pPass->GetClearColourText(part);
            AppendScenePieces(text, "Clear Colour(", part, ") ");
        }
        if (pPass->GetClearDepthFlag()) text.Append("Clear Depth ");
        text.Append("\n{\n");
        for (uint32_t j = 0; j < pPass->GetLayerCount(); ++j) {
            const int32_t iLayer = pPass->GetLayer(j);
            // A layer index outside the list leaves no line in the pass body.
            if (!SceneIndexValid(iLayer, m_Layers.size())) continue;
            const SceneLayer& layer = *m_Layers[static_cast<size_t>(iLayer)];
            text.Append('\t');
            if (!layer.IsEnabled()) text.Append("Disabled ");
            SceneSortMode aSort[2];
            layer.GetSort(&aSort[0], &aSort[1]);
            // Both modes are written as soon as either differs from the State, BackToFront pair,
            // because the text form gives them together.
            if (aSort[0] != kSceneSort_State || aSort[1] != kSceneSort_BackToFront)
                AppendScenePieces(text, "Sort(", SceneSortModeName(aSort[0]), ",", SceneSortModeName(aSort[1]), ") ");
            if (*layer.GetCode() != 0) {
                layer.GetCodeText(part);
                AppendScenePieces(text, "Code '", part, "' ");
            }
            layer.GetNameText(part);
            AppendScenePieces(text, part, " ");
            for (uint32_t k = 0; k < layer.GetNumCallbacks(); ++k) {
                const SceneLayerCallback* pEntry = layer.GetCallback(k);
                // Each callback starts its own line, so the newline that ends the layer comes
                // after the last one. The argument follows the closing quote directly; any bracket
                // or space between them has to be part of the argument.
                AppendScenePieces(text, "\n\tCall Function '", pEntry->functionName, "'");
                if (!pEntry->argument.IsEmpty()) AppendScenePieces(text, pEntry->argument);
            }
            text.Append('\n');
        }
        text.Append("}\n");
    }
    return text;
}
