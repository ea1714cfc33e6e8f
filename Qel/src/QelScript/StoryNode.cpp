/*
 * Child storage and depth for expression trees whose nodes hold their children by value, so
 * copying a node copies its whole subtree.
 */
#include "QelScript/StoryNode.h"

#include "XBase/QelAssert.h"

#include <algorithm>

const StoryNode* StoryNode::GetChild(uint32_t Index) const
{
    QELASSERT(Index < GetCount());
    return Index < GetCount() ? &m_Children[Index] : nullptr;
}

// The returned reference holds only until the next AddChild on this node, which may move the
// children.
StoryNode& StoryNode::AddChild(StoryNode child)
{
    m_Children.push_back(std::move(child));
    return m_Children.back();
}

uint32_t StoryNode::GetDepth() const
{
    uint32_t uDeepest = 0;
    for (const StoryNode& child : m_Children) uDeepest = std::max(uDeepest, child.GetDepth());
    // A leaf answers 1, and Negate over a number answers 2.
    return uDeepest + 1;
}
