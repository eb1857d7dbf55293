/*
 * Gives the page's canvas a WebGL 2 context and works out two sizes from its CSS box: the drawing
 * buffer and the 3D scene's picture. Open chooses the context's options from the page's settings
 * and the kind of GPU, makes the context current and ends with a first UpdateSize. UpdateSize
 * reads the box through JavaScript and runs DrawingBufferSize twice, with a separate pixel limit
 * for each size. A new pixel budget or render scale therefore shows only at the next UpdateSize.
 */
#include "engine/platform/web/WebCanvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Gl.h"

// The JavaScript in this file is not C++: the formatter would break it.
// clang-format off

namespace engine {

namespace {
// The canvas's bounding box on the page: left, top, width, height in CSS pixels.
EM_JS(void, runner_canvas_rect, (const char* selector, double* out), {
  var canvas = document.querySelector(UTF8ToString(selector));
  var r = canvas ? canvas.getBoundingClientRect() : {left : 0, top : 0, width : 0, height : 0};
  HEAPF64[out >> 3] = r.left;
  HEAPF64[(out >> 3) + 1] = r.top;
  HEAPF64[(out >> 3) + 2] = r.width;
  HEAPF64[(out >> 3) + 3] = r.height;
});

// Zero is a real answer, so "0" gives 0, while a missing, negative or non-numeric value gives -1.
// The empty string is tested apart because Number("") is 0.
EM_JS(double, runner_canvas_option, (const char* name), {
  var options = Module.runnerCanvas || {};
  var given = options[UTF8ToString(name)];
  if (given === null || given === undefined || given === "") return -1;
  var value = Number(given);
  return isFinite(value) && value >= 0 ? value : -1;
});

// True when the browser draws WebGL on the CPU (SwiftShader, llvmpipe): the page's answer when
// it asked already (Module.runnerGpu, the renderer's name), else asked of a probe canvas before
// the page's canvas gets its one context.
EM_JS(int, runner_software_gpu, (), {
  var software = /SwiftShader|llvmpipe|softpipe|Software/i;
  if (typeof Module.runnerGpu == "string") return software.test(Module.runnerGpu) ? 1 : 0;
  var gl = document.createElement("canvas").getContext("webgl2");
  if (!gl) return 0;
  var info = gl.getExtension("WEBGL_debug_renderer_info");
  var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
  var lose = gl.getExtension("WEBGL_lose_context");
  if (lose) lose.loseContext();
  return software.test(name) ? 1 : 0;
});
}  // namespace

double WebCanvas::PageOption(const char* name) { return runner_canvas_option(name); }

void DrawingBufferSize(double cssWidth, double cssHeight, double pixelRatio, double maxPixels, double scale,
                       int& width, int& height) {
  double ratio = std::isfinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1.0;
  double w = std::max(cssWidth, 0.0) * ratio;
  double h = std::max(cssHeight, 0.0) * ratio;
  // Both sides shrink by the same factor, so the area shrinks by its square, hence the root. 400 x
  // 800 at ratio 3 is 2,880,000 pixels; a limit of 2,073,600 gives a factor of about 0.849, so
  // 1018 x 2036.
  if (maxPixels > 0 && w * h > maxPixels) {
    double fit = std::sqrt(maxPixels / (w * h));
    w *= fit;
    h *= fit;
  }
  if (std::isfinite(scale) && scale > 0 && scale < 1) {
    w *= scale;
    h *= scale;
  }
  // Rounding down keeps the product within the limit; a hidden canvas with an empty box still gets
  // one pixel.
  width = std::max(1, static_cast<int>(std::floor(w)));
  height = std::max(1, static_cast<int>(std::floor(h)));
}

WebCanvas::~WebCanvas() {
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebCanvas::Open(std::string& error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  // Multisampling costs a software GPU four times the pixels: off there unless the page asks.
  softwareGpu_ = runner_software_gpu() != 0;
  if (softwareGpu_) screenPixels_ = kSoftwareScreenPixels;
  double antialias = PageOption("antialias");
  // A positive option turns multisampling on even on a software GPU, 0 turns it off, and -1 leaves
  // the choice to the kind of GPU.
  attributes.antialias = antialias > 0 || (antialias < 0 && !softwareGpu_) ? EM_TRUE : EM_FALSE;
  attributes.premultipliedAlpha = EM_TRUE;
  attributes.preserveDrawingBuffer = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  attributes.failIfMajorPerformanceCaveat = EM_FALSE;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kSelector, &attributes);
  if (context <= 0) {
    error = "this browser cannot give the page a WebGL 2 context";
    return false;
  }
  // Kept before the context is made current, so the destructor frees it even if that step fails.
  context_ = static_cast<int>(context);
  double pixels = PageOption("pixels");
  if (pixels > 0) maxPixels_ = pixels;
  if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    error = "the WebGL 2 context cannot be made current";
    return false;
  }
  UpdateSize();
  return true;
}

bool WebCanvas::UpdateSize() {
  double rect[4];
  runner_canvas_rect(kSelector, rect);
  // The place is stored even when no size changed, since pointer positions are measured from it.
  left_ = rect[0];
  top_ = rect[1];
  cssWidth_ = rect[2];
  cssHeight_ = rect[3];
  double ratio = emscripten_get_device_pixel_ratio();
  int width = 0, height = 0, sceneWidth = 0, sceneHeight = 0;
  DrawingBufferSize(cssWidth_, cssHeight_, ratio, screenPixels_, 1.0, width, height);
  DrawingBufferSize(cssWidth_, cssHeight_, ratio, maxPixels_, renderScale_, sceneWidth, sceneHeight);
  // The scene's budget can be above the screen's, as on a software GPU: there the 400 x 800 canvas
  // at ratio 3 has a 509 x 1018 buffer, and the scene's 1018 x 2036 is cut to it.
  sceneWidth = std::min(sceneWidth, width);
  sceneHeight = std::min(sceneHeight, height);
  if (width == pixelWidth_ && height == pixelHeight_ && sceneWidth == sceneWidth_ && sceneHeight == sceneHeight_) {
    return false;
  }
  bool screenChanged = width != pixelWidth_ || height != pixelHeight_;
  // Setting a canvas's size clears its picture, so a change of the scene's size alone must not get
  // here.
  if (screenChanged) emscripten_set_canvas_element_size(kSelector, width, height);
  pixelWidth_ = width;
  pixelHeight_ = height;
  sceneWidth_ = sceneWidth;
  sceneHeight_ = sceneHeight;
  return screenChanged;
}

std::string WebCanvas::RendererName() const {
  const GLubyte* name = context_ > 0 ? glGetString(GL_RENDERER) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "unknown";
}

}  // namespace engine
// clang-format on
