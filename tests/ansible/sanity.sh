#!/usr/bin/env bash
# ansible-test sanity over a copy of the collection, offline: the tests that
# install their requirements from PyPI are skipped (the README says which).
set -euo pipefail
source_dir=$1
work=$(mktemp -d /tmp/fcfw-sanity.XXXXXX)
trap 'rm -rf "$work"' EXIT
dest=$work/ansible_collections/fcfw/firmware
mkdir -p "$dest"
cp -r "$source_dir/contrib/ansible/." "$dest"
find "$dest" -name __pycache__ -prune -exec rm -rf {} +
export HOME=$work/home ANSIBLE_LOCAL_TEMP=$work/tmp PYTHONDONTWRITEBYTECODE=1
mkdir -p "$HOME"
skip=()
for t in ansible-doc import pep8 pylint runtime-metadata validate-modules yamllint; do skip+=(--skip-test "$t"); done
cd "$dest"
exec ansible-test sanity --python-interpreter /usr/bin/python3 --python 3.11 --color no "${skip[@]}"
