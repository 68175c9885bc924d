// JSON as fcfwctl prints it. Texts from adapters and package files are bytes
// in no promised encoding: invalid UTF-8 is replaced, never fatal.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace fcfw::ctl {

using Json = nlohmann::ordered_json;

// Indented, one value per line, ending with a newline.
std::string JsonText(const Json& value);

}  // namespace fcfw::ctl
