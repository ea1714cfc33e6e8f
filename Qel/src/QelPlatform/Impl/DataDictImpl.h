#pragma once
// The data dictionary: every form the running platform knows, in the order they were added.
// Pages are made from it by kind name, pages read from a stream find their form in it by code,
// and targets cache the codes of the kinds they handle from it (Bind).
//
// Forms come from configuration text: each "data_forms" section holds one node per form, named
// after the kind, whose value (when not empty) names the kind it inherits from and whose
// children are its fields, "Name = kClassId_Uint32;". Each form belongs to the group that loaded
// it, so its owner can remove the group when it ends. The dictionary changes only while platform
// objects start and stop, on the game thread, while the worker may be making and reading pages:
// the list is a shared block behind a lock, each search walks a snapshot of it and each change
// replaces it. Searches are linear.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/BoundKinds.h"
#include "QelPlatform/Impl/DataFormImpl.h"
#include "QelPlatform/Impl/ObjectImpl.h"

#include "XBase/XtsVector.h"

#include <cstdint>
#include <mutex>

namespace QelScript {
class Datum;
}

namespace QelPlatform {

class DataPageImpl;

class DataDictImpl : public ObjectImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_DataDict;
    using FormVector = XtsVector<Handle<DataFormImpl>>;

    static Handle<DataDictImpl> Create();

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

    // AddFormFromNode for each child of the list (a "data_forms" node), in order.
    void LoadForms(const char* pszGroup, const QelScript::Datum& list);
    // Builds the form the node defines and adds it. A base that is not in the dictionary yet
    // reports "Inherit != 0"; the form then has its own fields only.
    void AddFormFromNode(const char* pszGroup, const QelScript::Datum& node);
    // A form of a code already present reports "SearchForm(DataForm->GetCode()) == 0" and is
    // appended anyway, never to be found by code.
    void AddForm(const Handle<DataFormImpl>& DataForm);

    // The kind's code when a form of it is present, else 0; GetCode also reports "Code != 0".
    uint32_t SearchCode(const char* pszKind) const;
    uint32_t GetCode(const char* pszKind) const;
    // The first form of the code, or null; GetForm also reports "Form != 0".
    Handle<DataFormImpl> SearchForm(uint32_t uCode) const;
    Handle<DataFormImpl> GetForm(uint32_t uCode) const;

    // Removes the first form of the kind; nothing when there is none.
    void RemoveForm(const char* pszKind);
    // Removes every form of the group (compared exactly), keeping the others in order.
    void RemoveGroup(const char* pszGroup);

    // A new page of the kind, or null when the dictionary does not hold it.
    Handle<DataPageImpl> CreatePage(const char* pszKind) const;

    // The code of each bound kind, in the order of kBoundKindNames, through GetCode: a kind the
    // dictionary lacks is reported and cached as 0, which no page carries.
    void Bind(uint32_t (&aCodes)[kBoundKindCount]) const;

    uint32_t GetCount() const { return GetForms().GetTailSize(); }
    // A snapshot: later changes of the dictionary leave it alone.
    FormVector GetForms() const;

private:
    DataDictImpl() = default;

    void SetForms(const FormVector& forms);

    mutable std::mutex m_Mutex;
    FormVector m_Forms;
};

}  // namespace QelPlatform
