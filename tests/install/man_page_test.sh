#!/bin/sh
# Usage: man_page_test.sh PAGE...
# Each manual page renders without a single groff warning (unknown macros,
# bad escapes, broken fonts, style slips) that would garble it for readers.
set -u
failed=0
for page in "$@"; do
  warnings=$(groff -man -ww -rCHECKSTYLE=3 -Tutf8 -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    printf 'FAIL: %s renders with warnings:\n%s\n' "$page" "$warnings"
    failed=1
  else
    echo "$page renders cleanly"
  fi
done
exit "$failed"
