// The user's message for each kind of failure a front end catches: the run's
// own messages pass unchanged, the others take the front end's wording.

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "base/failure_message.h"
#include "base/run_error.h"

namespace ordomega {
namespace {

std::exception_ptr Caught(const std::function<void()>& thrower) {
    try {
        thrower();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

TEST(FailureMessage, EachKindOfFailureGetsItsText) {
    const FailureWording wording{.outOfMemory = "no memory.",
                                 .beforeOther = "failed: ",
                                 .afterOther = "; nothing saved.",
                                 .unknown = "failed."};
    struct Case {
        std::function<void()> thrower;
        const char* message;
    } cases[] = {
        {[] { throw RunError("data.txt, line 3: bad code."); }, "data.txt, line 3: bad code."},
        {[] { throw RunCancelled(); }, "The analysis was stopped; no report was completed."},
        {[] { throw std::bad_alloc(); }, "no memory."},
        {[] { throw std::logic_error("broken invariant"); }, "failed: broken invariant; nothing saved."},
        {[] { throw 7; }, "failed."},
    };
    for (const Case& c : cases) EXPECT_EQ(UserMessageFor(Caught(c.thrower), wording), c.message);
}

}  // namespace
}  // namespace ordomega
