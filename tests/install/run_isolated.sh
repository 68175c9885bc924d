#!/bin/sh
# Usage: run_isolated.sh COMMAND...
# Runs COMMAND in a private mount namespace whose /var is an empty tmpfs, so
# that the program's log (/var/vbx/Component.log) never reaches the machine's
# /var. As an ordinary user it needs unprivileged user namespaces.
# Status 125: the namespace or the mount could not be made.
if [ "$(id -u)" -eq 0 ]; then
  user_ns=
else
  user_ns="--user --map-root-user"
fi
# shellcheck disable=SC2086
exec unshare $user_ns --mount --propagation private -- \
  sh -c 'mount -t tmpfs fcfw-test /var || exit 125; exec "$@"' sh "$@"
