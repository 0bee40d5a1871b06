/*
 * Stands between the link layer and the serial port, forwarding each operation to the link that
 * Open selected. Open_ is the whole state: null until an Open succeeds and again after Close, and
 * meanwhile the transfer operations answer kDrvNotStarted.
 */
#include "platform/port_driver.h"

#include "platform/driver_errors.h"
#include "platform/serial_link.h"

namespace {

class PortSelectingDriver final : public ByteLink {
public:
    int Open(uint32_t port_code, uint32_t speed) override {
        // Comes before the port code is judged, so a refused or failed Open also ends the previous
        // link.
        Close();
        switch (port_code) {
            case kPortIsa: return kDrvIsaBadPort;
            case kPortPci: return kDrvPciNotFound;
            case kPortLpt: return kDrvLptNotFound;
            default: break;
        }
        if (port_code < 1 || port_code > 8) return kDrvCannotConnect;
        const int rc = serial_.Open(port_code, speed);
        if (rc == 0) open_ = &serial_;
        return rc;
    }
    void Close() override {
        if (open_) open_->Close();
        open_ = nullptr;
    }
    int PutChar(uint8_t byte) override { return open_ ? open_->PutChar(byte) : kDrvNotStarted; }
    int GetChar(uint8_t& byte, uint32_t timeout_ms) override {
        return open_ ? open_->GetChar(byte, timeout_ms) : kDrvNotStarted;
    }
    int PutBlock(std::span<const uint8_t> bytes) override { return open_ ? open_->PutBlock(bytes) : kDrvNotStarted; }
    int GetBlock(std::span<uint8_t> bytes, uint32_t timeout_ms) override {
        return open_ ? open_->GetBlock(bytes, timeout_ms) : kDrvNotStarted;
    }
    // The result is a byte count, so a closed link gives 0; an error code here would read as
    // waiting bytes.
    int GetCheck() override { return open_ ? open_->GetCheck() : 0; }
    int SendBreak() override { return open_ ? open_->SendBreak() : kDrvNotStarted; }
    int Drain() override { return open_ ? open_->Drain() : kDrvNotStarted; }
    bool WaitForInput(uint32_t timeout_ms) override { return open_ && open_->WaitForInput(timeout_ms); }

private:
    SerialLink serial_;
    ByteLink* open_ = nullptr;
};

}  // namespace

ByteLink& PortDriver() {
    static PortSelectingDriver driver;
    return driver;
}
