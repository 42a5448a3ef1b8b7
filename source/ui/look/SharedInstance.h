#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace wender
{
/** A process-wide object that lives while someone holds it, and is made afresh
    on the first demand after the last holder has let go. */
template <typename T>
class SharedInstance
{
public:
    template <typename Make>
    std::shared_ptr<T> get (Make&& make)
    {
        const juce::ScopedLock sl (lock);
        if (auto existing = last.lock())
            return existing;

        std::shared_ptr<T> made (make());
        last = made;
        return made;
    }

private:
    juce::CriticalSection lock;
    std::weak_ptr<T> last;
};
} // namespace wender
