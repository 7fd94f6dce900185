# The texts the user documents quote as the program's own words, checked
# against the program: cmake -DROOT=<source tree> -DDOCS=<files> -DCODE=<folders>
# -P check_doc_notices.cmake. A quotation in double quotes or between stars
# right after "says" or "reads" ("the canvas says "No audio device"", "the
# button then reads *Resume*") must occur in a string literal of the code's
# .cpp and .h files; a notice reworded on one side only fails, naming it.
cmake_minimum_required(VERSION 3.25)

set(literals "")
foreach(folder IN LISTS CODE)
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  foreach(file IN LISTS files)
    file(READ ${file} text)
    string(REGEX MATCHALL "\"[^\"\n]*\"" found "${text}")
    list(APPEND literals ${found})
  endforeach()
endforeach()
string(JOIN "\n" literals ${literals})

set(faults 0)
set(checked 0)
foreach(doc IN LISTS DOCS)
  file(READ ${ROOT}/${doc} text)
  string(REGEX MATCHALL "(says|reads)[ \n]+(\"[^\"]+\"|\\*[^*]+\\*)" quotes "${text}")
  foreach(quote IN LISTS quotes)
    string(REGEX REPLACE "^(says|reads)[ \n]+[\"*]" "" words "${quote}")
    string(REGEX REPLACE "[\"*]$" "" words "${words}")
    string(REPLACE "\n" " " words "${words}")
    string(REGEX REPLACE " +" " " words "${words}")
    math(EXPR checked "${checked} + 1")
    string(FIND "${literals}" "${words}" at)
    if(at EQUAL -1)
      message("${doc}: \"${words}\" is not one of the program's strings")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} quoted text(s) the program does not show")
endif()
message("${checked} quoted texts are the program's own")
