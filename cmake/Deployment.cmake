# Deployment values: build-time defaults, overridden at run time by the system
# configuration and by the ZUV_API_URL / ZUV_EVENTS_URL / ZUV_DOCS_URL /
# ZUV_OAUTH_CLIENT_ID / ZUV_CRASH_DSN environment variables.
set(ZUV_DEFAULT_API_URL "https://api.varnis.example/v1" CACHE STRING "API base URL")
set(ZUV_DEFAULT_EVENTS_URL "wss://events.varnis.example:443/ws" CACHE STRING "Event-channel URL")
set(ZUV_DEFAULT_DOCS_URL "https://docs.varnis.example/" CACHE STRING "Documentation page URL")
set(ZUV_DEFAULT_OAUTH_CLIENT_ID "gfew.qikhwjz.cgq" CACHE STRING "OAuth client id of the sign-in")
set(ZUV_DEFAULT_CRASH_DSN "" CACHE STRING "Crash-report service DSN (empty: no crash reporting)")
