# Shared build helpers.

# orv_library(<target> <folder>): a library (ORV_LIBRARY_TYPE) of every source below <folder>.
# New source files are picked up at the next build without editing a list.
function(orv_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${folder}/*.cpp ${folder}/*.h ${folder}/*.ui ${folder}/*.qrc)
  add_library(${target} ${ORV_LIBRARY_TYPE} ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  orv_fuzz_coverage(${target})
  orv_library_precompile(${target})
  orv_unity(${target})
endfunction()

# orv_unity(<target>): the target's sources compiled a few to a compiler run (CMake's unity build):
# each run loads the compiled Qt headers and generates the inline code its sources share once
# instead of once a source. ORV_UNITY_BUILD=OFF compiles each source on its own.
function(orv_unity target)
  if(ORV_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# orv_fuzz_coverage(<target>): in a fuzz tree, the fuzzers' coverage for <target> when it is one of
# ORV_FUZZ_COVERED. Called before the target's compiled header is chosen.
function(orv_fuzz_coverage target)
  if(ORV_FUZZ_COVERAGE_OPTIONS AND target IN_LIST ORV_FUZZ_COVERED)
    target_compile_options(${target} PRIVATE ${ORV_FUZZ_COVERAGE_OPTIONS})
    set_property(TARGET ${target} PROPERTY ORV_FUZZ_COVERED ON)
  endif()
endfunction()

# orv_library_precompile(<target>): the libraries share one compiled header (Qt Core, Gui and
# Widgets), compiled by the first of them (orv_platform, which every other one links). A compiled
# header is taken only with the sanitizers it was made with: in a fuzz tree the libraries with the
# fuzzers' coverage share one, the others another.
function(orv_library_precompile target)
  get_property(covered TARGET ${target} PROPERTY ORV_FUZZ_COVERED)
  set(kind plain)
  if(covered)
    set(kind covered)
  endif()
  get_property(holder GLOBAL PROPERTY ORV_PCH_LIBRARY_${kind})
  if(holder)
    orv_precompile(${target} REUSE_FROM ${holder})
  else()
    orv_precompile(${target} ${CMAKE_SOURCE_DIR}/cmake/pch/widgets.h)
    set_property(GLOBAL PROPERTY ORV_PCH_LIBRARY_${kind} ${target})
  endif()
endfunction()

# orv_precompile(<target> <header>) or orv_precompile(<target> REUSE_FROM <other>): with ORV_PCH,
# every source of <target> starts from <header> compiled once, or from <other>'s compiled header
# (same compiler flags and Qt modules needed). Without ORV_PCH it does nothing: the sources include
# what they use themselves, so a tree without it (the normal one) checks their includes.
function(orv_precompile target)
  if(NOT ORV_PCH)
    return()
  endif()
  if(ARGV1 STREQUAL "REUSE_FROM")
    target_precompile_headers(${target} REUSE_FROM ${ARGV2})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGV1})
  endif()
endfunction()
