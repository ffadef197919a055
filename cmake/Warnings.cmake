# Project-wide compiler settings. Warnings are errors (CMAKE_COMPILE_WARNING_AS_ERROR).
add_library(r10_options INTERFACE)
target_compile_options(r10_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-qual -Wformat=2 -Wimplicit-fallthrough -Wmissing-declarations
  # GCC 12 reports overlapping copies inside std::string at -O3 that cannot
  # happen (its bug 105329).
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)

if(R10_SANITIZE)
  set(r10_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(r10_options INTERFACE ${r10_sanitizers})
  target_link_options(r10_options INTERFACE ${r10_sanitizers})
endif()

if(WIN32)
  # The DLL and every test executable carry their runtime inside: the host
  # machine has no MinGW runtime DLLs.
  target_compile_definitions(r10_options INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE
                                                   _WIN32_WINNT=0x0601)
  target_link_options(r10_options INTERFACE -static -static-libgcc -static-libstdc++)
endif()

# GCC 12 reports impossible overlaps inside libstdc++'s string concatenation
# when it inlines at -O3 (GCC bug 105329): a false positive, not our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(r10_options INTERFACE -Wno-restrict)
endif()
