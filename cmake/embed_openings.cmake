# Writes the shipped openings (openings/balanced.txt) into a C++ source as a raw string, so
# 'zarvo selfplay' has them without a file beside the program (a cluster node needs the program
# alone).
#   cmake -DINPUT=openings/balanced.txt -DOUTPUT=shipped_openings.cpp -P embed_openings.cmake
file(READ ${INPUT} content)
set(delimiter "zarvo_openings")
string(FIND "${content}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw string's end \")${delimiter}\"")
endif()
file(WRITE ${OUTPUT}.new
"// Generated from openings/balanced.txt by cmake/embed_openings.cmake: edit that file.\n"
"#include \"zarvo/shipped_openings.h\"\n\n"
"namespace zarvo::tool {\n\n"
"std::string_view ShippedOpenings() {\n"
"  return R\"${delimiter}(${content})${delimiter}\";\n"
"}\n\n"
"}  // namespace zarvo::tool\n")
# Only a change touches the file, so unchanged openings cost no rebuild.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
