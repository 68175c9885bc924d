/*
 * Copies the kept fields of the FC-HBA port records into a port and turns its coded fields into
 * display text through the shared helpers; attributes and statistics are taken by separate calls,
 * in either order.
 */
#include "hba/fchba_port.h"

#include <cstring>

#include "hba/fchba_text.h"

using fcfw::hba::FieldText;
using fcfw::hba::SpeedText;
using fcfw::hba::WwnText;

// TakeStatistics reads the record as a flat array of counters, which is only sound while it holds
// exactly kCounterCount int64 fields with no padding.
static_assert(sizeof(HbaPortStatistics) == FcHbaPort::kCounterCount * sizeof(int64_t),
              "the statistics record is the counters and nothing else");

void FcHbaPort::TakeAttributes(const HbaPortAttributes& attributes, int index) {
    port_wwn_ = attributes.PortWWN;
    port_fc_id_ = attributes.PortFcId;
    port_type_ = attributes.PortType;
    port_state_ = attributes.PortState;
    port_symbolic_name_ = FieldText(attributes.PortSymbolicName);
    os_device_name_ = FieldText(attributes.OSDeviceName);
    port_supported_speed_ = attributes.PortSupportedSpeed;
    port_speed_ = attributes.PortSpeed;
    port_max_frame_size_ = attributes.PortMaxFrameSize;
    fabric_name_ = attributes.FabricName;
    port_index_ = index;
    // The FC-4 maps are fixed 32-byte bitmaps, copied whole with no terminator to look for.
    std::memcpy(port_active_fc4_types_, attributes.PortActiveFc4Types, 32);
    std::memcpy(port_supported_fc4_types_, attributes.PortSupportedFc4Types, 32);
}

void FcHbaPort::TakeStatistics(const HbaPortStatistics& statistics) {
    int64_t counters[kCounterCount];
    std::memcpy(counters, &statistics, sizeof counters);
    for (int i = 0; i < kCounterCount; ++i) {
        // A counter of -1 leaves the stored value untouched: 0 on a fresh port, or the value from
        // an earlier TakeStatistics.
        if (counters[i] != -1) statistics_[i] = counters[i];
    }
}

std::string FcHbaPort::PortWwnText() const { return WwnText(port_wwn_.wwn); }
std::string FcHbaPort::FabricNameText() const { return WwnText(fabric_name_.wwn); }
const char* FcHbaPort::PortTypeText() const { return fcfw::hba::PortTypeText(port_type_); }
const char* FcHbaPort::PortStateText() const { return fcfw::hba::PortStateText(port_state_); }
const char* FcHbaPort::PortSpeedText() const { return SpeedText(port_speed_); }
const char* FcHbaPort::PortSupportedSpeedText() const { return SpeedText(port_supported_speed_); }
