// Emscripten's libc (musl) defines PAGE_SIZE in <limits.h> as the wasm page size, which breaks any
// class constant of that name (SpriteAtlas::PAGE_SIZE). Force-included by cmake/Web.cmake: the
// header is read once here and the macro dropped, so later includes (guarded) do not bring it back.
#pragma once
#include <limits.h>
#undef PAGE_SIZE
