#pragma once
// The fort landscapes' halves: "common/Vuzoz/<GameName>.fort.txt" draws a fort's half of a fort
// round's landscape as filled outlines and makes the two height maps the landscape loads for it,
// "<GameName>_L.bin" for the left side and "<GameName>_R.bin", its mirror, for the right.
//
//     FortKeep
//     {
//         Land { Points = "0 0  600 0  600 220  0 220"; }    // filled with land
//         Cut { Points = "200 260  400 260  400 440  200 440"; }  // cleared again
//     }
//
// Shapes apply in order over an empty half. Points are whole pixels of the left side's half,
// x from its outer edge (0 to 768), y up from its bottom (0 to 768); a pixel belongs to a shape
// when its middle lies inside the outline (even-odd), in exact integer arithmetic. A half is 768 x
// 768 samples (the fort round's landscape is two halves wide), unsigned 16-bit little-endian, the
// top row first: land is twice the renderer's front-layer height, since the renderer halves every
// sample; sky is 0.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace FortHalf {

inline constexpr uint32_t kWidth = 768;
inline constexpr uint32_t kHeight = 768;
// Land and sky in the written half.
uint16_t LandSample();
inline constexpr uint16_t kSkySample = 0;

// The left side's half of a fort source's text (kWidth x kHeight samples, the top row first);
// false, with "line <n>: <reason>" (or the parser's report), for a text that does not parse, a child other than "Land" or
// "Cut", an outline of fewer than 3 or more than 64 points, an odd count of numbers, a point off
// the half, or a half left without land.
bool Compile(std::string_view text, const char* pszSourceName, std::vector<uint16_t>& samples, std::string& error);

// The right side's half: the left one mirrored, its outer edge on the landscape's right.
std::vector<uint16_t> Mirror(const std::vector<uint16_t>& left);

// The file's bytes of a half.
std::string ToBytes(const std::vector<uint16_t>& samples);

}  // namespace FortHalf

bool ProduceFortHalves(const std::string& source, const std::string& folder, std::string& error,
                       std::vector<std::string>& inputs);
