# Third-party libraries: Debian's packages natively, the bootstrap's MinGW builds
# (scripts/bootstrap) for Win32.
if(WIN32)
  if(DEFINED ENV{R10_WIN32_PREFIX})
    set(r10_default_prefix "$ENV{R10_WIN32_PREFIX}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(r10_default_prefix "$ENV{XDG_CACHE_HOME}/r10-deps/win32")
  else()
    set(r10_default_prefix "$ENV{HOME}/.cache/r10-deps/win32")
  endif()
  set(R10_WIN32_PREFIX "${r10_default_prefix}" CACHE PATH "MinGW builds of the third-party libraries")
  if(NOT EXISTS "${R10_WIN32_PREFIX}/lib/libgtest.a")
    message(FATAL_ERROR "No Win32 libraries in ${R10_WIN32_PREFIX}: run scripts/bootstrap first")
  endif()
  list(APPEND CMAKE_PREFIX_PATH "${R10_WIN32_PREFIX}")
  # Link third-party libraries statically: the DLL must carry them inside.
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
  list(APPEND CMAKE_FIND_ROOT_PATH "${R10_WIN32_PREFIX}")
endif()
