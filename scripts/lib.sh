# Shared settings of the project's scripts; sourced, never run.
R10_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export R10_CACHE=${R10_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/r10-deps}
export R10_WIN32_PREFIX=$R10_CACHE/win32
export R10_NATIVE_PREFIX=$R10_CACHE/native
export WINEPREFIX=${WINEPREFIX:-$R10_CACHE/wine32}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
