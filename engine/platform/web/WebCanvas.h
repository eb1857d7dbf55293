#pragma once
// The page's canvas and its WebGL 2 context (the renderer's OpenGL ES 3.0). The drawing buffer
// follows the canvas's CSS size times the device pixel ratio, scaled down to a pixel budget so a
// dense phone screen still draws a frame in time; sizes are re-read every frame, so a rotation
// or a resized window shows at once.

#include <string>

namespace engine {

class WebCanvas {
 public:
  // CSS selector of the page's canvas.
  static constexpr const char* kSelector = "#canvas";
  // Drawing-buffer pixels at most: the canvas's reference resolution, 1080 x 1920.
  static constexpr double kDefaultMaxPixels = 1080.0 * 1920.0;

  WebCanvas() = default;
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // Creates the WebGL 2 context and makes it current; false with the cause in one line.
  bool Open(std::string& error);
  // Re-reads the canvas's place and size; true when the screen or the drawing buffer changed.
  bool UpdateSize();
  void SetMaxPixels(double pixels) { maxPixels_ = pixels; }
  // A factor (0..1] on both sides of the drawing buffer, for dynamic resolution.
  void SetRenderScale(double scale) { renderScale_ = scale; }
  // An option the page set in Module.runnerCanvas (from its address: "?pixels=600000&antialias=0
  // &measure=1"), or -1 when it set none.
  static double PageOption(const char* name);

  // Drawing buffer in pixels.
  int PixelWidth() const { return pixelWidth_; }
  int PixelHeight() const { return pixelHeight_; }
  // The screen the fingers and the user interface are measured on: the drawing buffer before
  // the render scale, so a change of resolution moves no finger.
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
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
  double renderScale_ = 1.0;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  int screenWidth_ = 0, screenHeight_ = 0;
  double left_ = 0, top_ = 0, cssWidth_ = 0, cssHeight_ = 0;
};

// The drawing-buffer size for a canvas of `cssWidth` x `cssHeight` at `pixelRatio`, scaled
// down evenly to at most `maxPixels`, then by `scale` on each side; never below 1 x 1.
void DrawingBufferSize(double cssWidth, double cssHeight, double pixelRatio, double maxPixels, double scale,
                       int& width, int& height);

}  // namespace engine
