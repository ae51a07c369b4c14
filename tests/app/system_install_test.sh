#!/bin/sh
# A system-wide install used by an ordinary user: installs the build as root into a fresh prefix, then
# runs a model as the user "nobody", who can't write in the GPSS directory, with no settings of its own.
#   system_install_test.sh BUILD_DIR DRIVER
# Exit 77 (skipped) when not root or when setpriv is missing.
set -eu
build=$1
driver=$2
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root to install and to switch users"; exit 77; }
command -v setpriv >/dev/null || { echo "skipped: setpriv missing"; exit 77; }
id nobody >/dev/null 2>&1 || { echo "skipped: no user nobody"; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
conf="$prefix/etc/xdg/Zelvar/1.0.conf"
grep -qx "gpsspath=$prefix/lib/zelvar/gpss/" "$conf" || { echo "no GPSS default in $conf"; cat "$conf"; exit 1; }

cp "$driver" "$tmp/driver"
chmod 755 "$tmp/driver"
mkdir "$tmp/home"
chown nobody "$tmp/home"
cd "$tmp/home"
exec setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
  env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_CONFIG_DIRS="$prefix/etc/xdg" XDG_RUNTIME_DIR="$tmp/home" \
  QT_QPA_PLATFORM=offscreen ZELVAR_INSTALLED_PREFIX="$prefix" "$tmp/driver"
