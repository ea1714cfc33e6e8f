#pragma once
// A 64 x 48 headless window with a GL context, made once for the test process, and helpers to
// compile, draw a full-window quad or a point, and read pixels back.

// Tests call GL 2+ functions directly, through the driver library's exports.
#define GL_GLEXT_PROTOTYPES 1
#include "port/cg/cgGL.h"
#include "port/gl/Wgl.h"

#include <array>
#include <string>

namespace CgTest {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

struct TestGl
{
    port::HWND hWnd = nullptr;
    port::HDC hDC = nullptr;
    port::HGLRC hContext = nullptr;
};

// Made on first use; current afterwards.
const TestGl& MakeTestGlCurrent();

using Pixel = std::array<int, 4>;
Pixel ReadPixel(int x, int y);
void ClearTo(float r, float g, float b);
// A quad over the whole window in immediate mode, with identity matrices.
void DrawFullWindowQuad();
// A 3-pixel point at the object-space position, in immediate mode.
void DrawPoint(float x, float y);

// "#version 330 compatibility\n" + body.
std::string Glsl(const std::string& body);

}  // namespace CgTest
