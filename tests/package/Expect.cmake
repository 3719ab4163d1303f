# expect(TEXT REGEX): stops the script, showing the text, where it does not match.
function(expect out regex)
  if(NOT out MATCHES "${regex}")
    message(FATAL_ERROR "output does not match '${regex}':\n${out}")
  endif()
endfunction()
