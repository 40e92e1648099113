# The report templates, authored as XML sources here and zipped into
# .docx files at build time by taqs_docx_pack (a small libzip tool). Each
# template is one document.xml (<name>.xml) with the shared styles.xml
# and the parts in common/. Included by resources/CMakeLists.txt; appends
# the qrc lines to qrc_templates and the files to resource_inputs.
pkg_check_modules(TEMPLATE_ZIP REQUIRED IMPORTED_TARGET libzip)
add_executable(taqs_docx_pack ${CMAKE_CURRENT_LIST_DIR}/docx_pack.cpp)
target_link_libraries(taqs_docx_pack PRIVATE taqs_options PkgConfig::TEMPLATE_ZIP)

set(template_src ${CMAKE_CURRENT_LIST_DIR})
set(template_common
    "[Content_Types].xml"
    _rels/.rels
    word/_rels/document.xml.rels
    word/settings.xml
    word/fontTable.xml
    docProps/core.xml
    docProps/app.xml)
set(template_dir ${CMAKE_CURRENT_BINARY_DIR}/templates)
file(MAKE_DIRECTORY ${template_dir})
set(qrc_templates "")

# t, t_leak and summary are the Chinese templates; summary and summary_en
# hold the survey summary of a report run. Both languages share one style
# sheet: Latin text is tagged English and East Asian text Chinese in
# either, so that neither is hyphenated by the other's rules.
# Every page of a document carries its title and "Page x of y" in the
# footer, made per template from footer.xml.in.
set(title_t "声学成像仪局部放电测试报告")
set(title_t_leak "声学成像仪测试报告 — 泄漏检测")
set(title_summary "声学成像仪巡检汇总")
set(title_t_en "Partial Discharge Detection Report")
set(title_t_leak_en "Leakage Detection Report")
set(title_summary_en "Survey Summary")
foreach(name IN ITEMS t t_leak t_en t_leak_en summary summary_en)
    set(docx ${template_dir}/${name}.docx)
    set(FOOTER_TITLE "${title_${name}}")
    if(name MATCHES "_en$")
        set(PAGE_BEFORE "Page ")
        set(PAGE_MIDDLE " of ")
        set(PAGE_AFTER "")
    else()
        set(PAGE_BEFORE "第 ")
        set(PAGE_MIDDLE " 页，共 ")
        set(PAGE_AFTER " 页")
    endif()
    # The right edge of the text: A4 portrait, the summary landscape.
    if(name MATCHES "^summary")
        set(FOOTER_TAB 14570)
    else()
        set(FOOTER_TAB 9638)
    endif()
    set(footer ${template_dir}/footer_${name}.xml)
    configure_file(${template_src}/footer.xml.in ${footer} @ONLY)
    set(pack_args "")
    set(pack_inputs "")
    foreach(part IN LISTS template_common)
        list(APPEND pack_args "${part}=${template_src}/common/${part}")
        list(APPEND pack_inputs "${template_src}/common/${part}")
    endforeach()
    list(APPEND pack_args
        "word/document.xml=${template_src}/${name}.xml"
        "word/styles.xml=${template_src}/styles.xml"
        "word/footer1.xml=${footer}")
    list(APPEND pack_inputs ${template_src}/${name}.xml ${template_src}/styles.xml ${footer})
    add_custom_command(OUTPUT ${docx}
        COMMAND taqs_docx_pack ${docx} ${pack_args}
        DEPENDS taqs_docx_pack ${pack_inputs}
        COMMENT "Packing the report template ${name}.docx"
        VERBATIM)
    string(APPEND qrc_templates "    <file alias=\"${name}.docx\">${docx}</file>\n")
    list(APPEND resource_inputs ${docx})
endforeach()
