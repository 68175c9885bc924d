// fcfw-emulex and fcfwctl plan with kits that try to reach outside the
// package, and with kit folders earlier runs left: a refused kit runs nothing
// and changes nothing outside the package; a good kit's own script is the
// one both the run and the plan ask.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "sim/testsupport/file_bytes.h"
#include "tests/ctl/ctl_run.h"
#include "tests/support/emulex_package.h"
#include "tests/support/programs.h"
#include "tests/support/run_texts.h"

namespace fcfw::test {
namespace {

using sim::SimHost;

const std::string kTop = "elxflashStandalone11.2.156.27";
const std::string kZip = kTop + ".zip";

// A package for one Emulex adapter with a recording kit, and a folder outside
// the package with one file in it.
SimHost KitHost() {
    return SimHost::FromText("host emulex-kit\n" + EmulexPackage() +
                             EmulexKit(kEmulexAdapterLine, "  exit-update 0\n") +
                             "file /srv/outside/victim mode 0600 \"original\\n\"\n");
}

// Shell text, run in the package: the kit's build folder (../kit/TOP, with
// its recording script) changed by `change`, zipped again over the kit.
std::string Rezipped(const std::string& change) {
    return "set -e; cd ../kit; " + change + "; rm -f ../package/" + kZip + "; zip -qr --symlinks ../package/" + kZip +
           " " + kTop;
}

// Python text, run in the package, that adds crafted entries to the kit.
std::string Python(const std::string& program) { return "python3 -c '" + program + "'"; }

std::string Appended(const std::string& name) {
    return Python("import zipfile\nwith zipfile.ZipFile(\"" + kZip + "\", \"a\") as z: z.writestr(\"" + name +
                  "\", \"x\")");
}

// The entry is added, then its size in the table of contents is made 2 GiB.
std::string AppendedHuge(const std::string& name) {
    return Python(
        "import zipfile, struct\n"
        "with zipfile.ZipFile(\"" +
        kZip + "\", \"a\") as z: z.writestr(\"" + name +
        "\", \"x\")\n"
        "b = bytearray(open(\"" +
        kZip +
        "\", \"rb\").read())\n"
        "i = b.find(b\"PK\\x01\\x02\")\n"
        "while i >= 0:\n"
        "    n = struct.unpack_from(\"<H\", b, i + 28)[0]\n"
        "    if b[i + 46:i + 46 + n] == b\"" +
        name +
        "\": struct.pack_into(\"<I\", b, i + 24, 0x80000000)\n"
        "    i = b.find(b\"PK\\x01\\x02\", i + 46)\n"
        "open(\"" +
        kZip + "\", \"wb\").write(b)");
}

std::string AppendedMany(int count) {
    return Python("import zipfile\nwith zipfile.ZipFile(\"" + kZip +
                  "\", \"a\") as z:\n"
                  "    for i in range(" +
                  std::to_string(count) + "): z.writestr(\"" + kTop + "/many/%05d\" % i, \"\")");
}

// What lies outside the package, as the host folder holds it: each file's
// mode and bytes. A write by a command on the host lands there too.
std::string Outside(const SimHost& host) {
    std::string text;
    const std::string folder = host.Folder() + "/root/srv/outside";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        struct stat info;
        lstat(entry.path().c_str(), &info);
        text += entry.path().filename().string() + " " + std::to_string(info.st_mode & 07777) + " " +
                sim::ReadBytes(entry.path().string()) + "\n";
    }
    return text;
}

struct HostileKit {
    const char* name;
    std::string prepare;  // shell text, run in the package
    std::string entry;    // what the refusal names
    std::string reason;
};

const HostileKit kHostileKits[] = {
    {"ScriptLinkToFileOutside",
     Rezipped("rm " + kTop + "/lx/elxflash.sh; ln -s /srv/outside/victim " + kTop + "/lx/elxflash.sh"),
     kTop + "/lx/elxflash.sh", "a symbolic link"},
    {"LinkToFileOutside", Rezipped("ln -s /srv/outside/victim " + kTop + "/lx/notes"), kTop + "/lx/notes",
     "a symbolic link"},
    {"BootFolderLinkOutside", Rezipped("rmdir " + kTop + "/boot; ln -s /srv/outside " + kTop + "/boot"), kTop + "/boot",
     "a symbolic link"},
    {"FirmwareFolderLinkOutside", Rezipped("rmdir " + kTop + "/firmware; ln -s /srv/outside " + kTop + "/firmware"),
     kTop + "/firmware", "a symbolic link"},
    {"DotDotEntry", Appended(kTop + "/../../escaped"), kTop + "/../../escaped", "\"..\""},
    {"AbsoluteEntry", Appended("/srv/outside/absolute"), "/srv/outside/absolute", "an absolute path"},
    {"EntryPastTheSizeLimit", AppendedHuge(kTop + "/huge.bin"), kTop + "/huge.bin", "more than 1024 MiB"},
    {"TooManyEntries", AppendedMany(10000), kTop + "/many/", "more than 10000 entries"},
    {"SecondScript", Appended("elxflashStandaloneX/lx/elxflash.sh"), "elxflashStandaloneX/lx/elxflash.sh",
     "a second kit script"},
    {"PackageImageLinkOutside", "ln -s /srv/outside/victim boot/outside.PRG", "boot/outside.PRG",
     "leads out of the package"},
};

void PrintTo(const HostileKit& kit, std::ostream* out) { *out << kit.name; }

class HostileKitE2E : public sim::SimHostTest, public ::testing::WithParamInterface<HostileKit> {};

TEST_P(HostileKitE2E, RefusedBeforeAnythingRuns) {
    const HostileKit& kit = GetParam();
    SimHost host = KitHost();
    const CommandResult prepared = host.RunShell(kit.prepare);
    ASSERT_EQ(prepared.status, 0) << prepared.err;
    const std::string outside = Outside(host);
    ASSERT_EQ(outside, "victim " + std::to_string(0600) + " original\n\n");
    const auto package = Snapshot(host.PackageDir());

    const CommandResult r = host.Run({EmulexBinary(), "/s"});
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Emulex kit refused, nothing of it runs: '" + kit.entry), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(kit.reason), std::string::npos) << r.err;
    EXPECT_EQ(host.Log(), kRunHeader + "Preparing the Emulex Kit...FAILED!\n");
    // The plan fails the discovery as the program does: nothing would be
    // flashed (2).
    const Json plan = RunCtlJson(host, {"plan"}, 2);
    ASSERT_EQ(plan.at("programs").size(), 1u);
    EXPECT_EQ(plan.at("programs").at(0).at("discovery_status"), 7);

    // "check" names what the program refuses, from the archive alone.
    if (kit.entry.rfind("boot/", 0) != 0) {
        const CommandResult checked = RunCtl(host, {"check"});
        EXPECT_EQ(checked.status, 1);
        EXPECT_NE(checked.out.find("fcfw-emulex refuses the kit, nothing of it runs: '" + kit.entry), std::string::npos)
            << checked.out;
    }

    EXPECT_TRUE(host.EngineCalls().empty()) << "a script of the refused kit ran";
    EXPECT_EQ(Outside(host), outside);
    EXPECT_FALSE(host.HasFile("/escaped"));
    EXPECT_FALSE(host.HasFile("../escaped"));
    EXPECT_EQ(Snapshot(host.PackageDir()), package) << "the fresh folder or a kit was left";
}

INSTANTIATE_TEST_SUITE_P(Kits, HostileKitE2E, ::testing::ValuesIn(kHostileKits),
                         [](const auto& info) { return std::string(info.param.name); });

class EmulexKitE2E : public sim::SimHostTest {};

// The package holds the folder an older kit unpacked, with a script of its
// own: today's "*" would find both. The run and the plan ask only the
// script of the kit they unpacked; the older folder is never used or changed.
TEST_F(EmulexKitE2E, RunAndPlanUseTheScriptOfTheKitTheyUnpacked) {
    SimHost host = KitHost();
    host.Append(R"(file elxflashStandalone10.0.0/lx/elxflash.sh mode 0755 <<END
#!/bin/sh
echo "$*" >> /srv/stale-starts
echo "HBA=LPe12002-M8, PCI ID=F100, VID=10DF, SSID=F100, SVID=10DF, Firmware=US9.99A99, Boot Code=UB9.99A9"
exit 0
END
)");
    const CommandResult discovery = host.Run({EmulexBinary(), "/s", "/d", "report.xml"});
    ASSERT_EQ(discovery.status, 3) << discovery.err;
    const CommandResult planned = RunCtl(host, {"plan", "--json"});
    ASSERT_EQ(planned.status, 0) << planned.err;
    const Json plan = Json::parse(planned.out);
    ASSERT_EQ(plan.at("programs").size(), 1u);
    const Json& program = plan.at("programs").at(0);
    EXPECT_EQ(ReportAsPlan(host.ReadFile("report.xml")).at("devices"), PlanAsReport(program).at("devices"));
    EXPECT_EQ(program.at("would_flash"), true);
    EXPECT_EQ(host.Run({EmulexBinary(), "/s"}).status, 1);

    // The query of the discovery, of the plan and of the install run, then
    // the flash: each the unpacked kit's own script, in a fresh folder.
    const std::vector<sim::EngineCall> calls = host.EngineCalls();
    ASSERT_EQ(calls.size(), 4u);
    const std::vector<std::vector<std::string>> args = {{"/q"}, {"/q"}, {"/q"}, {"/update"}};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].engine, "elxflash.sh");
        EXPECT_EQ(calls[i].args, args[i]);
        EXPECT_NE(calls[i].cwd.find("/.fcfw-kit."), std::string::npos) << calls[i].cwd;
    }
    EXPECT_EQ(calls[0].cwd.rfind(host.PackageDir() + "/.fcfw-kit.", 0), 0u) << calls[0].cwd;
    EXPECT_EQ(calls[1].cwd.rfind(host.PackageDir(), 0), std::string::npos) << "the plan unpacked into the package";
    EXPECT_FALSE(host.HasFile("/srv/stale-starts")) << host.ReadFile("/srv/stale-starts");

    // The older folder is as it was; this kit is left under its own name,
    // the fresh folders are gone.
    EXPECT_EQ(host.RunShell("ls -A; ls elxflashStandalone10.0.0/lx " + kTop + "/lx").out,
              "boot\nelxflashStandalone10.0.0\n" + kTop + "\n" + kZip +
                  "\nfirmware\nreference.xml\nreport.xml\nelxflashStandalone10.0.0/lx:\nelxflash.sh\n\n" + kTop +
                  "/lx:\nelxflash.sh\n");
}

}  // namespace
}  // namespace fcfw::test
