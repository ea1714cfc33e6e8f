#pragma once
// Small persistable classes for the archive tests, and a byte helper: ArchiveItem (a root class with one number),
// ArchiveLeaf (an item with a float, no strings, no references) and ArchiveNode (an item with a
// label and references to other items, class version 3).

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/QelClass.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XString.h"

#include <string>
#include <vector>

namespace ArchiveTest {

inline constexpr GUID CLSID_ArchiveItem = QelMakeGuid("{6A0B1C2D-3E4F-4A5B-8C6D-7E8F90A1B2C3}");
inline constexpr GUID CLSID_ArchiveLeaf = QelMakeGuid("{6A0B1C2D-3E4F-4A5B-8C6D-7E8F90A1B2C4}");
inline constexpr GUID CLSID_ArchiveNode = QelMakeGuid("{6A0B1C2D-3E4F-4A5B-8C6D-7E8F90A1B2C5}");

class ArchiveItem : public QelObject<IXSerializable, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    ArchiveItem() { ++s_nMade; }

    QEL_BEGIN_INTERFACE_MAP(ArchiveItem)
        QEL_INTERFACE_ENTRY(IXSerializable)
    QEL_END_INTERFACE_MAP()

    HRESULT Write(IXObjectOutputStream* pStream) override { return pStream->WriteInt32(value, "value", false); }
    HRESULT Read(IXObjectInputStream* pStream) override { return pStream->ReadInt32(&value, "value"); }

    int32_t value = 0;
    // Items (of every class here) made so far: tests see whether a reader made any.
    static inline int s_nMade = 0;
};

class ArchiveLeaf : public ArchiveItem
{
    QEL_DECLARE_CLASS()

public:
    HRESULT Write(IXObjectOutputStream* pStream) override;
    HRESULT Read(IXObjectInputStream* pStream) override;

    float weight = 0.0f;
};

class ArchiveNode : public ArchiveItem
{
    QEL_DECLARE_CLASS()

public:
    HRESULT Write(IXObjectOutputStream* pStream) override;
    HRESULT Read(IXObjectInputStream* pStream) override;

    // Breaks cycles so that the graph can be freed.
    void Unlink() { links.clear(); }

    XString label;
    std::vector<QelPtr<IXSerializable>> links;
};

// The four bytes of a little-endian 32-bit archive field.
inline std::string Le32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// Root A -> {B, L, B}, B -> {A}: a shared object, a cycle, strings, forward and backward references.
struct ArchiveGraph
{
    ArchiveGraph()
    {
        a->value = 1;
        a->label = "alpha";
        b->value = 2;
        b->label = "beta";
        leaf->value = 3;
        leaf->weight = -0.25f;
        a->links = {QelPtr<IXSerializable>(b), QelPtr<IXSerializable>(leaf), QelPtr<IXSerializable>(b)};
        b->links = {QelPtr<IXSerializable>(a)};
    }
    ~ArchiveGraph() { b->Unlink(); }

    QelPtr<ArchiveNode> a = new ArchiveNode;
    QelPtr<ArchiveNode> b = new ArchiveNode;
    QelPtr<ArchiveLeaf> leaf = new ArchiveLeaf;
};

// Registers the three classes with the object manager for the life of the object.
class ArchiveClasses
{
public:
    ArchiveClasses();
    ~ArchiveClasses();
    ArchiveClasses(const ArchiveClasses&) = delete;
    ArchiveClasses& operator=(const ArchiveClasses&) = delete;

private:
    QelPtr<Qelmo> m_qelmo;
};

}  // namespace ArchiveTest
