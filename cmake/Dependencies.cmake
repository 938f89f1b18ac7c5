# Every dependency comes from Debian's packages; nothing is downloaded at build time.
find_package(PkgConfig REQUIRED)
# SQLite and pugixml are linked from their static libraries too: each shared library costs every
# process its loading and some 0.7 M instructions of relocations and symbol lookups before main()
# (SQLite's own calls between its exported functions all go through the symbol table).
if(SQLite3_LIBRARY MATCHES "\\.so$")  # a build folder configured before this choice
  unset(SQLite3_LIBRARY CACHE)
endif()
find_library(SQLite3_LIBRARY NAMES libsqlite3.a REQUIRED)
find_package(SQLite3 REQUIRED)
set_property(TARGET SQLite::SQLite3 APPEND PROPERTY INTERFACE_LINK_LIBRARIES m ${CMAKE_DL_LIBS})
# libcrypto is linked from its static library: the game calls only its DES
# and MD5 block routines (a few kilobytes), where loading the shared library costs every process
# some 2 M instructions of relocations and symbol lookups before main().
set(OPENSSL_USE_STATIC_LIBS TRUE)
if(OPENSSL_CRYPTO_LIBRARY MATCHES "\\.so$")  # a build folder configured before this choice
  unset(OPENSSL_CRYPTO_LIBRARY CACHE)
  unset(OPENSSL_SSL_LIBRARY CACHE)
endif()
find_package(OpenSSL 3 REQUIRED)
find_package(pugixml REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
