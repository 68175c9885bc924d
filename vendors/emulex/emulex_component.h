// The firmware component for Emulex Fibre Channel adapters. It finds the
// adapters through its own flash kit (a zip archive in the package) rather
// than through the FC-HBA libraries, and manages two items per adapter: the
// firmware and the boot code.
#pragma once

#include <string>

#include "component/base_component.h"
#include "vendors/emulex/kit_archive.h"
#include "vendors/emulex/kit_folder.h"

namespace EmulexComp {

class CComponent : public CBaseCmp {
public:
    using CBaseCmp::CBaseCmp;

    // Unpacks the kit and reads the adapters from its query output.
    bool Discover() override;
    // Cuts the text at its first space.
    std::wstring NormalizeVersion(std::wstring version) override;
    // Unpacks the package's kit into a fresh folder and readies its script
    // and images there; 0, or kExitFailed when the kit is refused.
    int PrepareKit() override;
    // Runs the script of the kit this run prepared (the logged command names
    // it by the kit's pattern, as the package shows it).
    int Flash() override;
    // The script command line Flash runs (before the log redirections).
    std::string EngineCommand() const;

    // The component's result for the kit script's exit code.
    static int MapExitCode(int exit_code);

protected:
    // Where a kit is prepared: the package holding the archive and images,
    // the folder the fresh kit folder is made in, and whether this is the
    // install run's own kit (console notices, and the kit left in the
    // package afterwards) or a read-only tool's.
    struct KitPlace {
        std::string package;
        std::string parent;
        bool run = true;
    };
    int PrepareKitIn(const KitPlace& place);

    // Adds the entry for one line of the kit's query output, when the line
    // describes an adapter the package supports.
    void EvaluateQueryLine(const std::string& line);

private:
    // The archive copied into the fresh folder and its entries checked; a
    // file that is no zip archive is not left there (nothing is unpacked);
    // `top` is the kit's folder (that of its script).
    std::optional<fcfw::emulex::KitProblem> AdmitArchive(const std::string& package, const std::string& archive,
                                                         std::string* top);
    int RefuseKit(const std::string& what, const fcfw::emulex::KitProblem& problem, bool tell);

    fcfw::emulex::KitFolder kit_folder_;
};

}  // namespace EmulexComp
