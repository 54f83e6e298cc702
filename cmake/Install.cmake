# The libraries, their headers and the package that find_package(Zel) finds.

include(CMakePackageConfigHelpers)
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Zel)

install(TARGETS zel_core zel_data zel_package zel_client EXPORT ZelTargets)
install(DIRECTORY include/ client/include/ TYPE INCLUDE)
install(EXPORT ZelTargets NAMESPACE Zel:: DESTINATION ${package_dir})

write_basic_package_version_file(ZelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES cmake/ZelConfig.cmake ${PROJECT_BINARY_DIR}/ZelConfigVersion.cmake DESTINATION ${package_dir})

# What a program of the user's own needs under the thread sanitizer.
install(FILES client/tsan.supp DESTINATION ${CMAKE_INSTALL_DATADIR}/zel)
