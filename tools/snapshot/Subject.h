#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace wender::snapshot
{

/** Something the snapshot tool can render: a named component of a fixed logical size. */
struct Subject
{
    juce::String name;
    int width = 0, height = 0;
    std::function<std::unique_ptr<juce::Component>()> make;
};

/** Every subject the tool knows, in the order it renders them. Add new views here. */
std::vector<Subject> allSubjects();

} // namespace wender::snapshot
