#!/bin/sh
# Usage: validate_reports.sh SCHEMA FOLDER [--require]
# Validates every *.xml in FOLDER against SCHEMA. With --require an empty or
# missing folder fails: the tests that should have left reports there did not.
set -u
schema=$1 folder=$2 require=${3:-}
set -- "$folder"/*.xml
if [ ! -e "$1" ]; then
  if [ "$require" = --require ]; then
    echo "FAIL: no reports in $folder, although tests are marked as writing reports"
    exit 1
  fi
  echo "no reports in $folder (no test writes reports)"
  exit 0
fi
if ! errors=$(xmllint --noout --schema "$schema" "$@" 2>&1); then
  printf '%s\n' "$errors" | grep -v ' validates$'
  echo "FAIL: reports in $folder do not validate against $(basename "$schema")"
  exit 1
fi
echo "$# report(s) in $folder validate against $(basename "$schema")"
