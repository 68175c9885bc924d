#!/bin/sh
# Usage: install_test.sh BUILD_DIR MAN_PAGE SBINDIR MANDIR DATADIR DOCDIR PROGRAM=BUILT_FILE...
# Installs BUILD_DIR into a temporary prefix and checks what arrives there:
# exactly the named programs in SBINDIR, the manual page (and one page per
# vendor program sourcing it; fcfwctl's own page) in MANDIR/man8, and otherwise
# only the schemas and documents below DATADIR/fcfw and DOCDIR (the simulator
# and the test tools must never be installed). Then each installed program runs
# "/h" (fcfwctl: "--version") and must behave exactly like the one in the build
# tree.
# FCFW_EMULATOR, when set, runs programs of another architecture (a 32-bit
# build on a host that cannot run them).
set -u
emu=${FCFW_EMULATOR:-}
here=$(cd "$(dirname "$0")" && pwd)
build=$1 man_page=$2 sbindir=$3 mandir=$4 datadir=$5 docdir=$6
shift 6

fail() { echo "FAIL: $*"; failed=1; }
failed=0

"$here/run_isolated.sh" true || {
  echo "SKIP: no private mount namespace available (run as root or allow user namespaces)"
  exit 77
}

# The machine's own log must not change: the runs below write theirs to a tmpfs.
real_log_before=$(ls -l --time-style=full-iso /var/vbx 2>&1)

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1
}

# What was installed, relative to the prefix.
installed=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)
echo "installed:"; printf '  %s\n' $installed

expected_programs=
for arg in "$@"; do expected_programs="$expected_programs ${arg%%=*}"; done
got_programs=$(printf '%s\n' $installed | sed -n "s|^$sbindir/||p" | sort | tr '\n' ' ')
want_programs=$(printf '%s\n' $expected_programs | sort | tr '\n' ' ')
[ "$got_programs" = "$want_programs" ] || fail "programs in $sbindir: '$got_programs', expected '$want_programs'"

for file in $installed; do
  case $file in
    "$sbindir"/* | "$mandir"/man8/* | "$datadir"/fcfw/* | "$docdir"/*) ;;
    *) fail "installed outside the documented places: $file" ;;
  esac
done

cmp -s "$man_page" "$prefix/$mandir/man8/fcfw.8" || fail "manual page missing or different: $mandir/man8/fcfw.8"
docs=$(dirname "$man_page")
case " $expected_programs " in *" fcfwctl "*)
  cmp -s "$docs/fcfwctl.8" "$prefix/$mandir/man8/fcfwctl.8" || fail "manual page missing or different: $mandir/man8/fcfwctl.8"
  for command in envelope devices plan check history; do
    cmp -s "$here/../../docs/fcfwctl-$command.schema.json" "$prefix/$datadir/fcfw/fcfwctl-$command.schema.json" ||
      fail "JSON Schema missing or different: $datadir/fcfw/fcfwctl-$command.schema.json"
  done ;;
esac
for program in $expected_programs; do
  [ "$program" = fcfw ] || [ "$program" = fcfwctl ] && continue
  [ "$(cat "$prefix/$mandir/man8/$program.8" 2>/dev/null)" = ".so man8/fcfw.8" ] ||
    fail "manual page of $program missing or not sourcing fcfw.8"
done

# The installed programs run without the build tree and answer like the built ones.
for arg in "$@"; do
  program=${arg%%=*} built=${arg#*=}
  installed_program="$prefix/$sbindir/$program"
  if readelf -d "$installed_program" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    fail "$program: installed binary searches libraries in the build tree"
  fi
  ask=/h
  [ "$program" = fcfwctl ] && ask=--version
  want=$("$here/run_isolated.sh" $emu "$built" $ask 2>&1; echo "status $?")
  case $want in *"Exec format error"*)
    echo "SKIP: this machine cannot run $built; give the build an emulator (CMAKE_CROSSCOMPILING_EMULATOR, e.g. qemu-i386)"
    exit 77 ;;
  esac
  got=$("$here/run_isolated.sh" $emu "$installed_program" $ask 2>&1; echo "status $?")
  echo "$program $ask:"; printf '%s\n' "$got" | sed 's/^/  /'
  [ "$got" = "$want" ] || { fail "installed $program /h differs from the built one:"; printf '%s\n' "$want" | sed 's/^/  built: /'; }
done

[ "$(ls -l --time-style=full-iso /var/vbx 2>&1)" = "$real_log_before" ] || fail "the machine's /var/vbx changed"

[ "$failed" -eq 0 ] && echo "install: all checks passed"
exit "$failed"
