#!/bin/sh
# Runs a unit-test executable inside an empty simulated host of its own, so
# that the components it builds write the host's /var/vbx, never the
# machine's. Listing the tests builds no component and runs directly.
#   run_in_empty_host.sh RUNNER TEST [ARG...]
runner=$1
shift
case "${2:-}" in
  --gtest_list_tests) exec "$@" ;;
esac
dir=$(mktemp -d /tmp/fcfw-vendor-unit.XXXXXX) || exit 125
"$runner" --work "$dir/host" empty -- "$@"
status=$?
rm -rf "$dir"
exit "$status"
