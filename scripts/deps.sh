#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the application need, when missing.
# Sourced by run.sh and test.sh.
kinloom_packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-image-formats-plugins libqt6svg6 fonts-dejavu-core
  libutf8proc-dev libzip-dev libgtest-dev libgmock-dev libbenchmark-dev
  python3 xvfb xauth
  librsvg2-bin appstream desktop-file-utils dpkg-dev file
)
# The fuzz targets only (scripts/fuzz.sh). libFuzzer's runtime is merely recommended by clang.
kinloom_fuzz_packages=(clang libclang-rt-dev)

# Installs the packages above that are missing, and any package names given as arguments.
kinloom_install_deps() {
  local missing=()
  for p in "${kinloom_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "error: these Debian packages are missing and you are not root: ${missing[*]}" >&2
      echo "       install them with: apt-get install -y ${missing[*]}" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq || true
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
