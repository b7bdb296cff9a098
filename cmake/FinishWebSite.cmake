# Run as a script (cmake -P) on a web site's folder once its files are in place: lists the site's
# files with their sizes in files.json, which the page reads for its progress and the service worker
# for what it keeps, and writes a gzip and a brotli copy beside each file that compresses, for
# servers that send precompressed files (tools/serve_web.py does).
# Arguments: -DSITE=FOLDER -DPROGRAM=NAME (its .js, .wasm and, when there is one, .data)
# -DFILES=NAME,NAME... (the page's own files) -DGZIP=PATH -DBROTLI=PATH (empty: no brotli copies).
string(REPLACE "," ";" siteFiles "${FILES}")
foreach(extension js wasm data)
  if(EXISTS ${SITE}/${PROGRAM}.${extension})
    list(APPEND siteFiles ${PROGRAM}.${extension})
  endif()
endforeach()
list(SORT siteFiles)
set(entries)
foreach(name ${siteFiles})
  file(SIZE ${SITE}/${name} bytes)
  list(APPEND entries "    {\"name\": \"${name}\", \"bytes\": ${bytes}}")
  # PNG files are compressed already.
  if(name MATCHES "\\.png$")
    continue()
  endif()
  execute_process(COMMAND ${GZIP} -9 -n -k -f ${SITE}/${name} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${SITE}/${name}")
  endif()
  if(BROTLI)
    execute_process(COMMAND ${BROTLI} -f -q 11 -o ${SITE}/${name}.br ${SITE}/${name}
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "brotli could not compress ${SITE}/${name}")
    endif()
  endif()
endforeach()
list(JOIN entries ",\n" entries)
file(WRITE ${SITE}/files.json
  "{\n  \"program\": \"${PROGRAM}\",\n  \"files\": [\n${entries}\n  ]\n}\n")
