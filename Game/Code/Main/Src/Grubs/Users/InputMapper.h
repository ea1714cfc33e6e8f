#pragma once
// The nodes of a binding tree, which computes one logical channel's value from source values when
// asked; nothing is cached. Three kinds:
//   InputMapGet  reads one action of one source;
//   InputMapMap  clamps its inner value to [Imin, Imax] and maps that range onto [Omin, Omax]
//                (the output bounds may be reversed, to invert an axis);
//   InputMapXor  merges two alternatives: either one alone passes, both at once cancel to 0.
// Trees are fixed once built, apart from ReplaceSource; binders may share them.
//
// Each node writes itself as a configuration tree (the "Binder" form of InputBinder.h): a Get is
// a node of value "Get" with "Source" and "Action"; a Map has "Imin", "Imax", "Omin", "Omax" and
// "Mapper"; a Xor has "MapperA" and "MapperB".

#include "Grubs/Users/InputSource.h"

#include "QelScript/Datum.h"

#include "XBase/QelAutoObject.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <cstdint>
#include <vector>

using InputSourceList = std::vector<QelPtr<InputSource>>;
using InputActionNameList = std::vector<XString>;

class InputMapper : public QelAutoObject
{
public:
    virtual float GetValue() const = 0;
    // Appends every source the tree reads that the list does not hold yet.
    virtual void CollectSources(InputSourceList& sources) const = 0;
    // A new node (held) describing the tree; the caller names it.
    virtual QelPtr<QelScript::Datum> ToDatum() const = 0;
    // Every leaf whose source has the same device as pSource reads pSource instead.
    virtual void ReplaceSource(InputSource* pSource) = 0;
    // Takes the pending connection events of the tree's sources; true when there was one.
    virtual bool TakeEvent(bool& bConnected, bool& bReassigned, int32_t& nArgument) = 0;
    // Appends the names of the actions that leaves on pSource read.
    virtual void AppendActionNames(const InputSource* pSource, InputActionNameList& names) const = 0;
};

class InputMapGet : public InputMapper
{
public:
    static constexpr uint32_t kNoAction = 0xFFFFFFFF;

    // An action the source's device lacks is reported ("XSUCCEEDED(hResult)"); so is kNoAction
    // ("uIndex != ~0u"). Such a leaf reads 0; the binding-tree reader never builds one.
    InputMapGet(InputSource* pSource, const char* pszActionName);
    InputMapGet(InputSource* pSource, uint32_t uIndex);

    InputSource* GetSource() const { return m_pSource; }
    uint32_t GetActionIndex() const { return m_uIndex; }

    float GetValue() const override;
    void CollectSources(InputSourceList& sources) const override;
    QelPtr<QelScript::Datum> ToDatum() const override;
    void ReplaceSource(InputSource* pSource) override;
    bool TakeEvent(bool& bConnected, bool& bReassigned, int32_t& nArgument) override;
    void AppendActionNames(const InputSource* pSource, InputActionNameList& names) const override;

private:
    bool ReadsAnAction() const { return m_pSource && m_uIndex != kNoAction; }

    QelPtr<InputSource> m_pSource;
    uint32_t m_uIndex = kNoAction;
};

class InputMapMap : public InputMapper
{
public:
    // Input bounds not in order are reported ("m_fInputMin < m_fInputMax"); the tree reader
    // refuses them before building.
    InputMapMap(InputMapper* pInner, float fInputMin, float fInputMax, float fOutputMin, float fOutputMax);

    InputMapper* GetInner() const { return m_pInner; }
    float GetInputMin() const { return m_fInputMin; }
    float GetInputMax() const { return m_fInputMax; }
    float GetOutputMin() const { return m_fOutputMin; }
    float GetOutputMax() const { return m_fOutputMax; }

    float GetValue() const override;
    void CollectSources(InputSourceList& sources) const override;
    QelPtr<QelScript::Datum> ToDatum() const override;
    void ReplaceSource(InputSource* pSource) override;
    bool TakeEvent(bool& bConnected, bool& bReassigned, int32_t& nArgument) override;
    void AppendActionNames(const InputSource* pSource, InputActionNameList& names) const override;

private:
    QelPtr<InputMapper> m_pInner;
    float m_fInputMin;
    float m_fInputMax;
    float m_fOutputMin;
    float m_fOutputMax;
};

class InputMapXor : public InputMapper
{
public:
    InputMapXor(InputMapper* pA, InputMapper* pB);

    InputMapper* GetA() const { return m_pA; }
    InputMapper* GetB() const { return m_pB; }

    float GetValue() const override;
    void CollectSources(InputSourceList& sources) const override;
    QelPtr<QelScript::Datum> ToDatum() const override;
    void ReplaceSource(InputSource* pSource) override;
    bool TakeEvent(bool& bConnected, bool& bReassigned, int32_t& nArgument) override;
    void AppendActionNames(const InputSource* pSource, InputActionNameList& names) const override;

private:
    QelPtr<InputMapper> m_pA;
    QelPtr<InputMapper> m_pB;
};
