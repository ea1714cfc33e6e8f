#pragma once
// QelPlatform::Storage: the public handle of the storage object (Impl/StorageImpl.h), and the
// program's current storage, which Open replaces. A null storage reads as done (kResult_Success)
// and sends nothing: its requests answer null gophers. Game thread only.

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Gamer.h"
#include "QelPlatform/Gopher.h"
#include "QelPlatform/Impl/StorageImpl.h"
#include "QelPlatform/Method.h"
#include "QelPlatform/Portal.h"

#include "XBase/XString.h"

#include <cstdint>
#include <vector>

namespace QelPlatform {

class Storage : public MethodHandle<StorageImpl>
{
public:
    using MethodHandle::MethodHandle;

    // A storage object on the running portal, a child of it, started, in place of the current
    // storage, which is released. A null portal is reported ("Portal != 0") and gives none.
    static Storage Open(const Portal& portal);
    // The current storage (null before Open and after ReleaseCurrent).
    static Storage GetCurrent();
    static void ReleaseCurrent();

    Gopher Enumerate(const Gamer& gamer, const std::vector<XString>& names) const
    {
        return m_Impl ? Gopher(m_Impl->Enumerate(gamer.GetImpl(), names)) : Gopher();
    }
    Gopher EnumerateNumbered(const Gamer& gamer, const char* pszName, uint32_t uCount) const
    {
        return m_Impl ? Gopher(m_Impl->EnumerateNumbered(gamer.GetImpl(), pszName, uCount)) : Gopher();
    }
    // The records must be file records (those of an enumeration, or CreateFileRecord); others are
    // reported and left out.
    Gopher Load(const Gamer& gamer, const std::vector<DataPage>& files) const;
    Gopher Save(const Gamer& gamer, const std::vector<DataPage>& files) const;

    // A new, empty file record; null for a null storage.
    DataPage CreateFileRecord() const { return m_Impl ? DataPage(m_Impl->CreateFileRecord()) : DataPage(); }
};

}  // namespace QelPlatform
