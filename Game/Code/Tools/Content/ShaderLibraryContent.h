#pragma once
// The content build's shader program library: the producer that writes "bundles:/ShaderProgLibrary.qel"
// from its listing and the program texts beside it, and the checker that loads it back as the game
// does.
//
//     ShaderProgLibrary                    (bundles/ShaderProgLibrary.txt)
//     {
//         Program { Name = "Root.Movie.Vert"; File = "ShaderProgLibrary/Root.Movie.Vert.glsl"; }
//         ...
//     }
//
// One block per program, in library order; File is relative to the listing's folder, inside it.
// The name gives the program's class: ".Vert" a vertex program, ".Frag" a fragment program,
// ".Skinned.NN" a skinned vertex program for NN bones (01 to 99; one template per program, the
// game makes the other counts). Each program's SrcFileName is its text's path in the repository
// ("content/bundles/ShaderProgLibrary/Root.Movie.Vert.glsl").
//
// Two texts ship beside the library as files as well: the particle programs a node emitter without
// a mesh reads at run time for its quad ("bundles:/ShaderProgLibrary/Root.Particle.Vert.glsl" and
// ".Frag.glsl", the engine's default names for them), so that quad draws with the shipped programs.
//
// And the libraries of ready-made programmable-shader instances ("bundles:/PostProcessShaderLib.qel"),
// written from their listings as a tree of shader-library folders:
//
//     PostProcessShaderLib                 (bundles/PostProcessShaderLib.txt)
//     {
//         Shader
//         {
//             Path = "Root|SmokeFluid|RenderFinalPass";
//             Vertex = "PostProcessShaderLib/Root.SmokeFluid.RenderFinalPass.Vert.glsl";
//             Fragment = "PostProcessShaderLib/Root.SmokeFluid.RenderFinalPass.Frag.glsl";
//             Uniform { Name = "screenres"; Value { x = 1280; y = 720; z = 0.65; w = 2; } }
//             ...
//         }
//     }
//
// A path is the folders from the root down and the instance's name, joined by "|" (one root for
// the whole listing); each instance holds its two programs (their SrcFileName as above) and a
// four-float uniform for each Uniform, in order. The output is the listing's name with ".qel".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QelClass;

struct ShaderProgListingEntry
{
    std::string name;
    std::string file;  // relative to the listing's folder
};

// The program class a library name asks for, and the bones of a skinned one (else 0); null for a
// name of no kind.
QelClass* ShaderProgClassOf(std::string_view name, uint16_t* puBones);

// The listing's entries; false with the reason in error.
bool ReadShaderProgListing(const std::string& source, std::vector<ShaderProgListingEntry>& entries,
                           std::string& error);
// The repository path of an entry's text: "content/<drive folder>/<file>".
std::string ShaderProgSourceFileName(const std::string& source, const ShaderProgListingEntry& entry);

// The programs whose texts are also staged as files, by library name.
inline constexpr const char* kShaderProgFilePrograms[] = {"Root.Particle.Vert", "Root.Particle.Frag"};

bool ProduceShaderProgLibrary(const std::string& source, const std::string& folder, std::string& error,
                              std::vector<std::string>& inputs);
// Every listed program is in the library as the game loads it, of its class and with its text's
// path, and each skinned template makes a variant for 24 bones.
void CheckShaderProgLibrary(const char* pszName, const char* pszSource);

struct ShaderInstanceUniform
{
    std::string name;
    float value[4];
};

struct ShaderInstanceListingEntry
{
    std::string path;
    std::string vertex;    // files relative to the listing's folder
    std::string fragment;
    std::vector<ShaderInstanceUniform> uniforms;
};

bool ReadShaderInstanceListing(const std::string& source, std::vector<ShaderInstanceListingEntry>& entries,
                               std::string& error);
bool ProduceShaderInstanceLibrary(const std::string& source, const std::string& folder, std::string& error,
                                  std::vector<std::string>& inputs);
// Every listed instance is found at its path as the game reads the file, with its programs' text
// paths and its uniforms' values; the final combination's instance declares every uniform the
// smoke effect feeds.
void CheckShaderInstanceLibrary(const char* pszName, const char* pszSource);
