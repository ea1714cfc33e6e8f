/*
 * Turns a game controller's buffered records into button and axis events. Each update reads the
 * records into m_records, copies them to m_pending and appends button records derived from the
 * hats; each one then goes through Store and, if it changed the snapshot, through Report.
 * Initialise has to run first, since it sizes the arrays that Store indexes and reads the ranges
 * that Normalise divides by.
 */
#include "input/XJoystickDeviceDx.h"

#include <algorithm>
#include <cmath>

QEL_IMPLEMENT_CLASS(XJoystickDeviceDx, XJoystickDeviceDx, &CLSID_XJoystickDeviceDx);

namespace {

using port::input::DeviceRecord;

constexpr uint32_t kAxisEndOffset = port::input::kJoystickAxisOffset + 4 * XJoystickDeviceDx::kAxisCount;
constexpr uint32_t kHatEndOffset = port::input::kJoystickHatOffset + 4 * XJoystickDeviceDx::kHatCount;
constexpr uint32_t kButtonEndOffset = port::input::kJoystickButtonOffset + XJoystickDeviceDx::kButtonCount;
// Hat h's directions come as buttons 32 + 4h + direction.
constexpr uint32_t kHatButtonOffset = port::input::kJoystickButtonOffset + 32;

// Hundredths of a degree to radians, as a 32-bit float: 135 degrees lands just above 3/4 pi.
constexpr float kHatToRadians = 0.00017453294f;
constexpr float kEighthTurn = 0.7853982f;
constexpr float kThreeEighths = 2.3561945f;
constexpr float kFiveEighths = 3.926991f;
constexpr float kSevenEighths = 5.4977875f;

// There is no lower bound, and Store and Report take offset / 4 as the axis number, so all three
// count on the axis block starting at offset 0. Offset 8, for example, is axis 2.
bool IsJoystickAxisRecord(const DeviceRecord& record)
{
    return record.uOffset < kAxisEndOffset && record.uOffset % 4 == 0;
}

bool IsJoystickButtonRecord(const DeviceRecord& record)
{
    return record.uOffset >= port::input::kJoystickButtonOffset && record.uOffset < kButtonEndOffset;
}

}  // namespace

HRESULT XJoystickDeviceDx::Initialise(port::input::InputBackend* pBackend, uint32_t uDeviceNumber, uint32_t uId)
{
    HRESULT hr = CreateDevice(pBackend, uDeviceNumber, {port::input::DeviceKind::kJoystick, uId});
    if (hr < 0) return hr;
    SizeState(kButtonCount, kAxisCount, 0, kHatCount);
    // Worst case for one update: each record read is a hat record that changes all four
    // directions. With this room QueueHatDirections appends without allocating.
    m_pending.reserve(port::input::kRecordBufferSize * (1 + kHatDirections));
    m_caps = m_pDevice->GetCaps();
    m_bPolled = m_caps.bPolled;
    int32_t nMin = 0;
    int32_t nMax = 0;
    for (uint32_t a = 0; a < kAxisCount; ++a) {
        // An axis whose range cannot be read keeps the last range read.
        m_pDevice->GetAxisRange(port::input::kJoystickAxisOffset + 4 * a, &nMin, &nMax);
        m_ranges[a] = {nMin, nMax};
    }
    hr = m_pDevice->Acquire();
    if (hr < 0) return hr;
    port::input::JoystickState state;
    hr = m_pDevice->GetState(&state, sizeof state);
    if (hr < 0) return hr;
    // Stored without events, so controls already held at start-up are not announced. Entries for
    // hat directions stay 0 until a hat record arrives.
    for (uint32_t b = 0; b < port::input::kJoystickButtons; ++b) m_buttonStates[b] = state.auButtons[b] != 0 ? 1 : 0;
    for (uint32_t a = 0; a < kAxisCount; ++a) m_axes[a] = Normalise(a, state.anAxes[a]);
    return S_OK;
}

// Maps the axis range to -1 to 1: with a range of 0 to 1000, 250 gives 250 * 2 / 1000 - 1 = -0.5.
// Working in double keeps the subtraction of two int32_t limits from overflowing. Values outside
// the range are not clamped.
float XJoystickDeviceDx::Normalise(uint32_t uAxis, int32_t nValue) const
{
    const Range& range = m_ranges[uAxis];
    if (range.nMax == range.nMin) return 0.0f;
    const double dMin = range.nMin;
    return static_cast<float>((nValue - dMin) * 2.0 / (range.nMax - dMin) - 1.0);
}

HRESULT XJoystickDeviceDx::Update(IXDeviceState** ppState)
{
    if (ppState) *ppState = nullptr;
    // Polling comes before the read so that its new records are in the buffer. Its result is
    // ignored; the read decides whether the update fails.
    if (m_bPolled && m_pDevice) m_pDevice->Poll();
    uint32_t uCount = 0;
    const HRESULT hr = ReadBuffered(&uCount);
    if (hr < 0) return hr;
    QueueHatDirections(uCount);
    for (const DeviceRecord& record : m_pending)
        if (Store(record)) Report(record);
    if (ppState) *ppState = this;
    return S_OK;
}

// Works from m_records while appending to m_pending, so growth of the queue cannot disturb the
// record being examined. Because direction records go to the end, a button press read after a hat
// move in the same batch is still reported before it.
void XJoystickDeviceDx::QueueHatDirections(uint32_t uCount)
{
    m_pending.assign(m_records.begin(), m_records.begin() + uCount);
    for (uint32_t r = 0; r < uCount; ++r) {
        const DeviceRecord& record = m_records[r];
        if (record.uOffset < port::input::kJoystickHatOffset || record.uOffset >= kHatEndOffset || record.uOffset % 4)
            continue;
        const uint32_t h = (record.uOffset - port::input::kJoystickHatOffset) / 4;
        // Only the low 16 bits are tested, so both 0xFFFFFFFF and 0x0000FFFF count as centred.
        const bool bCentred = (record.uData & 0xFFFF) == 0xFFFF;
        const float fAngle = bCentred ? -1.0f : static_cast<float>(record.uData) * kHatToRadians;
        bool* abNow = m_abHats[h];
        std::fill(abNow, abNow + kHatDirections, false);
        if (!bCentred) {
            abNow[kHatUp] = fAngle >= kSevenEighths || fAngle <= kEighthTurn;
            abNow[kHatRight] = fAngle >= kEighthTurn && fAngle <= kThreeEighths;
            abNow[kHatDown] = fAngle >= kThreeEighths && fAngle <= kFiveEighths;
            abNow[kHatLeft] = fAngle >= kFiveEighths && fAngle <= kSevenEighths;
        }
        for (uint32_t d = 0; d < kHatDirections; ++d) {
            // Only changes are queued. If hat 1 turns from up to right (9000, about 1.571
            // radians), this adds button 36 with 0, then button 37 with 1.
            if (abNow[d] == m_abPreviousHats[h][d]) continue;
            m_pending.push_back({kHatButtonOffset + 4 * h + d, abNow[d] ? 1u : 0u});
            m_abPreviousHats[h][d] = abNow[d];
        }
    }
}

// Compares with the snapshot as left by the previous record, so a press and release within one
// batch are both reported, while a repeated value is dropped.
bool XJoystickDeviceDx::Store(const DeviceRecord& record)
{
    if (IsJoystickAxisRecord(record)) {
        const uint32_t uAxis = record.uOffset / 4;
        const float fValue = Normalise(uAxis, static_cast<int32_t>(record.uData));
        if (fValue == m_axes[uAxis]) return false;
        m_axes[uAxis] = fValue;
        return true;
    }
    if (IsJoystickButtonRecord(record)) {
        const uint32_t uButton = record.uOffset - port::input::kJoystickButtonOffset;
        const uint8_t uPressed = record.uData != 0 ? 1 : 0;
        if (uPressed == m_buttonStates[uButton]) return false;
        m_buttonStates[uButton] = uPressed;
        return true;
    }
    // Raw hat records have done their work through the direction records.
    return false;
}

// Expects a record that Store accepted: any other offset would be taken for a button and index
// outside the snapshot. Values come from the snapshot, so axes are sent already normalised.
void XJoystickDeviceDx::Report(const DeviceRecord& record)
{
    const bool bAxis = IsJoystickAxisRecord(record);
    const uint32_t uControl = bAxis ? record.uOffset / 4 : record.uOffset - port::input::kJoystickButtonOffset;
    const float fValue = bAxis ? m_axes[uControl] : 0.0f;
    const uint8_t uPressed = bAxis ? 0 : m_buttonStates[uControl];
    const uint32_t uType = bAxis ? kInputEventAxis : kInputEventButton;
    for (size_t b = 0; b < m_bindings.size(); ++b) {
        const QelInputDeviceEvent& descriptor = m_bindings[b].descriptor;
        if (descriptor.uType != uType || descriptor.uControl != uControl) continue;
        CallDeviceBinding(m_bindings, b, [&](QelInputDeviceEvent& e) {
            if (bAxis)
                e.value.fValue = fValue;
            else
                e.value.uPressed = uPressed;
        });
    }
    QelInputDeviceEvent event = MakeEvent(uType, uControl);
    if (bAxis)
        event.value.fValue = fValue;
    else
        event.value.uPressed = uPressed;
    NotifyDeviceListeners(m_listeners, event);
}

// Amount A counts half as much as B: over the default range, A = 255 alone gives 5000, B = 255
// alone 10000, and both together 15000, cut to 10000.
uint32_t XJoystickDeviceDx::RumbleMagnitude(uint8_t uAmountA, uint8_t uAmountB) const
{
    // Needed for StopRumble: with a low limit of 0.2 the formula would still give 2000 for two
    // zero amounts.
    if (uAmountA == 0 && uAmountB == 0) return 0;
    const float fLow = m_fRumbleLow * 10000.0f;
    const float fHigh = m_fRumbleHigh * 10000.0f;
    const float fSpan = fHigh - fLow;
    const float fMagnitude = fLow + fSpan * (uAmountA / 255.0f) * 0.5f + fSpan * (uAmountB / 255.0f);
    // A range set below 0 or not finite must not reach the device as a negative or NaN strength.
    if (!(fMagnitude > 0.0f)) return 0;
    // The cap must precede the cast, since converting a float too large for uint32_t is undefined.
    if (fMagnitude >= static_cast<float>(kMaxMagnitude)) return kMaxMagnitude;
    return static_cast<uint32_t>(fMagnitude);
}

HRESULT XJoystickDeviceDx::SetRumble(uint8_t uAmountA, uint8_t uAmountB)
{
    if (!m_pDevice) return E_FAIL;
    return m_pDevice->SendConstantForce(RumbleMagnitude(uAmountA, uAmountB));
}

HRESULT XJoystickDeviceDx::SetRumbleRange(float fLow, float fHigh)
{
    m_fRumbleLow = fLow;
    m_fRumbleHigh = fHigh;
    return S_OK;
}

// Never supplies a name, so GetControlName builds the text. Buttons are checked against the
// device's own count: with 12 buttons, hat direction button 32 gets "Button 32" and
// kObjectNotFound.
bool XJoystickDeviceDx::DescribeControl(uint32_t uType, uint32_t uIndex, const char**)
{
    switch (uType) {
    case kInputEventButton: return uIndex < m_caps.uButtons;
    case kInputEventAxis: return uIndex < m_caps.uAxes;
    case kInputEventHat: return uIndex < 2 && uIndex < m_caps.uHats;
    default: return false;
    }
}
