#pragma once
// The effects manager for the tests of the code that shows effects: the two effect classes made
// by the object manager, and a started manager over a resource manager double that knows the
// named effects (as legacy resources, so that each play or creation makes one instance of the
// name and no effect node) and counts every instance made by name. A resource manager double a
// fixture already filed is used as it is, with the names added.

#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/TransientParticleEffect.h"
#include "Grubs/World/EffectsMan.h"

#include "XBase/QelmoImpl.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>

namespace GrubsTest {

// A theme's depth-of-field presets: base, "Popup" (hides "Main:Grubs") and "Haze": SharpOffset
// 1, 0.4, 0.7; DofVal 8000, 2000, 5000.
inline constexpr const char* kDofTheme = R"(Dof {
    P { Name = "Base"; SharpOffset = 1.0; DivScale = 20.0; DofVal = 8000.0; CamOff = 100.0; LayerName = "";
        RearSaturation { x = 1; y = 1; z = 1; w = 1; } FrontSaturation { x = 1; y = 1; z = 1; w = 1; }
        FBCRBC { x = 0.5; y = 1; z = 0.5; w = 1; } WaterColA { x = 0; y = 0; z = 0; w = 0; }
        WaterColB { x = 0; y = 0; z = 0; w = 0; } BloomThreshold { x = 0.5; y = 0.5; z = 0.5; w = 0; }
        BloomMult { x = 0.25; y = 0.25; z = 0.25; w = 0; } }
    P { Name = "Popup"; SharpOffset = 0.4; DivScale = 20.0; DofVal = 2000.0; CamOff = 100.0; LayerName = "Main:Grubs";
        RearSaturation { x = 1; y = 1; z = 1; w = 1; } FrontSaturation { x = 1; y = 1; z = 1; w = 1; }
        FBCRBC { x = 0.5; y = 1; z = 0.5; w = 1; } WaterColA { x = 0; y = 0; z = 0; w = 0; }
        WaterColB { x = 0; y = 0; z = 0; w = 0; } BloomThreshold { x = 0.9; y = 0.9; z = 0.9; w = 0; }
        BloomMult { x = 0.9; y = 0.9; z = 0.9; w = 0; } }
    P { Name = "Haze"; SharpOffset = 0.7; DivScale = 20.0; DofVal = 5000.0; CamOff = 100.0; LayerName = "";
        RearSaturation { x = 1; y = 1; z = 1; w = 1; } FrontSaturation { x = 1; y = 1; z = 1; w = 1; }
        FBCRBC { x = 0.5; y = 1; z = 0.5; w = 1; } WaterColA { x = 0; y = 0; z = 0; w = 0; }
        WaterColB { x = 0; y = 0; z = 0; w = 0; } BloomThreshold { x = 0.5; y = 0.5; z = 0.5; w = 0; }
        BloomMult { x = 0.25; y = 0.25; z = 0.25; w = 0; } }
})";

class EffectsScope
{
public:
    explicit EffectsScope(std::initializer_list<const char*> names)
    {
        for (QelClass* pClass : {&BaseParticleEffect::c_class, &TransientParticleEffect::c_class})
            Qelmo::Get()->RegisterClass(pClass);
        QelPtr<IXUnknown> pFiled = Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager);
        m_pResources = dynamic_cast<FakeGraphicalResourceManager*>(static_cast<IXUnknown*>(pFiled));
        if (!m_pResources) {
            m_pResources = new FakeGraphicalResourceManager;
            Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, m_pResources);
            m_bFiled = true;
        }
        for (const char* pszName : names) {
            m_pResources->resources[pszName] = {};
            m_pResources->descriptors[pszName] = new FakeDescriptor;
        }
        m_savedPrepare = m_pResources->prepare;
        m_pResources->prepare = [this](const std::string& name, FakeMeshInstance& instance) {
            m_last[name] = &instance;
            if (m_savedPrepare) m_savedPrepare(name, instance);
        };
        m_pEffects = new EffectsMan();
        m_pEffects->Start();
    }

    ~EffectsScope()
    {
        m_pEffects = nullptr;
        m_pResources->prepare = m_savedPrepare;
        if (m_bFiled) Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, m_pResources);
        for (QelClass* pClass : {&BaseParticleEffect::c_class, &TransientParticleEffect::c_class})
            Qelmo::Get()->UnregisterClass(pClass);
    }

    EffectsScope(const EffectsScope&) = delete;
    EffectsScope& operator=(const EffectsScope&) = delete;

    EffectsMan& Effects() { return *m_pEffects; }
    // How many instances of the effect were made: one for each play and each creation.
    int32_t Made(const char* pszName) const
    {
        const auto it = m_pResources->requests.find(pszName);
        return it == m_pResources->requests.end() ? 0 : it->second;
    }

    // The last instance made of the effect (the resource double keeps it); null for none.
    FakeMeshInstance* LastInstance(const char* pszName) const
    {
        const auto it = m_last.find(pszName);
        return it == m_last.end() ? nullptr : it->second;
    }

private:
    QelPtr<FakeGraphicalResourceManager> m_pResources;
    std::function<void(const std::string&, FakeMeshInstance&)> m_savedPrepare;
    std::map<std::string, FakeMeshInstance*> m_last;
    bool m_bFiled = false;
    QelPtr<EffectsMan> m_pEffects;
};

}  // namespace GrubsTest
