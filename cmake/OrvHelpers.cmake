# Shared build helpers.

# orv_library(<target> <folder>): a library (ORV_LIBRARY_TYPE) of every source below <folder>.
# New source files are picked up at the next build without editing a list.
function(orv_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${folder}/*.cpp ${folder}/*.h ${folder}/*.ui ${folder}/*.qrc)
  add_library(${target} ${ORV_LIBRARY_TYPE} ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  orv_library_precompile(${target})
endfunction()

# orv_library_precompile(<target>): the libraries share one compiled header (Qt Core, Gui and
# Widgets), compiled by the first of them (orv_platform, which every other one links).
function(orv_library_precompile target)
  get_property(holder GLOBAL PROPERTY ORV_PCH_LIBRARY)
  if(holder)
    orv_precompile(${target} REUSE_FROM ${holder})
  else()
    orv_precompile(${target} ${CMAKE_SOURCE_DIR}/cmake/pch/widgets.h)
    set_property(GLOBAL PROPERTY ORV_PCH_LIBRARY ${target})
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
