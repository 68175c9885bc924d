/*
 * Stateless text helpers: bounded copies into fixed buffers, trimming and space-folding of vendor
 * text, and fixed lookups from FC-HBA codes to display strings.
 */
#include "hba/fchba_text.h"

#include <cstdio>

namespace fcfw::hba {

void CopyCut(char* buffer, std::size_t size, const std::string& text) {
    if (size == 0) return;
    // One byte is kept for the terminator: size 4 and "abcdef" copy "abc" and zero the last byte.
    std::size_t length = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), length);
    std::memset(buffer + length, 0, size - length);
}

namespace {

bool IsKeptAtEnd(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    // Printable ASCII except space and '~'; anything else at the end of a text is trimmed.
    return u >= 0x21 && u <= 0x7D;
}

}  // namespace

std::string TidyText(const std::string& text) {
    // Walk down from the terminator's position; position 0 is never examined,
    // so a lone space or control character survives.
    std::size_t n = text.size();
    std::size_t k = n;
    while (k > 0 && (k == n || !IsKeptAtEnd(text[k]))) --k;
    std::string trimmed = (n > 0 && k < n - 1) ? text.substr(0, k + 1) : text;

    std::string tidy;
    tidy.reserve(trimmed.size());
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        // Only the later spaces of a run are dropped, so a leading run folds to one space rather
        // than vanishing.
        if (i > 0 && trimmed[i] == ' ' && trimmed[i - 1] == ' ') continue;
        tidy.push_back(trimmed[i]);
    }
    return tidy;
}

std::string WwnText(const uint8_t (&wwn)[8]) {
    // Eight two-digit groups and seven colons are 23 characters, plus the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X:%02X:%02X", wwn[0], wwn[1], wwn[2], wwn[3], wwn[4],
                  wwn[5], wwn[6], wwn[7]);
    return text;
}

const char* PortTypeText(uint32_t port_type) {
    switch (port_type) {
        case 2: return "Other";
        case 3: return "Not Present";
        case 5: return "Fabric";
        case 6: return "Public Loop";
        case 7: return "FL Port";
        case 8: return "Fabric Port";
        case 9: return "Fabric expansion port";
        case 10: return "Generic Fabric Port";
        case 20: return "Private Loop";
        case 21: return "Point to Point";
        default: return "Unknown";
    }
}

const char* PortStateText(uint32_t port_state) {
    switch (port_state) {
        case 2: return "Online";
        case 3: return "Offline";
        case 4: return "Bypassed";
        case 5: return "Diagnostics Mode";
        case 6: return "Link Down";
        case 7: return "Error";
        case 8: return "Loopback";
        default: return "Unknown";
    }
}

const char* SpeedText(uint32_t speed_mask) {
    static const struct {
        uint32_t bit;
        const char* text;
    } kRanked[] = {{0x8000, "Not Negotiated"},
                   {0x20, "16 GB"},
                   {0x4, "10 GB"},
                   {0x10, "8 GB"},
                   {0x8, "4 GB"},
                   {0x2, "2 GB"},
                   {0x1, "1 GB"}};
    // Rank order, not bit order, decides: a mask of 0x14 gives "10 GB", and any mask with 0x8000
    // set gives "Not Negotiated".
    for (const auto& speed : kRanked) {
        if (speed_mask & speed.bit) return speed.text;
    }
    return "Unknown";
}

}  // namespace fcfw::hba
