# Shared build helpers.

# orv_library(<target> <folder>): a library (ORV_LIBRARY_TYPE) of every source below <folder>.
# New source files are picked up at the next build without editing a list.
function(orv_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${folder}/*.cpp ${folder}/*.h ${folder}/*.ui ${folder}/*.qrc)
  add_library(${target} ${ORV_LIBRARY_TYPE} ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()
