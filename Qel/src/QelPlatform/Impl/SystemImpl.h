#pragma once
// The base of a target's system part: the part that serves what is neither online play nor
// storage (achievements, the overlay, friends, content folders, news, the keyboard relay,
// controller notices). It keeps the target's named-value tree, which the target hands it, and
// the news queue: the 16 newest news pages, oldest first. A concrete target's system part
// (Targ/Mswin/Steam/SystemSteam.h) answers the requests.

#include "QelPlatform/Impl/CommonImpl.h"

#include <cstdint>

namespace QelPlatform {

class SystemImpl : public CommonImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_System;
    static constexpr uint32_t kNewsCapacity = 16;

    // Releases the news pages, then the tree.
    ~SystemImpl() override;

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

    void SetSharedTree(const QelPtr<QelScript::Datum>& tree) { m_SharedTree = tree; }
    const QelPtr<QelScript::Datum>& GetSharedTree() const { return m_SharedTree; }

protected:
    SystemImpl() = default;

    QelPtr<QelScript::Datum> m_SharedTree;
    Handle<DataPageImpl> m_News[kNewsCapacity];
};

}  // namespace QelPlatform
