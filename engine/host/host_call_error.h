#pragma once

#include <stdexcept>

namespace hc {

/// An outbound host call that did not go through: no host activity, no method of that name and argument
/// list, or the method itself failed (for Java: it threw). The text says which.
class HostCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace hc
