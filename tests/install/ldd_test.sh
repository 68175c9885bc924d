#!/bin/sh
# Usage: ldd_test.sh BINARY...
# A release binary must run on Linux distributions without this machine's C++
# runtime: it may need only the C library family, libxml2, OpenSSL's libcrypto
# and SQLite's library (with whatever those need on the distribution). The C++
# and GCC runtimes are linked in.
# FCFW_EMULATOR, when set, runs programs of another architecture (a 32-bit
# build on a host that cannot run them); the listing then comes from the
# binary's own dynamic loader run under it, which is what ldd does natively.
set -u
emu=${FCFW_EMULATOR:-}
shared='^libxml2\.so\.[0-9]+$|^libcrypto\.so\.[0-9]+$|^libsqlite3\.so\.[0-9]+$'
c_family='^(linux-vdso|linux-gate)\.so\.1$|^ld-linux[-.a-z0-9_]*\.so\.[0-9]$|^lib(c|m|dl|pthread|rt)\.so\.[0-9]+$'
failed=0
fail() { echo "FAIL: $*"; failed=1; }
names() { sed -n 's/^[[:space:]]*\([^[:space:]]*\).*/\1/p' | sed 's|.*/||'; }

# The libraries the dynamic loader would load for $1, as ldd lists them.
# A 32-bit program on a kernel that runs it through a registered emulator is
# listed by its own loader as well: ldd would hand its tracing variable to the
# emulator and list the emulator's libraries too.
list_libraries() {
  if [ -z "$emu" ] && ! readelf -h "$1" | grep -q 'Class:[[:space:]]*ELF32'; then
    ldd "$1"
  else
    $emu "$interpreter" --list "$1"
  fi
}

for binary in "$@"; do
  echo "$binary:"
  interpreter=$(readelf -l "$binary" | sed -n 's/.*program interpreter: \(.*\)\]$/\1/p')
  listing=$(list_libraries "$binary") || { fail "cannot list the libraries of $binary"; continue; }
  printf '%s\n' "$listing" | sed 's/^/  /'
  printf '%s\n' "$listing" | grep -q 'not found' && fail "$binary: a library is not found"

  # Direct needs: the C library family, libxml2, libcrypto and libsqlite3,
  # nothing else.
  for needed in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    printf '%s\n' "$needed" | grep -Eq "$c_family|$shared" ||
      fail "$binary needs $needed directly"
  done

  # Everything loaded: the C library family, libxml2, libcrypto, libsqlite3,
  # and their own needs.
  xml_needs=
  for lib in libxml2 libcrypto libsqlite3; do
    path=$(printf '%s\n' "$listing" | sed -n "s/^[[:space:]]*$lib\\.so\\.[0-9]* => \\([^ ]*\\) .*/\\1/p")
    [ -z "$path" ] || xml_needs="$xml_needs $(list_libraries "$path" | names)"
  done
  for lib in $(printf '%s\n' "$listing" | names); do
    printf '%s\n' "$lib" | grep -Eq "$c_family|$shared" && continue
    printf '%s\n' $xml_needs | grep -qxF "$lib" && continue
    fail "$binary loads $lib, which neither the C library nor the libraries above need"
  done
done
[ "$failed" -eq 0 ] && echo "ldd: only the C library family, libxml2, libcrypto and libsqlite3 with their own needs"
exit "$failed"
