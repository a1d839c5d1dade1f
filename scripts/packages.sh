# Sourced by the scripts: installs the Debian packages a step needs, when
# they are missing. Uses sudo when not run as root.
#   ensure_packages PKG...      (i386 packages as NAME:i386)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
    ZANTEREL_APT_UPDATED=
  fi
  if [ -z "${ZANTEREL_APT_UPDATED:-}" ]; then
    as_root apt-get update -qq
    ZANTEREL_APT_UPDATED=1
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and running the Linux program needs.
LINUX_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev xvfb xauth x11-utils)
# What its tests need besides.
LINUX_TEST_PACKAGES=(libgtest-dev googletest xdotool xclip x11-apps imagemagick python3-xlib
                     clang libclang-rt-14-dev desktop-file-utils appstream dpkg-dev lintian fakeroot locales)
# The Windows cross builds and Wine.
WINDOWS_PACKAGES=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686
                  binutils-mingw-w64-x86-64 googletest python3-pefile)
WINE_PACKAGES=(wine wine64 wine32:i386 qemu-user gcc-multilib)
