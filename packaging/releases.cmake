# The releases, read from packaging/changelog (the Debian changelog, newest
# entry first, which the package also carries): the newest release's date
# for the manual pages (TAQS_RELEASE_DATE, YYYY-MM-DD) and every release for
# the AppStream data (TAQS_METAINFO_RELEASES), so that a release is written
# down once.
set(changelog_file ${CMAKE_CURRENT_LIST_DIR}/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_file})
# One list item a line; a ';' of the text is kept aside, as CMake lists
# would split at it.
file(READ ${changelog_file} changelog_text)
string(REPLACE ";" "@SEMICOLON@" changelog_text "${changelog_text}")
string(REPLACE "\n" ";" changelog_lines "${changelog_text}")

# Text for XML: the changelog's words may hold '&', '<' or '>'.
function(xml_text out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(TAQS_METAINFO_RELEASES "")
set(TAQS_RELEASE_DATE "")
set(TAQS_CHANGELOG_VERSION "")
set(release_version "")
set(release_items "")
foreach(line IN LISTS changelog_lines)
    string(REPLACE "@SEMICOLON@" ";" line "${line}")
    if("${line}" MATCHES "^taqsviewer \\(([^)]+)\\)")
        set(release_version ${CMAKE_MATCH_1})
        set(release_items "")
    elseif("${line}" MATCHES "^  \\* (.*)$")
        xml_text(text "${CMAKE_MATCH_1}")
        string(APPEND release_items "</li>\n        <li>${text}")
    elseif("${line}" MATCHES "^    +(.*)$")
        xml_text(text "${CMAKE_MATCH_1}")
        string(APPEND release_items " ${text}")
    elseif("${line}" MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        list(FIND months ${CMAKE_MATCH_2} month)
        math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
        if(month LESS 10)
            set(month 0${month})
        endif()
        set(date ${CMAKE_MATCH_3}-${month}-${CMAKE_MATCH_1})
        if(TAQS_RELEASE_DATE STREQUAL "")
            set(TAQS_RELEASE_DATE ${date})
            set(TAQS_CHANGELOG_VERSION ${release_version})
        endif()
        # The first "</li>" closes nothing: drop it.
        string(REGEX REPLACE "^</li>\n        " "" release_items "${release_items}")
        string(APPEND TAQS_METAINFO_RELEASES
            "    <release version=\"${release_version}\" date=\"${date}\">\n"
            "      <description>\n        <ul>\n        ${release_items}</li>\n        </ul>\n      </description>\n"
            "    </release>\n")
    endif()
endforeach()
if(TAQS_RELEASE_DATE STREQUAL "")
    message(FATAL_ERROR "${changelog_file}: no entry with a maintainer line and a date")
endif()
if(NOT TAQS_CHANGELOG_VERSION STREQUAL PROJECT_VERSION)
    message(WARNING "${changelog_file}: the newest entry is ${TAQS_CHANGELOG_VERSION}, the program is "
                    "${PROJECT_VERSION}; the package needs an entry for this version")
endif()
