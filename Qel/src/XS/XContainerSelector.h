#pragma once
// One container chosen out of a list: the standard traversal visits Choices[CurrentChoice] only.

#include "XCtr/XContainer.h"

inline constexpr GUID CLSID_XContainerSelector = QelMakeGuid("{D57E1573-5A42-4FA8-ADA1-2766A590834C}");

class XContainerSelector : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XContainerSelector(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetCurrentChoice() const { return m_CurrentChoice; }
    void SetCurrentChoice(uint32_t n) { m_CurrentChoice = n; }

    uint32_t GetChoiceCount() const;
    // Null beyond the list, with a report.
    XContainer* GetChoice(uint32_t n) const;
    // Each choice is held by one reference per place in the list.
    void AppendChoice(XContainer* pChoice);

protected:
    ~XContainerSelector() override;

    uint32_t m_CurrentChoice;
    QelArray* m_Choices;

private:
    static const XFieldRecord c_fields[];
};
