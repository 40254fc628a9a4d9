#pragma once
// The main window as a page sees it: every page message posted to it, in
// order. Install as the page's Mhwnd; DeliverPostedMessages fills the log.
#include <cstdint>
#include <vector>

#include "platform/core/post.h"

namespace kvdtest {

class PostLog : public kvd::MessageTarget {
public:
    struct Msg {
        std::uint32_t msg;
        std::intptr_t w, l;
        bool operator==(const Msg&) const = default;
    };
    void HandleMessage(std::uint32_t msg, std::intptr_t w, std::intptr_t l) override {
        log.push_back({msg, w, l});
    }
    // Delivers what is queued and hands over the log, emptied.
    std::vector<Msg> Take() {
        kvd::DeliverPostedMessages();
        std::vector<Msg> g;
        g.swap(log);
        return g;
    }
    std::vector<Msg> log;
};

}  // namespace kvdtest
