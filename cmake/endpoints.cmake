# Addresses of outside services, fixed at build time (no run-time override).
set(VIRTAK_HOME_URL "https://virtak.app" CACHE STRING "The maker's web site")
set(VIRTAK_MANUAL_URL "https://virtak.app/manual" CACHE STRING "The online manual page")
set(VIRTAK_SEARCH_GOOGLE "https://www.google.com" CACHE STRING "Google search host")
set(VIRTAK_SEARCH_BING "https://www.bing.com" CACHE STRING "Bing search host")
set(VIRTAK_SEARCH_DUCKDUCKGO "https://duckduckgo.com" CACHE STRING "DuckDuckGo search host")
set(VIRTAK_SEARCH_NAVER "https://search.naver.com" CACHE STRING "Naver search host")
configure_file(${CMAKE_SOURCE_DIR}/src/core/endpoints.h.in ${CMAKE_BINARY_DIR}/generated/endpoints.h @ONLY)
