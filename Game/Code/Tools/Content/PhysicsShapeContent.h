#pragma once
// The physics objects' compiled shapes: "<Name>.pob.pgm", a plain grey map (PGM "P2") beside its
// output, is the shape's picture (square, at most 256 pixels, the first row the top; 0 is empty,
// any other value solid with its share of the largest value as the alpha) and makes the shape
// file "<Name>.pob" through the physics' own shape compiler. Templates name the file by their
// "SpanMappedPath" and "ImageName".

#include <string>
#include <string_view>
#include <vector>

// The ".pob" bytes from a shape's picture; false, with the reason, for a map that is not one
// square picture of 1 to 256 pixels.
bool CompilePhysicsShapeSource(std::string_view text, std::string& bytes, std::string& error);

bool ProducePhysicsShape(const std::string& source, const std::string& folder, std::string& error,
                         std::vector<std::string>& inputs);
