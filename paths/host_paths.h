// The fixed places on the host a run reads or writes. Every other file names
// them through these constants, so that each path is spelt only here.
#pragma once

namespace fcfw::paths {

// The log's directory, made by every run when it is missing.
inline constexpr char kLogDirectory[] = "/var/vbx";
// The progress log every run appends to.
inline constexpr char kLog[] = "/var/vbx/Component.log";
// Locked (never written) by install runs around the flash step.
inline constexpr char kFlashLock[] = "/var/vbx/.fcfw-flash.lock";
// The update history: one entry per install or discovery run, in an SQLite
// database in its own folder (the folder holds the database's journal files).
inline constexpr char kHistoryDirectory[] = "/var/lib/fcfw";
inline constexpr char kHistoryDatabase[] = "/var/lib/fcfw/history.db";
// The system log's socket: a run's audit line goes there when it exists.
inline constexpr char kSystemLogSocket[] = "/dev/log";
// The FC-HBA libraries to load, one line each.
inline constexpr char kHbaConf[] = "/etc/hba.conf";
// The system bus, where logind takes the block on shutdown and sleep that an
// install run holds while its flash engine runs.
inline constexpr char kSystemBusSocket[] = "/run/dbus/system_bus_socket";
// The kernel's device tree, searched for each adapter's PCI vendor and device IDs.
inline constexpr char kSysfs[] = "/sys";
// The package's reference file, in the working directory.
inline constexpr char kReferenceFile[] = "reference.xml";
// The package's signed list of hashes and its detached signature, in the
// working directory.
inline constexpr char kHashList[] = "SHA256SUMS";
inline constexpr char kHashListSignature[] = "SHA256SUMS.sig";
// The keyrings (*.gpg, *.asc) of the keys a package must be signed with; no
// keyring there, no verification.
inline constexpr char kTrustedKeyrings[] = "/etc/fcfw/trusted.gpg.d";
// The signature checker (Debian package gpgv, gnupg2 on RPM systems).
inline constexpr char kGpgv[] = "/usr/bin/gpgv";
// The command search path every run sets at start, whatever the caller's: the
// shell tools (find, grep, cat, unzip, ...) and the flash engines' own
// commands are found only in the system's folders.
inline constexpr char kSafePath[] = "/usr/sbin:/usr/bin:/sbin:/bin";
// mkdtemp's template for the private folder gpgv reads its inputs from.
inline constexpr char kVerifyScratch[] = "/tmp/fcfw-verify.XXXXXX";

}  // namespace fcfw::paths
