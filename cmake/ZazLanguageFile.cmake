# Writes the room-EQ program's language file from its table of texts.
#   cmake -DTABLE=<key, English, Chinese, role, tab separated> -DOUTPUT=<file> -P ZazLanguageFile.cmake
# The role is for the table's readers and is not written. The file holds a key section with the
# Chinese texts and an English section in the same order, UTF-8, lines ended by CR LF. A text
# holding "=" would be cut there when read, so it is refused.
file(STRINGS "${TABLE}" lines ENCODING UTF-8)
set(chinese "[StringCN]\r\n")
set(english "[StringEN]\r\n")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([^\t]+)\t([^\t]+)\t([^\t]+)\t[^\t]+$")
    message(FATAL_ERROR "${TABLE}: not key, English, Chinese and role: ${line}")
  endif()
  set(key "${CMAKE_MATCH_1}")
  set(en "${CMAKE_MATCH_2}")
  set(cn "${CMAKE_MATCH_3}")
  if(en MATCHES "=" OR cn MATCHES "=" OR key MATCHES "[= ]")
    message(FATAL_ERROR "${TABLE}: \"=\" or a blank where it would cut the text: ${key}")
  endif()
  string(APPEND chinese "${key}=${cn}\r\n")
  string(APPEND english "${key}=${en}\r\n")
  math(EXPR count "${count} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "${chinese}\r\n${english}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
message(STATUS "Language file with ${count} keys: ${OUTPUT}")
