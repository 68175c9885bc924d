// Lines for the person at the console: one line on standard error per
// problem, "<program>: <what>: <reason>", so that a failure says why without
// touching the log, the report, standard output or the exit status that
// update managers read.
#pragma once

#include <initializer_list>
#include <string>

namespace fcfw::console {

// Every line the program can write to standard error, after "<program>: ".
// Each "%s" is filled in, in order, by Say(). The manual page's DIAGNOSTICS
// lists each of them; a test holds the two together.
inline constexpr char kNotRoot[] = "not running as root (effective user id %s): the run goes on, but may fail";
inline constexpr char kUnknownOptionCase[] = "ignoring unknown word %s (options are case-sensitive)";
inline constexpr char kUnknownWord[] = "ignoring unknown word %s";
inline constexpr char kReferenceUnreadable[] = "%s: cannot read the reference file: %s";
inline constexpr char kReferenceMalformed[] = "%s: reference file not well-formed: %s";
inline constexpr char kReportNotCreated[] = "%s: cannot create the discovery report: %s";
inline constexpr char kReportNotWritten[] = "%s: cannot write the discovery report: %s";
inline constexpr char kLogNotWritten[] = "%s: cannot write to the log: %s";
inline constexpr char kEngineUnusable[] = "%s: cannot run the flash engine: %s";
inline constexpr char kKitMissing[] = "%s: no Emulex kit in the package";
inline constexpr char kKitAmbiguous[] = "%s: more than one Emulex kit in the package: %s";
inline constexpr char kKitNotUnpacked[] = "%s: Emulex kit not unpacked: %s";
inline constexpr char kFlashLockRefused[] = "cannot take the flash lock: %s; nothing was flashed";
inline constexpr char kEngineRefused[] = "%s: will not run the flash engine: %s";
inline constexpr char kSignalDeferred[] =
    "%s received: the flash goes on, and the run ends as soon as the flash engine has ended";
inline constexpr char kPackageNotTrusted[] = "%s: package not trusted: %s";
inline constexpr char kKitRefused[] = "%s: Emulex kit refused, nothing of it runs: %s: %s";
inline constexpr char kKitFolderNotMade[] = "%s: cannot make a fresh folder for the Emulex kit: %s";

inline constexpr char kHistoryNotKept[] = "the update history is not kept: %s";

inline constexpr char kTooManyPorts[] = "adapter %s reports %s ports, more than %s: left out of discovery";

inline constexpr const char* kAllMessages[] = {
    kNotRoot,          kUnknownOptionCase, kUnknownWord,      kReferenceUnreadable, kReferenceMalformed,
    kReportNotCreated, kReportNotWritten,  kLogNotWritten,    kEngineUnusable,      kKitMissing,
    kKitAmbiguous,     kKitNotUnpacked,    kFlashLockRefused, kEngineRefused,       kSignalDeferred,
    kKitRefused,       kKitFolderNotMade,  kTooManyPorts,     kPackageNotTrusted,   kHistoryNotKept,
};

// The name lines start with: the base name of argv[0] ("fcfw" until set).
void SetProgramName(const char* argv0);
const std::string& ProgramName();

// The message with each "%s" replaced by the next argument, as one line.
std::string Format(const char* message, std::initializer_list<std::string> args);

// Writes "<program>: " and the formatted message as one line on standard
// error.
void Say(const char* message, std::initializer_list<std::string> args);

// A word as the user typed it, in single quotes; control characters and
// other non-printing bytes are shown as \xHH so that no word can drive the
// terminal.
std::string Quoted(const std::string& word);

// The C library's text for an errno value.
std::string ErrnoText(int error);

}  // namespace fcfw::console
