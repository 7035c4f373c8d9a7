# Write the service worker of the site in PAGE_DIR: cmake -DPAGE_DIR=… -DFILES="a;b;…"
# -DTEMPLATE=sw.js.in -P write_worker.cmake. The worker keeps FILES and the folder's own
# address (its index.html), each with the digest of its contents, which the worker checks;
# its version is a digest of them all, so that any change of a file makes a new worker,
# which replaces the kept files as a whole.
foreach(var PAGE_DIR FILES TEMPLATE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "write_worker.cmake needs -D${var}=…")
  endif()
endforeach()
set(digests "")
set(SITE_FILES "")
foreach(file ${FILES})
  file(SHA256 ${PAGE_DIR}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND SITE_FILES "\n  ['${file}', '${digest}'],")
  # The folder's own address is its index.html.
  if(file STREQUAL "index.html")
    string(PREPEND SITE_FILES "\n  ['./', '${digest}'],")
  endif()
endforeach()
string(SHA256 SITE_VERSION "${digests}")
string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
configure_file(${TEMPLATE} ${PAGE_DIR}/sw.js @ONLY)
