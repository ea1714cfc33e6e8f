/*
 * Loads, stores and answers questions about the shape of a physics object. Load takes settings
 * from a script template, builds a checked path and has Serialise read the ".pob" file; ReadFrom
 * and ReadChecked validate the whole file before any member changes. Load then scales the file's
 * pixel-based radius and moment to world units and the template's mass. The queries look up
 * normals, rotated span rows and outline distances in the tables. A failed load leaves empty
 * tables that the queries still accept.
 */
#include "Grubs/Physics/AvatarDescriptor.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/Datum.h"
#include "QelScript/Utils.h"
#include "XBase/IXStorage.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XBufferedStream.h"
#include "XBase/XFileSystemStorage.h"
#include "XMath/QelMath.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Little-endian fields of the ".pob" file.
int32_t PobReadInt32(const uint8_t* p)
{
    // The bytes are joined as unsigned values, so a top byte of 0x80 or more does not shift into a
    // sign bit.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

float PobReadFloat(const uint8_t* p)
{
    // The bit pattern is kept as it is, NaN included; ReadChecked tests the values that must be
    // finite.
    return std::bit_cast<float>(PobReadInt32(p));
}

void PobWriteInt32(uint8_t* p, int32_t nValue)
{
    const uint32_t u = static_cast<uint32_t>(nValue);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

void PobWriteFloat(uint8_t* p, float fValue)
{
    PobWriteInt32(p, std::bit_cast<int32_t>(fValue));
}

// One field of the file: exactly nBytes or a failure.
bool PobReadField(IXStream* pStream, std::vector<uint8_t>& bytes, uint32_t nBytes)
{
    // The buffer is reused from field to field and holds exactly the latest one. A field of 0
    // bytes succeeds without touching the stream, as for a shape without span rows.
    bytes.resize(nBytes);
    uint32_t nRead = 0;
    return nBytes == 0 || (XSUCCEEDED(pStream->Read(bytes.data(), nBytes, &nRead)) && nRead == nBytes);
}

HRESULT PobWriteField(IXStream* pStream, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty()) return S_OK;
    uint32_t nWritten = 0;
    const HRESULT hRes = pStream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &nWritten);
    if (XFAILED(hRes)) return hRes;
    // A short write can come with a success code, so the count decides.
    return nWritten == bytes.size() ? S_OK : E_FAIL;
}

// A name the default storage resolves through its drive table: "drive:rest", without ".."
// components, so that template texts never reach a host path of their own.
bool IsDrivePrefixedPobPath(const char* pszPath)
{
    const char* p = pszPath;
    while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_') ++p;
    // At least one letter, digit or '_' has to stand before the colon; a path that starts with a
    // separator or with ':' fails here.
    if (p == pszPath || *p != ':') return false;
    for (const char* pPart = p + 1; *pPart;) {
        const char* pEnd = pPart;
        while (*pEnd && *pEnd != '/' && *pEnd != '\\') ++pEnd;
        // Only a whole component of two dots is refused: "data:a/../b.pob" fails, "data:a/..b.pob"
        // passes.
        if (pEnd - pPart == 2 && pPart[0] == '.' && pPart[1] == '.') return false;
        pPart = *pEnd ? pEnd + 1 : pEnd;
    }
    return true;
}

}  // namespace

AvatarDescriptor::AvatarDescriptor()
{
    ResetTables();
}

const AvatarDescriptor& AvatarDescriptor::GetEmpty()
{
    // Built once, at the first call, and shared by all callers; its size 0 makes GetNormal answer
    // 0 everywhere.
    static const AvatarDescriptor s_empty;
    return s_empty;
}

void AvatarDescriptor::ResetTables()
{
    m_nSize = 0;
    m_NormalMap.clear();
    m_nSpanRowCount = 0;
    m_SpanRows.clear();
    // Lines of -1 mark a rotation without rows, which GetRotation answers with a null pointer.
    for (RotationEntry& entry : m_Rotations) entry = {0, -1, -1};
    m_vCentreOfMass = {0.0f, 0.0f};
    m_fMass = 0.0f;
    m_fMomentOfInertia = 0.0f;
    m_fMaxRadiusSq = 0.0f;
    for (DistanceCell& cell : m_DistanceGrid) cell = {kNoOutlineDistance, 0.0f};
    m_fBoundingRadius = 0.0f;
}

int16_t AvatarDescriptor::GetNormal(int32_t x, int32_t y) const
{
    // A size of 0 puts every position outside, so the empty map is never indexed.
    if (x < 0 || y < 0 || x >= m_nSize || y >= m_nSize) return 0;
    return m_NormalMap[static_cast<size_t>(y) * static_cast<size_t>(m_nSize) + static_cast<size_t>(x)];
}

// ---- Loading -----------------------------------------------------------------------------------

HRESULT AvatarDescriptor::Load(const QelScript::Datum* pTemplate)
{
    using namespace QelScript;
    // Everything is cleared before the first exit, so no data of an earlier load survives a failed
    // one.
    m_Template = AvatarTemplate();
    m_nDescriptorScale = 1;
    ResetTables();
    QELASSERT(pTemplate);
    if (!pTemplate) return E_INVALIDARG;
    m_Template.m_Name = pTemplate->GetName().CStr();

    XString spanMappedPath;
    XString imageName;
    // Kept apart from m_fMass, which the file read fills with the file's own mass; both are needed
    // to scale the moment.
    float fMass = 0.0f;
    AvatarTemplate& t = m_Template;
    ToString("SpanMappedPath", pTemplate, spanMappedPath);
    ToString("ImageName", pTemplate, imageName);
    ToString("MeshName", pTemplate, t.m_MeshName);
    ToNumber("Mass", pTemplate, fMass);
    ToNumber("Elasticity", pTemplate, t.m_fElasticity);
    ToNumber("Drag", pTemplate, t.m_fDrag);
    ToNumber("Friction", pTemplate, t.m_fFriction);
    ToVector("MeshScale", pTemplate, t.m_vMeshScale);
    ToVector("MeshOffset", pTemplate, t.m_vMeshOffset);
    ToNumber("MaxHealth", pTemplate, t.m_nMaxHealth);
    ToNumber("?DescriptorScale", pTemplate, m_nDescriptorScale);
    ToNumber("Contents_WaterAmount", pTemplate, t.m_uWaterAmount);
    ToNumber("Contents_WaterSpreadX", pTemplate, t.m_fWaterSpreadX);
    ToNumber("Contents_WaterSpreadY", pTemplate, t.m_fWaterSpreadY);
    ToNumber("Contents_FireAmount", pTemplate, t.m_uFireAmount);
    ToNumber("Contents_PoisonEmissions", pTemplate, t.m_uPoisonEmissions);
    ToNumber("Contents_PoisonPerEmission", pTemplate, t.m_uPoisonPerEmission);
    ToNumber("Contents_PoisonOnDeath", pTemplate, t.m_uPoisonOnDeath);
    ToString("Contents_Type", pTemplate, t.m_ContentsType);
    ToString("MaterialSound", pTemplate, t.m_MaterialSound);
    ToNumber("?GravityMultiplier", pTemplate, t.m_fGravityMultiplier);
    ToNumber("?WindFactor", pTemplate, t.m_fWindFactor);

    // Template texts may come from user content: only a shape name behind a drive-prefixed
    // folder becomes a path.
    HRESULT hRes = E_INVALIDARG;
    // Nothing adds a separator, so the folder text must end in its own: "data:shapes/" and "crate"
    // give "data:shapes/crate.pob".
    const XString path = spanMappedPath + imageName + ".pob";
    if (!IsValidShapeName(imageName.CStr())) {
        QelAssertFailed(__FILE__, __LINE__, "a shape name is made of letters, digits, '_' and '-'");
    } else if (!IsDrivePrefixedPobPath(path.CStr())) {
        QelAssertFailed(__FILE__, __LINE__, "a physics object file is named by a drive");
    } else {
        hRes = Serialise(path.CStr(), true);
    }
    // A failure does not end the load: the template's settings stay, the tables are empty, and the
    // caller gets the error code at the end.
    if (XFAILED(hRes)) {
        QelAssertFailed(__FILE__, __LINE__,
                        "Couldn't load in physics object file. If these files don't exist - use /COMPILEPHYSICSOBJECT commandline to generate them");
    }

    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    QELASSERT(pLandscape);
    const float fPixelSize = pLandscape ? pLandscape->GetUnitsPerPixelX() : 0.0f;
    // The file holds the squared radius in pixels: 100 gives 10 pixels, or 5 units at 0.5 units
    // per pixel. Without a landscape the radius is 0, so one has to exist before shapes are
    // loaded.
    m_fBoundingRadius = QelSqrt(m_fMaxRadiusSq) * fPixelSize;

    // The file's moment belongs to the file's pixel mass; the template's mass scales it. A shape
    // without mass (an empty image, a file that was not read) cannot rotate.
    if (m_fMomentOfInertia != -1.0f) {
        if (m_fMass > 0.0f) {
            // A file moment of 600 at mass 200 becomes 150 for a template mass of 50.
            m_fMomentOfInertia = m_fMomentOfInertia / m_fMass * fMass;
        } else {
            // A failed read has been reported above, so only a file that was read without mass is
            // reported here.
            if (XSUCCEEDED(hRes)) QelAssertFailed(__FILE__, __LINE__, "a physics object file without mass does not rotate");
            m_fMomentOfInertia = -1.0f;
        }
    }
    // Must follow the scaling, which divides by the file's mass.
    m_fMass = fMass;
    return hRes;
}

// ---- The file ----------------------------------------------------------------------------------

HRESULT AvatarDescriptor::Serialise(const char* pszPath, bool bRead)
{
    QELASSERT(pszPath);
    if (!pszPath) return E_INVALIDARG;
    IXStream* pFileRaw = nullptr;
    const HRESULT hOpen = GetDefaultFileSystemStorage()->OpenStream(pszPath, bRead ? kStorageMode_Read : kStorageMode_Write, &pFileRaw);
    QelPtr<IXStream> pFile;
    // Attach takes over the reference that OpenStream handed out, so the stream is released on
    // each way out.
    pFile.Attach(pFileRaw);
    if (XFAILED(hOpen) || !pFile) {
        if (bRead) ResetTables();
        // A success code without a stream still counts as a failure.
        return XFAILED(hOpen) ? hOpen : E_FAIL;
    }
    QelPtr<XBufferedStream> pBuffered = XBufferedStream::Create();
    pBuffered->SetStream(pFile);
    return bRead ? ReadFrom(pBuffered) : WriteTo(pBuffered);
}

HRESULT AvatarDescriptor::ReadFrom(IXStream* pStream)
{
    QELASSERT(pStream);
    if (!pStream) return E_INVALIDARG;
    uint32_t nPosition = 0;
    XStreamStats stats = {};
    // The size is compared first because the unsigned subtraction below would wrap. Counting from
    // the current position lets the shape start inside a stream, though it must run to the
    // stream's end.
    if (XFAILED(pStream->Seek(0, kSeekCurrent, &nPosition)) || XFAILED(pStream->Stat(&stats)) || stats.nSize < nPosition) {
        ResetTables();
        return E_FAIL;
    }
    const HRESULT hRes = ReadChecked(pStream, stats.nSize - nPosition);
    if (XFAILED(hRes)) {
        QelAssertFailed(__FILE__, __LINE__, "the physics object file is damaged");
        ResetTables();
    }
    return hRes;
}

// Reads each field into locals and commits at the end, so a failure here changes no member;
// ReadFrom does the clearing.
HRESULT AvatarDescriptor::ReadChecked(IXStream* pStream, uint32_t uFileBytes)
{
    std::vector<uint8_t> bytes;
    if (uFileBytes < FileSize(1, 0) || !PobReadField(pStream, bytes, 4)) return E_FAIL;
    const int32_t N = PobReadInt32(bytes.data());
    // N is bounded before it is squared or used for an allocation, and the remaining bytes must
    // cover at least a shape of that size without rows.
    if (N < 1 || N > kMaxSize || uFileBytes < FileSize(N, 0)) return E_FAIL;

    const uint32_t nCells = static_cast<uint32_t>(N * N);
    if (!PobReadField(pStream, bytes, 2 * nCells)) return E_FAIL;
    std::vector<int16_t> normalMap(nCells);
    // The low byte comes first: 0x34, 0x12 give 0x1234, and 0xFE, 0xFF give -2.
    for (uint32_t i = 0; i < nCells; ++i) normalMap[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));

    if (!PobReadField(pStream, bytes, 4)) return E_FAIL;
    const int32_t C = PobReadInt32(bytes.data());
    // With both counts known the size must match exactly, so a shortened file and one with
    // trailing bytes are both refused.
    if (C < 0 || C > kRotationCount * N || uFileBytes != FileSize(N, C)) return E_FAIL;
    std::vector<SpanRow> rows(static_cast<size_t>(C));
    if (!PobReadField(pStream, bytes, 8 * static_cast<uint32_t>(C))) return E_FAIL;
    // The rows are copied in one piece, not decoded by field, so SpanRow has to keep the file's
    // 8-byte layout. The test avoids handing memcpy the null pointers of empty vectors.
    if (C > 0) std::memcpy(rows.data(), bytes.data(), bytes.size());

    if (!PobReadField(pStream, bytes, kRotationCount * 12)) return E_FAIL;
    RotationEntry rotations[kRotationCount];
    for (int32_t i = 0; i < kRotationCount; ++i) {
        const uint8_t* p = bytes.data() + 12 * i;
        rotations[i] = {PobReadInt32(p), PobReadInt32(p + 4), PobReadInt32(p + 8)};
    }

    if (!PobReadField(pStream, bytes, 20)) return E_FAIL;
    const XVector2f vCentreOfMass = {PobReadFloat(bytes.data()), PobReadFloat(bytes.data() + 4)};
    const float fMass = PobReadFloat(bytes.data() + 8);
    const float fMoment = PobReadFloat(bytes.data() + 12);
    const float fMaxRadiusSq = PobReadFloat(bytes.data() + 16);
    // Values that would put NaN or a negative inertia or radius into the bodies that use the shape.
    if (!QelFinite(vCentreOfMass.x) || !QelFinite(vCentreOfMass.y) || !QelFinite(fMass) || !QelFinite(fMaxRadiusSq) ||
        fMaxRadiusSq < 0.0f || !(fMoment == -1.0f || (QelFinite(fMoment) && fMoment >= 0.0f)))
        return E_FAIL;

    if (!PobReadField(pStream, bytes, kGridSide * kGridSide * 8)) return E_FAIL;
    DistanceCell grid[kGridSide * kGridSide];
    const uint8_t* p = bytes.data();
    for (int32_t ix = 0; ix < kGridSide; ++ix) {
        // The file runs down y within each x, while memory keeps x adjacent within each y, so the
        // grid is transposed here; WriteTo uses the same file order.
        for (int32_t iy = 0; iy < kGridSide; ++iy, p += 8) grid[iy * kGridSide + ix] = {PobReadFloat(p), PobReadFloat(p + 4)};
    }

    // Every rotation's rows must lie inside the rows read.
    for (const RotationEntry& entry : rotations) {
        if (entry.nFirstLine == -1 && entry.nLastLine == -1) continue;
        const bool bLines = entry.nFirstLine >= 0 && entry.nFirstLine <= entry.nLastLine && entry.nLastLine < N;
        if (!bLines || entry.nFirstRow < 0 || static_cast<int64_t>(entry.nFirstRow) + (N - entry.nFirstLine) > C) return E_FAIL;
    }

    m_nSize = N;
    m_NormalMap = std::move(normalMap);
    m_nSpanRowCount = C;
    m_SpanRows = std::move(rows);
    std::memcpy(m_Rotations, rotations, sizeof m_Rotations);
    m_vCentreOfMass = vCentreOfMass;
    m_fMass = fMass;
    m_fMomentOfInertia = fMoment;
    m_fMaxRadiusSq = fMaxRadiusSq;
    std::memcpy(m_DistanceGrid, grid, sizeof m_DistanceGrid);
    return S_OK;
}

// Writes the fields in the order ReadChecked expects. The first failure stays in hRes and
// suppresses the later writes.
HRESULT AvatarDescriptor::WriteTo(IXStream* pStream) const
{
    QELASSERT(pStream);
    if (!pStream) return E_INVALIDARG;
    const int32_t N = m_nSize;
    std::vector<uint8_t> bytes(4);
    PobWriteInt32(bytes.data(), N);
    HRESULT hRes = PobWriteField(pStream, bytes);

    bytes.assign(2 * m_NormalMap.size(), 0);
    for (size_t i = 0; i < m_NormalMap.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(m_NormalMap[i]));
        bytes[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(m_NormalMap[i]) >> 8);
    }
    if (XSUCCEEDED(hRes)) hRes = PobWriteField(pStream, bytes);

    bytes.assign(4, 0);
    // Must equal the size of m_SpanRows, or the exact size check refuses the file when it is read.
    PobWriteInt32(bytes.data(), m_nSpanRowCount);
    if (XSUCCEEDED(hRes)) hRes = PobWriteField(pStream, bytes);

    bytes.assign(8 * m_SpanRows.size(), 0);
    if (!m_SpanRows.empty()) std::memcpy(bytes.data(), m_SpanRows.data(), bytes.size());
    if (XSUCCEEDED(hRes)) hRes = PobWriteField(pStream, bytes);

    bytes.assign(kRotationCount * 12, 0);
    for (int32_t i = 0; i < kRotationCount; ++i) {
        PobWriteInt32(bytes.data() + 12 * i, m_Rotations[i].nFirstRow);
        PobWriteInt32(bytes.data() + 12 * i + 4, m_Rotations[i].nFirstLine);
        PobWriteInt32(bytes.data() + 12 * i + 8, m_Rotations[i].nLastLine);
    }
    if (XSUCCEEDED(hRes)) hRes = PobWriteField(pStream, bytes);

    bytes.assign(20, 0);
    PobWriteFloat(bytes.data(), m_vCentreOfMass.x);
    PobWriteFloat(bytes.data() + 4, m_vCentreOfMass.y);
    // These are the current values: after Load, the template's mass and the scaled moment, not
    // those of the file.
    PobWriteFloat(bytes.data() + 8, m_fMass);
    PobWriteFloat(bytes.data() + 12, m_fMomentOfInertia);
    PobWriteFloat(bytes.data() + 16, m_fMaxRadiusSq);
    if (XSUCCEEDED(hRes)) hRes = PobWriteField(pStream, bytes);

    bytes.assign(kGridSide * kGridSide * 8, 0);
    uint8_t* p = bytes.data();
    for (int32_t ix = 0; ix < kGridSide; ++ix) {
        for (int32_t iy = 0; iy < kGridSide; ++iy, p += 8) {
            PobWriteFloat(p, GetDistanceCell(ix, iy).fDistance);
            PobWriteFloat(p + 4, GetDistanceCell(ix, iy).fLever);
        }
    }
    if (XSUCCEEDED(hRes)) hRes = PobWriteField(pStream, bytes);
    return hRes;
}

// ---- Queries -----------------------------------------------------------------------------------

int32_t AvatarDescriptor::GetRotationIndex(float fAngle)
{
    // One index per degree, rounded by the added half: 1.5708 radians gives 90.5 and so 90.
    const int32_t nIndex = QelTruncToInt32(fAngle * 360.0f / 6.2831854f + 0.5f);
    const int32_t nWrapped = nIndex % kRotationCount;
    // The remainder keeps the sign of its operand in C++, so -1 has to be moved up to
    // kRotationCount - 1 before it can index the table.
    return nWrapped < 0 ? nWrapped + kRotationCount : nWrapped;
}

AvatarDescriptor::Rotation AvatarDescriptor::GetRotation(float fAngle) const
{
    const RotationEntry& entry = m_Rotations[GetRotationIndex(fAngle)];
    if (entry.nFirstLine < 0) return {nullptr, -1, -1};
    return {m_SpanRows.data() + entry.nFirstRow, entry.nFirstLine, entry.nLastLine};
}

// Blends the four grid cells around a position given relative to the shape; beyond the grid it
// answers kFarDistance with lever 0.
XVector2f AvatarDescriptor::QueryDistance(const XVector2f& vPosition) const
{
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    QELASSERT(pLandscape);
    if (!pLandscape) return {kFarDistance, 0.0f};
    const float fScale = pLandscape->GetPixelsPerUnitX();
    // The x scale also serves y, so pixels count as square. The 64-bit type keeps the addition of
    // kGridReach from overflowing at extreme positions.
    const int64_t px = QelFloorToInt32(vPosition.x * fScale + 0.5f);
    const int64_t py = QelFloorToInt32(vPosition.y * fScale + 0.5f);
    // Cells lie 16 pixels apart and kGridReach moves the lowest position to cell 0: a shifted
    // position of 40 gives 2.5, cell 2 with a fraction of 0.5.
    const float fx = static_cast<float>(px + kGridReach) * 0.0625f;
    const float fy = static_cast<float>(py + kGridReach) * 0.0625f;
    const int32_t ix = QelTruncToInt32(fx);
    const int32_t iy = QelTruncToInt32(fy);
    // The last cell is excluded because the blend also reads ix + 1 and iy + 1.
    if (ix < 0 || ix > kGridSide - 2 || iy < 0 || iy > kGridSide - 2) return {kFarDistance, 0.0f};

    const float tx = fx - static_cast<float>(ix);
    const float ty = fy - static_cast<float>(iy);
    const DistanceCell& c00 = GetDistanceCell(ix, iy);
    const DistanceCell& c10 = GetDistanceCell(ix + 1, iy);
    const DistanceCell& c01 = GetDistanceCell(ix, iy + 1);
    const DistanceCell& c11 = GetDistanceCell(ix + 1, iy + 1);
    // The weights add up to 1: fractions 0.5 in x and 0.25 in y give 0.375, 0.375, 0.125 and
    // 0.125.
    const float w00 = (1.0f - tx) * (1.0f - ty);
    const float w10 = tx * (1.0f - ty);
    const float w01 = (1.0f - tx) * ty;
    const float w11 = tx * ty;
    const float fDistance = w00 * c00.fDistance + w10 * c10.fDistance + w01 * c01.fDistance + w11 * c11.fDistance;
    const float fLever = w00 * c00.fLever + w10 * c10.fLever + w01 * c01.fLever + w11 * c11.fLever;
    // The grid's distances are in pixels and become units here; the lever is passed on unscaled.
    return {fDistance * pLandscape->GetUnitsPerPixelX(), fLever};
}
