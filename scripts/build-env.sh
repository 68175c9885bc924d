# Sourced by the scripts that build (test, fuzz, demo, bench-regex); run from
# the top of the tree.

# A compiler cache, when there is one: the configurations share most of
# their sources, and a second run compiles only what changed. Paths below the
# tree are cached relative to it, and the folder a build with debug
# information ran in is left out of the hash, so another clone (CI's) finds
# the same entries; its debug information then names the folder of the build
# that filled the cache, which no test reads. Only the project's own builds
# use it (the package builds stay as the distributions make them).
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
fi

# Removes build/PRESET for each PRESET named whose cache another CMake
# generator made than the presets' (Ninja): CMake refuses to configure such a
# folder again, so a checkout that built with Makefiles before would fail.
clear_stale_build() {
  local preset cache
  for preset in "$@"; do
    cache=build/$preset/CMakeCache.txt
    if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
      echo "build/$preset was made by another generator: removed"
      rm -rf "build/$preset"
    fi
  done
}
