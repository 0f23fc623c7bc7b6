# cmake -DOUTPUT=quarterframe-sw.js -DTEMPLATE=... -DFILES=a|b|... -P web_service_worker.cmake
# Writes the page's service worker from its template: the files it keeps (by name, beside it),
# each with its size and SHA-256 (the worker keeps only whole files), and the build's version,
# a hash of all their bytes, which names its cache.
set(entries "")
set(hashes "")
string(REPLACE "|" ";" files "${FILES}")
list(SORT files)
foreach(file ${files})
  get_filename_component(name ${file} NAME)
  file(SHA256 ${file} hash)
  file(SIZE ${file} size)
  string(APPEND hashes "${name} ${hash}\n")
  list(APPEND entries "  '${name}': [${size}, '${hash}'],")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 QF_WEB_VERSION)
list(JOIN entries "\n" QF_WEB_FILES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
