#pragma once
// A blocked identity and its display name. Nothing in the program makes one yet; a null block
// handle is named "[Invalid Block]".

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/ObjectImpl.h"

#include "XBase/XString.h"

#include <cstdint>

namespace QelPlatform {

class BlockImpl : public ObjectImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Block;

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

    uint64_t GetCode() const { return m_Code; }
    XString GetName() const { return m_Name; }

    // The block's name, or "[Invalid Block]" for a null handle.
    static XString NameOf(const Handle<BlockImpl>& block);

private:
    uint64_t m_Code = 0;
    XString m_Name;
};

}  // namespace QelPlatform
