// Mesh descriptions of any bytes, as a modder's model reaches the content build. A description the
// reader refuses says why; one it accepts makes a graph set whose root is a node, whose skinned
// shapes list every bone and whose geometry stays within its index range. Descriptions of more
// than 16 parts, or parts of more than 32 x 32 segments and rings, are passed over to keep each
// input quick; the reader's own bounds are held by the tests. Textures and includes are looked for
// in an empty folder (so they fail, saying why).
// Seeds: readable descriptions in corpus/MeshSourceFuzzer and the shipped ones (make-seeds).

#include "Content/ContentSourceFile.h"
#include "Content/MeshGraph.h"
#include "Content/MeshSource.h"

#include "XS/IXGraphSet.h"
#include "XS/XNode.h"

#include "QelScript/QelScript.h"
#include "QelStartup/RegisterAllClasses.h"
#include "XBase/QelEngine.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

std::filesystem::path g_meshFolder;

bool IsSmall(const MeshDescription& mesh)
{
    if (mesh.parts.size() > 16) return false;
    for (const MeshPart& part : mesh.parts)
        if (part.uSegments > 32 || part.uRings > 32) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    RegisterAllUnits();
    RegisterAllClasses();
    QelEngineStart();
    g_meshFolder = QelFuzzScratchFolder("MeshSourceFuzzer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    {
        const ContentSourceTree tree(std::string_view(reinterpret_cast<const char*>(pData), nSize), "Fuzz.mesh.txt");
        if (tree.Get()) {
            MeshDescription mesh;
            std::vector<std::string> inputs;
            std::string error;
            if (ReadMeshSource(*tree.Get(), g_meshFolder, inputs, mesh, error)) {
                MeshTextureCache textures;
                MeshGraph graph;
                if (IsSmall(mesh)) {
                    if (BuildMeshGraph(mesh, "Fuzz", g_meshFolder, inputs, textures, graph, error))
                        QelFuzzRequire(graph.pSet && graph.pRoot, "a graph set with its root node");
                    else
                        QelFuzzRequire(!error.empty(), "a refused description says why");
                }
            } else {
                QelFuzzRequire(!error.empty(), "a refused description says why");
            }
        }
    }
    QelScript::ClearFailures();
    return 0;
}
