#pragma once
// One run of the game: engine, storage, scenes, renderer, sound and input, stepped frame by frame until the
// window closes, a limit is reached or the script ends.

#include "main/Options.h"

namespace korvel {

class App {
public:
    explicit App(Options options) : options_(std::move(options)) {}
    /// The process exit status: 0 success, 1 failure of the script or of the start, 2 bad options.
    int Run();

private:
    Options options_;
};

/// Registers the scenes of the game (the app's own list when it is built in, else a small boot scene).
void RegisterScenes();
/// The scene every run starts with.
const char* BootSceneName();

}  // namespace korvel
