#pragma once
// The binding rules that fill a method array indexed by container class index. Both the action
// class records (XActionClass) and the dispatch tables (XActionDispatchTable) build their arrays
// with it, so the two always agree.
//
// Each entry has a binding byte: bits 0-1 the kind of the binding that set it, 0x40 when it was
// copied from the base array, 0x80 when it is the default fill or came down from a parent
// container class. An entry without either mark was bound here ("own").
//
//   - A weak own entry is never replaced; any other weak entry is replaced by any binding.
//   - A strong entry, own or not, is replaced only by a strong binding.
//   - A binding of kind 0 or 2 also covers the subclasses of its class: it flows down the class
//     tree through the entries it replaces (marked 0x80, weak) and past entries that bind their
//     own class only. It stops at an entry it does not replace, so a class's nearer binding keeps
//     its subtree whatever order the bindings come in.

#include "XCtr/XActionMethods.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class XActionBinder
{
public:
    static constexpr uint8_t kKindMask = 0x03;
    static constexpr uint8_t kFromBase = 0x40;
    static constexpr uint8_t kInherited = 0x80;

    XActionBinder(std::vector<QelActionMethod_t>& methods, std::vector<uint8_t>& kinds);

    // One entry per container class index: the default method, byte 0x80.
    void FillDefault();
    // The base's n entries, each byte the base's kind with 0x40.
    void CopyBase(const QelActionMethod_t* pMethods, const uint8_t* pKinds, size_t n);

    // Binds the method to the container class at nCtrId with the given binding byte (its low
    // two bits are the kind); reports an index beyond the arrays and changes nothing.
    void Bind(uint32_t nCtrId, QelActionMethod_t pfnMethod, uint8_t uKind);

    // Applies every registered binding list of the action class, in registration order, each
    // row whose container class has an index and whose features are all in uFeatures.
    void ApplyMethodLists(const GUID* pActionClassId, uint8_t uFeatures);

    // The kind a static row's kind index stands for.
    static uint8_t KindOfIndex(uint32_t uKindIndex);

private:
    // The direct subclasses of the class at nCtrId that have class indices of their own.
    const std::vector<uint32_t>& Subclasses(uint32_t nCtrId);

    std::vector<QelActionMethod_t>& m_methods;
    std::vector<uint8_t>& m_kinds;
    std::vector<std::vector<uint32_t>> m_subclasses;
    bool m_bSubclassesKnown = false;
};
