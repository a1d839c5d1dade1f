# zanterel_form_description(<target> <NAME> <file>)
#
# Checks the form description <file> with tools/formc at build time, so a
# broken description fails the build, and makes <target>, a library that
# carries it into the executable under <NAME>: as generated C++ data where the
# platform has no resource section, as an RCDATA resource on Windows.
function(zanterel_form_description target name file)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND formc --embed ${out} ${name}=${file}
    DEPENDS formc ${file}
    COMMENT "Checking and embedding form description ${name}"
    VERBATIM)
  add_library(${target} STATIC ${out})
  target_link_libraries(${target} PRIVATE framework_core)
endfunction()
