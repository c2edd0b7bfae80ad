# Compiler settings shared by every target of the project.
add_library(k27_build_flags INTERFACE)
target_compile_definitions(k27_build_flags INTERFACE
  QT_NO_CAST_FROM_ASCII QT_USE_QSTRINGBUILDER QT_NO_KEYWORDS
  K27_VERSION_TEXT="${PROJECT_VERSION}")
target_compile_options(k27_build_flags INTERFACE
  -Wall -Wextra $<$<CONFIG:Debug>:-Werror>)
if(K27_SANITIZE)
  target_compile_options(k27_build_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(k27_build_flags INTERFACE -fsanitize=address,undefined)
endif()
# The fuzz build: every library instrumented for libFuzzer's coverage; only the fuzz programs link
# libFuzzer's main (fuzz/CMakeLists.txt).
if(K27_FUZZ)
  target_compile_options(k27_build_flags INTERFACE -O1 -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(k27_build_flags INTERFACE -fsanitize=address,undefined)
endif()

# k27_layer_includes(target [folder]): headers are included as "<folder>/<name>.h" from an include
# folder of the target's own that holds its source folder only (a link in the build tree). Include
# folders travel with the link, so a library sees its own folder and those of the layers it links,
# and an include that breaks the layering fails to build. folder defaults to the current one.
function(k27_layer_includes target)
  # The folder is named from src/ (or tools/ for a tool's library), as its includes spell it.
  set(tree src)
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/tools/")
    set(tree tools)
  endif()
  if(ARGC GREATER 1)
    set(folder ${ARGV1})
  else()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/${tree} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${tree}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# k27_library(name SOURCES ... LIBS ...): one static library per source folder.
function(k27_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  k27_layer_includes(${name})
  target_link_libraries(${name} PUBLIC k27_build_flags ${ARG_LIBS})
endfunction()

# k27_test(name SOURCES ... LIBS ... [LABELS ...] [SCALES scale... SCALE_TESTS filter]): a GoogleTest
# program whose tests ctest lists one by one (named <program>.<suite>.<test>), run headless with a
# fixed locale. SCALES runs the tests matched by SCALE_TESTS again at each of these screen scales
# (named ...@<scale>, label "scale"). The programs named in K27_SLOW_TESTS get the label "slow",
# the others "unit". SERIAL runs each test alone: tests that listen to real-time sound on a null sink
# must not share the processors with a dozen other tests of the same run. PIPEWIRE runs the tests
# (those matched by PIPEWIRE_TESTS, all by default) again with PipeWire as the sound server (named
# ...@pipewire; tests/audio/TestAudioServer.h).
include(GoogleTest)
function(k27_test name)
  cmake_parse_arguments(ARG "SERIAL;PIPEWIRE" "SCALE_TESTS;PIPEWIRE_TESTS" "SOURCES;LIBS;LABELS;SCALES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE k27_build_flags GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
  # Tests find the project's data (sample plug-ins, panel pictures) from where they were built.
  target_compile_definitions(${name} PRIVATE K27_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # The environment comes with the command, so that listing the tests (some programs make their
  # application object before the tests are listed) runs headless as well.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8")
  set(labels ${ARG_LABELS})
  if(name IN_LIST K27_SLOW_TESTS)
    list(APPEND labels slow)
  elseif(NOT labels)
    set(labels unit)
  endif()
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300 LABELS "${labels}" RUN_SERIAL ${serial})
  if(ARG_PIPEWIRE)
    if(NOT ARG_PIPEWIRE_TESTS)
      set(ARG_PIPEWIRE_TESTS "*")
    endif()
    gtest_discover_tests(${name} TEST_PREFIX "${name}." TEST_SUFFIX "@pipewire" TEST_FILTER "${ARG_PIPEWIRE_TESTS}"
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300 LABELS "${labels}" RUN_SERIAL ${serial}
      ENVIRONMENT "K27_TEST_SOUND_SERVER=pipewire")
  endif()
  foreach(scale IN LISTS ARG_SCALES)
    gtest_discover_tests(${name} TEST_PREFIX "${name}." TEST_SUFFIX "@${scale}" TEST_FILTER "${ARG_SCALE_TESTS}"
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      PROPERTIES TIMEOUT 300 LABELS "scale" ENVIRONMENT "QT_SCALE_FACTOR=${scale}")
  endforeach()
endfunction()

# k27_desktop_test(name PROGRAM target [FILTER gtest-filter] [LABELS ...] [TIMEOUT s]
# [ENVIRONMENT var=value ...]): a test program run on a private Xvfb screen under a window manager
# (tests/support/under-window-manager.sh: openbox on 1280x800 unless K27_TEST_WM or K27_TEST_SCREEN in
# ENVIRONMENT say otherwise), skipped when that desktop's tools are missing. Labels "unit" by default.
function(k27_desktop_test name)
  cmake_parse_arguments(ARG "" "PROGRAM;FILTER;TIMEOUT" "LABELS;ENVIRONMENT" ${ARGN})
  set(filter)
  if(ARG_FILTER)
    set(filter --gtest_filter=${ARG_FILTER})
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(environment ${ARG_ENVIRONMENT} LANG=C.UTF-8 LC_ALL=C.UTF-8)
  add_test(NAME ${name}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/support/under-window-manager.sh $<TARGET_FILE:${ARG_PROGRAM}> ${filter})
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" SKIP_RETURN_CODE 77 TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "${environment}")
endfunction()
