# Writes OUT, a C++ source holding each lesson of the example scenes (the
# files of DIR that carry a "title") as text, in the order of their names, so
# the Examples list has them wherever the program runs.
file(GLOB files RELATIVE ${DIR} ${DIR}/*.ondrel)
list(SORT files)
set(body "")
foreach(name IN LISTS files)
  file(READ ${DIR}/${name} text)
  if(NOT text MATCHES "\"title\"[ \t]*:")
    continue()
  endif()
  if(text MATCHES "\\)scene\"")
    message(FATAL_ERROR "${name} holds the text that ends the embedded string")
  endif()
  string(APPEND body "    {\"${name}\", R\"scene(${text})scene\"},\n")
endforeach()
set(source "// Made by cmake/embed_examples.cmake from examples/scenes; not to be edited.
#include \"simulation/example_scenes.h\"

namespace {
constexpr ExampleSceneFile kExampleSceneFiles[] = {
${body}};
}  // namespace

std::span<const ExampleSceneFile> ExampleSceneFiles() { return kExampleSceneFiles; }
")
# Written only when it changes, so a build after an unchanged configure
# compiles nothing again.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL source)
    return()
  endif()
endif()
file(WRITE ${OUT} "${source}")
