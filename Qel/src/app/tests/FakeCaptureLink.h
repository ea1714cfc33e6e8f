#pragma once
// A scripted capture link for the frame-capture tests: the connection hands out the bytes a test
// queues as commands, records what is written to it, and takes at most a set number of bytes per
// write (or fails every write).

#include "app/XCaptureLink.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace QelTest {

class FakeCaptureConnection : public XCaptureConnection
{
public:
    int32_t GetState() override { return nState; }
    uint32_t GetBytesWaiting() override { return static_cast<uint32_t>(inbound.size()); }
    int32_t Read(void* pBuffer, uint32_t uBytes) override
    {
        const uint32_t uRead = std::min<uint32_t>(uBytes, GetBytesWaiting());
        std::copy_n(inbound.begin(), uRead, static_cast<uint8_t*>(pBuffer));
        inbound.erase(inbound.begin(), inbound.begin() + uRead);
        return static_cast<int32_t>(uRead);
    }
    int32_t Write(const void* pData, uint32_t uBytes) override
    {
        ++writes;
        if (bFailWrites) return -1;
        const uint32_t uTaken = std::min(uBytes, uTakePerWrite);
        const uint8_t* p = static_cast<const uint8_t*>(pData);
        outbound.insert(outbound.end(), p, p + uTaken);
        return static_cast<int32_t>(uTaken);
    }
    void WaitWritable(uint32_t uMilliseconds) override { waited.push_back(uMilliseconds); }

    void SendCommand(int32_t nCommand)
    {
        for (int i = 0; i < 4; ++i) inbound.push_back(static_cast<uint8_t>(static_cast<uint32_t>(nCommand) >> (8 * i)));
    }

    int32_t nState = kState_Connected;
    uint32_t uTakePerWrite = 0xFFFFFFFF;
    bool bFailWrites = false;
    std::deque<uint8_t> inbound;
    std::vector<uint8_t> outbound;
    std::vector<uint32_t> waited;
    int writes = 0;
};

class FakeCaptureListener : public XCaptureListener
{
public:
    QelPtr<XCaptureConnection> Accept() override
    {
        QelPtr<XCaptureConnection> pNext = pWaiting;
        pWaiting = nullptr;
        return pNext;
    }

    QelPtr<XCaptureConnection> pWaiting;
};

}  // namespace QelTest
