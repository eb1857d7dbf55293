#pragma once
// What the page's script (and the browser tests driving it) can ask of the running game:
// the state dump, where a user-interface element sits on the page, the fingers on the screen,
// the frame figures, and preference writes to set up a case. Exported from the module as C functions; the
// page wraps them as window.runnerDump() and friends.

namespace engine {

class Engine;
class WebCanvas;
class WebLoop;

// Points the hooks at the running game; they answer nothing before this.
void InstallPageHooks(Engine& engine, const WebCanvas& canvas, WebLoop& loop);
// Tells the page the game runs (its first frame is drawn), or why it cannot.
void NotifyPageReady();
void NotifyPageError(const char* message);

}  // namespace engine
