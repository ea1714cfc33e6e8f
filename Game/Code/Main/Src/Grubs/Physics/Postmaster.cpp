/*
 * Numbers the sensor kinds and fills the tables that turn a sensor and a named token into a
 * response code and a handler. Row 0 of the token table belongs to no sensor: it maps a kind's
 * name token to its id, which is how a sensor is found by name. Construction empties the code and
 * handler tables; Init then walks the catalogue, where a definition must bind a token before
 * giving it a handler. The accessors check their indices first and fall back to a fixed value or
 * no write.
 */
#include "Grubs/Physics/Postmaster.h"

#include "Grubs/Gui/StaticToken.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(Postmaster, BaseManager, XEntityClass, &CLSID_Postmaster);

Postmaster* Postmaster::c_pTheInstance = nullptr;
PenetrationHandlerFn Postmaster::c_pHandlers[kPMSensorsMax][kPMHandlersMax] = {};
int32_t Postmaster::c_nTokens[kPMSensorsMax][kPMTokensMax] = {};
uint32_t Postmaster::c_uMaskIds[kPMSensorsMax] = {};
uint32_t Postmaster::g_uSensorTypes[kPMSensorsMax] = {};
int32_t Postmaster::c_nDefaultResponses[kPMSensorsMax] = {};

Postmaster::Postmaster()
{
    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;
    // -1 marks a token the sensor has no code for; 0 would not do, since it is a valid code.
    for (auto& row : c_nTokens)
        for (int32_t& nCode : row) nCode = -1;
    for (auto& row : c_pHandlers)
        for (PenetrationHandlerFn& pHandler : row) pHandler = nullptr;
}

Postmaster::~Postmaster()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void Postmaster::Init()
{
    if (!StaticToken::IsWriteEmpty()) return;
    StaticToken::BeginWriting();
    RegisterSensors(this);
    StaticToken::EndWriting();
}

void Postmaster::RegisterSensors(Postmaster* pm, const SensorCatalogue& catalogue)
{
    QELASSERT(pm);
    if (!pm) return;
    // Id 0 is kept for the name row, so numbering starts at 1 and the count ends one above the
    // last id: three kinds leave it at 4.
    pm->m_uSensorCount = 1;
    for (uint32_t k = 0; k < catalogue.uCount; ++k) {
        // Ids run 1 .. 49: a further kind would write past the tables.
        if (pm->m_uSensorCount >= kPMSensorsMax) {
            QelAssertFailed(__FILE__, __LINE__, "m_uSensorCount <= kPMSensorsMax");
            return;
        }
        const SensorKind& kind = catalogue.pKinds[k];
        const int32_t nToken = StaticToken::Get(kind.pszName);
        const uint32_t uId = pm->m_uSensorCount;
        AddToken(0, static_cast<uint32_t>(nToken), static_cast<int32_t>(uId));
        c_nDefaultResponses[uId] = -1;
        g_uSensorTypes[uId] = kind.eType;
        pm->m_uSensorCount += 1;
        // Runs last, so the definition finds its name and type already stored.
        if (kind.pfnDefine) kind.pfnDefine(uId);
    }
}

// ---- Tables ------------------------------------------------------------------------------------

namespace {

bool PostmasterSensorInRange(uint32_t uSensorID)
{
    if (uSensorID < kPMSensorsMax) return true;
    QelAssertFailed(__FILE__, __LINE__, "uSensorID < kPMSensorsMax");
    return false;
}

bool PostmasterTokenInRange(uint32_t uToken)
{
    if (uToken < kPMTokensMax) return true;
    QelAssertFailed(__FILE__, __LINE__, "uToken < kPMTokensMax");
    return false;
}

}  // namespace

void Postmaster::AddToken(uint32_t uSensorID, uint32_t uToken, int32_t nCode)
{
    if (!PostmasterSensorInRange(uSensorID) || !PostmasterTokenInRange(uToken)) return;
    c_nTokens[uSensorID][uToken] = nCode;
}

void Postmaster::SetTokenHandler(uint32_t uSensorID, uint32_t uToken, PenetrationHandlerFn pHandler)
{
    if (!PostmasterSensorInRange(uSensorID) || !PostmasterTokenInRange(uToken)) return;
    // A missing code of -1 becomes 4294967295 here and fails the range test below.
    const uint32_t nIndex = static_cast<uint32_t>(c_nTokens[uSensorID][uToken]);
    if (!(nIndex < kPMHandlersMax)) {
        QelAssertFailed(__FILE__, __LINE__, "nIndex < kPMHandlersMax");
        return;
    }
    c_pHandlers[uSensorID][nIndex] = pHandler;
}

int32_t Postmaster::GetTokenCode(uint32_t uSensorID, uint32_t uToken)
{
    if (!PostmasterSensorInRange(uSensorID) || !PostmasterTokenInRange(uToken)) return -1;
    return c_nTokens[uSensorID][uToken];
}

void Postmaster::SetSensorMaskId(uint32_t uSensorID, uint32_t uMaskId)
{
    if (PostmasterSensorInRange(uSensorID)) c_uMaskIds[uSensorID] = uMaskId;
}

uint32_t Postmaster::GetSensorMaskIdOf(uint32_t uSensorID)
{
    return PostmasterSensorInRange(uSensorID) ? c_uMaskIds[uSensorID] : 0;
}

uint32_t Postmaster_GetSensorMaskId(uint32_t uSensorID)
{
    return Postmaster::GetSensorMaskIdOf(uSensorID);
}

uint32_t Postmaster::GetSensorType(uint32_t uSensorID)
{
    return PostmasterSensorInRange(uSensorID) ? g_uSensorTypes[uSensorID] : kSensorType_Contact;
}

int32_t Postmaster::GetSensorID(const char* pszName)
{
    const int32_t nToken = StaticToken::Get(pszName);
    // A negative token is turned away before the cast would make it huge and have it reported. A
    // token that names no sensor reads -1 from row 0.
    return nToken < 0 ? -1 : GetTokenCode(0, static_cast<uint32_t>(nToken));
}
