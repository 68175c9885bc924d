/*
 * Prints the not-root notice with the effective user id; for id 0 nothing is said.
 */
#include "component/root_check.h"

#include <string>

#include "console/console_notice.h"

namespace fcfw::console {

void WarnUnlessRoot(unsigned long effective_uid) {
    if (effective_uid != 0) Say(kNotRoot, {std::to_string(effective_uid)});
}

}  // namespace fcfw::console
