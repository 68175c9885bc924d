#!/bin/sh
# Usage: check_schema.sh SCHEMA valid|invalid FILE...
# valid:   every file validates against SCHEMA.
# invalid: every file is well-formed XML and SCHEMA rejects it; a file that is
#          not even well-formed would prove nothing about the schema.
set -u
schema=$1 expect=$2
shift 2
[ "$#" -gt 0 ] || { echo "FAIL: no files to check"; exit 1; }
failed=0
for file in "$@"; do
  errors=$(xmllint --noout --schema "$schema" "$file" 2>&1 >/dev/null)
  status=$?
  case "$expect:$status" in
    valid:0 | invalid:3) ;;
    valid:*)   printf 'FAIL: %s does not validate:\n%s\n' "$file" "$errors"; failed=1 ;;
    invalid:0) printf 'FAIL: %s validates but must be rejected\n' "$file"; failed=1 ;;
    invalid:*) printf 'FAIL: %s is rejected for another reason than the schema (xmllint status %s):\n%s\n' \
                 "$file" "$status" "$errors"; failed=1 ;;
  esac
done
[ "$failed" -eq 0 ] && echo "$# file(s) $expect against $(basename "$schema"), as expected"
exit "$failed"
