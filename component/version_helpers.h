// Dotted version comparison, the action it implies, and the text helpers it
// rests on; shared by the vendor components.
#pragma once

#include <string>
#include <vector>

// Negative when `reference` is older than `active`, 0 when equal, positive
// when newer: -1 or 1 from a numeric token, the sign alone from a text one.
int CompareVersions(std::wstring reference, std::wstring active);

// The tokens between separators; an empty last token is left out.
std::vector<std::wstring> SplitString(const std::wstring& text, wchar_t separator);

// Every character through towupper.
std::wstring ToUpper(std::wstring text);

// "rewrite", "upgrade", "downgrade" or "unknown" for a CompareVersions result.
std::wstring ActionFor(int comparison);
