#pragma once
// A small corner of a headless GL window drawn through the engine's draw action, one world unit a
// pixel from its bottom left: the game's pixel tests read back what a drawing puts on screen.
// Needs the scene engine's classes and the tests' content folder (QEL_CONTENT_DIR).

#include "RenderSetupTestSupport.h"

#include "xsogl/IXOglRenderContext.h"
#include "xsogl/IXOglRenderTarget.h"
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace GrubsTest {

using PixelRgb = std::array<int, 3>;

// A shipped shader program's text, as the content folder holds it.
inline std::string ReadShippedProgram(const char* pszName)
{
    std::ifstream file(std::string(QEL_CONTENT_DIR) + "/bundles/ShaderProgLibrary/" + pszName + ".glsl");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct PixelCanvas
{
    explicit PixelCanvas(int nSide) : side(nSide) {}

    // The window and its context, made current and handed to the render set-up; a draw action on
    // it with identity matrices; an orthographic side x side view with nothing but colour writes.
    void Open(const char* pszTitle, RenderSetupScope& setup)
    {
        window = QelCreateInstance<IXOglWindow>(CLSID_XOglWindow, IID_IXOglWindow);
        ASSERT_TRUE(window);
        ASSERT_EQ(window->Create(nullptr, pszTitle, 0, 0, 64, 48, nullptr, false, 0, 0), S_OK);
        context = QelCreateInstance<IXOglRenderContext>(CLSID_XOglContext, IID_IXOglRenderContext);
        ASSERT_TRUE(context);
        ASSERT_EQ(context->Initialize(window), S_OK);
        ASSERT_EQ(context->MakeCurrent(), S_OK);
        setup.render->context = QelPtr<IXUnknown>(static_cast<IXUnknown*>(context));
        IXOglDrawAction* pAction = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XOglDrawAction, IID_IXOglDrawAction, reinterpret_cast<void**>(&pAction));
        ASSERT_NE(pAction, nullptr);
        action = static_cast<XOglDrawAction*>(pAction);
        pAction->Release();
        ASSERT_EQ(action->SetRenderContext(context), S_OK);
        XMatrix4f identity;
        identity.SetIdentity();
        action->SetViewMatrix(identity);
        action->SetWorldMatrix(identity);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, side, 0.0, side, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glViewport(0, 0, side, side);
        glClearColor(0, 0, 0, 1);
    }

    // The action first: it holds the context, which the set-up's render manager holds too.
    void Close(RenderSetupScope* pSetup)
    {
        action = nullptr;
        if (pSetup) pSetup->render->context = nullptr;
        context = nullptr;
        window = nullptr;
    }

    // The canvas, bottom row first.
    std::vector<PixelRgb> Read() const
    {
        std::vector<uint8_t> rows(static_cast<size_t>(side * side * 3));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, side, side, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        std::vector<PixelRgb> pixels(static_cast<size_t>(side * side));
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = {rows[i * 3], rows[i * 3 + 1], rows[i * 3 + 2]};
        return pixels;
    }

    int side;
    QelPtr<IXOglWindow> window;
    QelPtr<IXOglRenderContext> context;
    QelPtr<XOglDrawAction> action;
};

}  // namespace GrubsTest
