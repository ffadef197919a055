# Third-party libraries: Debian's packages natively, the bootstrap's MinGW builds
# (scripts/bootstrap) for Win32. SQLite is the bootstrap's own build on both.

# The bootstrap's folder of builds `kind` (win32, native), as scripts/lib.sh
# names it: from the environment variable `variable` or under the cache.
function(r10_bootstrap_prefix out kind variable)
  if(DEFINED ENV{${variable}})
    set(prefix "$ENV{${variable}}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(prefix "$ENV{XDG_CACHE_HOME}/r10-deps/${kind}")
  else()
    set(prefix "$ENV{HOME}/.cache/r10-deps/${kind}")
  endif()
  set(${out} "${prefix}" PARENT_SCOPE)
endfunction()

if(WIN32)
  r10_bootstrap_prefix(r10_default_prefix win32 R10_WIN32_PREFIX)
  set(R10_WIN32_PREFIX "${r10_default_prefix}" CACHE PATH "MinGW builds of the third-party libraries")
  if(NOT EXISTS "${R10_WIN32_PREFIX}/lib/libgtest.a")
    message(FATAL_ERROR "No Win32 libraries in ${R10_WIN32_PREFIX}: run scripts/bootstrap first")
  endif()
  list(APPEND CMAKE_PREFIX_PATH "${R10_WIN32_PREFIX}")
  # Link third-party libraries statically: the DLL must carry them inside.
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
  list(APPEND CMAKE_FIND_ROOT_PATH "${R10_WIN32_PREFIX}")
else()
  r10_bootstrap_prefix(r10_default_prefix native R10_NATIVE_PREFIX)
  set(R10_NATIVE_PREFIX "${r10_default_prefix}" CACHE PATH "The bootstrap's native builds (SQLite)")
  if(NOT EXISTS "${R10_NATIVE_PREFIX}/lib/libsqlite3.a")
    message(FATAL_ERROR "No SQLite build in ${R10_NATIVE_PREFIX}: run scripts/bootstrap first")
  endif()
endif()
