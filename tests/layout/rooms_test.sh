#!/bin/sh
# Usage: rooms_test.sh SOURCE_DIR
# Each room of the tree includes only itself and the rooms below it, so that
# trust and history stay usable by fcfw and fcfwctl alike and nothing of the
# run's flow, a vendor or a tool leaks into them.
set -u
cd "$1" || exit 1
failed=0
# room: the rooms it may include besides itself
allowed() {
  case $1 in
    regex | shell | paths | console | files) echo "paths" ;;
    hba) echo "paths shell" ;;
    trust) echo "paths shell console files" ;;
    history) echo "paths console files" ;;
  esac
}
for room in regex shell paths console files hba trust history; do
  for used in $(grep -rhoE '^#include "[a-z_]+/' "$room" | sed 's/^#include "//; s#/$##' | sort -u); do
    [ "$used" = "$room" ] && continue
    case " $(allowed "$room") " in
      *" $used "*) ;;
      *)
        echo "FAIL: $room/ includes $used/:"
        grep -rnE "^#include \"$used/" "$room" | sed 's/^/  /'
        failed=1
        ;;
    esac
  done
done
[ "$failed" -eq 0 ] && echo "every room includes only itself and the rooms below it"
exit "$failed"
