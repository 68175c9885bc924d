/*
 * Wraps a path in single quotes and turns each inner quote into '\'' so that it's gives 'it'\''s'.
 */
#include "shell/quote.h"

namespace fcfw::shell {

std::string ShellQuoted(const std::string& path) {
    std::string quoted = "'";
    for (char c : path) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace fcfw::shell
