#!/usr/bin/env bash
# Installs what building, running and testing Kartoplan needs on Debian 12 (bookworm).
# Does nothing when every package is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git ca-certificates
    qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins libqt6multimedia6 qt6-image-formats-plugins
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    libjpeg62-turbo-dev libsodium-dev qtkeychain-qt6-dev
    libgif-dev  # giflib: the animated GIF export
    libssl-dev  # OpenSSL's libcrypto: pictures' SHA-256 and Base64, the host's key and certificate
    qt6-tools-dev qt6-l10n-tools  # lupdate and lrelease for the translations
    libgtest-dev libgmock-dev libbenchmark-dev
    poppler-utils chromium-headless-shell  # tests only: the PDF's pages, the web page in a browser
    fonts-wine fonts-dejavu-core fonts-liberation qt6-translations-l10n
    desktop-file-utils appstream shared-mime-info
    help2man systemd lintian  # manual pages; checks of the unit and the package
)
if [[ "${1:-}" == "--bench" ]]; then
    packages+=(redis-server redis-tools)
fi
if [[ "${1:-}" == "--gui-check" ]]; then
    packages+=(xvfb xdotool imagemagick)  # two copies driven on a virtual screen
fi
if [[ "${1:-}" == "--fuzz" ]]; then
    packages+=(clang libclang-rt-dev)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "install as root: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
