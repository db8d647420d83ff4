# The Debian package: both programs in /usr/bin, the desktop entry (offered under "Open with" for
# CSV and XLSX files; it sets no default application), the icon in the hicolor theme, and the
# packages the program loads at run time beside the libraries it links.
include(GNUInstallDirs)

set(LEDGERLINT_PACKAGE_MAINTAINER "Ledgerlint maintainers" CACHE STRING "Maintainer field of the Debian package")

set(icon_folder ${PROJECT_SOURCE_DIR}/assets/icons)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/ledgerlint.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${icon_folder}/ledgerlint.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${icon_folder}/ledgerlint-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ledgerlint.png)
endforeach()
# Public Sans is compiled into the program; its licence travels with it.
install(FILES ${PROJECT_SOURCE_DIR}/assets/fonts/OFL.txt DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME PublicSans-OFL.txt)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ledgerlint)
set(CPACK_PACKAGE_VENDOR "Ledgerlint")
set(CPACK_PACKAGE_CONTACT "${LEDGERLINT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tests general-ledger and journal entries for audit risk signals")
set(CPACK_PACKAGE_DESCRIPTION "Loads one general-ledger or journal export (CSV or XLSX), maps its columns and tests every entry for round amounts, amounts just below an approval limit, weekend postings, sensitive wording, duplicates, unusually large amounts, rare posters and Benford's first-digit law. Includes ledgerlint-cli, the same engine without a window.")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: Qt's own translations of its standard
# controls, the Secret Service library QtKeychain opens, and fonts for the scripts Public Sans lacks
# (Arabic and Urdu; Chinese, Japanese, Korean; Bengali; Devanagari).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-translations-l10n, libsecret-1-0, fonts-dejavu-core, fonts-wqy-microhei, fonts-lohit-beng-bengali, fonts-lohit-deva")
include(CPack)
