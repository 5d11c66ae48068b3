# The example installation in build/inst: the launcher and its connect module, the host session, the
# plug-in with its text files, the launcher's dialog resource and style file, the start file and the
# sample models. It is assembled at the end of configuration, when every folder's targets exist.
function(rvn_example_installation)
  set(inst ${PROJECT_BINARY_DIR}/inst)
  if(NOT PROJECT_BINARY_DIR OR inst STREQUAL "/inst")
    message(FATAL_ERROR "example installation: no build folder to assemble it in")
  endif()
  set(example ${PROJECT_SOURCE_DIR}/examples/installation)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${inst}/bin ${inst}/lib ${inst}/x86e_linux64 ${inst}/models
            ${inst}/config
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:runvane> ${example}/bin/runvane.psf
            ${example}/bin/sample_session.script ${inst}/bin
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:runvane_connect> ${inst}/lib
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${example}/config ${inst}/config
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${example}/x86e_linux64/tvq100.reg ${inst}/x86e_linux64
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/examples/sample_part.json
            ${PROJECT_SOURCE_DIR}/examples/sample_drawing.json ${inst}/models
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/plugin/entry/text ${inst}/text
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_BINARY_DIR}/launcher_resources ${inst}
    COMMAND Python3::Interpreter ${example}/make_messages.py ${example}/text/rvnmsg.txt ${inst}/text/usascii)
  set(depends runvane runvane_connect launcher_resources)
  if(TARGET kormo)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:kormo> ${inst}/bin)
    list(APPEND depends kormo)
  endif()
  if(TARGET tvq100)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:tvq100> ${inst}/x86e_linux64)
    list(APPEND depends tvq100)
  endif()
  add_custom_target(example_installation ALL ${commands} COMMENT "Assembling the example installation in ${inst}"
    VERBATIM)
  add_dependencies(example_installation ${depends})
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL rvn_example_installation)
