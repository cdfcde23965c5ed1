# Cross-compiles for 64-bit ARM (a Raspberry Pi's 64-bit Raspberry Pi OS) with
# Debian's multiarch packages: the aarch64-linux-gnu compilers and the :arm64
# Qt libraries, while moc, rcc and uic are the build machine's (scripts/package.sh --arch arm64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Qt's own tools run here, from the amd64 packages.
set(QT_HOST_PATH /usr)

# The arm64 libraries and CMake packages share /usr with the amd64 ones, in
# their multiarch folders: search / for them, and for programs only here.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake /usr/include/x86_64-linux-gnu)
# pkg-config (Qt's dependencies ask it) reads the arm64 .pc files.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# The package's Architecture and file name; CPack would take the build
# machine's from dpkg.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
