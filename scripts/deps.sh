#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, and any named as arguments, when
# any is missing.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libgtest-dev libfmt-dev libfreexl-dev tzdata)
# The wx back end of the drawing kit, and a display server for the tests labelled "gui".
packages+=(libwxgtk3.2-dev libpango1.0-dev xvfb xauth fonts-crosextra-carlito)
# The workbook library's compound files; the Python readers that its tests compare with.
packages+=(libgsf-1-dev python3-olefile python3-xlrd)
# Update workbooks filled by other programs, which the update tests import (they skip without).
packages+=(python3-xlwt libreoffice-calc-nogui)
# The viewer's menu entry is checked by its tests.
packages+=(desktop-file-utils)
# PDF output through cairo; the print tests read the PDF back with pdftotext and pdftoppm.
packages+=(libcairo2-dev poppler-utils)
# Gui tests turn the mouse wheel through the X server's test extension, and click through GTK's
# own print dialog.
packages+=(libxtst-dev libgtk-3-dev)
# The linker the build takes where it is found: it links the programs several times faster.
packages+=(lld)
# Whatever the caller needs besides (scripts/fuzz.sh: clang and its fuzzing runtime).
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${missing[@]}"
fi
