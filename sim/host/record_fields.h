// Field-by-name access to the FC-HBA records, and the names the host format
// accepts for failure points, optional symbols and entry-point slots.
#pragma once

#include <cstddef>
#include <string>

#include "hba/fchba_types.h"

namespace fcfw::sim {

struct TextField {
    char* data = nullptr;
    size_t size = 0;
};

bool ParseWwn(const std::string& text, HbaWwn& wwn);

bool IsAdapterField(const std::string& name);
bool IsAdapterTextField(const std::string& name);
TextField AdapterTextField(HbaAdapterAttributes& a, const std::string& name);
bool SetAdapterField(HbaAdapterAttributes& a, const std::string& name, const std::string& value, std::string& why);

bool IsPortField(const std::string& name);  // "unterminated" and "statistics" included
bool IsPortTextField(const std::string& name);
TextField PortTextField(HbaPortAttributes& p, const std::string& name);
bool SetPortField(HbaPortAttributes& p, HbaPortStatistics& s, const std::string& name, const std::string& value,
                  std::string& why);

// Fills every byte of a text field, leaving no terminator.
void FillUnterminated(TextField field);

bool IsFailurePoint(const std::string& name);
std::string FailurePoints();
bool IsOptionalSymbol(const std::string& name);
std::string OptionalSymbols();
int SlotIndex(const std::string& slot_name);  // -1 when unknown

}  // namespace fcfw::sim
