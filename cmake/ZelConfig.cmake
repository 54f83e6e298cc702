# Gives the targets Zel::client, Zel::package, Zel::data and Zel::core. Each brings in those after it.

include(CMakeFindDependencyMacro)
find_dependency(Threads)

include(${CMAKE_CURRENT_LIST_DIR}/ZelTargets.cmake)
