# The project version, configured into one header that the game, its web client and
# the services read, so a release changes it in project() alone.
configure_file(${PROJECT_SOURCE_DIR}/cmake/Version.h.in ${PROJECT_BINARY_DIR}/generated/engine/base/Version.h @ONLY)
