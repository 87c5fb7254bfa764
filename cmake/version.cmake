# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# The version that every artifact of a build carries (docs/releases.md). A release is the commit
# that sets the VERSION of project() in CMakeLists.txt: built as committed, it carries that
# version. Any other build carries a snapshot version, RELEASE+gitYYYYMMDD.N.HASH: the commit's
# date (UTC), the number of commits since the release and the commit's hash; a work tree with
# changes adds .dirty.TREE, the Git tree of its files as they are. Sources without Git (a tarball,
# a copy) carry their version in .tarball-version.
# Included after project(), it sets snake_version, snake_windows_version (four numbers: the
# release's and N), and snake_release_date and snake_release_summary (from NEWS.md), and configures
# anew when a commit is made or checked out. As a script, `cmake [-DCOMMIT=REV] -P
# cmake/version.cmake` prints the version of the work tree, or of the commit REV as a checkout of
# it would carry.
if(CMAKE_SCRIPT_MODE_FILE)
    get_filename_component(source_dir ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
else()
    set(source_dir ${PROJECT_SOURCE_DIR})
endif()

find_package(Git QUIET)
function(snake_git out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${GIT_EXECUTABLE} -C ${source_dir} ${ARGN}
        OUTPUT_VARIABLE output OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_VARIABLE error RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "git ${ARGN}: ${error}")
    endif()
    set(${out} "${output}" PARENT_SCOPE)
endfunction()

# The release, from project() in CMakeLists.txt as it is, or as it is in COMMIT.
if(DEFINED COMMIT)
    snake_git(project_file show ${COMMIT}:CMakeLists.txt)
else()
    file(READ ${source_dir}/CMakeLists.txt project_file)
endif()
if(NOT project_file MATCHES "\n    VERSION ([0-9]+\\.[0-9]+\\.[0-9]+)\n")
    message(FATAL_ERROR "CMakeLists.txt sets no VERSION of three numbers on a line of its own in project()")
endif()
set(release ${CMAKE_MATCH_1})
if(NOT CMAKE_SCRIPT_MODE_FILE AND NOT release STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "project() sets VERSION ${PROJECT_VERSION}, not on a line of its own")
endif()

# Whether the sources are a Git checkout of their own, not a tarball unpacked inside another's.
set(toplevel)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} rev-parse --show-toplevel
        OUTPUT_VARIABLE toplevel OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
get_filename_component(real_source_dir ${source_dir} REALPATH)
if(toplevel AND toplevel STREQUAL real_source_dir)
    set(work_tree FALSE)
    if(NOT DEFINED COMMIT)
        set(COMMIT HEAD)
        set(work_tree TRUE)
    endif()
    snake_git(release_commit log -1 --format=%H -G "^    VERSION " ${COMMIT} -- CMakeLists.txt)
    snake_git(commit rev-parse ${COMMIT}^{commit})
    # The files as they are, committed or not, but those Git ignores: their tree, from an index of
    # their own, which leaves Git's own alone.
    set(tree)
    if(work_tree)
        snake_git(git_dir rev-parse --absolute-git-dir)
        string(RANDOM LENGTH 12 suffix)
        set(index ${git_dir}/gridsnake-version-${suffix}.index)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env GIT_INDEX_FILE=${index} ${GIT_EXECUTABLE} -C ${source_dir} add --all
            COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env GIT_INDEX_FILE=${index} ${GIT_EXECUTABLE} -C ${source_dir} write-tree
            OUTPUT_VARIABLE tree OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        file(REMOVE ${index})
        snake_git(committed_tree rev-parse HEAD^{tree})
        if(tree STREQUAL committed_tree)
            set(tree)
        endif()
    endif()
    if(release_commit STREQUAL commit AND NOT tree)
        set(snake_version ${release})
    elseif(release_commit STREQUAL "")
        message(WARNING "Git has no history back to the release ${release} here: the version is ${release}+unknown")
        set(snake_version ${release}+unknown)
    else()
        snake_git(count rev-list --count ${release_commit}..${commit})
        snake_git(date log -1 --format=%cd --date=format-local:%Y%m%d ${commit})
        snake_git(hash rev-parse --short=10 ${commit})
        set(snake_version ${release}+git${date}.${count}.${hash})
        if(tree)
            string(SUBSTRING ${tree} 0 10 tree)
            string(APPEND snake_version .dirty.${tree})
        endif()
    endif()
    if(NOT CMAKE_SCRIPT_MODE_FILE)
        snake_git(git_dir rev-parse --absolute-git-dir)
        foreach(file IN ITEMS HEAD logs/HEAD)
            if(EXISTS ${git_dir}/${file})
                set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_dir}/${file})
            endif()
        endforeach()
    endif()
elseif(EXISTS ${source_dir}/.tarball-version)
    file(STRINGS ${source_dir}/.tarball-version snake_version LIMIT_COUNT 1)
    if(NOT CMAKE_SCRIPT_MODE_FILE)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source_dir}/.tarball-version)
    endif()
else()
    message(WARNING "The sources are neither a Git checkout nor a tarball with .tarball-version: the version is ${release}+unknown")
    set(snake_version ${release}+unknown)
endif()

if(CMAKE_SCRIPT_MODE_FILE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${snake_version})
else()
    set(commits 0)
    if(snake_version MATCHES "^[0-9.]+\\+git[0-9]+\\.([0-9]+)\\.")
        set(commits ${CMAKE_MATCH_1})
    endif()
    set(snake_windows_version ${release}.${commits})
    # The release's date and its first paragraph, for the manual page and the AppStream metadata,
    # from its section in the players' news.
    file(READ ${source_dir}/NEWS.md news)
    string(REPLACE "." "\\." release_pattern ${release})
    if(NOT news MATCHES "\n## ${release_pattern} \\(([0-9]+-[0-9]+-[0-9]+)\\)\n\n([^\n]+(\n[^\n]+)*)")
        message(FATAL_ERROR "NEWS.md has no section \"## ${release} (YYYY-MM-DD)\" for the release")
    endif()
    set(snake_release_date ${CMAKE_MATCH_1})
    string(REPLACE "\n" " " snake_release_summary "${CMAKE_MATCH_2}")
endif()
