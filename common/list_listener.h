#pragma once

#include <cstddef>

namespace lindenmoor {

// Told of every change to a list, so that a view can follow it. The calls mirror the order
// of the change: "about to" before the list changes, the plain form after.
class ListListener {
public:
    virtual ~ListListener() = default;

    virtual void appended() { }
    virtual void aboutToRemove(std::size_t /*index*/) { }
    virtual void removed(std::size_t /*index*/) { }
    virtual void aboutToClear() { }
    virtual void cleared() { }
};

} // namespace lindenmoor
