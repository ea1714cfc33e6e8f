#pragma once
// The preview command of content authors:
//
//     salvo_content preview <bundle> <resource> [--clip <name> --time <s>] [--play <s>] [--size WxH] <out.png>
//
// draws one resource of a staged bundle ("build/run/DataPC/Bundles/Weapons.bdl") headless through
// the renderer, against a neutral background, and writes the frame as a PNG file. A mesh is
// framed by a camera looking at its bounds from the front and a little above (posed at the clip's
// time when one is given), a particle effect is played for --play seconds (half a second by default)
// and framed from the front on its particles, an image fills the frame as far as its shape allows,
// a text shows a sample line. The run folder is the one the bundle lies in, so the bundle strings and the shader
// program library staged beside it are used.
//
// The engine must be started.

#include <cstdint>
#include <string>

struct PreviewRequest
{
    std::string bundle;    // the staged bundle file
    std::string resource;  // a resource of the bundle
    std::string clip;      // a mesh's clip, or empty
    float fTime = 0.0f;    // seconds into the clip
    float fPlay = 0.5f;    // seconds a particle effect plays before it is drawn
    uint32_t uWidth = 512;
    uint32_t uHeight = 512;
    std::string output;    // the PNG file to write
};

// Reads "preview" arguments after the command word: false with the usage's reason.
bool ParsePreviewArguments(int argc, const char* const* argv, PreviewRequest& rRequest, std::string& error);

// Draws and writes the preview; false with the reason.
bool RenderContentPreview(const PreviewRequest& request, std::string& error);
