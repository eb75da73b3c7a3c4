# Every outside library the system uses, found once. Targets are imported here so that a module
# only names what it links.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(PCRE2_8 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(PCRE2_16 REQUIRED IMPORTED_TARGET libpcre2-16)
pkg_check_modules(PCRE2_POSIX REQUIRED IMPORTED_TARGET libpcre2-posix)
pkg_check_modules(PCRE1 REQUIRED IMPORTED_TARGET libpcre libpcreposix)
find_package(ODBC REQUIRED)
pkg_check_modules(ODBCINST REQUIRED IMPORTED_TARGET odbcinst)
find_package(LibXml2 REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# The user's proxy configuration (an automatic configuration script included) for the discipline update.
pkg_check_modules(LIBPROXY REQUIRED IMPORTED_TARGET libproxy-1.0)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
find_package(JPEG REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(GSF REQUIRED IMPORTED_TARGET libgsf-1)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
find_package(nlohmann_json REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)

if(QV_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
elseif(QV_BENCH)
  find_package(GTest REQUIRED)  # the fixture builder the benchmarks share with the tests
endif()
if(QV_BENCH)
  find_package(benchmark REQUIRED)
endif()
# Qt 6 is found by the programs that have windows (Preferences, Dsnkeeper) when they land.
