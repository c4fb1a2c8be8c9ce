# Run as a script at build time: makes the build tree's update test key pair
# (once; tests sign with it later) and the key source of the test-key program
# from the same template as the shipped key source.
#   -DPYTHON= -DSIGN_TOOL= -DTEMPLATE= -DOUT_DIR=
set(key ${OUT_DIR}/update_test_key.pem)
file(MAKE_DIRECTORY ${OUT_DIR})
if(NOT EXISTS ${key})
  execute_process(COMMAND ${PYTHON} ${SIGN_TOOL} new-key ${key} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not make the update test key (is openssl installed?)")
  endif()
endif()
execute_process(COMMAND ${PYTHON} ${SIGN_TOOL} public-key ${key} RESULT_VARIABLE rc
                OUTPUT_VARIABLE VIRTAK_UPDATE_PUBLIC_KEY OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0 OR NOT VIRTAK_UPDATE_PUBLIC_KEY MATCHES "^[0-9a-f]+$")
  message(FATAL_ERROR "could not read the update test key's public point")
endif()
file(WRITE ${OUT_DIR}/update_test_key.hex "${VIRTAK_UPDATE_PUBLIC_KEY}\n")
# Shown in the program's window titles and version line.
set(VIRTAK_KEY_MARK " (테스트 키)")
configure_file(${TEMPLATE} ${OUT_DIR}/update_key.cpp @ONLY)
