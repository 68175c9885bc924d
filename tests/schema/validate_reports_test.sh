#!/bin/sh
# Usage: validate_reports_test.sh SCHEMA VALID_REPORT INVALID_REPORT
# The report check that guards every end-to-end report must itself catch bad
# and missing reports, or it would pass whatever the tests leave behind.
set -u
here=$(dirname "$0")
schema=$1 valid=$2 invalid=$3
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

failed=0
# case: name, expected (pass|fail), files to place (valid|invalid|broken)..., then -- and options
check() {
  name=$1 expected=$2
  shift 2
  folder="$work/$name"
  mkdir -p "$folder"
  n=0
  while [ "$#" -gt 0 ] && [ "$1" != -- ]; do
    n=$((n + 1))
    case $1 in
      valid)   cp "$valid" "$folder/r$n.xml" ;;
      invalid) cp "$invalid" "$folder/r$n.xml" ;;
      broken)  head -c 100 "$valid" >"$folder/r$n.xml" ;;  # cut short, not well-formed
      other)   cp "$valid" "$folder/r$n.txt" ;;            # not a report by its name
    esac
    shift
  done
  [ "$#" -gt 0 ] && shift
  if "$here/validate_reports.sh" "$schema" "$folder" "$@" >"$work/$name.out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $name: expected $expected, got $got"; cat "$work/$name.out"; failed=1
  fi
}

check empty-not-required   pass -- 
check empty-required       fail -- --require
check only-other-files     fail other -- --require
check one-valid            pass valid -- --require
check valid-and-invalid    fail valid invalid valid -- --require
check valid-and-broken     fail valid broken -- --require
check invalid-not-required fail invalid --
if "$here/validate_reports.sh" "$schema" "$work/missing-folder" --require >/dev/null 2>&1; then
  echo "FAIL: a missing folder passed with --require"; failed=1
fi

[ "$failed" -eq 0 ] && echo "report check: all cases as expected"
exit "$failed"
