// What the package's reference.xml says it supports and carries.
#pragma once

#include <string>
#include <vector>

struct _xmlNode;

struct ReferenceDevice {
    std::wstring type;
    std::wstring device_id;
    std::wstring model;
    std::wstring firmware;
    std::wstring bios;
    std::wstring boot;
    std::wstring duration;
};

class ReferenceData {
public:
    // Reads the reference file from the working directory and appends one
    // entry per "device" element. False when the file is missing or not well-formed.
    bool LoadReferences();

    // The attribute's text widened byte by byte, or empty when absent.
    static std::wstring GetValueAttribute(const _xmlNode* element, const char* name);

    std::vector<ReferenceDevice> devices;
};
