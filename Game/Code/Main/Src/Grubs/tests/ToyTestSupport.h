#pragma once
// Toys on small data written in the test: a resource group manager of its own that reads the toy
// and mood groups from a text, the toy classes registered with the object manager, and the toy
// manager made in either mode. The scope runs in the logical pass's mode while it makes the toys
// (toy names enter the dictionary there) and kills the manager when it ends.
//
// A LoggingToy stands for the plain moody toy ("Mood") when asked: it logs "Activate <GID>",
// "Deactivate <GID>" and "<command> <GID>" for its custom commands, and runs as a moody toy.

#include "CallLog.h"

#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/FrontEnd/ToyMoody.h"
#include "Grubs/Game/ResourceGroupMan.h"

#include "XBase/QelPtr.h"

#include <string>

namespace GrubsTest {

class LoggingToy : public ToyMoody
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void Activate(bool bRestart) override;
    void Deactivate(bool bReleaseSound) override;
    HRESULT CustomCommand(const char* pszCommand, const char* pszParam) override;
};

// Every toy class of the front end registered, with the mesh and effect entities the toys make;
// the logging toy in the plain moody toy's place when asked. The classes are unregistered again
// at the end.
class ToyClassScope
{
public:
    explicit ToyClassScope(bool bLoggingMoods = false);
    ~ToyClassScope();
    ToyClassScope(const ToyClassScope&) = delete;
    ToyClassScope& operator=(const ToyClassScope&) = delete;

private:
    bool m_bLoggingMoods;
};

class ToyScope
{
public:
    enum Mode
    {
        kFrontEnd,
        kMatch,
    };

    // The groups ("Groups { Name { Type = FeToy; Toy { ... } } ... }") read, then the manager made:
    // in the match for the background name.
    ToyScope(const std::string& groups, Mode eMode, const char* pszBackground = nullptr, bool bLoggingMoods = false);
    ~ToyScope();
    ToyScope(const ToyScope&) = delete;
    ToyScope& operator=(const ToyScope&) = delete;

    ToyMan* Toys() const { return ToyMan::GetInstance(); }
    // The toy in the slot of the first toy of the name (null when none).
    template <class T = ToyBase>
    T* Find(const char* pszName) const
    {
        int32_t nIndex = -1;
        if (!Toys() || XFAILED(Toys()->FindToyIndex(pszName, nIndex, ToyMan::kFind_Any))) return nullptr;
        return static_cast<T*>(Toys()->GetToy(static_cast<uint32_t>(nIndex)));
    }

    // Reads more groups into the same manager.
    HRESULT Load(const std::string& groups);

private:
    ToyClassScope m_classes;
    QelPtr<ResourceGroupMan> m_pGroups;
};

}  // namespace GrubsTest
