# Every dependency comes from Debian's packages; nothing is downloaded at build time.
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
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
