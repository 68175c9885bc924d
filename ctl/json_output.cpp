/*
 * Prints JSON indented by two spaces, with invalid UTF-8 replaced instead of throwing.
 */
#include "ctl/json_output.h"

namespace fcfw::ctl {

std::string JsonText(const Json& value) { return value.dump(2, ' ', false, Json::error_handler_t::replace) + "\n"; }

}  // namespace fcfw::ctl
