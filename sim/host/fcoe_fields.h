// The sysfs files of an FCoE port that a host file may set: the fc_host
// attributes and the statistics counters, with the values a port has when
// the host file leaves them out.
#pragma once

#include <string>

namespace fcfw::sim {

struct SysfsFile {
    const char* name;
    const char* value;  // default content, without the line end
};

bool IsFcHostAttribute(const std::string& name);
bool IsFcHostCounter(const std::string& name);

// Null-terminated tables, in sysfs order.
extern const SysfsFile kFcHostAttributes[];
extern const SysfsFile kFcHostCounters[];

// "20:00:00:1b:21:5c:10:00" becomes the sysfs form "0x2000001b215c1000";
// other texts are kept.
std::string SysfsWwn(const std::string& text);

}  // namespace fcfw::sim
