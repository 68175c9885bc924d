#!/bin/sh
# Usage: versions_test.sh VERSION DEBIAN_CHANGELOG RPM_SPEC
# The packages carry the project's version (the top-level CMakeLists): the
# newest debian/changelog entry, the RPM spec file's Version and its newest %changelog
# entry. A release that bumps one and forgets another fails here.
set -u
version=$1 changelog=$2 spec=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }

deb=$(sed -n '1s/^fcfw (\([^)]*\)).*/\1/p' "$changelog")
# A native package has no Debian revision; a later non-native one would.
[ "${deb%-*}" = "$version" ] || fail "debian/changelog's newest entry is '$deb', the project is $version"

rpm=$(sed -n 's/^Version:[[:space:]]*\([^[:space:]]*\)[[:space:]]*$/\1/p' "$spec")
[ "$rpm" = "$version" ] || fail "the RPM spec file's Version is '$rpm', the project is $version"

entry=$(sed -n '/^%changelog/,$ { /^\* /{ s/.* - \([^ ]*\)$/\1/p; q; } }' "$spec")
[ "${entry%-*}" = "$version" ] || fail "the RPM spec file's newest %changelog entry is '$entry', the project is $version"

[ "$failed" -eq 0 ] && echo "packages carry version $version"
exit "$failed"
