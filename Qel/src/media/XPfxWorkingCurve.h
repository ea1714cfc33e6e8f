#pragma once
// The run-time curves of the particle modules and emissions ("working curves"): curve records
// built from their XAnimChannel fields. A sub-emitter's copy of an emission shares its template's
// working curves, so they are held with shared ownership: a template destroyed first frees
// nothing its copies read.

#include "media/XAnimCurve.h"

#include "XCtr/XContainer.h"

#include <bit>
#include <cstdint>
#include <memory>

using XPfxWorkingCurve = std::shared_ptr<XAnimCurve>;

// The last emission and update times of an emission after its reset: -0.01666.
inline constexpr float kPfxFirstEmissionTime = std::bit_cast<float>(uint32_t{0xBC887A8D});

class XAnimChannel;

// A new working curve without keys: flags 0x01, 0x02 and 0x08, both infinities constant.
XPfxWorkingCurve XPfxNewWorkingCurve();
// Makes the curve when there is none, and fills a curve without keys from the channel (when set).
void XPfxPrepareWorkingCurve(XPfxWorkingCurve& pCurve, const XAnimChannel* pChannel);

// Copies the working curve (none: nothing) into the channel of a curve field. A null field gets a
// new XAnimChannel, made by class id; in a program without that class the field stays null and the
// first such write is reported. Writing twice refills the channel the first write made.
void XPfxWriteBackWorkingCurve(const XAnimCurve* pCurve, XContainer*& pField);
