#pragma once
// Steps a test runs from inside the program's waiting loops (a panel that
// waits for the user's answer), one per round of the loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "platform/core/post.h"
#include "platform/core/waitloop.h"

namespace kvdtest {

// From now on each round of a wait processes the queued events, then with
// `posted` delivers the posted page messages (what the main window's loop
// does), then runs the next of `steps`. With none left, a wait that goes on
// for 500 rounds fails the test with `stuck` and ends as the program's
// closing ends it. `steps` must outlive the hook.
inline void RunStepsInWaits(std::deque<std::function<void()>>& steps, bool posted, std::string stuck) {
    kvd::SetProcessMessagesHook([&steps, posted, stuck = std::move(stuck), idle = 0]() mutable {
        QApplication::processEvents();
        if (posted) kvd::DeliverPostedMessages();
        if (!steps.empty()) {
            auto f = std::move(steps.front());
            steps.pop_front();
            idle = 0;
            f();
        } else if (++idle > 500) {
            ADD_FAILURE() << stuck;
            kvd::SetApplicationQuitting(true);
        }
    });
}

}  // namespace kvdtest
