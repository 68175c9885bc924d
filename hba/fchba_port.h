// One port of an adapter: its FC-HBA port attributes and statistics.
#pragma once

#include <cstdint>
#include <string>

#include "hba/fchba_types.h"

// Copyable and assignable; until TakeAttributes runs, the texts read "Undefined", type and state
// read the unknown code and the rest is zero.
class FcHbaPort {
public:
    // The count of int64 fields in HbaPortStatistics; fchba_port.cpp fails to build if the record
    // holds anything else.
    static constexpr int kCounterCount = 15;

    FcHbaPort() = default;
    virtual ~FcHbaPort() = default;
    FcHbaPort(const FcHbaPort&) = default;
    FcHbaPort& operator=(const FcHbaPort&) = default;

    // Copies the kept fields of a port attributes record.
    void TakeAttributes(const HbaPortAttributes& attributes, int index);
    // Copies every counter the adapter could report; -1 ("cannot report") stays 0.
    void TakeStatistics(const HbaPortStatistics& statistics);

    const HbaWwn& PortWWN() const { return port_wwn_; }
    uint32_t PortFcId() const { return port_fc_id_; }
    uint32_t PortType() const { return port_type_; }
    uint32_t PortState() const { return port_state_; }
    const std::string& PortSymbolicName() const { return port_symbolic_name_; }
    const std::string& OSDeviceName() const { return os_device_name_; }
    uint32_t PortSupportedSpeed() const { return port_supported_speed_; }
    uint32_t PortSpeed() const { return port_speed_; }
    uint32_t PortMaxFrameSize() const { return port_max_frame_size_; }
    const HbaWwn& FabricName() const { return fabric_name_; }
    // The index passed to TakeAttributes; the attributes record carries none.
    int port_index() const { return port_index_; }
    // Both point at the port's own 32-byte arrays and stay valid only as long as the port does.
    const uint8_t* PortActiveFc4Types() const { return port_active_fc4_types_; }
    const uint8_t* PortSupportedFc4Types() const { return port_supported_fc4_types_; }
    // kCounterCount counters in the field order of HbaPortStatistics, 0 where none was reported.
    const int64_t* statistics() const { return statistics_; }

    std::string PortWwnText() const;
    std::string FabricNameText() const;
    const char* PortTypeText() const;
    const char* PortStateText() const;
    // One speed only: the highest-ranked bit of the mask.
    const char* PortSpeedText() const;
    const char* PortSupportedSpeedText() const;

private:
    HbaWwn port_wwn_{};
    uint32_t port_fc_id_ = 0;
    uint32_t port_type_ = 1;   // the standard's "unknown"
    uint32_t port_state_ = 1;  // the standard's "unknown"
    std::string port_symbolic_name_ = "Undefined";
    std::string os_device_name_ = "Undefined";
    uint32_t port_supported_speed_ = 0;
    uint32_t port_speed_ = 0;
    uint32_t port_max_frame_size_ = 0;
    HbaWwn fabric_name_{};
    int port_index_ = 0;
    uint8_t port_active_fc4_types_[32] = {};
    uint8_t port_supported_fc4_types_[32] = {};
    // Zeroed here, so a port whose statistics are never taken reports every counter as 0.
    int64_t statistics_[kCounterCount] = {};
};
