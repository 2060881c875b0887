/*
 * Turns the hooks a component receives into text lines of the form "id:hook", so that a test can
 * compare their order across several objects. Recorders given the same journal append to one list,
 * which therefore holds the calls in the order they were made.
 */
#pragma once
// A component that writes every hook it receives into a shared journal.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    // Entries that start with the prefix, in order.
    std::vector<std::string> only(const std::string& prefix) const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match nowhere but at the start, which makes this
        // a prefix test.
        for (auto& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    void clear() { lines.clear(); }
};

class Recorder : public engine::Component {
public:
    // The journal is kept by reference and must outlive the component.
    Recorder(Journal& j, std::string id) : j_(j), id_(std::move(id)) {}
    void onCreate() override { j_.add(id_ + ":create"); }
    void onEnable() override { j_.add(id_ + ":enable"); }
    void onDisable() override { j_.add(id_ + ":disable"); }
    void onStart() override { j_.add(id_ + ":start"); }
    void update() override { j_.add(id_ + ":update"); }
    void lateUpdate() override { j_.add(id_ + ":late"); }
    void fixedUpdate() override { j_.add(id_ + ":fixed"); }
    void onGui() override { j_.add(id_ + ":gui"); }
    void onDestroy() override { j_.add(id_ + ":destroy"); }
    void onApplicationQuit() override { j_.add(id_ + ":quit"); }
    void onApplicationPause(bool p) override { j_.add(id_ + (p ? ":pause" : ":resume")); }

private:
    Journal& j_;
    std::string id_;
};
