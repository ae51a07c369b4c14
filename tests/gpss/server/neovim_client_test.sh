#!/bin/sh
# Neovim's built-in LSP client against gpss-language-server, headless. Fails when nvim is missing.
#   neovim_client_test.sh SERVER
set -u
server=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v nvim >/dev/null 2>&1 || { echo "FAIL: nvim is not installed (scripts/setup.sh test installs neovim)"; exit 1; }
[ -x "$server" ] || { echo "FAIL: no server $server"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$here/neovim_model.gps" "$tmp/model.gps"
# A private home: no user configuration, no shada, no swap files in the user's folders.
HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache \
  GPSS_LSP_SERVER=$server GPSS_LSP_MODEL=$tmp/model.gps \
  timeout 120 nvim --headless -u NONE -i NONE -n -c "luafile $here/neovim_client.lua" >"$tmp/out" 2>&1
status=$?
cat "$tmp/out"
[ "$status" -eq 0 ] || { echo "FAIL: nvim ended with status $status"; exit 1; }
grep -q "neovim client: all passed" "$tmp/out" || { echo "FAIL: the script did not finish"; exit 1; }
