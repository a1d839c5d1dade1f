# SPDX-License-Identifier: MIT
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

# The Debian mirror this machine already uses, read from its apt sources
# (deb822 or one-line form): the first source that serves the release's own
# suite. Prints nothing when there is none.
debian_mirror() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  if compgen -G '/etc/apt/sources.list.d/*.sources' >/dev/null; then
    awk -v suite="$codename" '
      /^[[:space:]]*$/ { if (uris != "" && hit) { print uris; exit } uris = ""; hit = 0; next }
      tolower($1) == "uris:" { uris = $2 }
      tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == suite) hit = 1 }
      END { if (uris != "" && hit) print uris }' /etc/apt/sources.list.d/*.sources | head -n1
  fi
  if [ -f /etc/apt/sources.list ]; then
    awk -v suite="$codename" '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { if ($(i+1) == suite) print $i; break } }' \
      /etc/apt/sources.list | head -n1
  fi
}

# Adds the release's backports suite from the same mirror, once. Only packages
# asked for with -t <codename>-backports come from it.
ensure_backports() {
  local codename list mirror
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  list=/etc/apt/sources.list.d/zanterel-backports.sources
  [ -f "$list" ] && return 0
  mirror=$(debian_mirror | head -n1)
  if [ -z "$mirror" ]; then
    echo "error: no Debian source for $codename in /etc/apt/sources.list{,.d}; cannot add $codename-backports" >&2
    return 1
  fi
  printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" "$codename" | as_root tee "$list" >/dev/null
  ZANTEREL_APT_UPDATED=
}

# qemu-user from backports: under bookworm's 7.2, 32-bit Wine took 10 to 22
# minutes to make a prefix and its processes crashed before a window
# appeared; under 10.x the prefix takes about 25 s and every test runs. The
# package is statically linked and takes nothing else from backports.
ensure_backports_qemu() {
  local codename version
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  version=$(dpkg-query -W -f='${Version}' qemu-user 2>/dev/null || true)
  case "${version#*:}" in  # without the epoch: 1:10.0.2+ds-... is 10.0.2
    [1-9][0-9].*) return 0 ;;
  esac
  ensure_backports || return 1
  if [ -z "${ZANTEREL_APT_UPDATED:-}" ]; then
    as_root apt-get update -qq
    ZANTEREL_APT_UPDATED=1
  fi
  echo "Installing: qemu-user from $codename-backports"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends -t "$codename-backports" qemu-user
}

# What building and running the Linux program needs.
LINUX_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev xvfb xauth x11-utils)
# What its tests need besides.
LINUX_TEST_PACKAGES=(libgtest-dev googletest xdotool xclip x11-apps imagemagick python3-xlib
                     clang libclang-rt-14-dev desktop-file-utils appstream dpkg-dev lintian fakeroot locales)
# The Windows cross builds, their installer (nsis) and Wine.
WINDOWS_PACKAGES=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686
                  binutils-mingw-w64-x86-64 googletest python3-pefile nsis)
# 32-bit Wine's Direct2D draws through OpenGL: Mesa's i386 libraries, which
# wine32 only recommends.
WINE_PACKAGES=(wine wine64 wine32:i386 libgl1:i386 libgl1-mesa-dri:i386)
