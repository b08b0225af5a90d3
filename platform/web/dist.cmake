# Puts the playable page together: the page's files from PAGE, game.js, game.wasm and game.data
# from BUILD, into DIST, each with brotli and gzip copies beside it. The offline worker (sw.js)
# and the page's script (shell.js) are stamped with a version made from every file's content, so a
# new build replaces what players' browsers keep, and an unchanged one does not make them fetch it
# again.
#   cmake -DPAGE=web -DBUILD=build/web -DDIST=build/web-dist -P dist.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var PAGE BUILD DIST)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "dist.cmake needs -D${var}=...")
  endif()
endforeach()

file(MAKE_DIRECTORY ${DIST})
file(GLOB page_files RELATIVE ${PAGE} ${PAGE}/*)
list(REMOVE_ITEM page_files sw.js)
set(built game.js game.wasm game.data)

# The page itself is kept as "./", the address players open.
list(REMOVE_ITEM page_files index.html)
set(cached "./")
file(COPY_FILE ${PAGE}/index.html ${DIST}/index.html ONLY_IF_DIFFERENT)
file(SHA256 ${PAGE}/index.html digest)
set(digests "index.html=${digest};")
foreach(name IN LISTS page_files built)
  if(name IN_LIST built)
    set(from ${BUILD}/${name})
  else()
    set(from ${PAGE}/${name})
  endif()
  if(NOT EXISTS ${from})
    message(FATAL_ERROR "dist.cmake: ${from} is missing")
  endif()
  file(COPY_FILE ${from} ${DIST}/${name} ONLY_IF_DIFFERENT)
  file(SHA256 ${from} digest)
  string(APPEND digests "${name}=${digest};")
  # The PNG icons are for installing the page, which fetches them itself; the game needs none.
  if(NOT name MATCHES "\\.png$")
    list(APPEND cached ${name})
  endif()
endforeach()

string(SHA256 build_id "${digests}")
string(SUBSTRING ${build_id} 0 16 HORDE_BUILD_ID)
list(TRANSFORM cached PREPEND "\"")
list(TRANSFORM cached APPEND "\"")
list(JOIN cached ", " HORDE_CACHED_FILES)
configure_file(${PAGE}/sw.js ${DIST}/sw.js @ONLY)
# The page names the cache of pictures after the build too.
configure_file(${PAGE}/shell.js ${DIST}/shell.js @ONLY)
execute_process(COMMAND node ${CMAKE_CURRENT_LIST_DIR}/compress.mjs ${DIST} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "dist.cmake: compressing the page's files failed")
endif()
message(STATUS "web page ${HORDE_BUILD_ID}: ${DIST}")
