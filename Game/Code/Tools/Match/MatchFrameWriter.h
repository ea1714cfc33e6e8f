#pragma once
// The frames of a drawn match (--render --frames): after a pass of a watched turn whose number in
// the turn is a multiple of --frame-every, or that --frame-at names, the window's frame is read
// back (after the frame's last pass: the loop renders at the end of its pass) and written as
// "turn<TTT>-pass<PPPPP>.png" into the folder, the turn the script's and the pass counted from
// the turn's first (0). Beside it "turn<TTT>-pass<PPPPP>.txt" says where the creatures and the
// explosions of the pass lie on the frame, projected through the landscape layer's camera as it
// drew the frame, so that checks of the picture need no knowledge of the cameras:
//   frame <width> <height>
//   camera <x> <y> <z> target <x> <y> <z> up <x> <y> <z>
//   grub <label> current|- <health> world <x> <y> screen <x> <y>|off
//   explosion world <x> <y> screen <x> <y>|off
//   probe land|air world <x> <y> screen <x> <y>|off
//   hud visible|hidden <the names of the components switched on>
//   hud timer|wind|arrow shown|hidden screen <x> <y>
//   hud team <slot> <record> shown|hidden colour <r> <g> <b> dark <r> <g> <b> light <r> <g> <b>
//     screen <x> <y>
//   hud plate <label> alpha <0..255> screen <x> <y>
// (the probes: a grid over the landscape, 32 units apart, of points with land all round them
// over 16 units, or no land within 64 units: where the frame must show land, or what lies
// behind it). The HUD lines place the HUD's items (the turn clock's text, the wind panel, each
// team's health panel with the team's vivid colour and the dark and light ones its texts are
// drawn in, each creature's name plate, the creature arrow) through the HUD's own camera, 480
// units across the frame.
// Screen points are pixels from the frame's top left; "off" for a point behind the camera. A
// frame that cannot be read back or written ends the run (exit 6): a frame never counts as
// written unless the program drew it.

#include "Match/MatchOptions.h"
#include "Match/MatchTurnLog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the sidecar of a frame tells.
struct MatchFrameFacts
{
    std::vector<MatchGrubState> grubs;
    std::string current;  // the label of the turn's creature
    std::vector<std::pair<float, float>> explosions;
    std::vector<MatchLandProbe> probes;
    std::vector<std::string> teams;  // the team records in the match's order
};

class MatchFrameWriter
{
public:
    explicit MatchFrameWriter(const MatchOptions& options) : m_options(options) {}

    // Whether the pass's frame is asked for.
    bool Wants(uint32_t uTurn, uint32_t uPass) const;
    // Reads back the frame and writes it with its sidecar; false with the reason.
    bool Write(uint32_t uTurn, uint32_t uPass, const MatchFrameFacts& facts, std::string& error);
    // Reads back the frame and writes it as "<stem>.png" (a menus script's screen at an 'expect');
    // false with the reason.
    bool WriteScreen(const std::string& stem, std::string& error);
    // The files' name in the folder, without the extension.
    static std::string FrameName(uint32_t uTurn, uint32_t uPass);
    uint32_t GetWritten() const { return m_uWritten; }
    // The first --frame-at frame not written so far, if any.
    std::optional<MatchFrameAt> FirstMissing() const;

private:
    // The frame read back and encoded, and the folder made; false with the reason.
    bool CaptureFrame(const std::string& where, std::vector<uint8_t>& png, uint32_t& uWidth, uint32_t& uHeight,
                      std::string& error);

    const MatchOptions& m_options;
    std::vector<MatchFrameAt> m_writtenAt;
    bool m_bFolderMade = false;
    uint32_t m_uWritten = 0;
};
