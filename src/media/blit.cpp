#include "media/blit.h"

#include <allegro5/allegro_opengl.h>

#include <cmath>

#include "media/resources.h"

namespace {

// Framebuffer objects are OpenGL 3.0: not declared by the headers Allegro
// includes, and looked up from the driver like any later function.
const GLenum read_framebuffer = 0x8CA8;
const GLenum read_framebuffer_binding = 0x8CAA;
using BindFramebuffer = void (*)(GLenum, GLuint);
using BlitFramebuffer = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
using GetIntegerv = void (*)(GLenum, GLint*);
using GetError = GLenum (*)();

struct Gl {
  BindFramebuffer bind = nullptr;
  BlitFramebuffer blit = nullptr;
  GetIntegerv get_integer = nullptr;
  GetError get_error = nullptr;
  bool complete() const { return bind && blit && get_integer && get_error; }
};

// Looked up for the display current now: each display has its own context.
Gl functions() {
  Gl gl;
  gl.bind = reinterpret_cast<BindFramebuffer>(al_get_opengl_proc_address("glBindFramebuffer"));
  gl.blit = reinterpret_cast<BlitFramebuffer>(al_get_opengl_proc_address("glBlitFramebuffer"));
  gl.get_integer = reinterpret_cast<GetIntegerv>(al_get_opengl_proc_address("glGetIntegerv"));
  gl.get_error = reinterpret_cast<GetError>(al_get_opengl_proc_address("glGetError"));
  return gl;
}

bool whole(float v) { return std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1 << 24; }

}  // namespace

bool blit_to_backbuffer(ALLEGRO_BITMAP* bitmap, float x, float y) {
  ALLEGRO_DISPLAY* display = al_get_current_display();
  if (!bitmap || !display || !(al_get_display_flags(display) & ALLEGRO_OPENGL)) return false;
  ALLEGRO_BITMAP* backbuffer = al_get_backbuffer(display);
  if (al_get_target_bitmap() != backbuffer) return false;
  // A blit into a multisampled buffer is not allowed.
  if (al_get_display_option(display, ALLEGRO_SAMPLE_BUFFERS) > 0 ||
      al_get_display_option(display, ALLEGRO_SAMPLES) > 0)
    return false;
  int op, src, dst, alpha_op, alpha_src, alpha_dst;
  al_get_separate_blender(&op, &src, &dst, &alpha_op, &alpha_src, &alpha_dst);
  if (op != ALLEGRO_ADD || src != ALLEGRO_ONE || dst != ALLEGRO_ZERO || alpha_op != ALLEGRO_ADD ||
      alpha_src != ALLEGRO_ONE || alpha_dst != ALLEGRO_ZERO)
    return false;
  if ((al_get_bitmap_flags(bitmap) & ALLEGRO_MEMORY_BITMAP) || al_is_sub_bitmap(bitmap)) return false;
  const int w = al_get_bitmap_width(bitmap), h = al_get_bitmap_height(bitmap);
  int texture_w = 0, texture_h = 0;
  // A texture larger than the bitmap keeps the bitmap in a corner of it.
  if (!al_get_opengl_texture_size(bitmap, &texture_w, &texture_h) || texture_w != w || texture_h != h) return false;

  // Only an enlargement by a whole factor and a move to whole pixels, under
  // the projection Allegro gives the back buffer: then each pixel of the
  // back buffer takes the bitmap's pixel its centre falls in, as the drawn
  // copy does.
  const int bw = al_get_bitmap_width(backbuffer), bh = al_get_bitmap_height(backbuffer);
  const ALLEGRO_TRANSFORM* t = al_get_current_transform();
  const float k = t->m[0][0];
  ALLEGRO_TRANSFORM expected, projection;
  al_identity_transform(&expected);
  al_scale_transform(&expected, k, k);
  al_translate_transform(&expected, t->m[3][0], t->m[3][1]);
  al_identity_transform(&projection);
  al_orthographic_transform(&projection, 0, 0, -1, bw, bh, 1);
  if (!whole(k) || k < 1 || !same_transform(*t, expected) ||
      !same_transform(*al_get_current_projection_transform(), projection))
    return false;
  const float x0 = k * x + t->m[3][0], y0 = k * y + t->m[3][1];
  const float x1 = x0 + k * w, y1 = y0 + k * h;
  if (!whole(x0) || !whole(y0) || !whole(x1) || !whole(y1)) return false;
  // Enlarged, a filtered bitmap is smoothed; at its own size it is not.
  if ((al_get_bitmap_flags(bitmap) & ALLEGRO_MAG_LINEAR) && k != 1) return false;

  const Gl gl = functions();
  if (!gl.complete()) return false;
  const GLuint fbo = al_get_opengl_fbo(bitmap);
  if (fbo == 0) return false;
  // Errors left by earlier calls would be taken for the blit's.
  for (int i = 0; i < 16; i++)
    if (gl.get_error() == GL_NO_ERROR) break;
  GLint was_read = 0;
  gl.get_integer(read_framebuffer_binding, &was_read);
  gl.bind(read_framebuffer, fbo);
  // OpenGL counts rows from the bottom, in the back buffer and in the
  // bitmap's texture alike.
  gl.blit(0, 0, w, h, GLint(x0), GLint(bh - y1), GLint(x1), GLint(bh - y0), GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl.bind(read_framebuffer, GLuint(was_read));
  return gl.get_error() == GL_NO_ERROR;
}
