# Deployment values: build-time defaults, overridden at run time by the system
# configuration and by the ZUV_API_URL / ZUV_EVENTS_URL / ZUV_DOCS_URL /
# ZUV_OAUTH_CLIENT_ID / ZUV_CRASH_DSN environment variables.
set(ZUV_DEFAULT_API_URL "https://api.varnis.example/v1" CACHE STRING "API base URL")
set(ZUV_DEFAULT_EVENTS_URL "wss://events.varnis.example:443/ws" CACHE STRING "Event-channel URL")
set(ZUV_DEFAULT_DOCS_URL "https://docs.varnis.example/" CACHE STRING "Documentation page URL")
set(ZUV_DEFAULT_OAUTH_CLIENT_ID "gfew.qikhwjz.cgq" CACHE STRING "OAuth client id of the sign-in")
# The HubSpot connector's service and its local redirect port, overridden by
# ZUV_HUBSPOT_API_URL / ZUV_HUBSPOT_AUTH_URL / ZUV_HUBSPOT_APP_URL /
# ZUV_HUBSPOT_REDIRECT_PORT and the system configuration.
set(ZUV_DEFAULT_HUBSPOT_API_URL "https://api.hubapi.com" CACHE STRING "HubSpot API base URL")
set(ZUV_DEFAULT_HUBSPOT_AUTH_URL "https://app.hubspot.com" CACHE STRING "HubSpot sign-in pages base URL")
set(ZUV_DEFAULT_HUBSPOT_APP_URL "https://app.hubspot.com" CACHE STRING "HubSpot web application base URL")
set(ZUV_DEFAULT_HUBSPOT_REDIRECT_PORT "13391" CACHE STRING "Local port of the HubSpot sign-in's redirect")
# The Pipedrive connector: its sign-in host, the domain its company API
# addresses must lie under and its local redirect port (ZUV_PIPEDRIVE_OAUTH_URL,
# ZUV_PIPEDRIVE_DOMAIN, ZUV_PIPEDRIVE_REDIRECT_PORT; system settings
# "pipedriveOAuthUrl", "pipedriveDomain", "pipedriveRedirectPort").
set(ZUV_DEFAULT_PIPEDRIVE_OAUTH_URL "https://oauth.pipedrive.com" CACHE STRING "Pipedrive sign-in host")
set(ZUV_DEFAULT_PIPEDRIVE_DOMAIN "pipedrive.com" CACHE STRING "Domain of Pipedrive company API addresses")
set(ZUV_DEFAULT_PIPEDRIVE_REDIRECT_PORT "13392" CACHE STRING "Local port of the Pipedrive sign-in's redirect")

# The scrambler key (16 ASCII characters) and the AI engine's key
# passphrase in scrambled form (64 bytes as 128 hexadecimal digits). They
# are secrets of the deployment and never kept in the repository: give them
# to the build (-D...) from outside. Left empty, the program cannot decrypt
# the keys the platform provisions, and the assistant is not set up. The
# system configuration's "scramblerKey" and "scrambledPassphrase" override
# them; so do, for tests and the local demo with their own values, the
# environment variables ZUV_SCRAMBLER_KEY and ZUV_SCRAMBLED_PASSPHRASE.
# None of them is ever logged.
set(ZUV_DEFAULT_SCRAMBLER_KEY "" CACHE STRING "Scrambler key, 16 ASCII letters or digits (empty: none)")
set(ZUV_DEFAULT_SCRAMBLED_PASSPHRASE "" CACHE STRING "Scrambled key passphrase, 128 hexadecimal digits (empty: none)")
if(NOT ZUV_DEFAULT_SCRAMBLER_KEY STREQUAL "")
  string(LENGTH "${ZUV_DEFAULT_SCRAMBLER_KEY}" zuv_scrambler_key_length)
  if(NOT zuv_scrambler_key_length EQUAL 16 OR NOT ZUV_DEFAULT_SCRAMBLER_KEY MATCHES "^[A-Za-z0-9]+$")
    message(FATAL_ERROR "ZUV_DEFAULT_SCRAMBLER_KEY must be 16 ASCII letters or digits")
  endif()
endif()
if(NOT ZUV_DEFAULT_SCRAMBLED_PASSPHRASE STREQUAL "")
  string(LENGTH "${ZUV_DEFAULT_SCRAMBLED_PASSPHRASE}" zuv_scrambled_passphrase_length)
  if(NOT zuv_scrambled_passphrase_length EQUAL 128 OR NOT ZUV_DEFAULT_SCRAMBLED_PASSPHRASE MATCHES "^[0-9a-fA-F]+$")
    message(FATAL_ERROR "ZUV_DEFAULT_SCRAMBLED_PASSPHRASE must be 128 hexadecimal digits")
  endif()
endif()

# The language-model services of the AI engine: each provider's API base URL
# and the model used with it when neither the provisioning (for its own
# provider) nor the user names one (ZUV_OPENAI_API_URL, ZUV_OPENAI_MODEL,
# ZUV_ANTHROPIC_API_URL, ZUV_ANTHROPIC_MODEL, ZUV_GEMINI_API_URL,
# ZUV_GEMINI_MODEL, ZUV_OLLAMA_API_URL, ZUV_OLLAMA_MODEL; system settings
# "openaiApiUrl", "openaiModel", "anthropicApiUrl", "anthropicModel",
# "geminiApiUrl", "geminiModel", "ollamaApiUrl", "ollamaModel").
set(ZUV_DEFAULT_OPENAI_API_URL "https://api.openai.com/v1" CACHE STRING "OpenAI API base URL")
set(ZUV_DEFAULT_OPENAI_MODEL "gpt-5.4-mini" CACHE STRING "OpenAI model when none is provisioned or chosen")
set(ZUV_DEFAULT_ANTHROPIC_API_URL "https://api.anthropic.com" CACHE STRING "Anthropic API base URL")
set(ZUV_DEFAULT_ANTHROPIC_MODEL "claude-sonnet-4-5" CACHE STRING "Anthropic model when none is provisioned or chosen")
set(ZUV_DEFAULT_GEMINI_API_URL "https://generativelanguage.googleapis.com/v1beta" CACHE STRING "Gemini API base URL")
set(ZUV_DEFAULT_GEMINI_MODEL "gemini-2.5-flash" CACHE STRING "Gemini model when none is provisioned or chosen")
# Ollama runs on the user's own machine.
set(ZUV_DEFAULT_OLLAMA_API_URL "http://localhost:11434" CACHE STRING "Ollama API base URL")
set(ZUV_DEFAULT_OLLAMA_MODEL "llama3.2:latest" CACHE STRING "Ollama model when none is provisioned or chosen")
set(ZUV_DEFAULT_CRASH_DSN "" CACHE STRING "Crash-report service DSN (empty: no crash reporting)")

# Salesforce: the login host of the device flow and the domain its instance
# and record addresses must lie under (ZUV_SALESFORCE_LOGIN_URL,
# ZUV_SALESFORCE_DOMAIN; system settings "salesforceLoginUrl", "salesforceDomain").
set(ZUV_DEFAULT_SALESFORCE_LOGIN_URL "https://login.salesforce.com" CACHE STRING "Salesforce login host")
set(ZUV_DEFAULT_SALESFORCE_DOMAIN "salesforce.com" CACHE STRING "Domain of Salesforce instances")
