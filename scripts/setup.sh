#!/usr/bin/env bash
# Installs every Debian package Kestrova needs to build, run, test and benchmark.
# Safe to run again: apt-get only adds what is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # Qt 6 (Core, Sql, Gui, Widgets, Test) and its database drivers
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-odbc libgl-dev
  # charts of the twelve-month view
  qt6-charts-dev libqt6opengl6-dev
  # SQL Server through unixODBC + FreeTDS; SQLite through ODBC for the ODBC tests
  unixodbc unixodbc-dev tdsodbc freetds-bin libsqliteodbc sqlite3 libsqlite3-dev
  # workbook writing
  libzip-dev zipcmp libpugixml-dev
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev libxlsxwriter-dev clang libclang-rt-14-dev
  # independent readers of the written workbooks
  python3 python3-openpyxl libreoffice-calc-nogui
  # reading the printouts back: pdfinfo, pdftotext, pdftoppm
  poppler-utils
  # seeing the windows: a CJK font and a virtual display
  fonts-wqy-microhei xvfb xauth
  # the catalogues (lrelease, lupdate) and Qt's own Chinese texts
  qt6-l10n-tools qt6-translations-l10n
  # the Debian package and its checks
  dpkg-dev lintian desktop-file-utils appstream man-db bash-completion
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
echo "setup: all packages present"
