#!/bin/sh
# Usage: packages_test.sh SOURCE_DIR BUILD_DIR VERSION BUILT_FCFW deb|rpm
# Builds the .deb (dpkg-buildpackage) or the .rpm (rpmbuild) from a clean
# export of SOURCE_DIR and checks it (the two are separate tests, so that
# they build side by side):
# - each holds exactly what "cmake --install" of BUILD_DIR puts into a prefix
#   (mapped to /usr), plus the packaging's own files; so a newly installed
#   file needs no change here;
# - the .deb's dependencies come from the programs' shared libraries, the
#   logrotate snippet is a configuration file, lintian finds nothing;
# - installed with dpkg --root into a private root, the programs carry the
#   distribution's hardening and answer /h like the built BUILT_FCFW.
# Everything runs in a folder of its own below TMPDIR (or /tmp), removed
# at the end; nothing is installed on the machine.
set -u
src=$1 build=$2 version=$3 built_fcfw=$4 kind=$5
isolated=$src/tests/install/run_isolated.sh
failed=0
fail() { echo "FAIL: $*"; failed=1; }

for tool in git dpkg-buildpackage dpkg-deb dpkg lintian rpmbuild rpm hardening-check; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)"; exit 1; }
done
git -C "$src" rev-parse --git-dir >/dev/null 2>&1 || {
  echo "SKIP: $src is not a git checkout: no clean export to build the packages from"
  exit 77
}
"$isolated" true || { echo "SKIP: no private mount namespace available"; exit 77; }

# The package builds compile the programs once more, as the distributions do.
# A compiler cache, when the machine has one, keeps that from being a full
# build every time; its entries are only found again from the same folder,
# because the distributions' flags name the build folder
# (-ffile-prefix-map), so each kind builds in a fixed folder of its own
# (made afresh, never reused from someone else) while holding a lock.
tmp=${TMPDIR:-/tmp}
exec 9>"$tmp/fcfw-packages-$(id -u)-$kind.lock" && flock 9 || { echo "FAIL: cannot lock $tmp"; exit 1; }
work=$tmp/fcfw-packages-$(id -u)-$kind
rm -rf "$work" && mkdir -m 700 "$work" || { echo "FAIL: cannot make $work"; exit 1; }
trap 'rm -rf "$work"' EXIT
if command -v ccache >/dev/null && [ -d /usr/lib/ccache ]; then
  # The package tools choose their own HOME: name the cache outright.
  CCACHE_DIR=$(ccache -k cache_dir) && export CCACHE_DIR PATH=/usr/lib/ccache:$PATH
fi

# The committed tree with the tracked files' uncommitted edits; untracked
# files (build folders, editor leftovers) stay out, as in a clean clone.
tree=$(git -C "$src" stash create) && [ -n "$tree" ] || tree=HEAD
git -C "$src" archive --format=tar.gz --prefix="fcfw-$version/" -o "$work/fcfw-$version.tar.gz" "$tree" ||
  { echo "FAIL: git archive"; exit 1; }

# What the install rules install, as paths below /usr.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
(cd "$work/prefix" && find . ! -type d | sed 's|^\.|/usr|' | sort) >"$work/installed"

# The paths read, sorted, with ".gz" dropped where the install rules installed
# the name without it (the package tools compress manual pages and documents).
uncompressed() {
  while read -r file; do
    case $file in *.gz) grep -qxF "${file%.gz}" "$work/installed" && file=${file%.gz} ;; esac
    echo "$file"
  done | sort
}

# compare WHAT LISTED EXTRAS...: LISTED (one path a line) holds the installed
# files and EXTRAS, nothing else.
compare() {
  what=$1 listed=$2
  shift 2
  { cat "$work/installed"; printf '%s\n' "$@"; } | sort >"$work/expected"
  if diff -u "$work/expected" "$listed" >"$work/diff"; then
    echo "$what holds the installed files and its own: $*"
  else
    fail "$what: files differ from the install rules' (- missing, + unexpected):"
    sed -n 's/^\([-+]\/\)/  \1/p' "$work/diff"
  fi
}

# --- the .deb -----------------------------------------------------------------
if [ "$kind" = deb ]; then
mkdir "$work/deb"
tar -xzf "$work/fcfw-$version.tar.gz" -C "$work/deb"
arch=$(dpkg --print-architecture)
deb=$work/deb/fcfw_${version}_$arch.deb
echo "building $(basename "$deb")"
if (cd "$work/deb/fcfw-$version" &&
    DEB_BUILD_OPTIONS="parallel=$(nproc) noautodbgsym" dpkg-buildpackage -us -uc -b) >"$work/deb.log" 2>&1; then
  dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\.||' | uncompressed >"$work/deb-files"
  compare "$(basename "$deb")" "$work/deb-files" \
    /etc/logrotate.d/fcfw /usr/share/doc/fcfw/changelog.gz /usr/share/doc/fcfw/copyright

  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for library in libc6 libxml2 libstdc++6 gpgv; do
    printf '%s\n' "$depends" | grep -q "\\b$library\\b" || fail "Depends does not name $library"
  done
  dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -qx './etc/fcfw/trusted.gpg.d/' ||
    fail "the .deb does not create /etc/fcfw/trusted.gpg.d/"
  dpkg-deb -I "$deb" conffiles | grep -qx /etc/logrotate.d/fcfw ||
    fail "/etc/logrotate.d/fcfw is not a configuration file of the .deb"

  # Lintian as the unprivileged user when there is one: it does not want root.
  lintian_as=
  [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1 && lintian_as="setpriv --reuid=nobody --regid=nogroup --clear-groups"
  chmod -R a+rX "$work/deb"
  chmod a+rx "$work"
  if $lintian_as lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
    echo "lintian: no errors, no warnings"
  else
    fail "lintian:"
  fi
  sed 's/^/  lintian: /' "$work/lintian.log"

  # Into a private root, in a mount namespace whose /var is a fresh tmpfs: the
  # machine's package database and /var stay untouched. The root has no C
  # library package, hence --force-depends; the programs use the machine's.
  root=$work/root
  "$isolated" sh -c '
    root=$1 deb=$2
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" &&
      : >"$root/var/lib/dpkg/status" && : >"$root/var/lib/dpkg/available" &&
      dpkg --root="$root" --log=/dev/null --force-depends --force-script-chrootless -i "$deb"
  ' sh "$root" "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --root -i"; }

  for program in "$root"/usr/sbin/*; do
    # Without control-flow protection, as tests/packaging/hardening_test.sh says.
    hardening-check --nocfprotection "$program" || fail "$program lacks the distribution's hardening"
  done
  want=$("$isolated" "$built_fcfw" /h 2>&1; echo "status $?")
  got=$("$isolated" "$root/usr/sbin/fcfw" /h 2>&1; echo "status $?")
  [ "$got" = "$want" ] || fail "installed fcfw /h: '$got', the built one: '$want'"
  got=$("$isolated" "$root/usr/sbin/fcfw" --version 2>&1; echo "status $?")
  [ "$got" = "fcfw $version
status 0" ] || fail "installed fcfw --version: '$got'"
else
  tail -n 40 "$work/deb.log"
  fail "dpkg-buildpackage"
fi
fi

# --- the .rpm -----------------------------------------------------------------
if [ "$kind" = rpm ]; then
# The build dependencies are RPM package names this machine's rpm database
# does not know (--nodeps); debug packages need tools only RPM distributions
# have.
mkdir -p "$work/rpm/SOURCES"
cp "$work/fcfw-$version.tar.gz" "$work/rpm/SOURCES/"
tar -xzOf "$work/fcfw-$version.tar.gz" "fcfw-$version/packaging/rpm/fcfw.spec" >"$work/fcfw.spec"
echo "building the .rpm"
mkdir "$work/rpm/tmp"
if rpmbuild -bb --nodeps --define "_topdir $work/rpm" --define "_tmppath $work/rpm/tmp" --define 'debug_package %{nil}' \
     "$work/fcfw.spec" >"$work/rpm.log" 2>&1; then
  rpm_file=$(find "$work/rpm/RPMS" -name "fcfw-$version-*.rpm")
  # Files only, without the build-id links rpm adds for every program; the
  # licence goes where the distribution keeps licences.
  rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$rpm_file" | sed -n 's/^[^d][^ ]* //p' |
    grep -v '^/usr/lib/\.build-id/' | uncompressed >"$work/rpm-files"
  license=$(rpm -qLp "$rpm_file")
  case $license in /usr/share/licenses/fcfw*/LICENSE) ;; *) fail "the licence file is '$license'" ;; esac
  compare "$(basename "$rpm_file")" "$work/rpm-files" /etc/logrotate.d/fcfw "$license"
  rpm -qcp "$rpm_file" | grep -qx /etc/logrotate.d/fcfw ||
    fail "/etc/logrotate.d/fcfw is not a configuration file of the .rpm"
  rpm -qRp "$rpm_file" | grep -qx 'gnupg2' || fail "the .rpm does not require gnupg2"
  rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$rpm_file" | grep -qx 'd[^ ]* /etc/fcfw/trusted.gpg.d' ||
    fail "the .rpm does not create /etc/fcfw/trusted.gpg.d/"
  rpm -qdp "$rpm_file" | grep -q '^/usr/share/man/man8/fcfw\.8' || fail "the manual page is not marked as documentation"
else
  tail -n 40 "$work/rpm.log"
  fail "rpmbuild"
fi
fi

[ "$failed" -eq 0 ] && echo "packages ($kind): all checks passed"
exit "$failed"
