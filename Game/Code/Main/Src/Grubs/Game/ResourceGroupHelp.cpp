// Help dialogs (kind Help): one page per "HelpData" child (exact name).

#include "Grubs/Game/ResourceGroupReading.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/UserMan.h"

#include <cstring>

using namespace ResourceGroupReading;

uint32_t ResourceGroupMan::GetHelpCount()
{
    return GetGroupCount(kResourceType_Help);
}

// Builds the page list afresh from the group's "HelpData" children, in their order in the tree,
// then settles the seen state of the first page.
HRESULT ResourceGroupMan::ReadHelpDialog(uint32_t uGroupIndex, std::vector<HelpPage>& pages, uint32_t uGuiUser)
{
    // Cleared before any check, so a caller that ignores the result never shows the pages of an
    // earlier dialog.
    pages.clear();
    // Checked here so that the report names the help dialog and GetGroup below cannot answer null
    // for the index.
    if (uGroupIndex >= GetHelpCount()) {
        QelAssertFailed(__FILE__, __LINE__, "Help Dialog index it too high");
        return E_FAIL;
    }
    const Datum* pGroup = GetGroup(kResourceType_Help, uGroupIndex);
    for (uint32_t i = 0; i < pGroup->GetCount(); ++i) {
        const Datum* pData = pGroup->GetAt(i);
        // Other children are skipped without a report; the comparison keeps case, so "helpdata" is
        // no page.
        if (std::strcmp(pData->GetName().CStr(), "HelpData") != 0) continue;
        HelpPage page;
        page.GroupName = pGroup->GetName().CStr();
        ReadText("TitleText", pData, page.TitleText);
        ReadText("HelpText", pData, page.HelpText);
        ReadText("SeenID", pData, page.SeenID);
        ReadText("NarrationID", pData, page.NarrationID);
        ReadText("?NarrationBank", pData, page.NarrationBank);
        pages.push_back(page);
    }
    // A group without a single page counts as a failure, which also makes front() below valid.
    if (pages.empty()) return E_FAIL;

    // Only the first page says whether the dialog was seen; without a gamer it counts as seen.
    HelpPage& first = pages.front();
    first.Seen = true;
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamer(static_cast<int32_t>(uGuiUser));
    // An empty SeenID or a missing gamer skips the progress lookup and leaves the page marked as
    // seen.
    if (first.SeenID && *first.SeenID && gamer)
        first.Seen = ProgressTracking::IsComplete(gamer, ProgressTracking::GetCriteriaIndex(first.SeenID));
    return S_OK;
}

HRESULT ResourceGroupMan::ReadHelpDialogByName(const char* pszName, std::vector<HelpPage>& pages, uint32_t uGuiUser)
{
    uint32_t uIndex = 0;
    if (XFAILED(IndexOfName(kResourceType_Help, pszName, uIndex))) {
        // ReadHelpDialog, which would clear the list, is not reached on this path, so it is done
        // here.
        pages.clear();
        return E_FAIL;
    }
    return ReadHelpDialog(uIndex, pages, uGuiUser);
}

HRESULT ResourceGroupMan::ReadHelpDialogByHash(uint32_t uHash, std::vector<HelpPage>& pages, uint32_t uGuiUser)
{
    uint32_t uIndex = 0;
    // The hash comes from the name with its case kept, so FindEntry, which compares the names' own
    // hashes, would not match it.
    if (XFAILED(FindEntryCaseSensitive(kResourceType_Help, uHash, &uIndex))) {
        pages.clear();
        return E_FAIL;
    }
    return ReadHelpDialog(uIndex, pages, uGuiUser);
}
