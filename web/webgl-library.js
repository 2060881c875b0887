// WebGL calls of the page that differ from emscripten's own.
//
// SDL's renderer attaches the target texture and asks whether the framebuffer is
// complete every time a render target is set (the camera's picture, twice a frame
// at least). In a browser that question waits for the GPU process to answer: it
// was most of the main thread's time a frame. A framebuffer that was complete with
// a texture stays so while that very texture is attached again: SDL makes target
// textures once, at their size and format, and never specifies them again (updates
// go through glTexSubImage2D). Anything else attached asks WebGL again.
mergeInto(LibraryManager.library, {
  $gameFramebuffers__deps: ['$GL'],
  $gameFramebuffers: {
    bound: function (target) {
      if (target !== 0x8D40 /* GL_FRAMEBUFFER */) return null;
      return GLctx.getParameter(0x8CA6 /* GL_FRAMEBUFFER_BINDING */);
    },
  },

  emscripten_glFramebufferTexture2D__deps: ['$GL', '$gameFramebuffers'],
  emscripten_glFramebufferTexture2D: function (target, attachment, textarget, texture, level) {
    var tex = GL.textures[texture];
    GLctx.framebufferTexture2D(target, attachment, textarget, tex, level);
    var fb = gameFramebuffers.bound(target);
    if (!fb) return;
    // Only a level 0 colour texture as the only attachment is remembered.
    fb.gameAttached = attachment === 0x8CE0 /* GL_COLOR_ATTACHMENT0 */ && textarget === 0x0DE1 /* GL_TEXTURE_2D */ &&
                      level === 0 && tex && fb.gameOthers !== true ? tex : null;
  },

  emscripten_glFramebufferRenderbuffer__deps: ['$GL', '$gameFramebuffers'],
  emscripten_glFramebufferRenderbuffer: function (target, attachment, renderbuffertarget, renderbuffer) {
    GLctx.framebufferRenderbuffer(target, attachment, renderbuffertarget, GL.renderbuffers[renderbuffer]);
    var fb = gameFramebuffers.bound(target);
    if (fb) {
      fb.gameOthers = true;
      fb.gameAttached = null;
    }
  },

  emscripten_glCheckFramebufferStatus__deps: ['$gameFramebuffers'],
  emscripten_glCheckFramebufferStatus: function (target) {
    var fb = gameFramebuffers.bound(target);
    if (fb && fb.gameAttached && fb.gameCompleteWith === fb.gameAttached) return 0x8CD5 /* GL_FRAMEBUFFER_COMPLETE */;
    var status = GLctx.checkFramebufferStatus(target);
    if (fb) fb.gameCompleteWith = status === 0x8CD5 ? fb.gameAttached : null;
    return status;
  },
});
