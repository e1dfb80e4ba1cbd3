#pragma once
// The user's message for a failure that ends a run, as a front end shows it.
// The run's own errors carry messages written for the user and are shown as
// they are; the few failures whose text is not written for the user (memory
// exhausted, a broken invariant) each front end words in its own way.

#include <exception>
#include <string>

namespace ordomega {

struct FailureWording {
    std::string outOfMemory;   // for std::bad_alloc
    std::string beforeOther;   // before what() of any other std::exception
    std::string afterOther;    // after it
    std::string unknown;       // for an exception of no standard type
};

// RunError and RunCancelled give their own message; the other failures the
// wording's texts. `error` holds the caught exception (std::current_exception()
// inside a catch block).
std::string UserMessageFor(std::exception_ptr error, const FailureWording& wording);

}  // namespace ordomega
