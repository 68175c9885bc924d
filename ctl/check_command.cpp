#include "ctl/check_command.h"

#include <iostream>

#include "ctl/package_check.h"
#include "ctl/package_contents.h"

namespace fcfw::ctl {

Json CheckJson(const std::string& package, const Findings& findings) {
    Json list = Json::array();
    for (const Finding& f : findings) {
        list.push_back({{"file", f.file},
                        {"line", f.line > 0 ? Json(f.line) : Json(nullptr)},
                        {"severity", SeverityText(f.severity)},
                        {"message", f.message}});
    }
    return {{"package", package}, {"ok", PackageOk(findings)}, {"findings", list}};
}

// Lines as compilers write them, so that editors can jump to them.
std::string CheckText(const std::string& package, const Findings& findings) {
    std::string text;
    for (const Finding& f : findings) {
        text += f.file + (f.line > 0 ? ":" + std::to_string(f.line) : std::string()) + ": " + SeverityText(f.severity) +
                ": " + f.message + "\n";
    }
    return text + package + (PackageOk(findings) ? ": ok\n" : ": problems found\n");
}

int RunCheck(const std::string& given, bool json) {
    std::string package;
    std::string error;
    if (!ResolvePackage(given, &package, &error)) {
        std::cerr << "fcfwctl: " << error << "\n";
        return 2;
    }
    const Findings findings = CheckPackage(package);
    std::cout << (json ? JsonText(CheckJson(package, findings)) : CheckText(package, findings));
    std::cout.flush();
    if (!std::cout) return 2;
    return PackageOk(findings) ? 0 : 1;
}

}  // namespace fcfw::ctl
