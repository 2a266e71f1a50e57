#!/usr/bin/env bash
# Installs the Debian packages the build needs when any is missing (apt-get update once, then install).
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config
  clang libclang-rt-14-dev llvm lld
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6sql6-sqlite libgl-dev
  # datasets: SQLite (its shell writes from a second process in the tests), and Firebird embedded (its engine provider lives in the server core package)
  libsqlite3-dev sqlite3 libqt6sql6-ibase firebird-dev libfbclient2 firebird3.0-server-core
  # the ADO back-end's connection-string path over ODBC (SQLite ODBC driver), and zlib for remote streams
  unixodbc libsqliteodbc libqt6sql6-odbc zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost-stacktrace-dev
  fonts-dejavu-core libicu-dev
  # the sources of the locales below
  locales
)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The tests read and write numbers and dates as users in Germany, the US and Britain do.
for loc in de_DE en_US en_GB; do
  locale -a 2>/dev/null | grep -qix "${loc}.utf8" || "${sudo_cmd[@]}" localedef -i "$loc" -f UTF-8 "${loc}.UTF-8"
done
