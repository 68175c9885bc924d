#include "sim/runner/kit_builder.h"

#include <sys/wait.h>
#include <unistd.h>

#include "sim/runner/file_util.h"

namespace fcfw::sim {

namespace {

// Wraps text in single quotes, closing and reopening around each quote: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs zip in the kit's build folder; its own output is not wanted.
bool Zip(const std::string& dir, const std::string& archive, const std::string& folder, std::string& why) {
    pid_t pid = fork();
    if (pid < 0) return why = "cannot fork for zip", false;
    // The child changes into dir so archive entries start at folder; any failure exits 127, which
    // the parent reports as zip failing.
    if (pid == 0) {
        if (chdir(dir.c_str()) == 0) {
            execlp("zip", "zip", "-qr", archive.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    why = "zip failed for the Emulex kit (is zip installed?)";
    return false;
}

}  // namespace

// The script notes open descriptors 0 to 9 and each argument quoted with backslash escapes. It
// matches flags against " $* " padded with spaces, so /q counts only as a whole word. /q wins over
// /f and /update, and no flag gives code 2. It then appends an engine record ending in end to
// records.
std::string KitScript(const KitSpec& kit, const std::string& records) {
    std::string s =
        "#!/bin/sh\n"
        "# Stand-in Emulex flash kit script (fcfw host simulator).\n"
        "records=" +
        ShellQuote(records) +
        "\n"
        "fds=$(for fd in 0 1 2 3 4 5 6 7 8 9; do\n"
        "  [ -e /proc/$$/fd/$fd ] && echo \"fd $fd $(readlink /proc/$$/fd/$fd)\"\n"
        "done)\n"
        "args=$(for a in \"$@\"; do\n"
        "  printf 'arg \"%s\"\\n' \"$(printf '%s' \"$a\" | sed 's/[\\\\\"]/\\\\&/g')\"\n"
        "done)\n"
        "case \" $* \" in\n"
        "  *\" /q \"*) code=" +
        std::to_string(kit.exit_query) +
        "\n"
        "    printf '%s' " +
        ShellQuote(kit.query) +
        "\n"
        "    ;;\n"
        "  *\" /f \"*) code=" +
        std::to_string(kit.exit_force) +
        " ;;\n"
        "  *\" /update \"*) code=" +
        std::to_string(kit.exit_update) +
        " ;;\n"
        "  *) code=2 ;;\n"
        "esac\n"
        "{\n"
        "  echo \"engine elxflash.sh\"\n"
        "  echo \"cwd $(pwd)\"\n"
        "  [ -n \"$args\" ] && printf '%s\\n' \"$args\"\n"
        "  [ -n \"$fds\" ] && printf '%s\\n' \"$fds\"\n"
        "  echo \"exit $code\"\n"
        "  echo end\n"
        "} >> \"$records\"\n"
        "exit $code\n";
    return s;
}

bool BuildEmulexKit(const KitSpec& kit, const HostPlan& plan, std::string& why) {
    // e.g. version 12.0 gives elxflashStandalone12.0 under work/kit, zipped to
    // package/elxflashStandalone12.0.zip.
    std::string folder = "elxflashStandalone" + kit.version;
    std::string build = plan.work + "/kit";
    std::string top = build + "/" + folder;
    if (!MakeDirs(top + "/lx", why) || !MakeDirs(top + "/boot", why) || !MakeDirs(top + "/firmware", why) ||
        !WriteFile(top + "/lx/elxflash.sh", KitScript(kit, plan.records), 0755, why))
        return false;
    return Zip(build, plan.package + "/" + folder + ".zip", folder, why);
}

}  // namespace fcfw::sim
