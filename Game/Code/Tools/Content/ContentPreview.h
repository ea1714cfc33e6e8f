#pragma once
// The preview command of content authors:
//
//     salvo_content preview <bundle> <resource> [--clip <name> --time <s>] [--play <s>] [--size WxH] <out.png>
//                           [<resource> [--clip <name> --time <s>] [--play <s>] <out.png>] ...
//
// draws resources of a staged bundle ("build/run/DataPC/Bundles/Weapons.bdl") headless through
// the renderer, against a neutral background, and writes each frame as a PNG file. A mesh is
// framed by a camera looking at its bounds from the front and a little above (posed at the clip's
// time when one is given), a particle effect is played for --play seconds (half a second by default)
// and framed from the front on its particles, an image fills the frame as far as its shape allows,
// a text shows a sample line. The run folder is the one the bundle lies in, so the bundle strings and the shader
// program library staged beside it are used.
//
// One call draws any number of previews of its bundle, each a resource, its options and the PNG
// that closes it, all at one size (--size, once, anywhere): the renderer starts and the bundle
// loads once a call, which costs more than drawing a frame. Each frame is the one a call of its
// own would draw, byte for byte.
//
// The engine must be started.

#include <cstdint>
#include <string>
#include <vector>

// One preview of a call: a resource of the bundle and how it is shown.
struct PreviewRequest
{
    std::string resource;  // a resource of the bundle
    std::string clip;      // a mesh's clip, or empty
    float fTime = 0.0f;    // seconds into the clip
    float fPlay = 0.5f;    // seconds a particle effect plays before it is drawn
    std::string output;    // the PNG file to write
};

struct PreviewCall
{
    std::string bundle;  // the staged bundle file
    uint32_t uWidth = 512;
    uint32_t uHeight = 512;
    std::vector<PreviewRequest> previews;
};

// Reads "preview" arguments after the command word: false with the usage's reason.
bool ParsePreviewArguments(int argc, const char* const* argv, PreviewCall& rCall, std::string& error);

// Draws and writes the previews in order; false with the reason of the first that fails (the
// ones before it are written).
bool RenderContentPreviews(const PreviewCall& call, std::string& error);
