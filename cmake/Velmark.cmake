# One static library per subsystem folder: every .cpp under the folder is part of it.
# Called from the folder's own CMakeLists.txt.
function(velmark_add_subsystem target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} ${ARGN})
  else()
    # A folder whose first source file is still to come.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    list(TRANSFORM ARGN REPLACE "^(PUBLIC|PRIVATE)$" "INTERFACE")
    target_link_libraries(${target} ${ARGN})
  endif()
endfunction()

# One GoogleTest program per test folder: every .cpp under tests/<folder> is part of it.
# Fixtures under tests/<folder>/fixtures are reachable through VELMARK_FIXTURES.
function(velmark_add_test folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target ${folder}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${target} PRIVATE
    VELMARK_FIXTURES="${PROJECT_SOURCE_DIR}/tests/${folder}/fixtures"
    VELMARK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${folder})
endfunction()
