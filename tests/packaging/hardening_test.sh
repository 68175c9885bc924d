#!/bin/sh
# Usage: hardening_test.sh PROGRAM...
# Each program carries what the distributions' hardening flags give: a
# position-independent executable, stack protection, fortified C library
# calls, read-only relocations and immediate binding (hardening-check).
# Control-flow protection is not asked for: Debian 12's flags do not include
# it, and its start files lack the marking, so no program here could carry it.
set -u
failed=0
for program in "$@"; do
  hardening-check --nocfprotection "$program" || failed=1
done
[ "$failed" -eq 0 ] && echo "hardening: every program passes"
exit "$failed"
