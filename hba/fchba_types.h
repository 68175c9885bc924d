// FC-HBA version-1 records and the entry-point table a vendor library
// registers, laid out byte for byte as the standard fixes them, plus the
// vendor management record AdapterAttributes2. Shared by the registry and by
// anything that plays the part of a vendor library.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// An adapter handle; 0 stands for no adapter, which is what the registry's open returns on any
// failure.
typedef uint32_t HbaHandle;
typedef uint32_t HbaStatus;

// The standard's status numbering; only kHbaStatusOk is success, and the registry hands a vendor
// handler's status back unchanged.
enum : HbaStatus {
    kHbaStatusOk = 0,
    kHbaStatusError = 1,
    kHbaStatusNotSupported = 2,
    kHbaStatusInvalidHandle = 3,
    kHbaStatusBadArgument = 4,
    kHbaStatusIllegalWwn = 5,
    kHbaStatusIllegalIndex = 6,
    kHbaStatusMoreData = 7,
    kHbaStatusStaleData = 8,
    kHbaStatusScsiCheckCondition = 9,
    kHbaStatusBusy = 10,
    kHbaStatusTryAgain = 11,
    kHbaStatusUnavailable = 12,
};

// Eight raw bytes, printed in order by WwnText; a byte array has no alignment, so it adds no
// padding inside the records.
struct HbaWwn {
    uint8_t wwn[8];
};

// Two 64-byte texts, eight 256-byte texts, the 8-byte WWN and two uint32 fields add up to 2192
// bytes with no padding; each text may fill its field with no terminator.
struct HbaAdapterAttributes {
    char Manufacturer[64];
    char SerialNumber[64];
    char Model[256];
    char ModelDescription[256];
    HbaWwn NodeWWN;
    char NodeSymbolicName[256];
    char HardwareVersion[256];
    char DriverVersion[256];
    char OptionROMVersion[256];
    char FirmwareVersion[256];
    // FirmwareVersion ends at 1672 + 256 = 1928, a multiple of 4, so the two uint32 fields follow
    // with no gap.
    uint32_t VendorSpecificID;
    uint32_t NumberOfPorts;
    char DriverName[256];
};

// 8 + 8 bytes of WWNs, four uint32 fields, two 32-byte maps, two 256-byte texts, three uint32
// fields, a WWN and one uint32 give 632 bytes.
struct HbaPortAttributes {
    HbaWwn NodeWWN;
    HbaWwn PortWWN;
    uint32_t PortFcId;
    uint32_t PortType;
    uint32_t PortState;
    uint32_t PortSupportedClassofService;
    // The supported map comes before the active one here; FcHbaPort copies each by name.
    uint8_t PortSupportedFc4Types[32];
    uint8_t PortActiveFc4Types[32];
    char PortSymbolicName[256];
    char OSDeviceName[256];
    uint32_t PortSupportedSpeed;
    uint32_t PortSpeed;
    uint32_t PortMaxFrameSize;
    HbaWwn FabricName;
    uint32_t NumberofDiscoveredPorts;
};

// Fifteen int64 counters, 120 bytes; FcHbaPort reads them as one array in this order.
struct HbaPortStatistics {
    int64_t SecondsSinceLastReset;
    int64_t TxFrames;
    int64_t TxWords;
    int64_t RxFrames;
    int64_t RxWords;
    int64_t LIPCount;
    int64_t NOSCount;
    int64_t ErrorFrames;
    int64_t DumpedFrames;
    int64_t LinkFailureCount;
    int64_t LossOfSyncCount;
    int64_t LossOfSignalCount;
    int64_t PrimitiveSeqProtocolErrCount;
    int64_t InvalidTxWordCount;
    int64_t InvalidCRCCount;
};

// The version-1 entry-point table: 24 slots in the standard's order. Only the
// first ten are ever called; the rest keep the table at its standard size.
typedef uint32_t (*HbaGetVersionFn)(void);
typedef HbaStatus (*HbaLoadLibraryFn)(void);
typedef HbaStatus (*HbaFreeLibraryFn)(void);
typedef uint32_t (*HbaGetNumberOfAdaptersFn)(void);
typedef HbaStatus (*HbaGetAdapterNameFn)(uint32_t index, char* name);
typedef HbaHandle (*HbaOpenAdapterFn)(char* name);
typedef void (*HbaCloseAdapterFn)(HbaHandle handle);
typedef HbaStatus (*HbaGetAdapterAttributesFn)(HbaHandle handle, HbaAdapterAttributes* attributes);
typedef HbaStatus (*HbaGetAdapterPortAttributesFn)(HbaHandle handle, uint32_t port, HbaPortAttributes* attributes);
typedef HbaStatus (*HbaGetPortStatisticsFn)(HbaHandle handle, uint32_t port, HbaPortStatistics* statistics);
// One placeholder type for the slots the registry never calls; only their pointer size counts.
typedef void (*HbaUnusedFn)(void);

// Filled in by a vendor's HBA_RegisterLibrary; the registry checks each slot it calls for null
// before calling it.
struct HbaEntryPoints {
    HbaGetVersionFn GetVersionHandler;
    HbaLoadLibraryFn LoadLibraryHandler;
    HbaFreeLibraryFn FreeLibraryHandler;
    HbaGetNumberOfAdaptersFn GetNumberOfAdaptersHandler;
    HbaGetAdapterNameFn GetAdapterNameHandler;
    HbaOpenAdapterFn OpenAdapterHandler;
    HbaCloseAdapterFn CloseAdapterHandler;
    HbaGetAdapterAttributesFn GetAdapterAttributesHandler;
    HbaGetAdapterPortAttributesFn GetAdapterPortAttributesHandler;
    HbaGetPortStatisticsFn GetPortStatisticsHandler;
    HbaUnusedFn GetDiscoveredPortAttributesHandler;
    HbaUnusedFn GetPortAttributesByWWNHandler;
    HbaUnusedFn SendCTPassThruHandler;
    HbaUnusedFn RefreshInformationHandler;
    HbaUnusedFn ResetStatisticsHandler;
    HbaUnusedFn GetFcpTargetMappingHandler;
    HbaUnusedFn GetFcpPersistentBindingHandler;
    HbaUnusedFn GetEventBufferHandler;
    HbaUnusedFn SetRNIDMgmtInfoHandler;
    HbaUnusedFn GetRNIDMgmtInfoHandler;
    HbaUnusedFn SendRNIDHandler;
    HbaUnusedFn ScsiInquiryHandler;
    HbaUnusedFn ReportLUNsHandler;
    HbaUnusedFn ReadCapacityHandler;
};

// The one symbol the registry looks up by name in each library; it fills the table passed in and
// must return kHbaStatusOk for the library to take part.
typedef HbaStatus (*HbaRegisterLibraryFn)(HbaEntryPoints* table);

// The vendor management libraries' extended adapter record: the standard
// attributes followed by the PCI subsystem IDs and location.
struct AdapterAttributes2 {
    // At offset 0, so the record's first 2192 bytes are laid out exactly as HbaAdapterAttributes.
    HbaAdapterAttributes standard;
    uint32_t SubsystemIds;  // subsystem vendor ID low 16 bits, subsystem device ID high 16 bits
    uint8_t PciBus;
    uint8_t PciFunction;
    uint8_t PciDomain;
    // Brings the record to 2196 + 3 + 1 = 2200 bytes, a multiple of 4.
    uint8_t fill;
};

// The vendor management entry points, as they are called.
typedef int (*VbxfcLoadLibraryFn)(void);
// Unlike the FC-HBA table, these return int and take an int index; the vendor handle is a plain
// uint32_t.
typedef int (*VbxfcGetNumberOfAdaptersFn)(void);
typedef int (*VbxfcGetAdapterNameFn)(int index, char* name);
typedef uint32_t (*VbxfcOpenAdapterFn)(char* name);
typedef int (*VbxfcGetAdapterAttributes2Fn)(uint32_t handle, AdapterAttributes2* record);
typedef void (*VbxfcCloseAdapterFn)(uint32_t handle);
typedef void (*VbxfcFreeLibraryFn)(void);

}  // extern "C"

// A changed size or offset fails the build rather than misplacing what a library writes into these
// records.
static_assert(sizeof(HbaWwn) == 8, "WWN is 8 bytes");
static_assert(sizeof(HbaAdapterAttributes) == 2192, "adapter attributes record size");
static_assert(offsetof(HbaAdapterAttributes, NodeWWN) == 640, "NodeWWN offset");
static_assert(offsetof(HbaAdapterAttributes, NodeSymbolicName) == 648, "NodeSymbolicName offset");
static_assert(offsetof(HbaAdapterAttributes, OptionROMVersion) == 1416, "OptionROMVersion offset");
static_assert(offsetof(HbaAdapterAttributes, FirmwareVersion) == 1672, "FirmwareVersion offset");
static_assert(offsetof(HbaAdapterAttributes, VendorSpecificID) == 1928, "VendorSpecificID offset");
static_assert(offsetof(HbaAdapterAttributes, NumberOfPorts) == 1932, "NumberOfPorts offset");
static_assert(offsetof(HbaAdapterAttributes, DriverName) == 1936, "DriverName offset");
static_assert(sizeof(HbaPortAttributes) == 632, "port attributes record size");
static_assert(offsetof(HbaPortAttributes, PortFcId) == 16, "PortFcId offset");
static_assert(offsetof(HbaPortAttributes, PortSupportedFc4Types) == 32, "PortSupportedFc4Types offset");
static_assert(offsetof(HbaPortAttributes, PortSymbolicName) == 96, "PortSymbolicName offset");
static_assert(offsetof(HbaPortAttributes, OSDeviceName) == 352, "OSDeviceName offset");
static_assert(offsetof(HbaPortAttributes, PortSupportedSpeed) == 608, "PortSupportedSpeed offset");
static_assert(offsetof(HbaPortAttributes, FabricName) == 620, "FabricName offset");
static_assert(offsetof(HbaPortAttributes, NumberofDiscoveredPorts) == 628, "NumberofDiscoveredPorts offset");
static_assert(sizeof(HbaPortStatistics) == 120, "port statistics record size");
// Counts slots by one function-pointer size, so adding or dropping a slot fails the build.
static_assert(sizeof(HbaEntryPoints) == 24 * sizeof(void (*)(void)), "entry-point table has 24 slots");
static_assert(sizeof(AdapterAttributes2) == 2200, "AdapterAttributes2 record size");
static_assert(offsetof(AdapterAttributes2, standard.NodeWWN) == 640, "AdapterAttributes2 NodeWWN offset");
static_assert(offsetof(AdapterAttributes2, SubsystemIds) == 2192, "SubsystemIds offset");
static_assert(offsetof(AdapterAttributes2, PciBus) == 2196, "PciBus offset");
static_assert(offsetof(AdapterAttributes2, PciFunction) == 2197, "PciFunction offset");
static_assert(offsetof(AdapterAttributes2, PciDomain) == 2198, "PciDomain offset");
