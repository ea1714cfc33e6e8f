/*
 * Checks the name trie of resource descriptors: inserting, finding and removing by name, and
 * searching by name prefix plus token. File inserts a new descriptor and keeps it alive, and the
 * tests compare what the trie finds with the pointer File gave back. Result codes carry the
 * distinctions: S_OK for a hit, S_FALSE for a valid name without an item, and an error for a name
 * the alphabet can't spell or one already taken.
 */
#include "XRm/XResourceTrie.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ResourceTrie : public ::testing::Test
{
protected:
    XBaseResourceDescriptor* File(const std::string& name)
    {
        QelPtr<XBaseResourceDescriptor> pDescriptor = new XBaseResourceDescriptor;
        pDescriptor->SetResourceId(XString(name.c_str()));
        // Held for the whole test, which keeps the raw pointer returned below valid even after the
        // name is removed from the trie.
        m_Held.push_back(pDescriptor);
        EXPECT_EQ(trie.Insert(pDescriptor), S_OK) << name;
        return pDescriptor;
    }

    // The pointer comes back whatever the result code was, so callers can check that a miss leaves
    // it null.
    XBaseResourceDescriptor* ByToken(const char* pszName, const char* pszToken, HRESULT hrExpected)
    {
        XBaseResourceDescriptor* pFound = nullptr;
        EXPECT_EQ(trie.FindByToken(pszName, pszToken, pFound), hrExpected) << pszName << " " << pszToken;
        return pFound;
    }

    // Declared before the trie and so destroyed after it: the descriptors are still alive while
    // the trie is taken down.
    std::vector<QelPtr<XBaseResourceDescriptor>> m_Held;
    XResourceTrie trie;
};

TEST_F(ResourceTrie, NamesMatchWithoutCaseAndWithPunctuationAlike)
{
    XBaseResourceDescriptor* pLid = File("Crate_Lid");
    for (const char* pszName : {"crate lid", "CRATE-LID", "crate.lid", "Crate_Lid"}) {
        XBaseResourceDescriptor* pFound = nullptr;
        EXPECT_EQ(trie.Find(pszName, pFound), S_OK) << pszName;
        EXPECT_EQ(pFound, pLid) << pszName;
    }
    QelPtr<XBaseResourceDescriptor> pSecond = new XBaseResourceDescriptor;
    pSecond->SetResourceId("CRATE.LID");
    // Folded, this is the same name as "Crate_Lid", so it is refused and the first item keeps its
    // place.
    EXPECT_EQ(trie.Insert(pSecond), E_FAIL);
    XBaseResourceDescriptor* pFound = nullptr;
    trie.Find("crate lid", pFound);
    EXPECT_EQ(pFound, pLid);
}

TEST_F(ResourceTrie, NamesOutsideTheAlphabetFailEveryOperationAndChangeNothing)
{
    File("Crate");
    for (const char* pszName : {"Crate$", "Crate+", "Crate[", "Crate\xC3\xA9", "Cra,te", "Crate~"}) {
        QelPtr<XBaseResourceDescriptor> pBad = new XBaseResourceDescriptor;
        pBad->SetResourceId(pszName);
        // Starts out non-null, so the check for null below proves that a failed Find clears it.
        XBaseResourceDescriptor* pFound = pBad;
        EXPECT_EQ(trie.Insert(pBad), E_FAIL) << pszName;
        EXPECT_EQ(trie.Find(pszName, pFound), E_FAIL) << pszName;
        EXPECT_EQ(pFound, nullptr);
        EXPECT_EQ(trie.Remove(pszName), E_FAIL) << pszName;
        QelAssertCapture capture;
        EXPECT_EQ(ByToken(pszName, "e", E_INVALIDARG), nullptr);
        EXPECT_TRUE(capture.Saw("false")) << pszName;
    }
    EXPECT_EQ(trie.GetItemCount(), 1u);
}

TEST_F(ResourceTrie, PrefixesEmptyNamesAndRemoval)
{
    XBaseResourceDescriptor* pLid = File("CrateLid");
    XBaseResourceDescriptor* pFound = pLid;
    // "Crate" is only a stretch of the path to "CrateLid" and holds no item, hence S_FALSE rather
    // than an error. Removing it must leave the longer name in place.
    EXPECT_EQ(trie.Find("Crate", pFound), S_FALSE);
    EXPECT_EQ(pFound, nullptr);
    EXPECT_EQ(trie.Remove("Crate"), S_FALSE);
    EXPECT_EQ(trie.Find("cratelid", pFound), S_OK);

    // The empty name is a valid key that can be entered, found and removed like the others.
    XBaseResourceDescriptor* pRoot = File("");
    EXPECT_EQ(trie.Find("", pFound), S_OK);
    EXPECT_EQ(pFound, pRoot);
    EXPECT_EQ(trie.Remove(""), S_OK);

    EXPECT_EQ(trie.Remove("CrateLid"), S_OK);
    EXPECT_EQ(trie.Find("CrateLid", pFound), S_FALSE);
    EXPECT_EQ(trie.GetItemCount(), 0u);
    // The trie starts afresh after its last name goes.
    XBaseResourceDescriptor* pAgain = File("Barrel");
    EXPECT_EQ(trie.Find("barrel", pFound), S_OK);
    EXPECT_EQ(pFound, pAgain);
}

TEST_F(ResourceTrie, FindByTokenMatchesThePrefixWithoutCaseAndTheTokenExactly)
{
    XBaseResourceDescriptor* pRed = File("CrateLid_Red");
    XBaseResourceDescriptor* pBlue = File("CrateLid_Blue");
    EXPECT_EQ(ByToken("CrateLid", "Blue", S_OK), pBlue);
    // Only the prefix ignores case; the token has to match as written.
    EXPECT_EQ(ByToken("CrateLid", "blue", S_FALSE), nullptr);
    EXPECT_EQ(ByToken("CRATELID", "Red", S_OK), pRed);
    // Both hold "e": the first in symbol order ('B' before 'R') wins.
    EXPECT_EQ(ByToken("CrateLid", "e", S_OK), pBlue);
    // Never an item whose name is no longer than the given one.
    EXPECT_EQ(ByToken("CrateLid_Red", "Red", S_FALSE), nullptr);
    EXPECT_EQ(ByToken("Barrel", "Red", S_FALSE), nullptr);
}

TEST_F(ResourceTrie, FindByTokenSearchesOnBelowAnItemWhereTheNameRunsOut)
{
    File("Crate");
    XBaseResourceDescriptor* pRed = File("CrateLid_Red");
    // The walk gets as far as "Crate" and finds no way on for 'X'. That node holds an item, so the
    // search goes on beneath it and finds a name that doesn't begin with "CrateX" at all.
    EXPECT_EQ(ByToken("CrateX", "Red", S_OK), pRed);
    // Without an item where the walk stops there is nothing to search.
    EXPECT_EQ(ByToken("CratX", "Red", S_FALSE), nullptr);
}

TEST_F(ResourceTrie, FindByTokenTakesNamesOfAnyLength)
{
    const std::string longName(300, 'a');
    XBaseResourceDescriptor* pLong = File(longName + "_Red");
    EXPECT_EQ(ByToken(longName.c_str(), "Red", S_OK), pLong);
    // With 301 letters the walk runs out after the 300th, where no item sits, so the longer name
    // below is not considered.
    EXPECT_EQ(ByToken((longName + "a").c_str(), "Red", S_FALSE), nullptr);
}

}  // namespace
