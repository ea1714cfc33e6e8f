// Shader library trees and their path lookup.
#include "SceneTestSupport.h"

#include "XS/XPsShaderInstance.h"
#include "XS/XShaderLibraryNode.h"
#include "XS/XSlShader.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XMFImpl.h"

#include <gtest/gtest.h>

namespace {

using namespace XSTest;

// Makes an empty folder. Its name is the segment it adds to the paths of the nodes below it.
QelPtr<XShaderLibraryFolder> Folder(const char* pszName)
{
    QelPtr<XShaderLibraryFolder> folder = New<XShaderLibraryFolder>();
    folder->SetName(pszName);
    return folder;
}

// The name is set on the shader instance and not on the node: a shader node is found under the
// name of the shader it holds. A redirect holds no shader and is named directly.
QelPtr<XPsShaderLibraryShader> PsShaderNode(const char* pszName)
{
    QelPtr<XPsShaderInstance> instance = New<XPsShaderInstance>();
    instance->SetName(pszName);
    QelPtr<XPsShaderLibraryShader> node = New<XPsShaderLibraryShader>();
    node->SetShaderInstance(instance);
    return node;
}

TEST(SceneShaderLibrary, PathsNameFoldersAndLeavesFromTheRoot)
{
    // Root: SmokeFluid { RenderFinalPass (a redirect, then a shader), Blur }, Blur (a shading-
    // language shader), an empty shader node, Water (a shading-language redirect), Copy.
    QelPtr<XShaderLibraryFolder> root = Folder("Root");
    QelPtr<XShaderLibraryFolder> smoke = Folder("SmokeFluid");
    root->AppendNode(smoke);
    QelPtr<XPsShaderLibraryRedirect> redirect = New<XPsShaderLibraryRedirect>();
    redirect->SetName("RenderFinalPass");
    smoke->AppendNode(redirect);
    QelPtr<XPsShaderLibraryShader> finalPass = PsShaderNode("RenderFinalPass");
    smoke->AppendNode(finalPass);
    QelPtr<XPsShaderLibraryShader> smokeBlur = PsShaderNode("Blur");
    smoke->AppendNode(smokeBlur);
    QelPtr<XSlShaderInstance> slBlur = New<XSlShaderInstance>();
    slBlur->SetName("Blur");
    QelPtr<XShaderLibraryShader> blur = New<XShaderLibraryShader>();
    blur->SetShaderInstance(slBlur);
    // This node has no instance and so no name to match. It stands ahead of Blur, Water and Copy,
    // so finding those shows that the search gets past it.
    root->AppendNode(New<XPsShaderLibraryShader>());
    root->AppendNode(blur);
    QelPtr<XShaderLibraryRedirect> water = New<XShaderLibraryRedirect>();
    water->SetName("Water");
    root->AppendNode(water);
    QelPtr<XPsShaderLibraryShader> copy = PsShaderNode("Copy");
    root->AppendNode(copy);
    // Stays out of this tree; it is for the second folder below, where it competes with the
    // redirect of the same name.
    QelPtr<XPsShaderLibraryShader> finalShaderFirst = PsShaderNode("RenderFinalPass");

    // A path starts with the root's own name, and its segments match whole and with case:
    // RenderFinal does not find RenderFinalPass, nor does smokefluid find SmokeFluid. A trailing
    // bar matches nothing, even behind a valid path.
    const struct
    {
        const char* pszPath;
        XShaderLibraryNode* pExpected;
    } cases[] = {
        {"Root", root},
        {"Root|SmokeFluid", smoke},
        {"Root|SmokeFluid|RenderFinalPass", redirect},
        {"Root|SmokeFluid|Blur", smokeBlur},
        {"Root|Blur", blur},
        {"Root|Water", water},
        {"Root|Copy", copy},
        {"SmokeFluid|RenderFinalPass", nullptr},
        {"Root|smokefluid|RenderFinalPass", nullptr},
        {"Root|SmokeFluid|RenderFinal", nullptr},
        {"Root|", nullptr},
        {"Root|SmokeFluid|RenderFinalPass|", nullptr},
        {"", nullptr},
    };
    // The last argument is the path of the folder's parent, which is empty for a root.
    for (const auto& c : cases)
        EXPECT_EQ(XShaderLibraryFolder::Find(root, c.pszPath, ""), c.pExpected) << c.pszPath;
    // The search starts at SmokeFluid, but the path is still the full one: the parent path Root is
    // put in front of the folder's name before comparing.
    EXPECT_EQ(XShaderLibraryFolder::Find(smoke, "Root|SmokeFluid|Blur", "Root"), smokeBlur) << "from a parent's path";
    // The two references are the test's variable and the folder's. The pointer Find returns is
    // good only while the tree holds the node.
    EXPECT_EQ(RefCount(smokeBlur), 2u) << "no reference for the caller";

    // The node listed first wins: a shader before a redirect of its name.
    QelPtr<XShaderLibraryFolder> other = Folder("Root");
    other->AppendNode(finalShaderFirst);
    other->AppendNode(redirect);
    EXPECT_EQ(XShaderLibraryFolder::Find(other, "Root|RenderFinalPass", ""), finalShaderFirst);
}

// A sub-folder is searched whole before the nodes behind it, even when a leaf behind it has the
// path the folder's own contents also make.
TEST(SceneShaderLibrary, ASubFolderIsSearchedBeforeTheNodesBehindIt)
{
    QelPtr<XShaderLibraryFolder> root = Folder("A");
    QelPtr<XShaderLibraryFolder> sub = Folder("B");
    QelPtr<XPsShaderLibraryShader> inner = PsShaderNode("C");
    sub->AppendNode(inner);
    QelPtr<XPsShaderLibraryShader> sameName = PsShaderNode("B");
    // The folder goes in first, so it is also the answer for A|B, a path that the shader behind it
    // shares.
    root->AppendNode(sub);
    root->AppendNode(sameName);
    EXPECT_EQ(XShaderLibraryFolder::Find(root, "A|B", ""), sub);
    EXPECT_EQ(XShaderLibraryFolder::Find(root, "A|B|C", ""), inner);
}

// A file can make a folder its own descendant: a path that follows it down ends the search with a
// report instead of the stack.
TEST(SceneShaderLibrary, AFolderThatHoldsItselfEndsTheSearch)
{
    QelPtr<XShaderLibraryFolder> root = Folder("Loop");
    // The folder is entered twice to show that reaching the depth limit ends the whole search: if
    // the second entry were tried as well, there would be more than one report.
    root->AppendNode(root);
    root->AppendNode(root);
    QelPtr<XPsShaderLibraryShader> after = PsShaderNode("After");
    root->AppendNode(after);
    // The two self entries come first but do not lead to this path, so the search moves on to the
    // leaf behind them.
    EXPECT_EQ(XShaderLibraryFolder::Find(root, "Loop|After", ""), after);
    EXPECT_EQ(XShaderLibraryFolder::Find(root, "Loop|Loop|Loop|After", ""), after);

    XString deep = "Loop";
    // Gives one segment more than the limit: if the limit were 3, the path would hold four times
    // Loop before the leaf.
    for (uint32_t n = 0; n < XShaderLibraryFolder::kMaxFolderDepth; ++n) deep.Append("|Loop");
    {
        QelAssertCapture capture;
        EXPECT_EQ(XShaderLibraryFolder::Find(root, deep + "|After", ""), nullptr);
        EXPECT_EQ(capture.Count(), 1u);
        // A null folder finds nothing and adds a report of its own, which brings the count to 2.
        EXPECT_EQ(XShaderLibraryFolder::Find(nullptr, "Loop", ""), nullptr);
        EXPECT_EQ(capture.Count(), 2u);
    }
    // Break the cycle so that the folder can go.
    XMFImpl::RemoveContainers(static_cast<XShaderLibraryFolder*>(root),
                              Field(XShaderLibraryFolder::c_class, "Nodes")->GetOffset(), 0, 2);
}

TEST(SceneShaderLibrary, ATreeSurvivesAnArchive)
{
    QelPtr<XShaderLibraryFolder> root = Folder("Root");
    root->SetVersion(3.5f);
    QelPtr<XShaderLibraryFolder> sub = Folder("Post");
    root->AppendNode(sub);
    // The folder keeps the only lasting reference to this node, so the written tree owns its leaf.
    sub->AppendNode(PsShaderNode("Bloom"));
    QelPtr<XShaderLibraryFolder> read = RoundTrip<XShaderLibraryFolder>(root);
    ASSERT_NE(static_cast<XShaderLibraryFolder*>(read), nullptr);
    EXPECT_FLOAT_EQ(read->GetVersion(), 3.5f);
    // Find returns the base class. The unchecked cast fits because the only node with this path
    // was written as this class, and a null result stays null for the check below.
    auto* pBloom = static_cast<XPsShaderLibraryShader*>(XShaderLibraryFolder::Find(read, "Root|Post|Bloom", ""));
    ASSERT_NE(pBloom, nullptr);
    // The name belongs to the shader instance, so finding it here shows that the instance came
    // through the archive with its node.
    EXPECT_STREQ(pBloom->GetShaderName().CStr(), "Bloom");
}

}  // namespace
