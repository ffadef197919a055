# Third-party libraries: Debian's packages natively, the bootstrap's MinGW builds
# (scripts/bootstrap) for Win32. SQLite is the bootstrap's own build on both.

# The bootstrap's folder of builds `kind` (native, win32, win64), as scripts/lib.sh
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

# The product is the 32-bit DLL; the 64-bit build of the same code exists to
# test it where 32-bit programs cannot run, and leaves out what only makes
# sense in 32 bits (the host's register conventions, the DLL's export table).
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(R10_WIN32_ONLY ON)
else()
  set(R10_WIN32_ONLY OFF)
endif()

if(WIN32)
  if(R10_WIN32_ONLY)
    set(r10_windows_kind win32)
  else()
    set(r10_windows_kind win64)
  endif()
  string(TOUPPER "R10_${r10_windows_kind}_PREFIX" r10_prefix_variable)
  r10_bootstrap_prefix(r10_default_prefix ${r10_windows_kind} ${r10_prefix_variable})
  set(R10_WINDOWS_PREFIX "${r10_default_prefix}" CACHE PATH "MinGW builds of the third-party libraries")
  if(NOT EXISTS "${R10_WINDOWS_PREFIX}/lib/libgtest.a")
    message(FATAL_ERROR
      "No ${r10_windows_kind} libraries in ${R10_WINDOWS_PREFIX}: run scripts/bootstrap ${r10_windows_kind} first")
  endif()
  list(APPEND CMAKE_PREFIX_PATH "${R10_WINDOWS_PREFIX}")
  # Link third-party libraries statically: the DLL must carry them inside.
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
  list(APPEND CMAKE_FIND_ROOT_PATH "${R10_WINDOWS_PREFIX}")
else()
  r10_bootstrap_prefix(r10_default_prefix native R10_NATIVE_PREFIX)
  set(R10_NATIVE_PREFIX "${r10_default_prefix}" CACHE PATH "The bootstrap's native builds (SQLite)")
  if(NOT EXISTS "${R10_NATIVE_PREFIX}/lib/libsqlite3.a")
    message(FATAL_ERROR "No SQLite build in ${R10_NATIVE_PREFIX}: run scripts/bootstrap native first")
  endif()
endif()
