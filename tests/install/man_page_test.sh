#!/bin/sh
# Usage: man_page_test.sh PAGE
# The manual page renders without a single groff warning (unknown macros,
# bad escapes, broken fonts, style slips) that would garble it for readers.
set -u
warnings=$(groff -man -ww -rCHECKSTYLE=3 -Tutf8 -z "$1" 2>&1)
if [ -n "$warnings" ]; then
  printf 'FAIL: %s renders with warnings:\n%s\n' "$1" "$warnings"
  exit 1
fi
echo "$1 renders cleanly"
