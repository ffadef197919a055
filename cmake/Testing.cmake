# Test executables: GoogleTest, one executable per module. Natively each case is
# its own CTest test; under Wine each executable is one test, since every Wine
# start costs far more than the cases themselves.
find_package(GTest REQUIRED)
include(GoogleTest)

if(WIN32)
  if(R10_WIN32_ONLY)
    set(r10_emulator "${PROJECT_SOURCE_DIR}/scripts/wine-run")
    set(R10_TEST_LABEL win32)
  else()
    set(r10_emulator "${PROJECT_SOURCE_DIR}/scripts/wine-run;--win64")
    set(R10_TEST_LABEL win64)
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR "${r10_emulator}" CACHE STRING "" FORCE)
endif()

# Label of the tests whose code exists only in the 32-bit build, so have no
# 64-bit counterpart: they run only where the kernel executes 32-bit programs.
set(R10_32_BIT_ONLY_LABEL needs-32-bit)

# DESKTOP: the tests move the keyboard focus between real windows, which
# belongs to the whole (Wine) desktop; such executables never run at the same
# time as each other. PROPERTIES: more CTest properties of every native case.
function(r10_add_test_executable name)
  cmake_parse_arguments(arg "DESKTOP" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gmock GTest::gtest_main r10_options)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  if(WIN32)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS ${R10_TEST_LABEL} TIMEOUT 600)
    if(arg_DESKTOP)
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK desktop)
    endif()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS native ${arg_PROPERTIES})
  endif()
endfunction()
