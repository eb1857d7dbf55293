#pragma once
// The page's canvas and its WebGL 2 context (the renderer's OpenGL ES 3.0). The drawing buffer
// follows the canvas's CSS size times the device pixel ratio, the screen's full resolution, where
// the user interface is drawn; the 3D scene draws at that size scaled down to a pixel budget and
// by the dynamic resolution, so a dense phone screen still draws a frame in time. Sizes are
// re-read every frame, so a rotation or a resized window shows at once.

#include <string>

namespace engine {

class WebCanvas {
 public:
  // CSS selector of the page's canvas.
  static constexpr const char* kSelector = "#canvas";
  // The 3D scene's pixels at most: the canvas's reference resolution, 1080 x 1920.
  static constexpr double kDefaultMaxPixels = 1080.0 * 1920.0;
  // The drawing buffer's pixels at most: beyond any phone's screen, within what WebGL allows.
  static constexpr double kMaxScreenPixels = 4096.0 * 4096.0;
  // The same on a GPU drawn on the CPU, where every pixel of the page costs: a quarter of the
  // reference resolution.
  static constexpr double kSoftwareScreenPixels = kDefaultMaxPixels / 4;

  WebCanvas() = default;
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // Creates the WebGL 2 context and makes it current; false with the cause in one line.
  bool Open(std::string& error);
  // Re-reads the canvas's place and size; true when the screen (the drawing buffer) changed.
  bool UpdateSize();
  void SetMaxPixels(double pixels) { maxPixels_ = pixels; }
  // A factor (0..1] on both sides of the 3D scene's picture, for dynamic resolution.
  void SetRenderScale(double scale) { renderScale_ = scale; }
  // An option the page set in Module.runnerCanvas (from its address: "?pixels=600000&antialias=0
  // &measure=1"), or -1 when it set none.
  static double PageOption(const char* name);

  // Drawing buffer in pixels: the screen the fingers and the user interface are measured on,
  // which a change of the 3D scene's resolution leaves alone.
  int PixelWidth() const { return pixelWidth_; }
  int PixelHeight() const { return pixelHeight_; }
  int ScreenWidth() const { return pixelWidth_; }
  int ScreenHeight() const { return pixelHeight_; }
  // The 3D scene's picture in pixels, at most the drawing buffer.
  int SceneWidth() const { return sceneWidth_; }
  int SceneHeight() const { return sceneHeight_; }
  // The canvas on the page, in CSS pixels from the viewport's top left.
  double Left() const { return left_; }
  double Top() const { return top_; }
  double CssWidth() const { return cssWidth_; }
  double CssHeight() const { return cssHeight_; }
  // True when WebGL is drawn on the CPU; the picture then starts smaller and without
  // multisampling.
  bool SoftwareGpu() const { return softwareGpu_; }
  // The GL renderer's name as the browser reports it.
  std::string RendererName() const;

 private:
  int context_ = 0;
  bool softwareGpu_ = false;
  double maxPixels_ = kDefaultMaxPixels;
  double screenPixels_ = kMaxScreenPixels;
  double renderScale_ = 1.0;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  int sceneWidth_ = 0, sceneHeight_ = 0;
  double left_ = 0, top_ = 0, cssWidth_ = 0, cssHeight_ = 0;
};

// The drawing-buffer size for a canvas of `cssWidth` x `cssHeight` at `pixelRatio`, scaled
// down evenly to at most `maxPixels`, then by `scale` on each side; never below 1 x 1.
void DrawingBufferSize(double cssWidth, double cssHeight, double pixelRatio, double maxPixels, double scale,
                       int& width, int& height);

}  // namespace engine
