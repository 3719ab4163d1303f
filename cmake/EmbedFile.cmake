# Writes a C++ source that holds a file's bytes as an EmbeddedImage returned by one function:
#   cmake -DINPUT=<file> -DOUTPUT=<out.cpp> -DFUNCTION=<qualified name> -P EmbedFile.cmake
# The function is declared in variants/VariantDescriptor.h (e.g. veko::embeddedIcon).
foreach(_var INPUT OUTPUT FUNCTION)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "EmbedFile.cmake: ${_var} is not set")
  endif()
endforeach()

file(READ "${INPUT}" _hex HEX)
string(LENGTH "${_hex}" _digits)
if(_digits EQUAL 0)
  message(FATAL_ERROR "EmbedFile.cmake: ${INPUT} is empty")
endif()
math(EXPR _size "${_digits} / 2")

# Twenty bytes to a line, like the generated design image.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
string(REPEAT "0x[0-9a-f][0-9a-f]," 20 _line)  # CMake's regular expressions have no {n}
string(REGEX REPLACE "(${_line})" "\\1\n    " _bytes "${_bytes}")

get_filename_component(_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}"
  "// Generated from ${_name} by EmbedFile.cmake.\n"
  "#include \"variants/VariantDescriptor.h\"\n\n"
  "namespace {\nconst unsigned char kBytes[] = {\n    ${_bytes}\n};\n}  // namespace\n\n"
  "const veko::EmbeddedImage& ${FUNCTION}() {\n"
  "    static_assert(sizeof kBytes == ${_size});\n"
  "    static const EmbeddedImage image{kBytes, sizeof kBytes};\n"
  "    return image;\n}\n")
