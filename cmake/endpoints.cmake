# Addresses of outside services and the keys that go with them, fixed at
# build time: the one place they live. Nothing at run time changes them.
set(VIRTAK_HOME_URL "https://virtak.app" CACHE STRING "The maker's web site")
set(VIRTAK_MANUAL_URL "https://virtak.app/virtak/manual/" CACHE STRING "The online manual page")
set(VIRTAK_BLOG_URL "https://virtak.app/blog/" CACHE STRING "The maker's blog (search tips)")
set(VIRTAK_CONTACT_EMAIL "support@virtak.app" CACHE STRING "The maker's contact address")
set(VIRTAK_SEARCH_GOOGLE "https://www.google.com" CACHE STRING "Google search host")
set(VIRTAK_SEARCH_BING "https://www.bing.com" CACHE STRING "Bing search host")
set(VIRTAK_SEARCH_DUCKDUCKGO "https://duckduckgo.com" CACHE STRING "DuckDuckGo search host")
set(VIRTAK_SEARCH_NAVER "https://search.naver.com" CACHE STRING "Naver search host")
set(VIRTAK_FINANCE_SITE "https://finance.naver.com" CACHE STRING "Stock and index pages")
set(VIRTAK_MAP_SITE "https://map.kakao.com" CACHE STRING "Place search pages")
set(VIRTAK_EXCHANGE_RATE_API "https://open.er-api.com" CACHE STRING "Exchange-rate service origin")
set(VIRTAK_DATA_PORTAL_API "https://apis.data.go.kr" CACHE STRING "Public data portal origin")
set(VIRTAK_DATA_PORTAL_SITE "data.go.kr" CACHE STRING "Public data portal site name shown to users")
set(VIRTAK_DATA_PORTAL_KEY_PAGE "https://www.data.go.kr/data/15094808/openapi.do"
    CACHE STRING "The data portal's page of the stock-price dataset, where users apply for a key")
set(VIRTAK_KAKAO_API_BASE "https://dapi.kakao.com" CACHE STRING "Kakao Local and Map service origin")
set(VIRTAK_KAKAO_AUTH_BASE "https://kauth.kakao.com" CACHE STRING "Kakao sign-in page origin")
set(VIRTAK_KAKAO_USER_API_BASE "https://kapi.kakao.com" CACHE STRING "Kakao user service origin")
set(VIRTAK_KAKAO_DEVELOPERS_URL "https://developers.kakao.com/console/app"
    CACHE STRING "Kakao developer console's application page, where users get a REST key")
set(VIRTAK_RELAY_BASE_URL "https://relay.virtak.app" CACHE STRING "Relay for Kakao tokens and requests of connected accounts")
set(VIRTAK_KAKAO_CLIENT_ID "3f6e2a9c1b7d4e8fa05c6d2b9e1f7a43" CACHE STRING "Built-in Kakao client id (32 lower-case hex digits; empty: no account connection)")
set(VIRTAK_UPDATE_SERVICE_BASE "https://update.virtak.app" CACHE STRING "Update service base address")
set(VIRTAK_DOWNLOAD_SITE_HOST "virtak.app" CACHE STRING "The only host installers may come from")
set(VIRTAK_RELEASES_PAGE_URL "https://virtak.app/virtak/releases" CACHE STRING "Release-notes page")
# The maker's update-signing key: an uncompressed P-256 point, X then Y, as
# 128 hexadecimal digits. The private half is never in the repository.
set(VIRTAK_UPDATE_PUBLIC_KEY
    "70365976d2a4a06c72d12a010d7e814bdb7129057c0d1fab8894d0a9dd24295ec26550dd013f27e4a016b20268d115cd7d66a3e4ced4fe3d438fdb519479872c"
    CACHE STRING "Update-verification public key (128 hex digits)")

if(NOT VIRTAK_UPDATE_PUBLIC_KEY MATCHES "^[0-9a-fA-F]+$")
  message(FATAL_ERROR "VIRTAK_UPDATE_PUBLIC_KEY must be hexadecimal")
endif()
string(LENGTH "${VIRTAK_UPDATE_PUBLIC_KEY}" key_digits)
if(NOT key_digits EQUAL 128)
  message(FATAL_ERROR "VIRTAK_UPDATE_PUBLIC_KEY must be exactly 128 hexadecimal digits")
endif()
if(NOT VIRTAK_KAKAO_CLIENT_ID STREQUAL "" AND NOT VIRTAK_KAKAO_CLIENT_ID MATCHES "^[0-9a-f]+$")
  message(FATAL_ERROR "VIRTAK_KAKAO_CLIENT_ID must be lower-case hexadecimal")
endif()
foreach(url VIRTAK_HOME_URL VIRTAK_MANUAL_URL VIRTAK_BLOG_URL VIRTAK_SEARCH_GOOGLE VIRTAK_SEARCH_BING
        VIRTAK_SEARCH_DUCKDUCKGO VIRTAK_SEARCH_NAVER VIRTAK_FINANCE_SITE VIRTAK_MAP_SITE VIRTAK_EXCHANGE_RATE_API
        VIRTAK_DATA_PORTAL_API VIRTAK_KAKAO_API_BASE VIRTAK_KAKAO_AUTH_BASE VIRTAK_KAKAO_USER_API_BASE
        VIRTAK_UPDATE_SERVICE_BASE VIRTAK_RELEASES_PAGE_URL VIRTAK_DATA_PORTAL_KEY_PAGE VIRTAK_KAKAO_DEVELOPERS_URL)
  if(NOT ${url} MATCHES "^https://")
    message(FATAL_ERROR "${url} must be an https address")
  endif()
endforeach()
if(NOT VIRTAK_RELAY_BASE_URL STREQUAL "" AND NOT VIRTAK_RELAY_BASE_URL MATCHES "^https://")
  message(FATAL_ERROR "VIRTAK_RELAY_BASE_URL must be an https address or empty")
endif()

configure_file(${CMAKE_SOURCE_DIR}/src/core/endpoints.h.in ${CMAKE_BINARY_DIR}/generated/endpoints.h @ONLY)

# The host names the program talks to, one per line, for test harnesses that
# route them to a fake server.
set(service_hosts "")
foreach(url VIRTAK_EXCHANGE_RATE_API VIRTAK_DATA_PORTAL_API VIRTAK_KAKAO_API_BASE VIRTAK_KAKAO_AUTH_BASE
        VIRTAK_KAKAO_USER_API_BASE VIRTAK_RELAY_BASE_URL VIRTAK_UPDATE_SERVICE_BASE VIRTAK_HOME_URL)
  if(${url} MATCHES "^https://([^/:]+)")
    list(APPEND service_hosts ${CMAKE_MATCH_1})
  endif()
endforeach()
list(APPEND service_hosts ${VIRTAK_DOWNLOAD_SITE_HOST})
list(REMOVE_DUPLICATES service_hosts)
list(JOIN service_hosts "\n" service_hosts_text)
file(WRITE ${CMAKE_BINARY_DIR}/service_hosts.txt "${service_hosts_text}\n")
