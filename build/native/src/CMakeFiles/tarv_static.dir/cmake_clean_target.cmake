file(REMOVE_RECURSE
  "libtarv_static.a"
)
