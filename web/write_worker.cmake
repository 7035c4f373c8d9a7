# Write the service worker of the site in PAGE_DIR: cmake -DPAGE_DIR=… -DFILES="a;b;…"
# -DTEMPLATE=sw.js.in -P write_worker.cmake. The worker keeps FILES and the folder's own
# address; its version is a digest of their contents, so that any change of a file makes a
# new worker, which replaces the kept files as a whole.
foreach(var PAGE_DIR FILES TEMPLATE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "write_worker.cmake needs -D${var}=…")
  endif()
endforeach()
set(digests "")
set(SITE_FILES "'./'")
foreach(file ${FILES})
  file(SHA256 ${PAGE_DIR}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND SITE_FILES ", '${file}'")
endforeach()
string(SHA256 SITE_VERSION "${digests}")
string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
configure_file(${TEMPLATE} ${PAGE_DIR}/sw.js @ONLY)
