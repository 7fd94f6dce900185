# Every writable static of our libraries lives in its folder's record:
# cmake -DOBJDUMP=<objdump> -DLIBRARIES=<lib.a;...> -P check_statics.cmake.
# Lists each library's objects in writable sections (data, bss, thread-local;
# not the read-only-after-relocation ones) and fails, naming library, object
# file and symbol, on any that no record names. Named by a record: whatever its
# folder's state.cpp defines (the record itself). Allowed besides: constants by
# the house's naming (kName), and the few tables below, computed once at their
# first use and only read after.
cmake_minimum_required(VERSION 3.25)

# Regular expressions over the demangled names.
set(computed_constants
    "^\\(anonymous namespace\\)::BarColours\\(\\)::colours$"    # the legend's bars
    "^\\(anonymous namespace\\)::RampBuckets\\(\\)::buckets$"   # the heat map's, per bucket
    "^\\(anonymous namespace\\)::PressureBuckets\\(\\)::buckets$"  # the Pressure view's, per bucket
    "^\\(anonymous namespace\\)::WideRampBuckets\\(\\)::buckets$"    # the heat map's, four at a time
    "^DivergingMapPixels\\(\\)::pixels$"                      # the published map, as pixels
    "^SequentialMapPixels\\(\\)::pixels$"                     # the levels' published map
    "^stbi(w__|_zlib_compress)[^:]*::[a-z_]+$"  # the PNG encoder's own tables (stb_image_write)
    "^StartAudioThread\\(\\)::registered$")  # the exit hook, registered once a process

set(faults 0)
foreach(library IN LISTS LIBRARIES)
  execute_process(COMMAND ${OBJDUMP} -t -C ${library} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
  if(failed)
    message(SEND_ERROR "${library}: cannot be read by ${OBJDUMP}")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  cmake_path(GET library FILENAME library_name)
  string(REPLACE ";" "\\;" table "${table}")
  string(REPLACE "\n" ";" lines "${table}")
  set(member "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^(.+\\.o):[ \t]+file format")
      set(member "${CMAKE_MATCH_1}")
      continue()
    endif()
    # value, seven flag characters ('O' for an object), section, size, name
    if(NOT line MATCHES "^[0-9a-f]+ (.......) ([^ \t]+)[ \t]+[0-9a-f]+ (.+)$")
      continue()
    endif()
    set(flags "${CMAKE_MATCH_1}")
    set(section "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "^\\.hidden " "" name "${CMAKE_MATCH_3}")
    if(NOT flags MATCHES "O")
      continue()
    endif()
    if(section MATCHES "^\\.data\\.rel\\.ro" OR
       NOT section MATCHES "^\\.(data|bss|tbss|tdata)($|\\.)")
      continue()
    endif()
    # What the compiler and the sanitizers make for themselves.
    if(name MATCHES "^(guard variable for|typeinfo|vtable|DW\\.ref\\.|__)")
      continue()
    endif()
    if(member MATCHES "(^|/)state\\.cpp\\.o$")  # the folder's record
      continue()
    endif()
    if(name MATCHES "(^|::)k[A-Z][A-Za-z0-9_]*$")  # a constant
      continue()
    endif()
    set(allowed FALSE)
    foreach(constant IN LISTS computed_constants)
      if(name MATCHES "${constant}")
        set(allowed TRUE)
      endif()
    endforeach()
    if(allowed)
      continue()
    endif()
    message("${library_name}: ${member}: ${name} (${section}) is in no record: put it in its "
            "folder's state.h (a reference into a record is read-only when bound to the record "
            "itself, xState.member, not to another reference)")
    math(EXPR faults "${faults} + 1")
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} writable static(s) outside the records")
endif()
message("every writable static is in its folder's record")
