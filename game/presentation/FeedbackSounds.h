#pragma once
// Resource paths of the sounds the player feedback plays, beside the game's own; the scene
// registers a synthesized recipe for each.

struct FeedbackSounds {
  static constexpr const char* kClick = "Sound/Click";
  static constexpr const char* kPurchase = "Sound/Purchase";
  static constexpr const char* kDenied = "Sound/Denied";
  static constexpr const char* kCheer = "Sound/Cheer";
  static constexpr const char* kWhoosh = "Sound/Whoosh";
  static constexpr const char* kMusic = "Sound/Music";
  // Length of the music clip, the time between its plays.
  static constexpr float kMusicSeconds = 8.0f;
};
