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

# k27_library(name SOURCES ... LIBS ...): one static library per source folder.
function(k27_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC k27_build_flags ${ARG_LIBS})
endfunction()

# k27_test(name SOURCES ... LIBS ...): a GoogleTest program registered with ctest,
# run headless with a fixed locale.
function(k27_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE k27_build_flags GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
  # Tests find the project's data (sample plug-ins, panel pictures) from where they were built.
  target_compile_definitions(${name} PRIVATE K27_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8"
    TIMEOUT 300)
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
