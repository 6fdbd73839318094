#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need; skips what is there.
set -euo pipefail

packages=(
    g++ cmake ninja-build make pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    libfreetype-dev libfontconfig-dev
    fonts-liberation2 fonts-dejavu-core
    clang libclang-rt-dev
    locales
    poppler-utils
    python3-ezdxf libwmf-bin
    libocct-data-exchange-dev occt-draw libocct-draw-dev
    fonts-urw-base35
    libcgal-dev
)
script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"

# No pipes into grep -q here: under pipefail an early exit of grep can fail the writer.
is_installed() {
    local status
    status="$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)"
    [ "$status" = "install ok installed" ]
}

has_german_locale() {
    local all
    all="$(locale -a 2>/dev/null || true)"
    grep -qiE '^de_DE\.utf-?8$' <<<"$all"
}

missing=()
for p in "${packages[@]}"; do
    is_installed "$p" || missing+=("$p")
done
need_locale=0
has_german_locale || need_locale=1

if [ ${#missing[@]} -eq 0 ] && [ $need_locale -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    if [ ${#missing[@]} -gt 0 ]; then
        echo "install-deps: missing packages: ${missing[*]}" >&2
    fi
    if [ $need_locale -eq 1 ]; then
        echo "install-deps: the locale de_DE.UTF-8 (needed by the tests) is not generated" >&2
    fi
    echo "install-deps: this needs root. Run:" >&2
    echo "    sudo bash $script" >&2
    echo "install-deps: or, as root, the same by hand:" >&2
    if [ ${#missing[@]} -gt 0 ]; then
        echo "    apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    fi
    if [ $need_locale -eq 1 ]; then
        echo "    echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen && locale-gen" >&2
    fi
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! has_german_locale; then
    echo "install-deps: generating the locale de_DE.UTF-8"
    touch /etc/locale.gen
    sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >>/etc/locale.gen
    locale-gen >/dev/null
    if ! has_german_locale; then
        echo "install-deps: the locale de_DE.UTF-8 could not be generated" >&2
        exit 1
    fi
fi
