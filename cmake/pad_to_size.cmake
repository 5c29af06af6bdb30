# Pads FILE with zero bytes to exactly SIZE bytes and fails when the linked file is already larger.
# Standalone patchers find their list at that offset, so the size is part of the file format.
file(SIZE "${FILE}" actual)
if(actual GREATER SIZE)
  message(FATAL_ERROR "${FILE} is ${actual} bytes, larger than the required ${SIZE} bytes")
endif()
message(STATUS "${FILE}: ${actual} bytes linked, padded to ${SIZE}")
execute_process(COMMAND truncate -s ${SIZE} "${FILE}" RESULT_VARIABLE rc)
file(SIZE "${FILE}" padded)
if(NOT rc EQUAL 0 OR NOT padded EQUAL SIZE)
  message(FATAL_ERROR "could not pad ${FILE} to ${SIZE} bytes")
endif()
