# The game as a web page, built by Emscripten (emcmake): the page, the program's .js and .wasm, and
# the data set packed into one .data file. The data set is made by the host build's generator and
# found in GF_WEB_DATA (a build tree's data directory).
set(GF_WEB_DATA "" CACHE PATH "The data directory of a host build that holds the data set gf320")
if(NOT EXISTS "${GF_WEB_DATA}/gf320/dataset.cfg")
  message(FATAL_ERROR "GF_WEB_DATA must name a host build's data directory with gf320 in it")
endif()

file(GLOB_RECURSE GF_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER GF_SOURCES EXCLUDE REGEX ".*/main_entry\\.cpp$")
add_library(glyphfall_lib STATIC ${GF_SOURCES})
target_include_directories(glyphfall_lib PUBLIC ${CMAKE_SOURCE_DIR}/src)


# The run-control file of the page: the system configuration and the data sets packed with the
# program, the player's files under ~/.glyphfall/, which the page keeps in the browser's storage.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/glyphfall.rc
  "/glyphfall.cfg\n~/.glyphfall/glyphfall.cfg\n/data\n~/.glyphfall/glyphfall.scores\ngf320\n")

add_executable(glyphfall src/app/main_entry.cpp)
target_link_libraries(glyphfall PRIVATE glyphfall_lib)
set(GF_WEB_OUT ${CMAKE_CURRENT_BINARY_DIR}/..)
set_target_properties(glyphfall PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${GF_WEB_OUT})
# The game's loops stay as they are: every wait gives the browser its turn (Asyncify). The player's
# home directory is kept in IndexedDB (IDBFS), which the page mounts before the program starts.
target_link_options(glyphfall PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXIT_RUNTIME=1 "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','addRunDependency','removeRunDependency']"
  "SHELL:--preload-file ${GF_WEB_DATA}/gf320@/data/gf320"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/dist/glyphfall.cfg@/glyphfall.cfg"
  "SHELL:--preload-file ${CMAKE_CURRENT_BINARY_DIR}/glyphfall.rc@/glyphfall.rc")
set_property(TARGET glyphfall APPEND PROPERTY LINK_DEPENDS
  ${GF_WEB_DATA}/gf320/dataset.cfg ${CMAKE_SOURCE_DIR}/dist/glyphfall.cfg)

# The page itself, beside the program.
configure_file(${CMAKE_SOURCE_DIR}/dist/web/index.html ${GF_WEB_OUT}/index.html COPYONLY)
