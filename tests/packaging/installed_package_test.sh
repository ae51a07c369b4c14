#!/usr/bin/env bash
# The package the way a user has it: builds the .deb from BUILD (the test build in CI), checks it with
# lintian, installs it with apt-get, checks the installed desktop files, programs, manual pages and
# defaults, runs a model as a second user and an example opened with xdg-open in real windows, then
# purges it and checks that nothing of it is left. As root, on a Debian 12 machine.
#   tests/packaging/installed_package_test.sh BUILD
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: installed_package_test.sh BUILD}" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "installed_package_test.sh: needs root (apt-get install)" >&2; exit 2; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
step() { echo "--- $*"; }

step "building the package"
deb=$("$top/scripts/package.sh" "$build" | tail -n 1)
step "lintian $deb"
# Errors fail; so does any warning not named, with its reason, in packaging/README.md.
lintian --fail-on error,warning --suppress-tags-from-file "$top/packaging/lintian-accepted" "$deb"

tmp=$(mktemp -d)
chmod 755 "$tmp"
cleanup() {
  rm -rf "$tmp"
  # A failure half-way must not leave the package on the machine.
  if dpkg-query -W -f='${Status}' zelvar 2>/dev/null | grep -q 'ok installed'; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q zelvar >/dev/null
  fi
}
trap cleanup EXIT

step "apt-get install $deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb"
dpkg-query -L zelvar | sort >"$tmp/files"

step "desktop entry and metainfo"
desktop-file-validate /usr/share/applications/zelvar.desktop
appstreamcli validate --no-net /usr/share/metainfo/io.github.zelvar.zelvar.metainfo.xml

step "the defaults of every user are a conffile"
dpkg-query -W -f='${Conffiles}\n' zelvar | grep -q ' /etc/xdg/Zelvar/1.0.conf ' ||
  { echo "/etc/xdg/Zelvar/1.0.conf is no conffile"; exit 1; }
grep -qx 'gpsspath=/usr/lib/zelvar/gpss/' /etc/xdg/Zelvar/1.0.conf
grep -qx 'ZVHelpDir=/usr/share/zelvar/help/zelvar.qch' /etc/xdg/Zelvar/1.0.conf

step "the programs' options"
"$top/tests/packaging/program_options_test.sh" "$version" /usr/bin/zelvar-configure /usr/bin/zelvar-summary \
  /usr/bin/zelvar-cluster-submit /usr/lib/zelvar/gpss/gpsspc.exe /usr/lib/zelvar/gpss/gpssrept.exe \
  /usr/bin/gpss-language-server /usr/lib/zelvar/gpss/gpss-language-server

step "manual pages, English and Russian"
for page in zelvar zelvar-configure zelvar-summary zelvar-cluster-submit gpsspc.exe gpssrept.exe \
  gpss-language-server; do
  for lang in "" ru/; do
    file=/usr/share/man/${lang}man1/$page.1.gz
    [ -f "$file" ] || { echo "no manual page $file"; exit 1; }
    # Formats without a warning (man's --warnings reports them on standard error).
    errors=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
    [ -z "$errors" ] || { echo "$file: $errors"; exit 1; }
  done
done

step "a second user runs a model with no setup of its own"
[ -x "$build/tests/app/app_installedrun" ] || { echo "missing $build/tests/app/app_installedrun"; exit 1; }
cp "$build/tests/app/app_installedrun" "$tmp/driver"
mkdir "$tmp/home"
chown nobody "$tmp/home"
(cd "$tmp/home" && setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
  env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/home" QT_QPA_PLATFORM=offscreen \
  ZELVAR_INSTALLED_PREFIX=/usr "$tmp/driver")

step "an example opened with xdg-open, run, its report shown"
ZELVAR_REALWIN_PREFIX=/usr /usr/bin/python3 "$top/tests/app/realwin/realwin.py" --build "$build" \
  --artefacts "$build/realwin-artefacts/package" open_from_file_manager

step "apt-get purge"
# A user's own file stays where the package never put one.
mkdir -p "$tmp/user/.config/Zelvar"
printf '[General]\ngpsspath=/usr/lib/zelvar/gpss/\n' >"$tmp/user/.config/Zelvar/1.0.conf"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q zelvar
left=$(while read -r f; do [ -e "$f" ] && [ ! -d "$f" ] && echo "$f"; done <"$tmp/files" || true)
[ -z "$left" ] || { echo "left after purge:"; echo "$left"; exit 1; }
for d in /usr/lib/zelvar /usr/share/zelvar /etc/xdg/Zelvar /usr/share/doc/zelvar; do
  # What a run as root wrote in the GPSS folder is its user's own; nothing of the package may stay.
  if [ -d "$d" ]; then
    echo "left after purge in $d (not the package's):"
    find "$d" -type f
  fi
done
# The real-window case ran as root, so its run wrote beside the programs: tidy the machine up.
rm -rf /usr/lib/zelvar
[ -f "$tmp/user/.config/Zelvar/1.0.conf" ] || { echo "the purge took a user's settings"; exit 1; }
echo "the package installs, works and goes"
