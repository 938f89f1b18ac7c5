# Build settings of the game: the stored-value cipher key pieces, the advertising unit and the
# external links. They are written into a generated header (build_settings.h).
#
# The three key pieces joined form the key of the stored-value cipher. Data stored by one build can
# only be read by a build with the same three values, so change them only for a new installation.
set(CIPHER_DLLM "FarrowTK-StickLgn!" CACHE STRING "Cipher key piece 1 (18 characters)")
set(CIPHER_HKONG "Zombie$Horde#Legion42" CACHE STRING "Cipher key piece 2 (21 characters)")
set(CIPHER_TIME_HACKER "Tonberry~Küche&2026*" CACHE STRING
    "Cipher key piece 3 (20 characters, exactly one outside 7-bit ASCII)")
set(AD_UNIT_ID "local-rewarded-video-0001" CACHE STRING "Rewarded-video advertising unit identifier")
set(LINK_STORE_PAGE "https://example.com/stick-legion" CACHE STRING "The game's store page")
set(LINK_PRIVACY_POLICY "https://example.com/stick-legion/privacy" CACHE STRING "Privacy-policy page")
set(LINK_TERMS_OF_SERVICE "https://example.com/stick-legion/terms" CACHE STRING "Terms-of-service page")

# Escape a cache value for a C++ string literal.
function(stick_legion_cxx_literal out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

foreach(setting CIPHER_DLLM CIPHER_HKONG CIPHER_TIME_HACKER AD_UNIT_ID LINK_STORE_PAGE
                LINK_PRIVACY_POLICY LINK_TERMS_OF_SERVICE)
  stick_legion_cxx_literal(${setting}_LITERAL "${${setting}}")
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
