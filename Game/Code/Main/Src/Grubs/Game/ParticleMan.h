#pragma once
// The particle manager's place in the engine's task tree: a singleton service with nothing of its
// own to do. A second one is reported ("c_pTheInstance == 0") and does not take the instance over.

#include "app/Service.h"

inline constexpr GUID CLSID_ParticleMan = QelMakeGuid("{9015A2D9-70A0-4E6F-9636-8E127EDEBD6A}");

class ParticleMan : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    ParticleMan();
    ~ParticleMan() override;

    static ParticleMan* GetInstance() { return c_pTheInstance; }

    uint32_t LogicalUpdate(uint32_t) override { return kUpdateNever; }

private:
    static inline ParticleMan* c_pTheInstance = nullptr;
};
