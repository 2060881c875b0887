#pragma once
// Records a run (build/game --record FILE): every input event the platform
// polls, written as a line of scripted input (ScriptedInput.h) with the frame
// it arrived in, so that `--input FILE` plays the run back. The file opens with
// a header comment naming what else makes a run repeat:
//
//   # replay seed=42 frame-time=0.0166666675 build=3f0c9a1e2b7d4c55
//
// A frame whose time differs from the header's (a windowed run measures its
// frames) gets a comment of its own before its events, "#dt 17 0.0171234", which
// the replay takes as that frame's time. Comments are what the scripted-input
// reader skips, so a recording is an ordinary input script.
//
// What the script cannot say is left out: key auto-repeats, the middle mouse
// button and the wheel, controllers after the first one, window size changes.
// Events that would break the script's own checks (a key let go that was held
// before the recording began) are left out too.
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>

union SDL_Event;

namespace engine {

struct ReplayHeader {
    std::uint64_t seed = 0;
    float frameTime = 1.0f / 60.0f;
    std::string build;
    std::map<long long, float> frameTimes;  // frames whose time differs from frameTime

    std::string line() const;
    // The header and frame times of a recording; null when the text has no header line.
    static std::optional<ReplayHeader> read(const std::string& text);
};

class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder() { close(); }
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // False, with `error`, when the file cannot be made.
    bool open(const std::string& path, const ReplayHeader& header, std::string& error);
    // The frame about to run and its time; call before the frame's event pump.
    void beginFrame(long long frame, float frameTime);
    // One polled event.
    void record(const SDL_Event& e);
    // Ends the recording with a quit in the last frame, so that its replay ends there too.
    // False when something could not be written.
    bool close();
    bool isOpen() const { return out_.is_open(); }
    const std::string& path() const { return path_; }

private:
    void line(const std::string& text);
    void mouseAt(int x, int y, bool always);

    std::ofstream out_;
    std::string path_;
    ReplayHeader header_;
    long long frame_ = 0;
    bool quit_ = false;
    std::set<int> keys_;
    std::set<int> mouse_;
    int mouseX_ = 0, mouseY_ = 0;  // where the recorded pointer is (the script's starts at 0, 0)
    std::set<long long> fingers_;
    int pad_ = -1;  // the instance of the controller recorded as the pad
    std::set<int> padButtons_;
    bool focusLost_ = false;
};

}  // namespace engine
