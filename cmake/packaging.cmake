# `cmake --build --preset windows --target package` makes a ZIP of the
# runner, the reference hook tool beside it (where a plain run looks for it)
# and a short text on running it. The programs keep their debug information:
# a stack trace names module and offset, which needs it to become a line.
install(TARGETS session-start-auto-pick halvo RUNTIME DESTINATION .)
# Windows line ends, for the editors of the machine it is read on.
configure_file(${CMAKE_CURRENT_LIST_DIR}/package-readme.txt ${PROJECT_BINARY_DIR}/package/README.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/package/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME session-start-auto-pick)
set(CPACK_PACKAGE_FILE_NAME session-start-auto-pick-windows-x86_64)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Checks what the hook tool halvo prints when a session starts")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
