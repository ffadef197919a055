# Shared settings of the project's scripts; sourced, never run.
R10_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export R10_CACHE=${R10_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/r10-deps}
export R10_NATIVE_PREFIX=$R10_CACHE/native
export R10_WIN32_PREFIX=$R10_CACHE/win32
export R10_WIN64_PREFIX=$R10_CACHE/win64
export WINEDEBUG=${WINEDEBUG:--all}

# Succeeds when this kernel executes 32-bit x86 programs. Found out by running
# one, once per run: the answer is exported to every script the run starts.
# R10_ASSUME_NO_IA32=1 answers no.
r10_can_run_ia32() {
  if [ -z "${R10_IA32:-}" ]; then
    R10_IA32=no
    if [ "${R10_ASSUME_NO_IA32:-}" != 1 ]; then
      local dir
      dir=$(mktemp -d)
      # The smallest i386 ELF program: one loadable segment whose code is
      # exit(0) through int 0x80 (xor ebx,ebx; xor eax,eax; inc eax).
      printf '%b' '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
        '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' \
        '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00' \
        '\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08' \
        '\x00\x80\x04\x08\x5b\x00\x00\x00\x5b\x00\x00\x00\x05\x00\x00\x00' \
        '\x00\x10\x00\x00\x31\xdb\x31\xc0\x40\xcd\x80' >"$dir/probe"
      chmod +x "$dir/probe"
      if "$dir/probe" 2>/dev/null; then
        R10_IA32=yes
      fi
      rm -rf "$dir"
    fi
    export R10_IA32
  fi
  [ "$R10_IA32" = yes ]
}

# Points Wine at the project's prefix for ARCH (win32, win64); VARIANT names a
# prefix of another set-up (x11). Debian's /usr/bin/wine always prefers the
# 32-bit loader, so each architecture names its own.
r10_use_wine() {
  local arch=$1 variant=${2:-}
  export WINEARCH=$arch
  export WINEPREFIX=$R10_CACHE/wine${arch#win}${variant:+-$variant}
  if [ "$arch" = win64 ]; then
    export WINELOADER=/usr/lib/wine/wine64
  else
    export WINELOADER=/usr/lib/wine/wine
  fi
}
