# SPDX-License-Identifier: MIT
# Sourced by the scripts: installs the Debian packages a step needs, when
# they are missing. Uses sudo when not run as root.
#   ensure_packages PKG...      (i386 packages as NAME:i386, one from a release
#                               as NAME/RELEASE: that one is always installed)
#   ensure_packages_with_qemu PKG...   the same, and qemu-user 10 or later,
#                               from backports, in the same apt run
#
# Before it changes how apt is set up (the i386 architecture for 32-bit Wine,
# the release's backports source for qemu-user), it says what it adds, on
# stderr; it asks nothing, so CI runs through.
#
# ZANTEREL_APT_DRY_RUN=1 changes nothing: the script prints every command it
# would run as root (adding the architecture or the source, updating the
# package lists, installing, making a locale) and stops there with status 2.

# Runs a command as root, or with ZANTEREL_APT_DRY_RUN=1 only prints it and
# notes that the script must stop. With STDIN first, the command reads this
# function's standard input (printed too in a dry run) and its output is dropped.
as_root() {
  local input=
  if [ "${1:-}" = STDIN ]; then
    shift
    input=$(cat)
  fi
  if [ "${ZANTEREL_APT_DRY_RUN:-0}" = 1 ]; then
    local sudo=
    [ "$(id -u)" -eq 0 ] || sudo="sudo "
    echo "would run: $sudo$*"
    [ -z "$input" ] || sed 's/^/    | /' <<<"$input"
    ZANTEREL_APT_STOP=1
    return 0
  fi
  if [ -n "$input" ]; then
    if [ "$(id -u)" -eq 0 ]; then "$@" <<<"$input"; else sudo "$@" <<<"$input"; fi >/dev/null
  else
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
  fi
}

# With ZANTEREL_APT_DRY_RUN=1, ends the script once a command was printed
# instead of run: what follows would need it.
stop_if_dry_run() {
  [ -n "${ZANTEREL_APT_STOP:-}" ] || return 0
  echo "ZANTEREL_APT_DRY_RUN=1: nothing was changed; stopping before the commands above." >&2
  exit 2
}

ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    case $pkg in
      */*) missing+=("$pkg") ;;  # the caller checked the version it has
      *) dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg") ;;
    esac
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding the i386 architecture to dpkg (dpkg --add-architecture i386), for good: 32-bit" \
         "Wine needs i386 packages. apt then also fetches the i386 package lists." >&2
    as_root dpkg --add-architecture i386
    ZANTEREL_APT_UPDATED=
  fi
  if [ -z "${ZANTEREL_APT_UPDATED:-}" ]; then
    as_root apt-get update -qq
    ZANTEREL_APT_UPDATED=1
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  stop_if_dry_run
}

# Where apt's configuration lies; the tests point it at a folder of their own.
apt_etc() { echo "${ZANTEREL_APT_ETC:-/etc/apt}"; }

# The release's code name (bookworm on Debian 12).
debian_codename() {
  (. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
}

# Prints the URI of each enabled binary ("deb") source and the suite it serves,
# "URI SUITE" a line, from every apt source file: one-line ones (sources.list,
# sources.list.d/*.list, options in brackets allowed) and deb822 ones
# (sources.list.d/*.sources, stanzas with several suites, "Enabled: no" skipped).
apt_sources() {
  local etc
  etc=$(apt_etc)
  local lists=() deb822=()
  [ -f "$etc/sources.list" ] && lists+=("$etc/sources.list")
  compgen -G "$etc/sources.list.d/*.list" >/dev/null && lists+=("$etc"/sources.list.d/*.list)
  compgen -G "$etc/sources.list.d/*.sources" >/dev/null && deb822+=("$etc"/sources.list.d/*.sources)
  if [ ${#lists[@]} -gt 0 ]; then
    awk '{ sub(/#.*/, "") }
         $1 == "deb" {
           i = 2
           if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
           if (i + 1 <= NF) print $i, $(i + 1)
         }' "${lists[@]}"
  fi
  if [ ${#deb822[@]} -gt 0 ]; then
    awk 'function flush() {
           if (deb && enabled) for (s in suites) for (u in uris) print uris[u], suites[s]
           deb = 0; enabled = 1; split("", suites); split("", uris)
         }
         FNR == 1 { flush() }
         /^[[:space:]]*#/ { next }
         /^[[:space:]]*$/ { flush(); next }
         { key = tolower($1) }
         key == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
         key == "uris:" { for (i = 2; i <= NF; i++) uris[i] = $i }
         key == "suites:" { for (i = 2; i <= NF; i++) suites[i] = $i }
         key == "enabled:" { enabled = tolower($2) != "no" }
         END { flush() }' "${deb822[@]}"
  fi
}

# The Debian mirror this machine already uses: the first source that serves the
# release's own suite. Prints nothing when there is none.
debian_mirror() {
  local codename
  codename=$(debian_codename)
  apt_sources | awk -v suite="$codename" '$2 == suite { print $1; exit }'
}

# Whether any source, in either format and under any file name, already
# serves the release's backports suite.
has_backports() {
  apt_sources | awk -v suite="$(debian_codename)-backports" '$2 == suite { found = 1 } END { exit !found }'
}

# Adds the release's backports suite from the same mirror, unless some source
# serves it already. Only packages asked for from it by name
# (NAME/<codename>-backports) come from it.
ensure_backports() {
  local codename list mirror
  codename=$(debian_codename)
  has_backports && return 0
  list=$(apt_etc)/sources.list.d/zanterel-backports.sources
  mirror=$(debian_mirror)
  if [ -z "$mirror" ]; then
    echo "error: no Debian source for $codename in $(apt_etc)/sources.list{,.d}; cannot add $codename-backports" >&2
    return 1
  fi
  echo "Adding the apt source $list, for good: $codename-backports from $mirror, for qemu-user." \
       "apt installs nothing from it unless asked for by name, as qemu-user/$codename-backports." >&2
  printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" "$codename" | as_root STDIN tee "$list"
  ZANTEREL_APT_UPDATED=
}

# qemu-user from backports: under bookworm's 7.2, 32-bit Wine took 10 to 22
# minutes to make a prefix and its processes crashed before a window
# appeared; under 10.x the prefix takes about 25 s and every test runs. The
# package is statically linked and takes nothing else from backports.
has_qemu_10() {
  local version
  version=$(dpkg-query -W -f='${Version}' qemu-user 2>/dev/null || true)
  case "${version#*:}" in  # without the epoch: 1:10.0.2+ds-... is 10.0.2
    [1-9][0-9].*) return 0 ;;
  esac
  return 1
}

# Installs the packages named and, unless it is there, qemu-user from
# backports (adding the source first), with one apt-get update and one
# apt-get install.
ensure_packages_with_qemu() {
  local qemu=()
  if ! has_qemu_10; then
    ensure_backports || return 1
    qemu=("qemu-user/$(debian_codename)-backports")
  fi
  ensure_packages "$@" "${qemu[@]}"
}

ensure_backports_qemu() {
  ensure_packages_with_qemu
}

# Each list names the package that ships each command the scripts and tests run
# (tests/package/check_commands.py checks it), not only one that depends on it.
#
# What building and running the Linux program needs (dpkg-dev: Debian's hardening
# flags, from dpkg-buildflags; python3-minimal: /usr/bin/python3, which the scripts
# run; ccache: every build goes through it, so the next build of an unchanged
# file is quick).
LINUX_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev libxcb1-dev xvfb xauth x11-utils dpkg-dev
                python3-minimal ccache)
# What its tests need besides (devscripts: hardening-check; diffoscope-minimal: what
# differs between two builds; openbox: a window manager; weston and qt6-wayland: a
# Wayland compositor and Qt's client for it; at-spi2-core, python3-pyatspi and dbus:
# the accessibility bus a screen reader reads, dbus-daemon its dbus-run-session;
# clang-format and clang-tidy: lint; imagemagick-6.q16: convert and identify; git:
# the source files a check copies or reads).
LINUX_TEST_PACKAGES=(libgtest-dev googletest xdotool xclip x11-apps imagemagick imagemagick-6.q16
                     python3-xlib clang libclang-rt-14-dev desktop-file-utils appstream lintian fakeroot
                     locales devscripts diffoscope-minimal openbox weston qt6-wayland at-spi2-core
                     python3-pyatspi dbus dbus-daemon clang-format clang-tidy git)
# The Windows cross builds (the 32-bit one with the win32-threads compiler,
# cmake/mingw-w64-i686.cmake), their installer (nsis), the .zip's fixed order and times
# (strip-nondeterminism) and Wine.
WINDOWS_PACKAGES=(g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-posix gcc-mingw-w64-i686-win32
                  gcc-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 googletest
                  python3-pefile nsis strip-nondeterminism)
# 32-bit Wine's Direct2D draws through OpenGL: Mesa's i386 libraries, which
# wine32 only recommends. libwine ships wineserver.
WINE_PACKAGES=(wine wine64 wine32:i386 libwine libgl1:i386 libgl1-mesa-dri:i386)
# What scripts/bench.sh measures with besides (valgrind: the instruction counts).
BENCH_PACKAGES=(libbenchmark-dev libx11-dev valgrind)

# ccache takes the paths inside this checkout as relative ones (the compilers
# are handed absolute paths), so that a clone in another folder finds the
# objects this one compiled; and it keys a compile by the headers the compiler
# lists (-MD, which every build here passes) instead of running the
# preprocessor once more before each compile it does not have. Settings made
# already are kept.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
