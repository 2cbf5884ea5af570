# Text tables: a host tool built here turns the key table and one JSON table per language into the
# C++ classes AppLocalizations and AppLocalizationsDe ... AppLocalizationsTr of tavix_app.
# tables/keys.json lists every key: a plain name for a constant text, or {"name", "args": [{"name",
# "kind": text|any|int}], "plural": <int argument>} for a message. tables/<lang>.json maps each key to
# its text ("{argument}" placeholders, "{site}" for the web-site domain) or, for a plural message, to
# an object of forms (zero, one, other, and the language's own few/many). Any inconsistency fails the
# build with the file and key named.

add_library(tavix_l10n_generator_core STATIC
  "${CMAKE_CURRENT_LIST_DIR}/generator/l10n_generator.cpp" "${CMAKE_CURRENT_LIST_DIR}/plural_rules.cpp")
target_include_directories(tavix_l10n_generator_core PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(tavix_l10n_generator_core PUBLIC Qt6::Core)
tavix_warnings(tavix_l10n_generator_core)
add_executable(tavix_l10n_generator "${CMAKE_CURRENT_LIST_DIR}/generator/main.cpp")
target_link_libraries(tavix_l10n_generator PRIVATE tavix_l10n_generator_core)
tavix_warnings(tavix_l10n_generator)

set(tavix_l10n_languages de en es fr ru tr)
set(tavix_l10n_tables_dir "${CMAKE_CURRENT_LIST_DIR}/tables")
set(tavix_l10n_out "${CMAKE_CURRENT_BINARY_DIR}/l10n_generated/tavix_app/l10n")
set(tavix_l10n_tables)
set(tavix_l10n_outputs "${tavix_l10n_out}/app_localizations.h" "${tavix_l10n_out}/app_localizations.cpp")
foreach(lang IN LISTS tavix_l10n_languages)
  list(APPEND tavix_l10n_tables "${tavix_l10n_tables_dir}/${lang}.json")
  list(APPEND tavix_l10n_outputs "${tavix_l10n_out}/app_localizations_${lang}.h" "${tavix_l10n_out}/app_localizations_${lang}.cpp")
endforeach()
# The tables name the web site by its domain.
string(REGEX REPLACE "^[A-Za-z]+://([^/:]+).*$" "\\1" tavix_l10n_site "${TAVIX_WEBSITE_URL}")
add_custom_command(
  OUTPUT ${tavix_l10n_outputs}
  COMMAND tavix_l10n_generator --keys "${tavix_l10n_tables_dir}/keys.json" --out "${tavix_l10n_out}"
          --constant "site=${tavix_l10n_site}" ${tavix_l10n_tables}
  DEPENDS tavix_l10n_generator "${tavix_l10n_tables_dir}/keys.json" ${tavix_l10n_tables}
  COMMENT "Generating the text tables"
  VERBATIM)
target_sources(tavix_app PRIVATE ${tavix_l10n_outputs})
target_include_directories(tavix_app PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/l10n_generated")

if(TARGET tavix_app_tests)
  target_link_libraries(tavix_app_tests PRIVATE tavix_l10n_generator_core)
  target_compile_definitions(tavix_app_tests PRIVATE
    TAVIX_L10N_SITE="${tavix_l10n_site}")
endif()
set_property(SOURCE "${CMAKE_CURRENT_BINARY_DIR}/tavix_app_qmltyperegistrations.cpp"
  APPEND PROPERTY INCLUDE_DIRECTORIES "${tavix_l10n_out}")
