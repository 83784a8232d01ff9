# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it:
#   bin/menu-trainer, bin/menu-backoffice
#   share/menu-trainer/assets/            the game's data (found from bin/ at run time)
#   share/applications/menu-trainer.desktop, share/icons/hicolor/256x256/apps/menu-trainer.png
set(installed_programs menu-trainer)
if(TARGET menu-backoffice)
  list(APPEND installed_programs menu-backoffice)
endif()
# The installed programs keep the run path to any library outside the standard folders that the
# build used; libjvm is opened by the JDK path the build found, only when a Java host is asked for.
set_target_properties(${installed_programs} PROPERTIES INSTALL_RPATH_USE_LINK_PATH ON)
install(TARGETS ${installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The scripts that draw the pictures and the developers' notes stay in the source tree.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${MENU_TRAINER_INSTALL_ASSETS_DIR}
        PATTERN "*.py" EXCLUDE
        PATTERN "README.md" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/menu-trainer.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/menu-trainer.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "menu-trainer")
set(CPACK_PACKAGE_VENDOR "Menu Trainer")
set(CPACK_PACKAGE_CONTACT "Menu Trainer developers <team@menu-trainer.local>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Staff-training game that teaches a restaurant's menu")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Waiters and cooks learn their restaurant's real menu by playing a shift, a pairing quiz "
       "and table setting. Includes menu-backoffice, a small back-office service with a demo "
       "restaurant.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "menu-trainer")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
# The library packages the binaries link against, as dpkg-shlibdeps finds them; the GL drivers
# that libepoxy and SDL load at run time (EGL for headless pictures) are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(package_depends "libgl1" "libegl1")
# dpkg-shlibdeps leaves libjvm out (the JDK does not register it as a shared library): depend
# on the package that holds the JVM the build linked.
find_program(DPKG_QUERY dpkg-query)
if(DPKG_QUERY AND JAVA_JVM_LIBRARY)
  execute_process(COMMAND ${DPKG_QUERY} -S ${JAVA_JVM_LIBRARY} OUTPUT_VARIABLE jvm_owner
                  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX MATCH "^[^:,]+" jvm_package "${jvm_owner}")
endif()
if(jvm_package)
  list(APPEND package_depends "${jvm_package}")
else()
  message(STATUS "No package owns ${JAVA_JVM_LIBRARY}; the Debian package names no JVM")
endif()
list(JOIN package_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)
