#pragma once
// A user's bindings: for each logical channel (by its index in the channel registry,
// InputSystem.h) the mapper tree that computes its value from source values, or nothing. Values
// are pulled: GetValue walks the channel's tree against the sources' current values. A binder
// grows as channels are bound and never shrinks; an index past its end counts as unbound.
// Copying a binder shares its trees.
//
// The "Binder" form, in which saves hold a user's controls and the default controls ship
// (InputSystem::ExportBinders and ImportBinders):
//
//   Binder
//   {
//       Jump = Xor
//       {
//           MapperA = Get { Source = Keyboard; Action = Lshift; }
//           MapperB = Map
//           {
//               Imin = 0.000000; Imax = 1.000000; Omin = 0.000000; Omax = 1.000000;
//               Mapper = Get { Source = GamePad0; Action = X; }
//           }
//       }
//   }
//
// One child per bound channel, named like the channel; mapper kinds ("Get", "Map", "Xor") match
// exactly, every other name ignoring case, and the first child of a name counts. A channel
// definition is built whole or not at all: a failure binds nothing and keeps the old tree. Trees
// come from saves, so the reader refuses what would misbehave later: a Get whose action the
// source lacks, a Map whose input bounds are not in order or not finite, and nesting deeper than
// kMaxMapperDepth. A Get with an empty "Source" unbinds the channel; inside a tree it fails, since
// a tree has no place for an empty leaf.

#include "Grubs/Users/InputMapper.h"

#include "QelScript/Datum.h"

#include "XBase/QelAutoObject.h"
#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

// Finds the source a "Source" value names; null when there is none.
using InputSourceResolver = std::function<InputSource*(const char* pszName)>;

class InputBinder : public QelAutoObject
{
public:
    static constexpr uint32_t kMaxMapperDepth = 32;

    InputBinder() = default;
    InputBinder(const InputBinder& other) : QelAutoObject(other), m_Mappers(other.m_Mappers) {}

    // Grows the binder to Index + 1 entries when needed; a null mapper unbinds.
    HRESULT SetMapper(uint32_t Index, InputMapper* pMapper);
    // An unregistered channel is reported ("uIndex != ~0u&&\"Input channel not created\"") and
    // answers E_FAIL.
    HRESULT SetMapperByName(const char* pszChannel, InputMapper* pMapper);
    // Null past the end, unbound or unregistered.
    InputMapper* GetMapper(uint32_t Index) const;
    InputMapper* GetMapperByName(const char* pszChannel) const;
    uint32_t GetMapperCount() const { return static_cast<uint32_t>(m_Mappers.size()); }

    // Past the end: 0 and E_FAIL. Unbound: 0 and S_OK.
    HRESULT GetValue(uint32_t Index, float& fValue) const;
    // E_FAIL for an unregistered channel, else as GetValue.
    HRESULT GetValueByName(const char* pszChannel, float& fValue) const;

    // Over every bound channel in index order.
    void CollectSources(InputSourceList& sources) const;
    void ReplaceSource(InputSource* pSource);
    // S_OK only when the list holds a name afterwards; E_FAIL for an unregistered, unbound or
    // out-of-range channel.
    HRESULT AppendActionNames(uint32_t Index, const InputSource* pSource, InputActionNameList& names) const;
    HRESULT AppendActionNamesByName(const char* pszChannel, const InputSource* pSource,
                                    InputActionNameList& names) const;
    // Unbinds every channel; the binder keeps its length.
    void ClearMappers();

    // Walks the distinct sources of all trees in channel order, taking each one's event, and
    // stops at the first that had one: its values are written and the answer is true. Sources
    // before it are cleared as well. Without any event the outputs are untouched.
    bool TakeAnyEvent(bool& bConnected, bool& bReassigned, int32_t& nArgument);

    // Binds the channel the datum names to the tree it describes; sources by name from the
    // registry, or through the resolver.
    HRESULT SetChannelDefinition(const QelScript::Datum* pDatum);
    HRESULT SetChannelDefinition(const QelScript::Datum* pDatum, const InputSourceResolver& resolver);

private:
    // Builds the tree a mapper datum describes; uDepth is 1 for a channel's own datum. A null
    // tree with S_OK is an explicit unbinding.
    static HRESULT ParseMapper(const QelScript::Datum* pDatum, const InputSourceResolver& resolver, uint32_t uDepth,
                               QelPtr<InputMapper>& pMapper);
    static HRESULT SetChannelDefinitionGet(const QelScript::Datum* pDatum, const InputSourceResolver& resolver,
                                           uint32_t uDepth, QelPtr<InputMapper>& pMapper);
    static HRESULT SetChannelDefinitionXor(const QelScript::Datum* pDatum, const InputSourceResolver& resolver,
                                           uint32_t uDepth, QelPtr<InputMapper>& pMapper);
    static HRESULT SetChannelDefinitionMap(const QelScript::Datum* pDatum, const InputSourceResolver& resolver,
                                           uint32_t uDepth, QelPtr<InputMapper>& pMapper);
    // A nested mapper child: present, and not an explicit unbinding.
    static HRESULT ParseChild(const QelScript::Datum* pDatum, const char* pszName, const InputSourceResolver& resolver,
                              uint32_t uDepth, QelPtr<InputMapper>& pMapper);

    std::vector<QelPtr<InputMapper>> m_Mappers;
};
