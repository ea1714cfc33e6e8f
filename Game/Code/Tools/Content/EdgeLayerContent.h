#pragma once
// The theme edge files' sources: plain text grey maps (PGM "P2") beside their outputs.
// "<Name>.spn.pgm" is a picture of element numbers (0 to 1023, the first row the top) that makes
// the edge span file "<Name>.spn"; "<Name>.alp.pgm" is a picture of heights (maxval at most 255)
// that makes the alpha/heights file "<Name>.alp". The producers, the tests and the fuzz target
// share the compilers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A plain grey map: "P2", the width, the height and the largest value, then width x height
// values row after row; '#' starts a comment to the line's end.
struct GreyMap
{
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t maxValue = 0;
    std::vector<uint16_t> values;
};

// False, with the reason, for anything but one whole map: a wrong magic, a size of 0 or above
// 65535, a largest value of 0 or above 65535, a value above the largest, too few values or
// anything after them.
bool ReadGreyMap(std::string_view text, GreyMap& map, std::string& error);

// The ".spn" bytes from a map of element numbers; the ".alp" bytes from a map of heights.
bool CompileEdgeSpanSource(std::string_view text, std::string& bytes, std::string& error);
bool CompileEdgeHeightsSource(std::string_view text, std::string& bytes, std::string& error);

bool ProduceEdgeSpanFile(const std::string& source, const std::string& folder, std::string& error,
                         std::vector<std::string>& inputs);
bool ProduceEdgeHeightsFile(const std::string& source, const std::string& folder, std::string& error,
                            std::vector<std::string>& inputs);
